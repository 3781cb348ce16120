// The local game server's rules, through the real client: the save answered as stored is the
// one stored, the slot machine's ad bonus comes once per spin and only after it, and the login
// acknowledges the analytics events that its batch carries, so the app's queue drains.
#include <gtest/gtest.h>

#include <algorithm>

#include "player/data/ServiceRecords.h"
#include "runtime/core/Log.h"
#include "runtime/core/Routine.h"
#include "server/local/LocalServerTestKit.h"
#include "services/AnalyticsHub.h"

namespace Scenara::Player::DramaApp {
namespace {

using Testing::EndToEnd;

SavePosition PositionAt(const EndToEnd& t, int32_t commandId) {
  const auto& d = t.server->Drama();
  return SavePosition{d.dramaId, d.episodes.at(0).serverId, 1, 1, commandId, 1, std::string("{\"at\":") + std::to_string(commandId) + "}"};
}

// Command ids grow only within one run of the app: a later run that loaded another slot counts on
// from that slot's id, so its saves may carry smaller ids than the one stored.
TEST(LocalServerRulesTest, TheSaveAnsweredAsStoredIsTheOneStored) {
  struct Case {
    int32_t first, second;
  };
  for (const Case& c : {Case{10, 3}, Case{3, 10}, Case{5, 5}}) {
    SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
    EndToEnd t;
    ASSERT_EQ(t.StartUp(), "");
    for (int32_t command : {c.first, c.second}) {
      ASSERT_EQ(t.Run([&](auto ok, auto fail) {
        t.client->Api().SaveGameProgress(PositionAt(t, command), std::nullopt, 1, 1, [=](auto) { ok(); }, fail);
      }), "");
    }
    const auto saves = t.server->Saves(t.AccountId());
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].second, c.second);
    std::shared_ptr<SaveData> loaded;
    ASSERT_EQ(t.Run([&](auto ok, auto fail) {
      t.client->LoadGameProgress(std::string("ep1"), [&, ok](auto s) { loaded = s, ok(); }, fail);
    }), "");
    EXPECT_EQ(t.client->SaveSequence(), c.second) << "the load answers the save last stored";
  }
}

TEST(LocalServerRulesTest, TheAdBonusComesOncePerWinningSpinAfterIt) {
  Runtime::ScopedConsoleLog quiet(false);
  EndToEnd t({}, [](Local::LocalServerOptions& o) { o.seed = 1; });
  ASSERT_EQ(t.StartUp(), "");
  auto adBonus = [&](int32_t& points) {
    return t.Run([&](auto ok, auto fail) {
      t.client->RequestMinigameAdBonus([&, ok](UserStatus s) { points = s.Points, ok(); }, fail);
    });
  };
  int32_t points = 0;
  EXPECT_EQ(adBonus(points), "X_RESPONSE_STATUS: ServerError") << "no spin, no ad bonus";
  // Spin (one every 600 s) until a spin wins and offers its ad.
  MinigameResult win;
  UserStatus afterSpin;
  for (int spin = 0; spin < 40 && win.Points == 0; ++spin) {
    MinigameResult r;
    ASSERT_EQ(t.Run([&](auto ok, auto fail) {
      t.client->RequestMinigameStart([&, ok](MinigameResult m, UserStatus s) { r = m, afterSpin = s, ok(); }, fail);
    }), "");
    EXPECT_EQ(r.Ad > 0, r.Points > 0) << "a spin offers the ad when it wins";
    if (r.Points == 0) {
      EXPECT_EQ(adBonus(points), "X_RESPONSE_STATUS: ServerError") << "a losing spin offers no ad bonus";
    }
    win = r;
    t.now->fetch_add(600);
  }
  ASSERT_GT(win.Points, 0);
  t.now->fetch_sub(600);  // back to the moment of the winning spin
  ASSERT_EQ(adBonus(points), "");
  EXPECT_EQ(points, afterSpin.Points + win.Points * win.Ad) << "the ad multiplies the win";
  EXPECT_EQ(adBonus(points), "X_RESPONSE_STATUS: ServerError") << "one ad bonus per spin";
  EXPECT_EQ(t.Run([&](auto ok, auto fail) { t.client->RequestMinigameStart([=](auto, auto) { ok(); }, fail); }),
            "X_RESPONSE_STATUS: ServerError")
      << "the ad bonus leaves the next spin where it was";
  EXPECT_EQ(t.Status().Points, afterSpin.Points + win.Points * win.Ad);
}

