// The game-server client against the local game server on 127.0.0.1: the whole road from the
// language list to premium choices and chapter ends, a server restart that keeps the account,
// the maintenance and update answers, and a 20% fault rate that loses no save and charges nothing
// twice. Retry waits run on a stepped clock, so faults cost frames, not seconds.
#include <gtest/gtest.h>

#include <set>

#include "player/data/StoryDataLoader.h"
#include "runtime/core/Log.h"
#include "server/client/ClientTestKit.h"
#include "server/client/GameServerClient.h"
#include "server/local/LocalGameServer.h"
#include "server/local/LocalServerTestKit.h"

namespace Scenara::Player::DramaApp {
namespace {

using Testing::EndToEnd;
using SavePtr = std::shared_ptr<SaveData>;

TEST(LocalServerEndToEndTest, StoryProgressAndEconomyAcrossARestart) {
  EndToEnd t;
  ASSERT_EQ(t.StartUp(), "");
  ASSERT_TRUE(t.client->StoryCache() && t.client->StoryCache()->drama);
  const auto& drama = *t.client->StoryCache()->drama;
  ASSERT_EQ(drama.episodes->size(), 2u);
  EXPECT_EQ(drama.defaultPlayerName, "Alex") << "filled from the language texts";
  UserStatus s0 = t.Status();
  EXPECT_EQ(s0.Rubies, 11) << "10 at the start and the day's login ruby";
  EXPECT_EQ(s0.Tickets, 5);
  EXPECT_EQ(s0.Language, "English");
  // The login brings the cross-promotion banners of two other dramas, their pictures on the content server.
  std::optional<std::vector<AdBanner>> banners;
  t.client->GetAdBanners([&](auto b) { banners = b; }, nullptr);
  ASSERT_TRUE(banners);
  ASSERT_EQ(banners->size(), 2u);
  for (const auto& b : *banners) {
    EXPECT_NE(b.PackageName, drama.package);
    EXPECT_EQ(b.Image.value_or("").rfind(t.server->BaseUrl() + "/content/", 0), 0u) << b.Image.value_or("");
    EXPECT_TRUE(b.Placements && !b.Placements->empty());
  }

  // The story content downloads and decodes.
  std::vector<ResourceEntry> resources;
  ASSERT_EQ(t.Run([&](auto ok, auto fail) { t.client->DownloadResourcesList([&, ok](auto l) { resources = l, ok(); }, fail); }), "");
  std::vector<ContentEntry> entries;
  for (const auto& r : resources) entries.push_back({r.Name, r.Hash, r.Url.value_or(""), r.Key.value_or(""), r.Size});
  auto provider = UrlContentProvider::Factory(t.exchange)(entries);
  std::optional<Bytes> script;
  bool loaded = false;
  ResourceProvider::LoadData(provider, "chapters/ep1-ch1.bin", [&](std::optional<Bytes> b) { script = b, loaded = true; });
  ASSERT_TRUE(t.pump.Until([&] { return loaded; }));
  ASSERT_TRUE(script);
  auto chapter = StoryDataLoader::ParseChapter(script->data(), script->size());
  ASSERT_TRUE(chapter);
  EXPECT_EQ(chapter->id, "ep1-ch1");

  // Open the first episode, save, load again.
  SavePtr save;
  ASSERT_EQ(t.Run([&](auto ok, auto fail) { t.client->LoadGameProgress(std::string("ep1"), [&, ok](SavePtr s) { save = s, ok(); }, fail); }), "");
  ASSERT_TRUE(save);
  EXPECT_EQ(save->chapterId, "ep1-ch1");
  save->commandId = "bgm";
  save->variables = SaveData::Variables{{"met_tom", "1"}};
  save->variablesInit = SaveData::Variables{};
  save->nickName = "Ann";
  ASSERT_EQ(t.Run([&](auto ok, auto fail) { t.client->SaveGameProgress(save, [=](SavePtr) { ok(); }, fail); }), "");
  SavePtr again;
  ASSERT_EQ(t.Run([&](auto ok, auto fail) { t.client->LoadGameProgress(std::string("ep1"), [&, ok](SavePtr s) { again = s, ok(); }, fail); }), "");
  EXPECT_EQ(again->commandId, "bgm");
  EXPECT_EQ(again->nickName, "Ann");
  EXPECT_EQ(again->variables->at("met_tom"), "1");

  // A premium choice is bought once with rubies.
  std::vector<LocalProduct> products;
  t.client->GetLocalProducts([&](auto p) { products = p; }, nullptr);
  ASSERT_EQ(products.size(), t.server->Drama().products.size());
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(t.Run([&](auto ok, auto fail) {
      t.client->RequestLocalPurchase(std::string("wait-for-tom"), 1, [&, ok](auto p, UserStatus) { products = p, ok(); }, fail);
    }), "");
  }
  EXPECT_EQ(products.at(0).PurchasedCount, 1);
  EXPECT_EQ(t.Status().Rubies, 8) << "charged once";

