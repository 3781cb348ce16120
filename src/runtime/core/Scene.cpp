/*
 * Keeps a World's build list and its scenes. LoadAdditive only queues a request; RunPendingLoads
 * later creates the scene, runs its factory and completes the operation. Unload marks a scene
 * invalid without taking it out of scenes_, so the lookups here filter on IsValid().
 */
#include "runtime/core/Scene.h"

#include <algorithm>

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"

namespace Scenara::Runtime {

Scene::Scene(World& world, std::string name, int buildIndex) : world_(&world), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

int SceneList::Register(std::string name, SceneFactory factory) {
  factories_.push_back({std::move(name), std::move(factory)});
  return static_cast<int>(factories_.size()) - 1;
}

int SceneList::BuildIndexOf(const std::string& name) const {
  // With duplicate names the lowest index wins.
  for (size_t i = 0; i < factories_.size(); ++i)
    if (factories_[i].name == name) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<SceneLoadOperation> SceneList::LoadAdditive(int buildIndex) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->buildIndex_ = buildIndex;
  pending_.push_back(op);
  return op;
}

std::shared_ptr<SceneLoadOperation> SceneList::LoadAdditive(const std::string& name) {
  int index = BuildIndexOf(name);
  // The load is still queued with index -1, so the caller gets an operation that later completes
  // as failed.
  if (index < 0) Log::Error("no scene named '" + name + "' in the build list");
  return LoadAdditive(index);
}

void SceneList::RunPendingLoads() {
  if (pending_.empty()) return;
  // Loads requested by a factory or callback go into the emptied pending_ and wait for the next
  // call, instead of growing the list under this loop.
  auto ops = std::move(pending_);
  pending_.clear();
  for (auto& op : ops) {
    if (!IsValidBuildIndex(op->buildIndex_)) {
      op->failed_ = true;
    } else {
      const Entry& entry = factories_[static_cast<size_t>(op->buildIndex_)];
      scenes_.push_back(std::make_unique<Scene>(*world_, entry.name, op->buildIndex_));
      Scene* scene = scenes_.back().get();
      Scene* previous = active_;
      active_ = scene;  // objects the factory makes land in the new scene
      try {
        if (entry.factory) entry.factory(*scene);
      } catch (const std::exception& e) {
        Log::Error("loading scene '" + entry.name + "' failed: " + e.what());
        op->failed_ = true;
      }
      // Restored before the failure check, so unloading a failed scene does not have to pick a new
      // active one.
      active_ = previous;
      if (op->failed_) {
        Unload(*scene);
      } else {
        op->scene_ = scene;
        if (op->activateWhenLoaded) active_ = scene;
      }
    }
    // Set before the callback, which therefore sees IsDone() true.
    op->done_ = true;
    if (op->onCompleted) op->onCompleted(*op);
  }
}

bool SceneList::Unload(Scene& scene) {
  if (!scene.IsValid()) return false;
  size_t loaded = 0;
  for (const auto& s : scenes_)
    if (s->IsValid()) ++loaded;
  // A half-built scene counts as well: beside "Main" the count is 2, so a failed load can be
  // unloaded.
  if (loaded <= 1) {
    Log::Warning("the last loaded scene cannot be unloaded");
    return false;
  }
  // The copy keeps the loop valid even if Destroy changes roots_.
  auto roots = scene.roots_;
  for (const auto& r : roots) r->Destroy();
  scene.loaded_ = false;
  scene.unloaded_ = true;
  if (active_ == &scene) {
    for (const auto& s : scenes_)
      if (s->IsValid()) {
        active_ = s.get();
        break;
      }
  }
  return true;
}

std::vector<Scene*> SceneList::Loaded() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_)
    if (s->IsValid()) out.push_back(s.get());
  return out;
}

Scene* SceneList::Find(const std::string& name) const {
  for (const auto& s : scenes_)
    if (s->IsValid() && s->name_ == name) return s.get();
  return nullptr;
}

void SceneList::SetActive(Scene& scene) {
  // An unloaded scene, or one from another World, is ignored silently.
  if (scene.IsValid() && scene.world_ == world_) active_ = &scene;
}

}  // namespace Scenara::Runtime