// A seeded server draws the same prizes in the same order, so a scripted run of wins and losses
// repeats exactly.
TEST(LocalServerRulesTest, ASeededServerRepeatsItsSpins) {
  auto spins = [](std::optional<uint64_t> seed) {
    EndToEnd t({}, [seed](Local::LocalServerOptions& o) { o.seed = seed; });
    EXPECT_EQ(t.StartUp(), "");
    std::vector<std::pair<int32_t, int32_t>> out;  // (points, ad) of each spin
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(t.Run([&](auto ok, auto fail) {
        t.client->RequestMinigameStart([&, ok](MinigameResult m, UserStatus) { out.emplace_back(m.Points, m.Ad), ok(); }, fail);
      }), "");
      t.now->fetch_add(600);
    }
    return out;
  };
  const auto first = spins(1);
  ASSERT_EQ(first.size(), 8u);
  EXPECT_EQ(spins(1), first);
  const auto wins = std::count_if(first.begin(), first.end(), [](const auto& s) { return s.first > 0; });
  EXPECT_GT(wins, 0);
  EXPECT_LT(wins, 8) << "eight spins hold a loss too";
  EXPECT_NE(spins(2), first);
}

// The app's analytics hub behind the client, as the app wires it.
class HubSource : public IGameServerAnalytics {
 public:
  explicit HubSource(AnalyticsHub& hub) : hub_(hub) {}
  bool HasPending() override { return hub_.HasPending(); }
  std::string GetPayload() override { return hub_.GetPayload(); }
  void Remove(const std::optional<std::set<std::string>>& ids) override { hub_.Remove(ids); }
  void Disable() override { hub_.Disable(); }
  void SetStoryContext(int32_t, int32_t, const std::optional<std::map<std::string, std::string>>&) override {}

 private:
  AnalyticsHub& hub_;
};

TEST(LocalServerRulesTest, TheLoginAcknowledgesTheAnalyticsEventsItCarries) {
  EndToEnd t;
  Runtime::RoutineScheduler routines;
  AnalyticsHub hub(routines, AnalyticsConfig{}, AnalyticsServices{});
  for (const char* value : {"first", "second"}) {
    auto metric = std::make_shared<Data::MetricsAnalyticsData>();
    metric->key = "route";
    metric->value = value;
    hub.Add(metric);
  }
  ASSERT_EQ(hub.Events().size(), 2u);
  GameServerConfig config;
  config.apiUrl = t.server->ApiUrl();
  config.tokenUrl = t.server->TokenUrl();
  config.transport = TransportOptions{t.exchange, t.pump.clock};
  t.client = std::make_unique<GameServerClient>(t.server->Drama().packageName, "0123456789abcdef0123456789abcdef",
                                                "fedcba9876543210fedcba9876543210", std::make_shared<HubSource>(hub), config);
  ASSERT_EQ(t.StartUp(), "");
  EXPECT_TRUE(hub.Events().empty()) << "the events the login carried were acknowledged and left the queue";
}

// What a login batch's events may look like, and the ids the server acknowledges.
TEST(LocalServerRulesTest, AnalyticsPayloadsAndTheIdsAcknowledged) {
  class Source : public IApiAnalyticsSource {
   public:
    std::string json;
    std::optional<std::vector<std::string>> confirmed;
    bool HasPendingEvents() override { return !confirmed; }
    std::string GetPendingEventsJson() override { return json; }
    void ConfirmEvents(const TextList& ids) override {
      confirmed.emplace();
      if (ids) {
        for (const auto& id : *ids) confirmed->push_back(id.value_or("<nil>"));
      }
    }
    void DisableUpload() override {}
  };
  struct Case {
    const char* what;
    std::string json;
    std::vector<std::string> acknowledged;
  };
  const Case cases[] = {
      {"the app's form", R"({"list":[{"id":"a1","type":"metrics"},{"id":"b2","type":"review"}]})", {"a1", "b2"}},
      {"a bare list", R"([{"id":"c3"}])", {"c3"}},
      {"events without a text id are not acknowledged", R"({"list":[{"id":7},{"type":"x"},"e",{"id":"d4"}]})", {"d4"}},
      {"no list", R"({"events":[{"id":"e5"}]})", {}},
      {"not JSON", "{\"list\":[", {}},
      {"nested too deeply", "{\"list\":[{\"id\":\"f6\",\"x\":" + std::string(200, '[') + std::string(200, ']') + "}]}", {}},
  };
  Runtime::ScopedConsoleLog quiet(false);
  EndToEnd t;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto source = std::make_shared<Source>();
    source->json = c.json;
    ApiClient api(t.server->Drama().packageName, t.server->ApiUrl(), t.server->TokenUrl(), "2",
                  Local::LocalServerOptions::DefaultClientSecret(), "0123456789abcdef0123456789abcdef",
                  "fedcba9876543210fedcba9876543210", "1.0", source, 0, TransportOptions{t.exchange, t.pump.clock});
    bool done = false;
    api.Login("0123456789abcdef0123456789abcdef", t.server->Drama().packageName, "", "0", "", "", [&](auto) { done = true; },
              [&](const std::string& e) { ADD_FAILURE() << e, done = true; });
    ASSERT_TRUE(t.pump.Until([&] { return done; }, 2000));
    ASSERT_TRUE(source->confirmed);
    EXPECT_EQ(*source->confirmed, c.acknowledged);
  }
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
