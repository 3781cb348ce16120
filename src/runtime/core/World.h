#pragma once
// The engine context: scenes and their objects, the components in update order, routines, frame
// time, the input snapshot and the application-level notifications (pause, focus, quit).
// Constructing a World makes it World::Current() until it is destroyed (the previous one comes
// back). The Application owns one; logic tests make their own and call Step(delta).
// Process-wide (stack): World::Current() is how code with no world at hand finds its services.
//
// One frame runs in fixed phases (docs/architecture.md, "Frame order"):
//   BeginFrame(delta)  advances the frame time
//   Update()           Input:       work posted through MainThread::Post
//                      EarlyUpdate: update hooks, pending scene loads, Start of new components
//                      Update:      component Update, then routines (NextFrame, WaitSeconds, WaitUntil)
//                      LateUpdate:  component LateUpdate
//                      Layout:      (systems only: layout groups, fitters)
//   RunRenderPhase()   Render:      systems, then the host's renderer draws
//   EndFrame()         EndOfFrame:  EndOfFrame routines, then deferred destroys
// Step(delta) does all of it without a renderer. Systems join a phase through AddSystem with an
// order: negative orders run before the phase's own work, zero and positive after it.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Clock.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Input.h"
#include "runtime/core/Random.h"
#include "runtime/core/Routine.h"
#include "runtime/core/Scene.h"
#include "runtime/core/ServiceSet.h"
#include "runtime/core/Time.h"

namespace Scenara::Runtime {

class Component;
class Object;

enum class FramePhase : uint8_t { Input, EarlyUpdate, Update, LateUpdate, Layout, Render, EndOfFrame };
inline constexpr size_t kFramePhaseCount = 7;
const char* FramePhaseName(FramePhase phase);

class World {
 public:
  // clock: real time and UTC; a SystemClock when null.
  explicit World(std::shared_ptr<IClock> clock = nullptr);
  ~World();  // destroys every object (OnDisable, OnDestroy), then stops every routine
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();

  // A new root object in the active scene (or a child of parent).
  ObjectPtr CreateObject(std::string name = "Object", Object* parent = nullptr);
  // The first active object with that name, searched from the roots of every loaded scene.
  ObjectPtr FindObject(std::string_view name) const;

  SceneList& Scenes() { return scenes_; }
  Scene& ActiveScene() { return scenes_.Active(); }

  // Frame driving.
  void BeginFrame(double unscaledDelta);
  void Update();
  void EndFrame();
  // The render phase's systems; the Application calls it after Update, before its renderer draws.
  void RunRenderPhase();
  void Step(double unscaledDelta) {
    BeginFrame(unscaledDelta);
    Update();
    RunRenderPhase();
    EndFrame();
  }
  bool InFrame() const { return inFrame_; }

  const FrameTime& GetTime() const { return time_; }
  FrameTime& MutableTime() { return time_; }
  IClock& GetClock() const { return *clock_; }
  double RealtimeSinceStartup() const { return clock_->MonotonicSeconds() - startRealtime_; }

  // The input of the current frame; the host sets it before Update.
  const InputSnapshot& GetInput() const { return input_; }
  void SetInput(const InputSnapshot& snapshot) { input_ = snapshot; }

  RoutineScheduler& Routines() { return routines_; }
  // This world's seedable random source (Random::Shared() while it is current).
  Random& GetRandom() { return random_; }
  // Services of the layers above core that belong to this world (HTTP client, audio mixer, the
  // drawing lists of Extension below): one instance per type, replaceable for a scope.
  ServiceSet& Services() { return services_; }

