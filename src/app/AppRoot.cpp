/*
 * Builds the whole app in one constructor, runs its frames and takes it apart again. The
 * constructor makes host, renderer, services and server client, registers three scene builders and
 * loads the boot scene; when that load succeeds, Init::Setup runs, and the launch action set here
 * leads to LaunchController. The scene builders fill loading_, menus_, stage_ and minigame_, which
 * is why the controller can be made only after they have run. Quitting goes through Quit and
 * FinishQuit whether it comes from the app, a signal or a closed window. Many parts hold plain
 * pointers or references to earlier ones, so the order of creation and its reverse both matter.
 */
#include "app/AppRoot.h"

#include "app/AdPlaceholderScreen.h"
#include "app/BuildInfo.h"
#include "app/GameServerAnalytics.h"
#include "app/GraphicRaycasterFX.h"
#include "app/Init.h"
#include "app/PlatformServicesInit.h"
#include "app/StoryStage.h"
#include "app/minigame/Jackpot.h"
#include "app/minigame/JackpotContent.h"
#include "app/minigame/JackpotScene.h"
#include "content/ManifestResourceProvider.h"
#include "platform/PlaceholderAdNetworks.h"
#include "player/storage/LocalSaveStore.h"
#include "runtime/core/Application.h"
#include "runtime/core/Error.h"
#include "runtime/core/HeadlessHost.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/core/SdlHost.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/gfx/SceneRenderer.h"
#include "runtime/net/HttpClient.h"
#include "scene2d/NodeKinds.h"
#include "server/client/ContentSource.h"
#include "services/AdsManager.h"
#include "services/AnalyticsHub.h"
#include "services/UserIdentity.h"
#include "ui/menus/LoadingScene.h"
#include "ui/menus/MenuScene.h"