  // Exchange offer 0: one ticket for three rubies.
  ASSERT_EQ(t.Run([&](auto ok, auto fail) { t.client->RequestExchange("0", [=](UserStatus) { ok(); }, fail); }), "");
  UserStatus s1 = t.Status();
  EXPECT_EQ(s1.Rubies, 5);
  EXPECT_EQ(s1.Tickets, 6);

  // End the chapter, open the next ones (a ticket each), end the episode's last chapter (a ruby).
  LoginBonus bonus;
  ASSERT_EQ(t.Run([&](auto ok, auto fail) { t.client->EndChapter(again, [&, ok](LoginBonus b, UserStatus) { bonus = b, ok(); }, fail); }), "");
  EXPECT_EQ(bonus.Rubies, 0);
  SavePtr next;
  ASSERT_EQ(t.Run([&](auto ok, auto fail) { t.client->NextChapter(again, [&, ok](SavePtr s, UserStatus) { next = s, ok(); }, fail); }), "");
  EXPECT_EQ(next->chapterId, "ep1-ch2");
  ASSERT_EQ(t.Run([&](auto ok, auto fail) { t.client->EndChapter(next, [&, ok](LoginBonus b, UserStatus) { bonus = b, ok(); }, fail); }), "");
  EXPECT_EQ(bonus.Rubies, 0) << "not the episode's last chapter";
  SavePtr last;
  ASSERT_EQ(t.Run([&](auto ok, auto fail) { t.client->NextChapter(next, [&, ok](SavePtr s, UserStatus) { last = s, ok(); }, fail); }), "");
  EXPECT_EQ(last->chapterId, "ep1-ch3");
  ASSERT_EQ(t.Run([&](auto ok, auto fail) { t.client->EndChapter(last, [&, ok](LoginBonus b, UserStatus) { bonus = b, ok(); }, fail); }), "");
  EXPECT_EQ(bonus.Rubies, 1);
  UserStatus s2 = t.Status();
  EXPECT_EQ(s2.Tickets, 4);
  EXPECT_EQ(s2.Rubies, 6);

  // The slot machine spins once, then waits.
  ASSERT_EQ(t.Run([&](auto ok, auto fail) { t.client->RequestMinigameStart([=](MinigameResult, UserStatus) { ok(); }, fail); }), "");
  EXPECT_EQ(t.Run([&](auto ok, auto fail) { t.client->RequestMinigameStart([=](MinigameResult, UserStatus) { ok(); }, fail); }),
            "X_RESPONSE_STATUS: ServerError");
  const int32_t points = t.Status().Points;