  // Runs fn every frame in phase, by ascending order (equal orders in the order they were added):
  // negative orders before the phase's own work, zero and positive after it. A system added while
  // its phase runs starts at the next frame; one removed while its phase runs is not called again.
  // Returns an id for RemoveSystem.
  int AddSystem(FramePhase phase, int order, std::function<void()> fn);
  void RemoveSystem(int id);
  // A system at the start of the early-update phase (HTTP polling, audio pumping, ...).
  int AddUpdateHook(std::function<void()> hook) { return AddSystem(FramePhase::EarlyUpdate, kUpdateHookOrder, std::move(hook)); }
  void RemoveUpdateHook(int id) { RemoveSystem(id); }
  static constexpr int kUpdateHookOrder = -1000;

  // The one seam between input and the UI: the UI layer installs the raycast that answers whether
  // a screen position (bottom-left pixels) is over a UI element that takes the pointer;
  // Input::IsPointerOverUi asks it. Without one, the snapshot's overUi flag answers.
  void SetPointerOverUiQuery(std::function<bool(Vector2 position)> query) { overUiQuery_ = std::move(query); }
  const std::function<bool(Vector2)>& PointerOverUiQuery() const { return overUiQuery_; }

  // Application notifications, delivered to every active component.
  void SetPaused(bool paused);
  bool IsPaused() const { return paused_; }
  void SetFocused(bool focused);
  bool IsFocused() const { return focused_; }
  void NotifyQuit();

  // Live components (including disabled ones) — for diagnostics and tests.
  size_t ComponentCount() const { return liveComponents_; }
  // World matrices of this world's transforms computed so far (they are cached; a frame in which
  // nothing moved computes none).
  uint64_t MatrixRecomputeCount() const { return matrixRecomputes_; }

  // Per-world state of a layer above this one (the drawing layer's renderer and camera lists):
  // one default-constructed T per world, made on first use, destroyed with the world after its
  // objects, so components may still reach it from OnDisable and OnDestroy.
  template <class T>
  T& Extension() {
    return *services_.GetOrCreate<T>([] { return std::make_shared<T>(); });
  }

 private:
  friend class Object;
  friend class Component;
  friend class Scene;
  friend class SceneList;
  friend class Transform;

  void RegisterComponent(Component& c);
  void UnregisterComponent(Component& c);
  void QueueStart(Component& c);
  void QueueDestroy(Object& o);
  void QueueDestroy(Component& c);
  void ProcessDestroys();
  void DestroyComponentNow(Component& c);
  void Bury(std::shared_ptr<void> p);
  void CompactComponents();
  void RunStarts();
  template <class F>
  void ForEachActiveComponent(F&& f);

  ServiceSet services_;  // first member: the services outlive everything else of the world
  std::shared_ptr<IClock> clock_;
  double startRealtime_ = 0.0;
  FrameTime time_;
  InputSnapshot input_;
  Random random_;
  SceneList scenes_;
  RoutineScheduler routines_;
  std::vector<Component*> components_;  // update order; null slots compacted at frame end
  size_t liveComponents_ = 0;
  uint64_t matrixRecomputes_ = 0;
  bool componentsHaveHoles_ = false;
  std::vector<std::weak_ptr<Component>> startQueue_;
  std::vector<ObjectPtr> destroyObjects_;
  std::vector<std::shared_ptr<Component>> destroyComponents_;
  // Things destroyed at once during a frame stay allocated until the frame ends, so a caller
  // further up the stack (an Update that destroyed its own object) never runs on freed memory.
  std::vector<std::shared_ptr<void>> graveyard_;
  struct System {
    int id;
    int order;
    std::function<void()> fn;
    bool alive = true;
  };
  void RunSystems(FramePhase phase, bool beforeOwnWork);
  std::vector<std::shared_ptr<System>> systems_[kFramePhaseCount];
  int nextSystemId_ = 1;
  std::function<bool(Vector2)> overUiQuery_;
  bool paused_ = false;
  bool focused_ = true;
  bool inFrame_ = false;
  bool running_ = false;  // inside Update or EndFrame: nested frames are refused
  bool tearingDown_ = false;
};

}  // namespace Scenara::Runtime