namespace Scenara::Player::DramaApp {

std::atomic<bool> AppRoot::signalQuit_{false};

namespace {
// The client's content files through the manifest provider: fetched from their URLs, kept in no
// cache folder (each provider serves one load). A size the entry does not know is not a bound
// of 1 KB: the client's own limit applies.
ContentProviderFactory ManifestContent() {
  // The entries come by value, so their strings are moved into the manifest and not copied.
  return [](std::vector<ContentEntry> entries) -> std::shared_ptr<ResourceProvider> {
    std::vector<ManifestEntry> manifest;
    manifest.reserve(entries.size());
    for (auto& e : entries) {
      ManifestEntry m;
      m.path = std::move(e.path);
      m.hash = std::move(e.hash);
      m.url = std::move(e.url);
      m.key = std::move(e.key);
      // A file of unknown size (the manifest itself) is bounded as the client bounds its files.
      m.sizeKb = e.sizeKb > 0 ? e.sizeKb : static_cast<int>(UrlContentProvider::kMaxFileBytes / 1024);
      manifest.push_back(std::move(m));
    }
    return std::make_shared<ManifestResourceProvider>(manifest, true);
  };
}
}  // namespace

AppRoot::AppRoot(AppRootOptions options) : options_(std::move(options)) {
  // 1. What the program registers once, then the build's record.
  RegisterNodeKinds();
  BuildInfo::Initialize();

  // 2. The runtime.
  std::unique_ptr<Runtime::IHost> host;
  if (options_.window) {
    Runtime::SdlHostOptions o;
    o.title = options_.title;
    o.width = options_.width;
    o.height = options_.height;
    o.resizable = false;
    auto w = std::make_unique<Runtime::SdlHost>(o);  // throws when no window can be had
    // The application takes ownership of the host below; this plain pointer stays usable only
    // while app_ lives.
    window_ = w.get();
    host = std::move(w);
  } else {
    Runtime::HeadlessHostOptions o;
    o.screenWidth = options_.width;
    o.screenHeight = options_.height;
    o.fixedDelta = 1.0 / Init::kTargetFrameRate;
    o.utcStart = options_.headlessStartUtc;
    auto h = std::make_unique<Runtime::HeadlessHost>(o);
    headless_ = h.get();
    host = std::move(h);
  }
  renderer_ = std::make_unique<Runtime::SceneRenderer>();
  app_ = std::make_unique<Runtime::Application>(std::move(host));
  app_->SetTargetFrameRate(Init::kTargetFrameRate);
  // The application gets the renderer as a plain pointer, so the renderer is made before it and
  // released after it.
  app_->SetFrameRenderer(renderer_.get());
  Runtime::World& world = app_->GetWorld();
  if (options_.transcript) Runtime::AppTranscript::SetSink(options_.transcript);
  Runtime::Random::SeedShared(options_.seed);
  // Runs after a frame is drawn. The request is cleared whether or not the file was written: that
  // is how Screenshot tells a drawn frame from none, while shotWritten_ tells whether the write
  // worked.
  renderer_->SetAfterRender([this](Runtime::GraphicsDevice& device) {
    if (!pendingShot_) return;
    shotWritten_ = device.SaveScreenshot(pendingShot_->string());
    if (!shotWritten_) Runtime::Log::Error("cannot write the screenshot " + pendingShot_->string());
    pendingShot_.reset();
  });

  // 3. The story engine; 4. the local save store.
  stage_ = std::make_unique<StoryStage>();
  localSave_ = std::make_unique<LocalSaveStore>();

  // 5. The services.
  identity_ = std::make_unique<UserIdentity>(app_->GetPreferences());
  AdNetworks networks;
  AdsConfig adsConfig;
  // Without placeholder ads the three network pointers stay null and the config keeps its
  // defaults; the ads manager is made all the same.
  if (options_.placeholderAds) {
    Platform::PlaceholderAdOptions shown;
    if (options_.window) {
      adScreen_ = std::make_unique<AdPlaceholderScreen>(world);
      // The networks get the screen as a plain pointer, so adScreen_ has to outlive ads_, which
      // ends up owning them.
      shown = {5.0, adScreen_.get()};
    }
    networks.rewarded = std::make_unique<Platform::PlaceholderRewardedVideoNetwork>(world.Routines(), shown);
    networks.offerWall = std::make_unique<Platform::PlaceholderOfferWallNetwork>(world.Routines(), shown);
    networks.interstitials = std::make_unique<Platform::PlaceholderInterstitialNetwork>(world.Routines(), shown);
    adsConfig = {"placeholder", "placeholder", "placeholder", "segmented", "regular"};
  }
  ads_ = std::make_unique<AdsManager>(world.Routines(), adsConfig, std::move(networks), identity_->Uuid());
  AnalyticsConfig analyticsConfig;
  analyticsConfig.packageIdentifier = options_.packageName;
  analytics_ = std::make_unique<AnalyticsHub>(world.Routines(), analyticsConfig, AnalyticsServices{});

  // 6. The game-server client: the world's HTTP client (so replies are taken in between frames),
  // the app's clock, the manifest provider for its content and the hub for its analytics.
  GameServerConfig server = options_.server;
  // An exchange supplied by the caller is kept, for example one that never touches the network.
  // The clock and the content providers are replaced in every case.
  if (!server.transport.exchange)
    server.transport.exchange = std::make_shared<CurlHttpExchange>(Runtime::HttpClient::Of(world));
  server.transport.clock = app_->Host().Clock();
  server.contentProviders = ManifestContent();
  serverAnalytics_ = std::make_shared<GameServerAnalytics>(*analytics_);
  gameServer_ = std::make_unique<GameServerClient>(options_.packageName, identity_->Uuid(), identity_->Guid(),
                                                   serverAnalytics_, std::move(server));

  // 7. The scenes, and the hooks that run once the first has loaded.
  BuildScenes();
  // Set before the boot scene is loaded, because the launch is reached through Init::Setup in the
  // completion callback below. It captures this, so the destructor clears it.
  Init::SetLaunchAction([this] { LaunchController(); });
  auto boot = world.Scenes().LoadAdditive(0);
  boot->onCompleted = [](Runtime::SceneLoadOperation& op) {
    // On failure Setup is skipped, so LaunchController is not reached from here and Launched()
    // stays false; the frame loop itself goes on.
    if (op.Failed()) {
      Runtime::Log::Error("the boot scene did not load; the app cannot start");
      return;
    }
    Init::Setup();
  };
}

// Only registers the builders; each body runs when its scene is loaded. "Boot" is registered first
// because the constructor loads it by index 0. The size is copied from the options now, so a later
// SetLandscape does not change what the builders use.
void AppRoot::BuildScenes() {
  Runtime::World& world = app_->GetWorld();
  const int w = options_.width, h = options_.height;
  world.Scenes().Register("Boot", [this, w, h](Runtime::Scene&) {
    loading_ = std::make_unique<UI::LoadingLayers>(
        UI::CreateLoadingLayers(app_->GetWorld(), w, h, std::string(SCENARA_APP_VERSION)));
    tapEffects_ = GraphicRaycasterFX::Create(app_->GetWorld(), w, h);
    app_->GetWorld().CreateObject("PlatformServices")->AddComponent<PlatformServicesInit>();
  });
  world.Scenes().Register("Menus", [this, w, h](Runtime::Scene&) {
    menus_ = std::make_unique<UI::MenuLayers>(UI::CreateMenuLayers(app_->GetWorld(), w, h));
    stage_->Build(app_->GetWorld(), w, h);
  });
  world.Scenes().Register("Minigame", [this](Runtime::Scene&) {
    const JackpotContent content = JackpotContent::Load();
    // The minigame is optional: with content missing, minigame_ stays null, and LaunchController
    // does not test it.
    if (!content.missing.empty()) {
      Runtime::Log::Error("the slot machine's content is incomplete in " + JackpotContent::DefaultFolder().string() +
                          " (first missing: " + content.missing.front() + "); the minigame is left out");
      return;
    }
    minigame_ = JackpotScene::Build(app_->GetWorld(), content);
    if (!minigame_) Runtime::Log::Error("the slot machine could not be set up; the minigame is left out");
  });
}

void AppRoot::LaunchController() {
  if (!loading_ || !menus_ || !stage_->IsBuilt()) {
    Runtime::Log::Error("the app's scenes are not all loaded; the app controller is not launched");
    return;
  }
  // The context is made from objects the root owns, so it is dropped before them and after the
  // controller that uses it.
  context_ = std::unique_ptr<AppContext>(new AppContext{*app_, app_->Host().Clock(), options_.packageName, *identity_,
                                                        *ads_, *analytics_, *gameServer_, *localSave_, *stage_,
                                                        *loading_, *menus_, [this] { Quit(0); }});
  if (!options_.launch) {
    Runtime::Log::Info("the app has no controller to launch");
    return;
  }
  // A throwing launch function does not end the app: controller_ stays empty and frames go on.
  // Launched() still answers true, since it looks only at the context.
  try {
    controller_ = options_.launch(*context_);
  } catch (const std::exception& e) {
    Runtime::Log::Error(std::string("the app controller could not be made: ") + e.what());
  }
}

AppRoot::~AppRoot() {
  // Runs while the controller still exists, so that it can hear the pause and its upload can
  // finish.
  FinishQuit();
  // 8. .. 1., in reverse.
  controller_.reset();
  context_.reset();
  Init::SetLaunchAction(nullptr);
  minigame_.reset();
  menus_.reset();
  tapEffects_.reset();
  loading_.reset();
  gameServer_.reset();
  serverAnalytics_.reset();
  analytics_.reset();
  ads_.reset();
  adScreen_.reset();
  identity_.reset();
  localSave_.reset();
  stage_.reset();
  // Takes the host with it, so window_ and headless_ point to nothing valid from here on.
  app_.reset();
  renderer_.reset();
}

std::string AppRoot::GraphicsFailure() const {
  if (!renderer_ || renderer_->Device()) return "";
  return renderer_->FailureReason();
}

void AppRoot::RequestQuit() { signalQuit_.store(true); }

// quitting_ is set before the application itself is told to quit, so the answer is already true
// while FinishQuit is still working.
bool AppRoot::IsQuitting() const { return quitting_ || app_->IsQuitting(); }

void AppRoot::Quit(int exitCode) {
  // The first call wins: after Quit(2), a later Quit(0) changes nothing and Run returns 2. The
  // flag is set before FinishQuit, because work run there may call Quit again.
  if (quitting_) return;
  quitting_ = true;
  exitCode_ = exitCode;
  FinishQuit();
  app_->Quit(exitCode);
}

void AppRoot::FinishQuit() {
  if (!app_) return;
  // The pause path: the controller's relay uploads what is due, and the upload is let finish for
  // a while; then the deferred save.
  if (!app_->IsPaused()) {
    // Skipped when the app is already paused, so the destructor's call after a Quit does not
    // normally wait a second time.
    app_->SetPaused(true);
    app_->RunUntilIdle(kQuitWaitSeconds);
  }
  // Comes after the wait, so a save requested by the work finishing there is written too.
  if (localSave_ && localSave_->IsPending()) localSave_->Save();
}

void AppRoot::SetLandscape(bool landscape) {
  int w = options_.width, h = options_.height;
  // Starts from the options' size each time, so repeated calls do not flip it back. With 540 x
  // 960, true gives 960 x 540 and false leaves it alone; a square counts as portrait, and swapping
  // it changes nothing.
  if ((w > h) != landscape) std::swap(w, h);
  if (window_) window_->SetWindowSize(w, h);
  else if (headless_) headless_->SetScreenSize(w, h);
}

void AppRoot::StepFrame() {
  // Reads and clears the flag in one atomic step, so a request is taken once and one arriving just
  // afterwards is kept for the next frame.
  if (signalQuit_.exchange(false)) Quit(0);
  if (app_->IsQuitting()) return;
  app_->StepFrame();
  // The window was closed: the same quit path.
  if (app_->IsQuitting() && !quitting_) Quit(0);
}

int AppRoot::Run() {
  while (!IsQuitting()) StepFrame();
  return exitCode_;
}

bool AppRoot::Screenshot(const std::filesystem::path& file) {
  pendingShot_ = file;
  shotWritten_ = false;
  // Steps a full frame, so app logic advances too. If the app is quitting, nothing is drawn and
  // the request is still pending afterwards.
  StepFrame();
  if (pendingShot_) {
    // Dropped so that a later frame does not write a file the caller was told had failed.
    pendingShot_.reset();
    Runtime::Log::Error("no frame was drawn for the screenshot " + file.string());
    return false;
  }
  return shotWritten_;
}

}  // namespace Scenara::Player::DramaApp
