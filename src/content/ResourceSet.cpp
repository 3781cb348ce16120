/*
 * Loads a keyed group of resources behind one countdown and can pass loaded ones on to a later
 * set. Entries sit in a map for lookup, while order_ repeats their keys in insertion order, so
 * InsertEntry and TakeEntry change both together. Load gives the entries it starts callbacks that
 * share a LoadRun; the last answer leads to FinishRun, which clears the loading state and then
 * runs the completion. FindResource records fetches in the recent lists, whose keep marks decide
 * what MoveEntriesFrom carries over regardless of the new set's own keys.
 */
#include "content/ResourceSet.h"

#include <algorithm>
#include <exception>
#include <unordered_set>
#include <utility>

#include "runtime/core/Log.h"

namespace Scenara::Player {

using Runtime::Log;

// One countdown of Load. Entry callbacks hold the run, never the set, so a report that arrives
// after the set was cancelled or destroyed finds `set` null and does nothing.
struct ResourceSet::LoadRun {
  ResourceSet* set = nullptr;
  // Starts at the number of keys and drops once per key, also for keys asked earlier or removed
  // meanwhile. With three entries, one of them already asked, it falls from 3 to 2 in the walk and
  // reaches 0 when the two new ones have reported.
  long remaining = 0;
  std::function<void()> onComplete;
  std::unordered_set<std::string> pending;
  bool finished = false;
  bool cancelled = false;
  // While Load walks the entries, a completion is held back until the walk ends, so that a
  // resource answering synchronously is never destroyed inside its own Load by the completion.
  bool walking = false;
  bool completeAfterWalk = false;
};

namespace {

void RemoveKey(std::vector<std::string>& keys, const std::string& key) {
  auto it = std::find(keys.begin(), keys.end(), key);
  if (it != keys.end()) keys.erase(it);
}

}  // namespace

ResourceSet::ResourceSet() = default;

ResourceSet::~ResourceSet() { Cancel(); }

void ResourceSet::AddResource(std::type_index kind, const std::string& key,
                              const std::vector<std::string>& paths, const ResourceFactory& factory) {
  if (loading_ || key.empty() || !factory) return;
  if (entries_.count(key) != 0) return;  // the first entry for a key stays, whatever its kind
  Entry entry;
  entry.paths = paths;
  entry.resource = factory();
  entry.kind = kind;
  if (!entry.resource) return;
  InsertEntry(key, std::move(entry));
}

void ResourceSet::SetRecentCapacity(std::type_index kind, int capacity) {
  if (!cachingEnabled) return;
  // Without this table FindResource records nothing and no entry gets a keep mark, so nothing is
  // carried over by mark.
  if (!recentLists_) recentLists_ = std::make_unique<RecentLists>();
  (*recentLists_)[kind].capacity = capacity;
}

Resource* ResourceSet::FindResource(const std::string& key) {
  // Values are withheld until the whole load is finished; FinishRun clears loading_ before the
  // completion so that the completion can fetch here.
  if (key.empty() || loading_) return nullptr;
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  if (recentLists_) {
    auto list = recentLists_->find(it->second.kind);
    if (list != recentLists_->end()) Touch(list->second, key);
  }
  auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : found->second.resource.get();
}

// Moves the key to the front of its list and trims the tail. With capacity 2 and keys [b, a],
// fetching c gives [c, b, a]; a then loses its keep mark and the list ends as [c, b].
void ResourceSet::Touch(RecentResourceList& list, const std::string& key) {
  auto pos = std::find(list.keys.begin(), list.keys.end(), key);
  if (pos == list.keys.end()) {
    auto entry = entries_.find(key);
    if (entry == entries_.end() || !entry->second.resource) return;
    entry->second.keep = true;
    list.keys.insert(list.keys.begin(), key);
  } else if (pos != list.keys.begin()) {
    std::rotate(list.keys.begin(), pos, pos + 1);
  }
  // A capacity of zero or less means no limit.
  if (list.capacity <= 0 || list.keys.size() <= static_cast<size_t>(list.capacity)) return;
  for (size_t i = static_cast<size_t>(list.capacity); i < list.keys.size(); ++i) {
    auto entry = entries_.find(list.keys[i]);
    if (entry != entries_.end()) entry->second.keep = false;
  }
  list.keys.resize(static_cast<size_t>(list.capacity));
}

void ResourceSet::Load(std::function<void()> onComplete) {
  if (order_.empty()) {
    if (onComplete) onComplete();
    return;
  }
  loading_ = true;
  auto run = std::make_shared<LoadRun>();
  run->set = this;
  run->remaining = static_cast<long>(order_.size());
  run->onComplete = std::move(onComplete);
  runs_.push_back(run);

  auto report = [](const std::shared_ptr<LoadRun>& r, const std::string& key) {
    if (r->finished || r->cancelled) return;
    r->pending.erase(key);
    if (--r->remaining > 0) return;
    r->finished = true;
    if (r->walking) {
      r->completeAfterWalk = true;
    } else if (r->set != nullptr) {
      r->set->FinishRun(r);
    }
  };

  run->walking = true;
  const std::vector<std::string> snapshot = order_;
  for (const std::string& key : snapshot) {
    if (run->cancelled) return;  // cancelled from inside a resource's Load; `this` may be gone
    auto it = entries_.find(key);
    if (it == entries_.end()) {  // removed meanwhile: nothing to wait for
      report(run, key);
      continue;
    }
    Entry& entry = it->second;
    if (entry.loadStarted) {
      report(run, key);
      continue;
    }
    entry.loadStarted = true;
    run->pending.insert(key);
    auto reported = std::make_shared<bool>(false);
    std::function<void()> countdown = [run, reported, key, report]() {
      if (*reported) {
        Log::Warning("ResourceSet: resource \"" + key + "\" reported its load more than once; ignored");
        return;
      }
      *reported = true;
      report(run, key);
    };
    // Taken out of the entry first: the call may change the map or destroy the set, so entry must
    // not be used after it.
    Resource* resource = entry.resource.get();
    const std::vector<std::string> paths = entry.paths;
    try {
      resource->Load(paths, countdown);
    } catch (const std::exception& e) {
      Log::Error("ResourceSet: loading \"" + key + "\" failed: " + e.what());
      if (!*reported) countdown();
    } catch (...) {
      Log::Error("ResourceSet: loading \"" + key + "\" failed with an unknown error");
      if (!*reported) countdown();
    }
  }
  run->walking = false;
  // When the last answer came in during the walk, the run finishes here, after the resource calls
  // of this walk have returned.
  if (run->completeAfterWalk && !run->cancelled) FinishRun(run);
}

void ResourceSet::FinishRun(const std::shared_ptr<LoadRun>& run) {
  // The run leaves the set before its completion is called, so the completion sees a set that is
  // no longer loading and can fetch from it or start another Load.
  if (run->set == this) {
    run->set = nullptr;
    loading_ = false;
    runs_.erase(std::remove(runs_.begin(), runs_.end(), run), runs_.end());
  }
  auto onComplete = std::move(run->onComplete);
  run->onComplete = nullptr;
  if (onComplete) onComplete();  // may destroy this set: nothing after this line
}

std::vector<std::function<void()>> ResourceSet::CancelRuns() {
  std::vector<std::function<void()>> dropped;
  std::vector<std::shared_ptr<LoadRun>> runs = std::move(runs_);
  runs_.clear();
  loading_ = false;
  for (auto& run : runs) {
    // Both marks matter: the null set keeps later reports away from this object, and cancelled
    // ends a walk still running in Load.
    run->set = nullptr;
    run->cancelled = true;
    dropped.push_back(std::move(run->onComplete));
    run->onComplete = nullptr;
  }
  return dropped;
}

void ResourceSet::Cancel() {
  // Released once the set is consistent again: what a dropped completion owns may call back
  // into the set when it goes.
  auto dropped = CancelRuns();
  dropped.clear();
}

void ResourceSet::MoveEntriesFrom(ResourceSet* previous, bool keepMarked) {
  if (previous == nullptr || previous == this) return;
  if (keepMarked && previous->recentLists_) {
    // TakeEntry removes keys from order_, which would upset a loop over it, so both steps walk
    // copies.
    const std::vector<std::string> previousKeys = previous->order_;
    // Example: previous holds a (kept), b and c, and this set holds b and d. Here a moves in; in
    // the second step previous's b replaces this set's own, and only c stays behind.
    for (const std::string& key : previousKeys) {
      auto it = previous->entries_.find(key);
      if (it != previous->entries_.end() && it->second.keep) InsertEntry(key, previous->TakeEntry(key));
    }
    // The previous lists (with their keys) come over. A capacity this set asked for during its
    // own collection is kept, and a kind only this set limits keeps its list.
    std::unique_ptr<RecentLists> own = std::move(recentLists_);
    recentLists_ = std::move(previous->recentLists_);
    if (own) {
      for (auto& [kind, list] : *own) {
        auto found = recentLists_->find(kind);
        if (found == recentLists_->end()) {
          recentLists_->emplace(kind, std::move(list));
        } else {
          // Only the number is replaced; if it is lower than the list is long, the extra keys stay
          // until the next Touch trims them.
          found->second.capacity = list.capacity;
        }
      }
    }
  }
  const std::vector<std::string> ownKeys = order_;
  for (const std::string& key : ownKeys) {
    if (previous->entries_.count(key) != 0) InsertEntry(key, previous->TakeEntry(key));
  }
}

void ResourceSet::UnloadAll() {
  auto dropped = CancelRuns();
  const std::vector<std::string> keys = order_;
  for (const std::string& key : keys) {
    auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.resource) continue;
    try {
      it->second.resource->Unload();
    } catch (const std::exception& e) {
      Log::Error("ResourceSet: unloading \"" + key + "\" failed: " + e.what());
    }
  }
  entries_.clear();
  order_.clear();
  recentLists_.reset();
  dropped.clear();  // last, as in Cancel
}

const ResourceSet::Entry* ResourceSet::FindEntry(const std::string& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> ResourceSet::PendingKeys() const {
  std::vector<std::string> keys;
  for (const auto& key : order_) {
    for (const auto& run : runs_) {
      if (run->pending.count(key) != 0) {
        keys.push_back(key);
        break;
      }
    }
  }
  return keys;
}

std::vector<std::string> ResourceSet::RecentKeys(std::type_index kind) const {
  if (!recentLists_) return {};
  auto it = recentLists_->find(kind);
  return it == recentLists_->end() ? std::vector<std::string>{} : it->second.keys;
}

void ResourceSet::InsertEntry(const std::string& key, Entry entry) {
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    // A replaced entry keeps its place in order_, so no key is listed there twice.
    it->second = std::move(entry);
    return;
  }
  entries_.emplace(key, std::move(entry));
  order_.push_back(key);
}

// The key must be present: the iterator is used unchecked, and the callers test entries_ first.
ResourceSet::Entry ResourceSet::TakeEntry(const std::string& key) {
  auto it = entries_.find(key);
  Entry entry = std::move(it->second);
  entries_.erase(it);
  RemoveKey(order_, key);
  return entry;
}

}  // namespace Scenara::Player
