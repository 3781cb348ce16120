/*
 * Builds the object graph that runs the app and ties its parts together with lambdas. Construction
 * goes from leaves to root: port adapters, presenter, menu adapters, session host, account, shop
 * and hooks, and last the controller. The flows need the controller and the controller runs the
 * flows, so both directions go through lambdas that capture this and look up the member when they
 * are called. After construction the public methods are thin forwards: start and frame ticks go to
 * the controller, pause and resume to the account flow.
 */
#include "app/StoryApp.h"

#include <utility>

#include "app/AppAccountFlow.h"
#include "app/AppFlowPorts.h"
#include "app/AppMenuHooks.h"
#include "app/AppMenuPresenter.h"
#include "app/AppShopFlow.h"
#include "app/StartPorts.h"
#include "app/StoryAppController.h"
#include "app/StoryHostPorts.h"
#include "app/StorySessionHost.h"
#include "platform/UrlOpener.h"
#include "player/storage/LocalUserSettings.h"

namespace Scenara::Player::DramaApp {

// Adapters that the flows and the controller refer to by address, so they sit behind one pointer
// and do not move. The three menu adapters are pointers because they need the presenter, which is
// made after this struct.
struct StoryApp::Ports {
  explicit Ports(GameServerClient& client, AdsManager& ads)
      : startServer(client), flowServer(client), hostServer(client), flowAds(ads) {}
  GameServerStartServer startServer;
  GameServerAppFlowServer flowServer;
  GameServerStoryHostServer hostServer;
  AdsManagerAppFlowAds flowAds;
  LoadingStartScreen screen;
  EnginePlayStage stage;
  std::unique_ptr<PresenterStartMenu> startMenu;
  std::unique_ptr<PresenterAppFlowMenu> flowMenu;
  std::unique_ptr<PresenterStoryHostMenu> hostMenu;
};

StoryApp::StoryApp(StoryAppServices services)
    : services_(std::move(services)), ports_(std::make_unique<Ports>(services_.gameServer, services_.ads)) {
  AppMenuPresenter::Options menuOptions;
  menuOptions.urlOpener = services_.urlOpener;
  presenter_ = std::make_unique<AppMenuPresenter>(&services_.analytics, menuOptions);
  ports_->startMenu = std::make_unique<PresenterStartMenu>(*presenter_);
  ports_->flowMenu = std::make_unique<PresenterAppFlowMenu>(*presenter_);
  ports_->hostMenu = std::make_unique<PresenterStoryHostMenu>(*presenter_);
  sessionHost_ = std::make_unique<StorySessionHost>(&services_.analytics);

  // The controller does not exist yet when this lambda is made, hence the test at call time.
  // Without a controller the error is dropped and onClosed does not run.
  auto showError = [this](const std::string& error, std::function<void()> onClosed) {
    if (controller_) controller_->ShowNetworkError(error, std::move(onClosed));
  };
  auto menu = [this]() -> IAppFlowMenu* { return ports_->flowMenu.get(); };
  account_ = std::make_unique<AppAccountFlow>(AppAccountFlow::Dependencies{
      ports_->flowServer, &services_.identity, &services_.analytics, menu,
      [this]() -> LocalSaveStore* { return controller_ ? controller_->LocalSave() : nullptr; }, showError});
  shop_ = std::make_unique<AppShopFlow>(ports_->flowServer, *account_, menu);
  hooks_ = std::make_unique<AppMenuHooks>(AppMenuHooks::Dependencies{
      ports_->flowServer, *account_, &ports_->flowAds, &services_.analytics, menu, showError,
      [this] {
        if (controller_) controller_->StartSequence();
      },
      services_.quit});

  StoryAppController::StartSteps steps;
  steps.login = [this](const std::string& package, StoryAppController::LoginFinished done) {
    account_->Login(package, std::move(done));
  };
  steps.initUI = [this](const LoginBonus& bonus, const UserStatus& status, const ServerConstants& constants,
                        const std::shared_ptr<LocalUserSettings>& settings, const std::vector<std::string>& languages,
                        std::function<void()> done) {
    hooks_->InitUI(bonus, status, constants, settings, languages, std::move(done));
  };
  steps.initShop = [this](std::function<void()> done) { shop_->InitShop(std::move(done)); };
  // The argument order differs: the step takes showErrors first, the account flow takes it last.
  steps.uploadSave = [this](bool showErrors, std::function<void()> done) {
    account_->UploadSave(std::move(done), showErrors);
  };
  steps.updateUserStatus = [this](const UserStatus& status) { account_->UpdateUserStatus(status, {}); };
  // Uploads and play state live in the controller; this step copies both into the account flow
  // whenever the controller reports them.
  steps.onPlayState = [this](bool uploads, bool played) {
    account_->SetUploadsEnabled(uploads);
    account_->SetPlayStarted(played);
  };
  StoryAppController::Options options;
  options.packageName = services_.packageName;
  options.storeHost = services_.storeHost;
  options.onEvent = services_.onEvent;
  // Without an opener openUrl stays empty, which the controller tests before it opens a link. The
  // lambda holds its own shared pointer to the opener.
  if (services_.urlOpener) {
    options.openUrl = [opener = services_.urlOpener](const std::string& url) { opener->OpenUrl(url); };
  }
  // The controller comes last because its wiring points at the ports, the session host and the
  // steps built above. Passing the save store here makes OpenLocalSave use it instead of creating
  // one.
  controller_ = std::make_unique<StoryAppController>(StoryAppController::Wiring{
      ports_->startServer, ports_->screen, *ports_->startMenu, ports_->stage, services_.preferences, sessionHost_.get(),
      &ports_->hostServer, ports_->hostMenu.get(), &services_.analytics, &services_.ads, std::move(steps),
      std::move(options), &services_.localSave});
}

StoryApp::~StoryApp() {
  // The controller and the flows hand out callbacks that name each other: the controller goes
  // first, then the flows, the host and the presenter.
  controller_.reset();
  hooks_.reset();
  shop_.reset();
  account_.reset();
  sessionHost_.reset();
}

void StoryApp::Start() { controller_->StartSequence(); }

void StoryApp::Update(float deltaSeconds) { controller_->Update(deltaSeconds); }

void StoryApp::OnApplicationPause(bool paused) { account_->ProcessApplicationPause(paused); }

EnginePlayStage& StoryApp::Stage() { return ports_->stage; }

}  // namespace Scenara::Player::DramaApp
