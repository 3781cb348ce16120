/*
 * Drives objects and components through a frame: BeginFrame sets the time, Update and
 * RunRenderPhase run the callbacks, and EndFrame carries out the deferred destroys. Callbacks may
 * create, destroy or register things at any point, so loops here work on copies, moved-out queues
 * or indices rather than on live iterators. Two flags guard this: running_ refuses nested frames,
 * and inFrame_, set from BeginFrame to EndFrame, makes Bury keep destroyed things allocated.
 */
#include "runtime/core/World.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Component.h"
#include "runtime/core/Log.h"
#include "runtime/core/MainThread.h"
#include "runtime/core/Object.h"

namespace Scenara::Runtime {
namespace {
// Built on first call, so a World made during static initialisation still finds a constructed
// stack.
std::vector<World*>& WorldStack() {
  static std::vector<World*> stack;
  return stack;
}
}  // namespace

World::World(std::shared_ptr<IClock> clock)
    : clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()), random_(SecureRandom::UInt64()), scenes_(*this) {
  startRealtime_ = clock_->MonotonicSeconds();
  // The list owns each Scene through a unique_ptr, so active_ stays valid when the vector grows.
  // CreateObject needs an active scene for its roots, hence one exists from the start.
  scenes_.scenes_.push_back(std::make_unique<Scene>(*this, "Main", -1));
  scenes_.active_ = scenes_.scenes_.back().get();
  WorldStack().push_back(this);
}

World::~World() {
  tearingDown_ = true;
  // OnDestroy callbacks may make more objects; a few rounds catch those.
  for (int round = 0; round < 8; ++round) {
    // Strong references, taken anew each round, keep the roots alive while DestroyNow runs
    // callbacks.
    std::vector<ObjectPtr> roots;
    for (const auto& s : scenes_.scenes_) roots.insert(roots.end(), s->roots_.begin(), s->roots_.end());
    if (roots.empty()) break;
    for (const auto& r : roots) r->DestroyNow();
  }
  destroyObjects_.clear();
  destroyComponents_.clear();
  routines_.StopAll();
  graveyard_.clear();
  auto& stack = WorldStack();
  // Removed by value, not popped, so worlds may end in any order: with A, B, C on the stack,
  // destroying B leaves C current.
  stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

World* World::Current() {
  auto& stack = WorldStack();
  return stack.empty() ? nullptr : stack.back();
}

ObjectPtr World::CreateObject(std::string name, Object* parent) {
  if (parent && (parent->IsDestroyed() || parent->world_ != this)) {
    Log::Warning("CreateObject: the parent of '" + name + "' is destroyed or in another world; made a root");
    parent = nullptr;
  }
  auto obj = std::make_shared<Object>(Object::PrivateTag{}, this, std::move(name));
  if (parent) {
    obj->parent_ = parent;
    obj->activeInHierarchy_ = parent->activeInHierarchy_;
    // A child added to a parent that awaits destruction shares its state, so the update loops and
    // FindObject skip it too.
    obj->destroyPending_ = parent->destroyPending_;
    parent->children_.push_back(obj);
    parent->NotifyChildrenChanged();
  } else {
    Scene& scene = scenes_.Active();
    obj->scene_ = &scene;
    scene.roots_.push_back(obj);
  }
  return obj;
}

ObjectPtr World::FindObject(std::string_view name) const {
  for (const auto& s : scenes_.scenes_) {
    if (!s->IsValid()) continue;
    std::vector<Object*> stack;
    // Pushed in reverse so that the first root is popped first. The search is depth-first: an
    // object, then its children in order, then its next sibling.
    for (auto it = s->roots_.rbegin(); it != s->roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
      Object* o = stack.back();
      stack.pop_back();
      // Skipping here also leaves out the children, so the whole subtree is passed over.
      if (!o->ActiveInHierarchy() || o->IsDestroyPending()) continue;
      if (o->Name() == name) return o->shared_from_this();
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
  }
  return nullptr;
}

void World::RegisterComponent(Component& c) {
  c.worldIndex_ = components_.size();
  components_.push_back(&c);
  ++liveComponents_;
}

void World::UnregisterComponent(Component& c) {
  // The slot must still hold this component, so a second call does nothing. It is nulled rather
  // than erased because Update may be walking the list by index.
  if (c.worldIndex_ < components_.size() && components_[c.worldIndex_] == &c) {
    components_[c.worldIndex_] = nullptr;
    componentsHaveHoles_ = true;
    --liveComponents_;
  }
  c.worldIndex_ = static_cast<size_t>(-1);
}

// Closes the gaps in place and keeps the order: [A, null, C] becomes [A, C] and C's index goes
// from 2 to 1. Must not run while Update walks the list, so EndFrame calls it.
void World::CompactComponents() {
  if (!componentsHaveHoles_) return;
  size_t out = 0;
  for (Component* c : components_) {
    if (!c) continue;
    c->worldIndex_ = out;
    components_[out++] = c;
  }
  components_.resize(out);
  componentsHaveHoles_ = false;
}

void World::QueueStart(Component& c) {
  if (c.startQueued_ || c.started_) return;
  c.startQueued_ = true;
  // Held weakly: waiting for Start does not keep a component alive, and RunStarts drops expired
  // entries.
  startQueue_.push_back(c.weak_from_this());
}

void World::QueueDestroy(Object& o) { destroyObjects_.push_back(o.shared_from_this()); }

void World::QueueDestroy(Component& c) { destroyComponents_.push_back(c.shared_from_this()); }

void World::Bury(std::shared_ptr<void> p) {
  // Outside a frame the reference is simply released.
  if (inFrame_) graveyard_.push_back(std::move(p));
}

void World::DestroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  // Erasing from the owner's list below may drop the last other reference, and c is still used
  // after that.
  std::shared_ptr<Component> keep = c.shared_from_this();
  c.destroyPending_ = true;
  if (c.enableDelivered_) {
    // Cleared before the callback, so a nested destroy from OnDisable does not deliver it twice.
    c.enableDelivered_ = false;
    c.OnDisable();
  }
  if (c.routineCount_ > 0) routines_.StopOwnedBy(&c);
  if (c.awoken_) c.OnDestroy();
  if (c.routineCount_ > 0) routines_.StopOwnedBy(&c);  // started from OnDestroy
  UnregisterComponent(c);
  if (Object* owner = c.owner_) {
    auto& list = owner->components_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
  }
  c.owner_ = nullptr;
  c.destroyed_ = true;
  Bury(keep);
}

// Components go before objects in each round. Whatever is still queued after 16 rounds waits for
// the next EndFrame.
void World::ProcessDestroys() {
  // Destroys requested by OnDisable/OnDestroy are handled in the same pass, a few rounds deep.
  for (int round = 0; round < 16 && (!destroyComponents_.empty() || !destroyObjects_.empty()); ++round) {
    // Moved out first, because callbacks may queue more destroys while this batch is walked.
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& c : comps)
      if (!c->destroyed_) DestroyComponentNow(*c);
    auto objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& o : objs) o->DestroyNow();
  }
}

