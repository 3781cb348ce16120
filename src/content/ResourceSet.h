#pragma once
// ResourceSet: the resources that one story state needs. Modules and node kinds collect into it
// (IResourceCollector), it loads every entry behind one completion callback (Load), hands the
// loaded values out while commands are applied and nodes are built (INodeBuildContext), carries
// the most recently fetched entries of each kind over into the next state's set
// (MoveEntriesFrom) and unloads the rest (UnloadAll). The app also uses a set on its own, for
// example to load season thumbnails.
//
// Ownership: the set owns its entries and their resources. The story engine holds sets in
// shared_ptr (a completion may drop the set that runs it; the set tolerates that).
// Thread: main thread only.
//
// Completion runs exactly once per Load: a resource that reports twice is ignored (with a
// warning), a resource whose Load throws is logged and counted as failed. A resource that never
// reports keeps the set loading; Cancel (or UnloadAll, or destroying the set) stops waiting, and
// the completion of that load then never runs: it is released (what it owns is destroyed) once
// the set is consistent, so an owner can tell a dropped load from a pending one. PendingKeys tells
// which entries have not reported.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "content/INodeBuildContext.h"
#include "content/IResourceCollector.h"
#include "content/Resource.h"
#include "content/ResourceKey.h"
#include "runtime/core/WorldService.h"

namespace Scenara::Player {

class ResourceSet : public IResourceCollector, public INodeBuildContext {
 public:
  struct Entry {
    std::vector<std::string> paths;
    bool loadStarted = false;
    // Set while the key is in its kind's recent list; such entries survive into the next set.
    bool keep = false;
    std::unique_ptr<Resource> resource;
    std::type_index kind = typeid(void);
  };

  // Gates SetRecentCapacity (for the current world; on unless turned off). Scene node kinds also
  // consult it before they put parsed data into their RecentList caches.
  static constexpr Runtime::WorldValue<bool, "ResourceSet::cachingEnabled"> cachingEnabled{true};

  ResourceSet();
  ~ResourceSet() override;
  ResourceSet(const ResourceSet&) = delete;
  ResourceSet& operator=(const ResourceSet&) = delete;

  static std::vector<std::string> CombinePaths(const std::string& path,
                                               const std::vector<std::string>& parts) {
    return CombineResourcePaths(path, parts);
  }
  static std::string KeyOf(const std::vector<std::string>& paths) { return ResourceKeyOf(paths); }

  // IResourceCollector
  using IResourceCollector::Add;
  using IResourceCollector::SetRecentCapacity;
  void AddResource(std::type_index kind, const std::string& key, const std::vector<std::string>& paths,
                   const ResourceFactory& factory) override;
  void SetRecentCapacity(std::type_index kind, int capacity) override;

  // INodeBuildContext
  using INodeBuildContext::Get;
  Resource* FindResource(const std::string& key) override;

  // Loads every entry not yet asked to load and calls onComplete once all entries have answered
  // (entries already asked count at once). An empty set calls onComplete at once and stays not
  // loading. Resources may answer synchronously; onComplete then runs inside Load.
  void Load(std::function<void()> onComplete);

  // Takes over entries of the previous set (null: nothing happens):
  // 1. With keepMarked and recent lists in previous: every entry of previous marked keep moves
  //    here (replacing this set's entry of that key), and previous's recent lists come along
  //    (capacities this set asked for during its own collection are kept).
  // 2. Every key of this set that previous also holds takes previous's entry.
  // Moved entries leave previous (so unloading previous later does not release them) and keep
  // their loadStarted flag and loaded value, so Load counts them at once; replaced entries of
  // this set are dropped without being loaded.
  void MoveEntriesFrom(ResourceSet* previous, bool keepMarked);

  // Stops waiting for a pending load: its completion never runs and later reports are ignored.
  void Cancel();

  // Cancels a pending load, unloads every entry's resource, empties the set and drops its recent
  // lists.
  void UnloadAll();

  bool IsLoading() const { return loading_; }
  size_t Count() const { return order_.size(); }
  bool Contains(const std::string& key) const { return entries_.count(key) != 0; }
  const Entry* FindEntry(const std::string& key) const;
  // Keys in the order they were first added.
  const std::vector<std::string>& Keys() const { return order_; }
  // Keys whose resources were asked to load by a pending Load and have not reported yet.
  std::vector<std::string> PendingKeys() const;
  // The recent list of a kind (most recently fetched first); empty when there is none.
  std::vector<std::string> RecentKeys(std::type_index kind) const;
  template <class R>
  std::vector<std::string> RecentKeys() const {
    return RecentKeys(std::type_index(typeid(R)));
  }
  bool HasRecentLists() const { return recentLists_ != nullptr; }

 private:
  struct RecentResourceList {
    int capacity = 0;
    std::vector<std::string> keys;  // most recently used first
  };
  using RecentLists = std::unordered_map<std::type_index, RecentResourceList>;
  struct LoadRun;

  void Touch(RecentResourceList& list, const std::string& key);
  void InsertEntry(const std::string& key, Entry entry);
  Entry TakeEntry(const std::string& key);
  void FinishRun(const std::shared_ptr<LoadRun>& run);
  // Stops every pending load and hands back their completions, not run, for the caller to release.
  std::vector<std::function<void()>> CancelRuns();

  std::unordered_map<std::string, Entry> entries_;
  std::vector<std::string> order_;
  bool loading_ = false;
  std::unique_ptr<RecentLists> recentLists_;
  std::vector<std::shared_ptr<LoadRun>> runs_;
};

}  // namespace Scenara::Player
