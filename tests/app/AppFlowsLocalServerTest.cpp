// The account and shop flows through the game-server client against the local game server on
// 127.0.0.1: the login through the flow, the exchange offers of the bundled story as shop items,
// and exchanges carried out (and refused) by the server, with the counters the server answers.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppAccountFlow.h"
#include "app/AppFlowFakes.h"
#include "app/AppShopFlow.h"
#include "platform/NotificationService.h"
#include "server/local/LocalServerTestKit.h"
#include "services/LocalNotifications.h"
#include "ui/i18n/I18nText.h"
#include "ui/menus/LoadingUI.h"

namespace Scenara::Player::DramaApp::Testing {
namespace {

TEST(AppFlowsLocalServerTest, LoginAndExchangesThroughTheFlows) {
  EndToEnd t;
  ASSERT_EQ(t.StartUp(), "");
  UI::I18nText::SetI18N(std::map<std::string, std::string>{{"EXCHANGE_COMPLETE", "Done!"},
                                                           {"EXCHANGE_FAILED", "Failed!"},
                                                           {"REMIND_USER_IN_A_WEEK_TITLE", "Miss us?"},
                                                           {"REMIND_USER_IN_A_WEEK", "Come back"}});
  auto notices = std::make_shared<Platform::RecordingNotificationService>();
  LocalNotifications::SetService(notices);

  GameServerAppFlowServer server(*t.client);
  RecordingFlowMenu menu;
  menu.points = 0;
  std::vector<std::string> errors;
  AppAccountFlow account({server, nullptr, nullptr, [&]() -> IAppFlowMenu* { return &menu; }, nullptr,
                          [&](const std::string& e, std::function<void()>) { errors.push_back(e); }});
  AppShopFlow shop(server, account, [&]() -> IAppFlowMenu* { return &menu; });

  std::optional<UserStatus> status;
  account.Login(t.server->Drama().packageName,
                [&](auto drama, auto, auto, UserStatus s) {
                  EXPECT_TRUE(drama);
                  status = s;
                });
  ASSERT_TRUE(t.pump.Until([&] { return status.has_value() || !errors.empty(); }, 20000));
  ASSERT_TRUE(errors.empty()) << errors.front() << t.ServerLog();
  EXPECT_EQ(notices->scheduled.count(AppAccountFlow::kWeeklyReminderId), 1u);
  const int rubies = status->Rubies;
  ASSERT_GE(rubies, 11);  // 10 to start, 1 for the day's login

  bool shopReady = false;
  shop.InitShop([&] { shopReady = true; });
  ASSERT_TRUE(t.pump.Until([&] { return shopReady; }, 20000));
  ASSERT_TRUE(menu.products);
  std::vector<std::string> prices;
  for (const auto& item : *menu.products) prices.push_back(item.priceText);
  EXPECT_EQ(prices, (std::vector<std::string>{"3 ruby", "50 pt", "8 ruby"}));
  EXPECT_FALSE(menu.shopLoader);

  // Points are checked here: with none, the 50-point offer sends nothing.
  const size_t before = menu.log.size();
  (*menu.products)[1].onClick();
  EXPECT_EQ(menu.log.size(), before + 1);  // the check only
  EXPECT_FALSE(UI::LoadingUI::IsHudWanted());

  // Rubies go to the server: 8, then 3 while they last, then the server refuses.
  auto exchange = [&](size_t item) {
    menu.log.clear();
    (*menu.products)[item].onClick();
    EXPECT_TRUE(UI::LoadingUI::IsHudWanted());
    EXPECT_TRUE(t.pump.Until([&] { return !menu.log.empty() && menu.log.back().rfind("ShowNotice", 0) == 0; }, 20000));
    EXPECT_FALSE(UI::LoadingUI::IsHudWanted());
    return menu.log;
  };
  EXPECT_EQ(exchange(2), (std::vector<std::string>{"UpdateStatus 0 " + std::to_string(status->Tickets + 3) + " " + std::to_string(rubies - 8), "ShowNotice Done!"}));
  int left = rubies - 8;
  while (left >= 3) {
    const auto log = exchange(0);
    left -= 3;
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "ShowNotice Done!");
  }
  EXPECT_EQ(exchange(0), std::vector<std::string>{"ShowNotice Failed!"});
  EXPECT_TRUE(errors.empty());
  LocalNotifications::SetService(nullptr);
  UI::I18nText::Reset();
}

}  // namespace
}  // namespace Scenara::Player::DramaApp::Testing