void World::BeginFrame(double unscaledDelta) {
  if (running_) {
    Log::Error("a World frame was started from inside a frame callback; ignored");
    return;
  }
  inFrame_ = true;
  // A NaN, infinite or negative delta counts as a frame of zero length, which keeps the running
  // totals finite and rising.
  if (!std::isfinite(unscaledDelta) || unscaledDelta < 0) unscaledDelta = 0;
  // With a maximum of 0.1 and a timeScale of 0.5, a stall of 2 seconds gives an unscaled delta of
  // 0.1 and a delta of 0.05. unscaledTime adds the capped value too, so it can fall behind the
  // real clock.
  double dt = std::min(unscaledDelta, time_.maximumDeltaTime);
  time_.unscaledDeltaTime = dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += dt;
  ++time_.frameCount;
  routines_.BeginFrame(time_.frameCount, time_.time, time_.unscaledTime);
}

void World::RunStarts() {
  // A component whose object waits for destruction keeps its place: the object may still be
  // moved out from under the destroyed parent before the frame ends.
  std::vector<std::weak_ptr<Component>> later;
  // The size is read again on each turn: components queued by a Start are started in this same
  // pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    std::shared_ptr<Component> c = startQueue_[i].lock();
    if (!c) continue;
    if (c->owner_ && c->owner_->destroyPending_ && !c->destroyed_) {
      later.push_back(startQueue_[i]);
      continue;
    }
    // Cleared even when Start is then skipped, for instance while disabled, so that QueueStart can
    // queue the component again later.
    c->startQueued_ = false;
    if (c->started_ || c->destroyed_ || c->destroyPending_ || !c->enableDelivered_) continue;
    c->started_ = true;
    c->Start();
  }
  startQueue_ = std::move(later);
}

const char* FramePhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::Input: return "input";
    case FramePhase::EarlyUpdate: return "early update";
    case FramePhase::Update: return "update";
    case FramePhase::LateUpdate: return "late update";
    case FramePhase::Layout: return "layout";
    case FramePhase::Render: return "render";
    case FramePhase::EndOfFrame: return "end of frame";
  }
  return "?";
}

int World::AddSystem(FramePhase phase, int order, std::function<void()> fn) {
  const int id = nextSystemId_++;
  auto& list = systems_[static_cast<size_t>(phase)];
  // upper_bound lands after equal orders: adding 0 to [-5, 0, 0, 10] inserts at index 3.
  auto at = std::upper_bound(list.begin(), list.end(), order,
                             [](int o, const std::shared_ptr<System>& s) { return o < s->order; });
  list.insert(at, std::make_shared<System>(System{id, order, std::move(fn)}));
  return id;
}

