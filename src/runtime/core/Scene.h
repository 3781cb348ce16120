#pragma once
// Scenes: named sets of root objects inside a World. The world starts with one scene, "Main".
// A SceneList holds the ordered build list of scene factories; LoadAdditive runs a factory at the
// start of the next frame (so it is asynchronous for the caller), inside a new scene that becomes
// the active one once loaded unless the request says otherwise. Main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Handle.h"

namespace Scenara::Runtime {

class World;

class Scene {
 public:
  Scene(World& world, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  int BuildIndex() const { return buildIndex_; }
  bool IsLoaded() const { return loaded_; }
  bool IsValid() const { return !unloaded_; }
  World& GetWorld() const { return *world_; }
  const std::vector<ObjectPtr>& RootObjects() const { return roots_; }

 private:
  friend class World;
  friend class Object;
  friend class SceneList;
  World* world_;
  std::string name_;
  int buildIndex_;
  bool loaded_ = true;
  bool unloaded_ = false;
  std::vector<ObjectPtr> roots_;
};

using SceneFactory = std::function<void(Scene& scene)>;

// Progress of one additive load.
class SceneLoadOperation {
 public:
  bool IsDone() const { return done_; }
  float Progress() const { return done_ ? 1.0f : 0.0f; }
  // The loaded scene (null until done, or when the factory failed).
  Scene* GetScene() const { return scene_; }
  bool Failed() const { return failed_; }
  // Called on the main thread when the load finishes (also when it failed).
  std::function<void(SceneLoadOperation&)> onCompleted;
  bool activateWhenLoaded = true;

 private:
  friend class SceneList;
  friend class World;
  bool done_ = false;
  bool failed_ = false;
  Scene* scene_ = nullptr;
  int buildIndex_ = -1;
};

class SceneList {
 public:
  explicit SceneList(World& world) : world_(&world) {}

  // Appends to the build list; returns the build index.
  int Register(std::string name, SceneFactory factory);
  int BuildIndexOf(const std::string& name) const;  // -1 when unknown
  size_t BuildCount() const { return factories_.size(); }
  bool IsValidBuildIndex(int index) const { return index >= 0 && static_cast<size_t>(index) < factories_.size(); }

  // Queues a load; an unknown index or name completes as failed at the next frame.
  std::shared_ptr<SceneLoadOperation> LoadAdditive(int buildIndex);
  std::shared_ptr<SceneLoadOperation> LoadAdditive(const std::string& name);
  // Destroys the scene's objects (deferred as Destroy) and removes it; the last scene cannot go.
  bool Unload(Scene& scene);

  // Loaded scenes in load order (the first is "Main").
  std::vector<Scene*> Loaded() const;
  // Calls f(Scene&) for each of them, in the same order, without making a list (per-frame walks).
  // By index, so that a scene listed while f runs is visited too instead of moving the list under it.
  template <class F>
  void ForEachLoaded(F&& f) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
      if (scenes_[i]->IsValid()) f(*scenes_[i]);
  }
  Scene* Find(const std::string& name) const;
  Scene& Active() const { return *active_; }
  void SetActive(Scene& scene);

 private:
  friend class World;
  void RunPendingLoads();
  World* world_;
  struct Entry {
    std::string name;
    SceneFactory factory;
  };
  std::vector<Entry> factories_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<std::shared_ptr<SceneLoadOperation>> pending_;
  Scene* active_ = nullptr;
};

}  // namespace Scenara::Runtime
