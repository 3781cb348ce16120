/*
 * Hangs the callbacks on a component of one world object, whose lifecycle overrides test and run
 * them, while the relay keeps handles that it locks again at each use.
 */
#include "app/AppLifecycleRelay.h"

#include "runtime/core/Log.h"
#include "runtime/core/World.h"

namespace Scenara::Player::DramaApp {

void AppLifecycleBehaviour::Start() {
  if (onStart) onStart();
}

void AppLifecycleBehaviour::Update() {
  if (onUpdate) onUpdate();
}

void AppLifecycleBehaviour::OnEnable() {
  if (onEnabled) onEnabled(true);
}

void AppLifecycleBehaviour::OnDisable() {
  if (onEnabled) onEnabled(false);
}

void AppLifecycleBehaviour::OnApplicationPause(bool paused) {
  if (onPause) onPause(paused);
}

AppLifecycleRelay::AppLifecycleRelay(std::function<void()> onStart, std::function<void()> onUpdate,
                                     std::function<void(bool)> onEnabled, std::function<void(bool)> onPause) {
  Runtime::World* world = Runtime::World::Current();
  if (!world) {
    // Returning here leaves both handles empty: no callback will run, and the destructor finds
    // nothing to do.
    Runtime::Log::Error("AppLifecycleRelay: no world to relay the lifecycle of");
    return;
  }
  auto object = world->CreateObject("");
  object->SetActive(false);
  auto behaviour = object->AddComponent<AppLifecycleBehaviour>();
  behaviour->onStart = std::move(onStart);
  behaviour->onUpdate = std::move(onUpdate);
  behaviour->onEnabled = std::move(onEnabled);
  behaviour->onPause = std::move(onPause);
  object->SetActive(true);
  object_ = object;
  behaviour_ = behaviour;
}

AppLifecycleRelay::~AppLifecycleRelay() {
  // The callbacks point into their owner, which is going: they must not run again.
  if (auto* b = Behaviour()) {
    b->onStart = nullptr;
    b->onUpdate = nullptr;
    b->onEnabled = nullptr;
    b->onPause = nullptr;
  }
  // Comes after the clearing, so an OnDisable during destruction finds onEnabled empty. The lock
  // fails if the world went first.
  if (auto o = object_.Lock()) o->Destroy();
}

AppLifecycleBehaviour* AppLifecycleRelay::Behaviour() const {
  auto c = behaviour_.Lock();
  // A failed lock gives null, which the cast keeps. The pointer does not own the behaviour, so
  // fetch it anew for each use.
  return static_cast<AppLifecycleBehaviour*>(c.get());
}

}  // namespace Scenara::Player::DramaApp