void World::RemoveSystem(int id) {
  for (auto& list : systems_)
    for (auto it = list.begin(); it != list.end(); ++it)
      if ((*it)->id == id) {
        (*it)->alive = false;
        // alive is already false at this point, which stops a RunSystems copy that still holds the
        // system from calling it.
        list.erase(it);
        return;
      }
}

void World::RunSystems(FramePhase phase, bool beforeOwnWork) {
  const auto& list = systems_[static_cast<size_t>(phase)];
  if (list.empty()) return;
  // A copy: systems may add or remove systems; a removed one is skipped, an added one waits.
  std::vector<std::shared_ptr<System>> run;
  for (const auto& s : list)
    if ((s->order < 0) == beforeOwnWork) run.push_back(s);
  for (const auto& s : run)
    if (s->alive && s->fn) s->fn();
}

void World::Update() {
  if (running_) {
    Log::Error("World::Update was called from inside a frame callback; ignored");
    return;
  }
  running_ = true;
  inFrame_ = true;
  RunSystems(FramePhase::Input, true);
  MainThread::Drain();
  RunSystems(FramePhase::Input, false);

  RunSystems(FramePhase::EarlyUpdate, true);
  scenes_.RunPendingLoads();
  // Runs before the Update phase, so a component gets its first Update in the frame of its Start.
  RunStarts();
  RunSystems(FramePhase::EarlyUpdate, false);

  RunSystems(FramePhase::Update, true);
  // Fixed before the loop: components registered by an Update are left for the next frame.
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    // Read by index each time, since a callback may null slots or make the vector reallocate.
    Component* c = components_[i];
    if (!c || !c->started_ || !c->enableDelivered_ || c->destroyPending_ || c->owner_->destroyPending_) continue;
    c->Update();
  }
  routines_.RunUpdatePhase();
  RunSystems(FramePhase::Update, false);

  RunSystems(FramePhase::LateUpdate, true);
  // Bounded by the count from before Update, so a component added during Update gets no LateUpdate
  // this frame either.
  const size_t lateCount = std::min(count, components_.size());
  for (size_t i = 0; i < lateCount; ++i) {
    Component* c = components_[i];
    if (!c || !c->started_ || !c->enableDelivered_ || c->destroyPending_ || c->owner_->destroyPending_) continue;
    c->LateUpdate();
  }
  RunSystems(FramePhase::LateUpdate, false);

  RunSystems(FramePhase::Layout, true);
  RunSystems(FramePhase::Layout, false);
  // inFrame_ stays set until EndFrame, so things destroyed between the two calls are still buried.
  running_ = false;
}

void World::RunRenderPhase() {
  if (running_) {
    Log::Error("World::RunRenderPhase was called from inside a frame callback; ignored");
    return;
  }
  running_ = true;
  RunSystems(FramePhase::Render, true);
  RunSystems(FramePhase::Render, false);
  running_ = false;
}

void World::EndFrame() {
  if (running_) {
    Log::Error("World::EndFrame was called from inside a frame callback; ignored");
    return;
  }
  running_ = true;
  RunSystems(FramePhase::EndOfFrame, true);
  routines_.RunEndOfFramePhase();
  RunSystems(FramePhase::EndOfFrame, false);
  // Destroying leaves null slots, which the compaction right after removes.
  ProcessDestroys();
  CompactComponents();
  inFrame_ = false;
  running_ = false;
  // Comes after inFrame_ is cleared: a destructor that reaches Bury then releases its object
  // instead of adding to the vector being emptied.
  graveyard_.clear();
}

// Strong references are collected first, so f may create or destroy components. Destruction is
// tested again before each call, but activity is not: a component switched off by an earlier
// callback is still notified.
template <class F>
void World::ForEachActiveComponent(F&& f) {
  std::vector<std::shared_ptr<Component>> targets;
  for (Component* c : components_)
    if (c && c->awoken_ && !c->destroyed_ && c->owner_ && c->owner_->ActiveInHierarchy())
      targets.push_back(c->shared_from_this());
  for (auto& c : targets)
    if (!c->destroyed_) f(*c);
}

void World::SetPaused(bool paused) {
  if (paused_ == paused) return;
  // Set before the notification, so callbacks already read the new state from IsPaused.
  paused_ = paused;
  ForEachActiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::SetFocused(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  ForEachActiveComponent([focused](Component& c) { c.OnApplicationFocus(focused); });
}

// Keeps no state, unlike SetPaused and SetFocused, so a repeated call notifies again.
void World::NotifyQuit() {
  ForEachActiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

}  // namespace Scenara::Runtime
