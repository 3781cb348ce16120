// The flows over the real menu presenter and menus (through the presenter adapter): the shop's
// loader as the presenter's shop opening runs it, and InitUI's handlers in the presenter.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/AppAccountFlow.h"
#include "app/AppFlowFakes.h"
#include "app/AppMenuHooks.h"
#include "app/AppShopFlow.h"
#include "app/PresenterTestSupport.h"
#include "content/UserDataFiles.h"
#include "player/engine/StoryEngine.h"
#include "ui/menus/LoadingUI.h"

namespace Scenara::Player::DramaApp::Testing {
namespace {

// Runs the real flows against the fixture's presenter, with only the server and the ads scripted.
// The flows hold references to the members above them and the lambdas capture this, so the object
// has to stay where it was built.
struct PresenterFlows : PresenterFixture {
  StoryEngine engine;
  ScriptedFlowServer server;
  ScriptedFlowAds ads;
  PresenterAppFlowMenu port{*presenter};
  std::vector<std::string> errors;
  std::unique_ptr<AppAccountFlow> account;
  std::unique_ptr<AppShopFlow> shop;
  std::unique_ptr<AppMenuHooks> hooks;

  PresenterFlows() {
    auto menuAccess = [this]() -> IAppFlowMenu* { return &port; };
    auto showError = [this](const std::string& e, std::function<void()>) { errors.push_back(e); };
    // The fifth entry is the save-store accessor that FlowRig fills in; with null here the account
    // flow finds no local save.
    account = std::make_unique<AppAccountFlow>(
        AppAccountFlow::Dependencies{server, nullptr, nullptr, menuAccess, nullptr, showError});
    shop = std::make_unique<AppShopFlow>(server, *account, menuAccess);
    hooks = std::make_unique<AppMenuHooks>(
        AppMenuHooks::Dependencies{server, *account, &ads, nullptr, menuAccess, showError, nullptr, nullptr});
  }
  ~PresenterFlows() {
    // The shop and the hooks were built on *account, so they go before it, while the port and the
    // server still exist.
    hooks.reset();
    shop.reset();
    account.reset();
  }
};

TEST(AppFlowPresenterTest, ShopOpenedAfterAFailedLoadEndsWithTheHudHidden) {
  for (bool retrySucceeds : {true, false}) {
    SCOPED_TRACE(retrySucceeds ? "retry succeeds" : "retry fails");
    PresenterFlows f;
    f.shop->InitShop(nullptr);
    // The failed first load leaves the loader in the presenter, which is what makes ShowShop ask
    // the server again.
    f.server.Fail("GetShopProducts");
    ASSERT_TRUE(f.presenter->HasShopLoader());

    f.presenter->ShowShop(UI::ShopTab::Exchange);
    // The second request is still unanswered here, so the HUD has to stay up until the Answer
    // below.
    EXPECT_TRUE(UI::LoadingUI::IsHudWanted());
    f.server.Answer("GetShopProducts", retrySucceeds, "again");
    f.screen.Steps(3);
    EXPECT_FALSE(UI::LoadingUI::IsHudWanted());
    // A successful retry removes the loader; a failed one keeps it, so a later opening can try
    // once more.
    EXPECT_EQ(f.presenter->HasShopLoader(), !retrySucceeds);
    if (retrySucceeds)
      EXPECT_NE(f.Screen().find("Shop"), std::string::npos) << f.Screen();
    else
      EXPECT_EQ(f.Dialog(), "Message: The connection failed.");
  }
}

TEST(AppFlowPresenterTest, InitUiInstallsTheHandlersInThePresenter) {
  PresenterFlows f;
  auto settings = LocalUserSettings::Read();
  LoginBonus bonus;
  bonus.VideoBonus = 10;
  ServerConstants constants;
  constants.app_open_timeout = 4.0f;
  int done = 0;
  f.hooks->InitUI(bonus, UserStatus{}, constants, settings, std::vector<std::string>{"English"}, [&] { ++done; });
  // The completion has already run when InitUI returns, without a step of the world.
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(f.presenter->openAppDelay, 4.0f);
  EXPECT_EQ(f.presenter->Settings(), settings);
  ASSERT_TRUE(f.presenter->onSettingsChanged);
  ASSERT_TRUE(f.presenter->onEarnPoints);

  // A change through the presenter's handler is written a second later.
  f.presenter->onSettingsChanged(settings);
  EXPECT_TRUE(f.hooks->IsSettingsWritePending());
  f.screen.Steps(40);
  EXPECT_TRUE(std::filesystem::exists(UserDataFiles::GetPath(LocalUserSettings::kFileName)));
  // Sets a known start value, so the check after the pause shows that the flow left the flag
  // alone.
  f.presenter->appPaused = false;
  f.account->ProcessApplicationPause(true);
  EXPECT_FALSE(f.presenter->appPaused);  // no local save yet: nothing but the log entry
}

}  // namespace
}  // namespace Scenara::Player::DramaApp::Testing
