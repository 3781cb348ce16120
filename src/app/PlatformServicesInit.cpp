/*
 * Starts the configured services from a coroutine and turns their callback, whenever it comes,
 * into a flag the coroutine waits on, so that an error answer and a standard exception both end in
 * the log.
 */
#include "app/PlatformServicesInit.h"

#include <memory>

#include "runtime/core/Log.h"
#include "runtime/core/RoutineRunner.h"
#include "runtime/core/WorldService.h"

namespace Scenara::Player::DramaApp {
namespace {
struct ConfiguredServices {
  PlatformServicesInit::Services services;
};

// Shared by the routine and the callback it hands out, so a late answer still finds it alive after
// the routine has gone.
struct Outcome {
  bool done = false;
  std::optional<std::string> error;
};
}  // namespace

void PlatformServicesInit::Configure(Services services) {
  if (auto* slot = Runtime::CurrentWorldService<ConfiguredServices>()) slot->services = std::move(services);
}

void PlatformServicesInit::Start() {
  auto* slot = Runtime::FindCurrentWorldService<ConfiguredServices>();
  if (!slot || !slot->services.initialize) return;  // none configured
  Runtime::RoutineRunner::Start(Run(slot->services));
}

// Works on its own copy, so a Configure call during the wait does not change the services in use.
Runtime::Routine PlatformServicesInit::Run(Services services) {
  try {
    if (services.isInitialized && services.isInitialized()) co_return;
    auto outcome = std::make_shared<Outcome>();
    services.initialize([outcome](std::optional<std::string> error) {
      if (outcome->done) return;  // answered once already
      outcome->error = std::move(error);
      outcome->done = true;
    });
    // The raw pointer stays valid because the routine's own outcome lives across the wait.
    Outcome* seen = outcome.get();
    auto answered = [seen] { return seen->done; };
    co_await Runtime::WaitUntilArrived(answered);
    if (outcome->error) Runtime::Log::Error(kErrorPrefix + *outcome->error);
  } catch (const std::exception& e) {
    Runtime::Log::Error(kErrorPrefix + std::string(e.what()));
  }
}

}  // namespace Scenara::Player::DramaApp
