#pragma once
// AppLifecycleRelay: the runtime's lifecycle calls turned into four callbacks for a plain class
// (the app controller keeps one for the whole run, with its per-frame work and its pause
// handling). The relay owns one object with an empty name in the current world, carrying an
// AppLifecycleBehaviour: on-start when the behaviour starts (the first frame after it was made),
// on-update every frame, on-enabled(true/false) as the behaviour is enabled or disabled, and
// on-pause(paused) when the application is paused or resumed (minimised and restored, or sent
// to the background). Focus changes are not relayed. An empty callback is skipped.
//
// The object is made inactive, given the callbacks, then activated, so the enable callback runs
// with them in place. It goes with the world (or with the relay, whichever is first). Main thread.
#include <functional>
#include <memory>

#include "runtime/core/Component.h"
#include "runtime/core/Object.h"

namespace Scenara::Player::DramaApp {

class AppLifecycleBehaviour : public Runtime::Component {
 public:
  std::function<void()> onStart;
  std::function<void()> onUpdate;
  std::function<void(bool)> onEnabled;
  std::function<void(bool)> onPause;

 protected:
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;
};

class AppLifecycleRelay {
 public:
  AppLifecycleRelay(std::function<void()> onStart, std::function<void()> onUpdate, std::function<void(bool)> onEnabled,
                    std::function<void(bool)> onPause);
  ~AppLifecycleRelay();
  AppLifecycleRelay(const AppLifecycleRelay&) = delete;
  AppLifecycleRelay& operator=(const AppLifecycleRelay&) = delete;

  // The behaviour (none when no world existed, or once the world is gone).
  AppLifecycleBehaviour* Behaviour() const;

 private:
  Runtime::ObjectHandle object_;
  Runtime::ComponentHandle behaviour_;
};

}  // namespace Scenara::Player::DramaApp
