/*
 * Returns a function that builds a StoryApp from the context's parts, connects a relay to it,
 * starts it and hands both back as one untyped handle. Per-frame updates and pause changes reach
 * the app through the relay, while the app's events go the other way, into the transcript. The
 * relay's callbacks hold plain pointers, so the context's local save must outlive the handle.
 */
#include "app/StoryAppLaunch.h"

#include "app/AppLifecycleRelay.h"
#include "app/StartPorts.h"
#include "app/StoryApp.h"
#include "player/storage/LocalSaveStore.h"
#include "runtime/core/AppTranscript.h"
#include "runtime/core/Application.h"
#include "runtime/core/Time.h"

namespace Scenara::Player::DramaApp {
namespace {

struct Launched {
  std::unique_ptr<StoryApp> app;
  std::unique_ptr<AppLifecycleRelay> relay;
  ~Launched() {
    relay.reset();  // nothing reaches the app once it goes
    app.reset();
  }
};

}  // namespace

std::function<std::shared_ptr<void>(AppContext&)> StoryAppLaunch(StoryAppLaunchOptions options) {
  return [options = std::move(options)](AppContext& context) -> std::shared_ptr<void> {
    auto launched = std::make_shared<Launched>();
    // Kinds other than "screen" and "modal" keep their name: "save" is emitted with kind "save"
    // and its value.
    auto onEvent = [](const std::string& kind, const std::string& value) {
      if (kind == "screen") Runtime::AppTranscript::Screen(value);
      else if (kind == "modal") Runtime::AppTranscript::Modal(value);
      else Runtime::AppTranscript::Emit({0, kind, value, {}});
    };
    StoryAppServices services{context.gameServer, context.analytics, context.ads, context.identity, context.localSave,
                              context.application.GetPreferences(), context.packageName, options.urlOpener,
                              options.storeHost, context.quit, onEvent};
    launched->app = std::make_unique<StoryApp>(std::move(services));
    // Set before Start, so an orientation chosen while starting already finds its handler.
    if (options.setLandscape)
      launched->app->Stage().orientationHandler = [set = options.setLandscape](Drama::DramaData::Orientation o) {
        set(o == Drama::DramaData::Orientation::Landscape);
      };
    // Plain pointers on purpose: a callback holding launched would form a cycle, as launched owns
    // the relay.
    StoryApp* app = launched->app.get();
    LocalSaveStore* save = &context.localSave;
    launched->relay = std::make_unique<AppLifecycleRelay>(
        nullptr, [app] { app->Update(Runtime::Time::DeltaTime()); }, nullptr,
        [app, save](bool paused) {
          app->OnApplicationPause(paused);
          if (paused && save->IsPending()) save->Save();
        });
    app->Start();
    return launched;
  };
}

}  // namespace Scenara::Player::DramaApp