  // A restart of the server keeps the account, the purchase and the save.
  t.server->Stop();
  t.server.reset();
  t.StartServer(t.port);
  t.MakeClient();
  ASSERT_EQ(t.StartUp(), "");
  UserStatus s3 = t.Status();
  EXPECT_EQ(s3.Identifier, s0.Identifier);
  EXPECT_EQ(s3.Rubies, 6);
  EXPECT_EQ(s3.Points, points);
  SavePtr restored;
  ASSERT_EQ(t.Run([&](auto ok, auto fail) { t.client->LoadGameProgress(std::string("ep1"), [&, ok](SavePtr s) { restored = s, ok(); }, fail); }), "");
  EXPECT_EQ(restored->chapterId, "ep1-ch3");
  EXPECT_EQ(t.server->PurchasedCount(t.AccountId(), "wait-for-tom"), 1);
  // Another device logs in as another account.
  t.MakeClient("11111111111111111111111111111111", "22222222222222222222222222222222");
  ASSERT_EQ(t.StartUp(), "");
  EXPECT_NE(t.Status().Identifier, s0.Identifier);
}

TEST(LocalServerEndToEndTest, MaintenanceAndUpdateGoToTheHooks) {
  EndToEnd t;
  ASSERT_EQ(t.StartUp(), "");
  Local::FaultOptions f;
  f.maintenanceUntil = t.now->load() + 3600;
  t.server->SetFaults(f);
  std::optional<int32_t> till;
  std::optional<std::string> fb;
  t.client->OnMaintenance([&](int32_t t0, std::optional<std::string> a, std::optional<std::string>) { till = t0, fb = a; });
  bool failed = false;
  t.client->GetUserStatus(nullptr, [&](const std::string&) { failed = true; });
  ASSERT_TRUE(t.pump.Until([&] { return till.has_value(); }, 2000));
  EXPECT_EQ(*till, f.maintenanceUntil);
  EXPECT_EQ(fb, f.maintenanceFb);
  EXPECT_FALSE(failed);
  f = {};
  f.updateRequired = true;
  t.server->SetFaults(f);
  int updates = 0;
  t.client->OnUpdateRequired([&] { ++updates; });
  t.client->GetUserStatus(nullptr, [&](const std::string&) { failed = true; });
  ASSERT_TRUE(t.pump.Until([&] { return updates == 1; }, 2000));
  EXPECT_FALSE(failed);
}

TEST(LocalServerEndToEndTest, FaultyServerLosesNoSaveAndChargesNothingTwice) {
  EndToEnd t;
  ASSERT_EQ(t.StartUp(), "");
  const int64_t account = t.AccountId();
  t.server->AdjustBalance(account, 0, 0, 3000);
  int hooks = 0;
  t.client->OnMaintenance([&](int32_t, auto, auto) { ++hooks; });
  t.client->OnUpdateRequired([&] { ++hooks; });
  SavePtr save;
  ASSERT_EQ(t.Run([&](auto ok, auto fail) { t.client->LoadGameProgress(std::string("ep2"), [&, ok](SavePtr s) { save = s, ok(); }, fail); }), "");
  UserStatus before = t.Status();

  Local::FaultOptions faults;
  faults.rate = 0.2;
  faults.seed = 20261230;
  faults.slowMs = 5;
  t.server->SetFaults(faults);
  const int64_t start = t.server->Stats().requests;
  int exchanges = 0, exchangeOk = 0, saves = 0, savesOk = 0, failures = 0;
  int32_t lastAckedCommand = 0;
  std::set<std::string> messages;
  int step = 0;
  while (t.server->Stats().requests - start < 500) {
    ++step;
    std::string error;
    if (step % 4 == 0) {
      ++exchanges;
      error = t.Run([&](auto ok, auto fail) { t.client->RequestExchange("0", [=](UserStatus) { ok(); }, fail); });
      if (error.empty()) ++exchangeOk;
    } else if (step % 4 == 1) {
      error = t.Run([&](auto ok, auto fail) { t.client->GetUserStatus([=](UserStatus) { ok(); }, fail); });
    } else {
      ++saves;
      save->commandId = "cmd-" + std::to_string(step);
      const int32_t command = t.client->SaveSequence() + 1;
      error = t.Run([&](auto ok, auto fail) { t.client->SaveGameProgress(save, [=](SavePtr) { ok(); }, fail); });
      if (error.empty()) {
        ++savesOk;
        lastAckedCommand = command;
        // Durable when answered: the server holds this save (or a later one) already.
        auto stored = t.server->Saves(account);
        ASSERT_FALSE(stored.empty());
        EXPECT_GE(stored.back().second, command);
      }
    }
    if (!error.empty()) {
      ++failures;
      messages.insert(error);
    }
  }
  t.server->SetFaults({});
  UserStatus after = t.Status();
  const int appliedByRubies = (before.Rubies - after.Rubies) / 3;
  const int appliedByTickets = after.Tickets - before.Tickets;
  EXPECT_EQ(appliedByRubies, appliedByTickets);
  EXPECT_LE(appliedByRubies, exchanges) << "no exchange was carried out twice";
  EXPECT_GE(appliedByRubies, exchangeOk) << "every answered exchange was carried out";
  EXPECT_EQ((before.Rubies - after.Rubies) % 3, 0);
  EXPECT_GT(savesOk, saves / 2);
  EXPECT_GT(exchanges - exchangeOk, 0) << "some exchanges met a fault and were reported, not resent";
  EXPECT_EQ(hooks, 0);
  // Failures reached the failure callback with the transport's text: a lost reply or an HTTP error
  // of a charging call, never an unexplained one.
  for (const auto& m : messages) {
    EXPECT_NE(m, "<empty>");
    EXPECT_EQ(m.find("Error: unable to decode"), std::string::npos) << m;
  }
  SavePtr last;
  ASSERT_EQ(t.Run([&](auto ok, auto fail) { t.client->LoadGameProgress(std::string("ep2"), [&, ok](SavePtr s) { last = s, ok(); }, fail); }), "");
  ASSERT_TRUE(last);
  EXPECT_GE(t.client->SaveSequence(), lastAckedCommand) << "the last answered save is the one the server gives back, or a later one";
  EXPECT_GT(t.server->Stats().dropped, 0);
  EXPECT_GT(t.server->Stats().unavailable, 0);
  EXPECT_GT(t.server->Stats().closed, 0);
}

// The server carries out a paid call, then closes its kept-alive connection without a byte. The
// HTTP client must not send the call again by itself: the server sees it once, acts once, and the
// caller hears of the failure.
TEST(LocalServerEndToEndTest, EveryPaidCallIsCarriedOutOnceWhenItsConnectionClosesUnanswered) {
  Runtime::ScopedConsoleLog quiet(false);
  // With this seed the first spin wins, so that it offers its ad bonus.
  EndToEnd t({}, [](Local::LocalServerOptions& o) { o.seed = 3; });
  ASSERT_EQ(t.StartUp(), "");
  SavePtr save;
  ASSERT_EQ(t.Run([&](auto ok, auto fail) { t.client->LoadGameProgress(std::string("ep1"), [&, ok](SavePtr s) { save = s, ok(); }, fail); }), "");
  auto second = std::make_shared<SaveData>(*save);
  second->chapterId = "ep1-ch2";
  constexpr int32_t kTheWin = -1;  // the points of the spin's win
  struct Row {
    const char* name;
    std::function<void(std::function<void()> ok, GameServerClient::Failure fail)> send;
    int32_t points, tickets, rubies;  // what the call changes, once
  };
  int32_t win = 0;
  GameServerClient& c = *t.client;
  const Row rows[] = {
      {"exchange", [&](auto ok, auto fail) { c.RequestExchange("0", [=](auto) { ok(); }, fail); }, 0, 1, -3},
      {"premium choice", [&](auto ok, auto fail) { c.RequestLocalPurchase(std::string("wait-for-tom"), 1, [=](auto, auto) { ok(); }, fail); },
       0, 0, -3},
      {"video bonus", [&](auto ok, auto fail) { c.RequestVideoBonus([=](auto, auto) { ok(); }, fail); }, 0, 0, 2},
      {"minigame start", [&](auto ok, auto fail) { c.RequestMinigameStart([=](auto, auto) { ok(); }, fail); }, kTheWin, 0, 0},
      {"minigame ad bonus (the win once more)", [&](auto ok, auto fail) { c.RequestMinigameAdBonus([=](auto) { ok(); }, fail); },
       kTheWin, 0, 0},
      {"chapter restart", [&](auto ok, auto fail) { c.RestartChapter(second, [=](auto, auto) { ok(); }, fail); }, 0, -1, 0},
  };
  Local::FaultOptions closeEvery;
  closeEvery.rate = 1;
  closeEvery.kinds = {Local::FaultKind::Close};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const UserStatus before = t.Status();
    t.server->SetFaults(closeEvery);
    const int64_t requests = t.server->Stats().requests;
    const std::string error = t.Run(row.send);
    t.pump.Frames(20);  // a resend, if any, would arrive meanwhile
    EXPECT_EQ(t.server->Stats().requests - requests, 1) << "the server saw the call this often";
    EXPECT_NE(error.find("Empty reply"), std::string::npos) << "no byte of reply arrived: " << error;
    t.server->SetFaults({});
    const UserStatus after = t.Status();
    if (row.points == kTheWin) {
      if (win == 0) win = after.Points - before.Points;
      EXPECT_GT(win, 0) << "the spin won";
      EXPECT_EQ(after.Points - before.Points, win);
    } else {
      EXPECT_EQ(after.Points - before.Points, row.points);
    }
    EXPECT_EQ(after.Tickets - before.Tickets, row.tickets);
    EXPECT_EQ(after.Rubies - before.Rubies, row.rubies);
  }
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
