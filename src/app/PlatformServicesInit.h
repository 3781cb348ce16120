#pragma once
// PlatformServicesInit: starts the platform's online services when its object starts, if they
// are configured and not started yet, and waits for the start on RoutineRunner. A start that
// fails (or throws) is logged as an error and not retried; the app goes on without them. With no
// services configured (the desktop build has none) it does nothing.
//
// The services are a world service (Services): the composition root or a test sets them before
// the boot scene loads. Owned by its object in the boot scene. Main thread.
#include <functional>
#include <optional>
#include <string>

#include "runtime/core/Component.h"
#include "runtime/core/Routine.h"

namespace Scenara::Player::DramaApp {

class PlatformServicesInit : public Runtime::Component {
 public:
  struct Services {
    // Whether they are up already.
    std::function<bool()> isInitialized;
    // Starts them; done(error) once up (error none) or failed. May throw.
    std::function<void(std::function<void(std::optional<std::string> error)> done)> initialize;
  };
  static constexpr const char* kErrorPrefix = "PlatformServicesInit: the online services did not start: ";

  // The current world's services (empty: none configured).
  static void Configure(Services services);

 protected:
  void Start() override;

 private:
  Runtime::Routine Run(Services services);
};

}  // namespace Scenara::Player::DramaApp
