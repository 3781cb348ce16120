// The local server's economy: its numbers read from a story's "economy" object (defaults, every
// key, and the errors of bad values), the rules on an account over time, and, through the real
// client, a story whose numbers differ from the demo's, with the server's clock moved by hand.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "server/local/Economy.h"
#include "server/local/LocalServerTestKit.h"

namespace Scenara::Player::DramaApp {
namespace {

using Local::Account;
using Local::EconomyRules;
namespace Economy = Local::Economy;

TEST(EconomyTest, RulesReadFromTheStory) {
  // An empty object stands for a story that sets no rule, so each value read here is a default.
  const EconomyRules defaults = EconomyRules::FromJson(nlohmann::json::object());
  EXPECT_EQ(defaults.ticketCap, 5);
  EXPECT_EQ(defaults.ticketRefillSeconds, 1800);
  EXPECT_EQ(defaults.spinSeconds, 600);
  EXPECT_EQ(defaults.loginBonusRubies, 1);
  // The zeros are deliberate values: a price or a starting balance of 0 must be kept, not taken
  // for a key that was left out.
  const EconomyRules custom = EconomyRules::FromJson(nlohmann::json::parse(
      R"({"ticketCap": 7, "ticketRefillSeconds": 60, "spinPrizes": [0, 100], "restartTicketPrice": 0, "startRubies": 0})"));
  EXPECT_EQ(custom.ticketCap, 7);
  EXPECT_EQ(custom.ticketRefillSeconds, 60);
  EXPECT_EQ(custom.spinPrizes, (std::vector<int32_t>{0, 100}));
  EXPECT_EQ(custom.restartTicketPrice, 0);
  EXPECT_EQ(custom.startRubies, 0);
  EXPECT_EQ(custom.spinSeconds, 600) << "keys left out keep their defaults";

  struct Bad {
    const char* json;
    const char* message;
  };
  // The lower bounds differ: a cap may be 0, but a refill period must be at least 1 second; its
  // upper bound, 31622400, is 366 days. The prize list is tried just outside both ends, with no
  // entries and with seven. The index in a message counts from zero, so -5 is reported at [1]. An
  // unknown key is an error too, so a misspelt rule does not quietly fall back to its default.
  const Bad bad[] = {
      {R"({"ticketCap": -1})", "economy.ticketCap must be 0..1000000, not -1"},
      {R"({"ticketRefillSeconds": 0})", "economy.ticketRefillSeconds must be 1..31622400, not 0"},
      {R"({"spinSeconds": "600"})", "economy.spinSeconds must be a whole number"},
      {R"({"adFactor": 2.5})", "economy.adFactor must be a whole number"},
      {R"({"spinPrizes": []})", "economy.spinPrizes must list 1..6 point amounts"},
      {R"({"spinPrizes": [0, 1, 2, 3, 4, 5, 6]})", "economy.spinPrizes must list 1..6 point amounts"},
      {R"({"spinPrizes": [0, -5]})", "economy.spinPrizes[1] must be 0..1000000, not -5"},
      {R"({"ticketPrice": 1})", "economy.ticketPrice is not a rule of the economy"},
      {R"([1])", "economy must be an object"},
  };
  for (const Bad& b : bad) {
    try {
      EconomyRules::FromJson(nlohmann::json::parse(b.json));
      ADD_FAILURE() << b.json << " was accepted";
    } catch (const Runtime::Error& e) {
      // The whole text is compared, so rewording a message means changing this table as well.
      EXPECT_EQ(std::string(e.what()), b.message) << b.json;
    }
  }
}

TEST(EconomyTest, TicketsComeBackOnePerPeriodUpToTheCap) {
  EconomyRules rules;
  rules.ticketCap = 3;
  rules.ticketRefillSeconds = 100;
  Account a;
  a.tickets = 3;
  // Takes two tickets at time 1000. With a period of 100 seconds the next free ticket falls due at
  // 1100.
  Economy::SpendTickets(a, 2, 1000, rules);
  EXPECT_EQ(a.tickets, 1);
  EXPECT_EQ(a.freeTicketTs, 1100) << "spending from a full stock starts the period";
  struct Step {
    int64_t now;
    bool refilled;
    int32_t tickets;
    int64_t next;
  };
  // At 1099 the ticket is a second early. At 1100 it arrives and the next date becomes 1200. At
  // 1200 the stock reaches the cap of 3 and the date goes to 0, which means that no period is
  // running, so even at 5000 nothing is added.
  const Step steps[] = {{1099, false, 1, 1100}, {1100, true, 2, 1200}, {1150, false, 2, 1200},
                        {1200, true, 3, 0},     {5000, false, 3, 0}};
  for (const Step& s : steps) {
    EXPECT_EQ(Economy::RefillTicket(a, s.now, rules), s.refilled) << s.now;
    EXPECT_EQ(a.tickets, s.tickets) << s.now;
    EXPECT_EQ(a.freeTicketTs, s.next) << s.now;
  }
  // Four tickets are asked of a stock of three. The refusal has to come before anything is
  // subtracted.
  EXPECT_THROW(Economy::SpendTickets(a, 4, 5000, rules), Local::Refusal);
  EXPECT_EQ(a.tickets, 3) << "a refusal changes nothing";
}

TEST(EconomyTest, DailyLoginBonusSpinsAndTheirAdBonus) {
  EconomyRules rules;
  Account a;
  // A multiple of 86400, so exactly midnight UTC; the offsets below are seconds into that day.
  const int64_t day = 20000 * int64_t{86400};
  EXPECT_EQ(Economy::GrantLoginBonus(a, day + 10, rules), 1);
  EXPECT_EQ(Economy::GrantLoginBonus(a, day + 86399, rules), 0) << "once per UTC day";
  // One second after the refused try, and yet granted: the change of date decides, not the time
  // since the last bonus.
  EXPECT_EQ(Economy::GrantLoginBonus(a, day + 86400, rules), 1) << "the next UTC day";
  EXPECT_EQ(a.rubies, 2);

  EXPECT_THROW(Economy::GrantAdBonus(a), Local::Refusal) << "no spin yet";
  // The second argument chooses the prize: under the default rules 3 wins 20 points and, further
  // down, 0 wins nothing.
  const MinigameResultRecord win = Economy::Spin(a, 3, day, rules);
  EXPECT_EQ(win.point, 20);
  EXPECT_EQ(win.ad, 1);
  EXPECT_EQ(win.available_at, day + 600);
  EXPECT_FALSE(Economy::CanSpin(a, day + 599));
  // The spin is available again from second 600 on, so 599 is refused here and 600 is accepted
  // below.
  EXPECT_THROW(Economy::Spin(a, 3, day + 599, rules), Local::Refusal);
  // The bonus pays the win of the last spin once more, which brings the points to 20 + 20 = 40.
  EXPECT_EQ(Economy::GrantAdBonus(a), 20);
  EXPECT_THROW(Economy::GrantAdBonus(a), Local::Refusal) << "one ad bonus per spin";
  EXPECT_EQ(a.points, 40);
  const MinigameResultRecord loss = Economy::Spin(a, 0, day + 600, rules);
  EXPECT_EQ(loss.point, 0);
  EXPECT_EQ(loss.ad, 0) << "a loss offers no ad";
  EXPECT_THROW(Economy::GrantAdBonus(a), Local::Refusal);
}

// Prices and rules are outside input to the server: a bad one stops it with the file and the value.
TEST(EconomyTest, ABadPriceOrRuleStopsTheServerWithAClearError) {
  struct Case {
    // Each edit spoils one value of a descriptor that is otherwise the demo's own, so the expected
    // message can be traced to that value.
    const char* what;
    std::function<void(nlohmann::json&)> edit;
    const char* message;
  };
  // Zero is judged by its place: a product may cost 0 rubies, while an exchange offer must cost at
  // least 1. Each message begins with the file's path inside the story folder, then names the
  // entry and the bad value.
  const Case cases[] = {
      {"a rule of another type", [](nlohmann::json& d) { d["economy"]["ticketCap"] = "five"; },
       "server/drama.json: economy.ticketCap must be a whole number"},
      {"a negative ruby price", [](nlohmann::json& d) { d["products"][0]["ruby"] = -3; },
       "server/drama.json: product wait-for-tom has ruby -3, not 0..1000000"},
      {"an exchange that costs nothing", [](nlohmann::json& d) { d["exchanges"][0]["price"] = 0; },
       "server/drama.json: exchange offer 1 has price 0, not 1..1000000"},
      {"a banner of the drama itself", [](nlohmann::json& d) { d["banners"][0]["package"] = d["package"]; },
       "server/drama.json: a banner promotes another drama, not \"com.scenara.demo\""},
      {"a banner that links nowhere", [](nlohmann::json& d) { d["banners"][1]["url"] = "file:///etc/passwd"; },
       "server/drama.json: banner com.scenara.harbour links to file:///etc/passwd, not a web address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::TempDataFolder folder;
    // The edit is written back to disk, so it works on a copy and leaves the demo's content as it
    // is.
    std::filesystem::copy(Local::LocalServerOptions::DefaultContentDir(), folder.Path() / "story",
                          std::filesystem::copy_options::recursive);
    const auto descriptor = folder.Path() / "story" / "server" / "drama.json";
    nlohmann::json drama = nlohmann::json::parse(std::ifstream(descriptor));
    c.edit(drama);
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the server reads it.
    std::ofstream(descriptor) << drama.dump();
    Local::LocalServerOptions o;
    o.dataDir = folder.Path() / "server";
    o.contentDir = folder.Path() / "story";
    try {
      // The descriptor is checked in the constructor, so a bad value shows here and not at the
      // first request that would use it.
      Local::LocalGameServer server(o);
      ADD_FAILURE() << "the server started";
    } catch (const Runtime::Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// A story whose economy differs from the demo's: the server follows its numbers and its clock.
TEST(EconomyTest, TheServerFollowsTheStorysNumbersAndItsClock) {
  // Declared before the server so that it is destroyed after it: the content folder must exist for
  // as long as the server runs.
  Testing::TempDataFolder story;
  const auto demo = Local::LocalServerOptions::DefaultContentDir();
  std::filesystem::copy(demo, story.Path() / "story", std::filesystem::copy_options::recursive);
  const auto descriptor = story.Path() / "story" / "server" / "drama.json";
  nlohmann::json drama = nlohmann::json::parse(std::ifstream(descriptor));
  // Starting with 2 tickets under a cap of 3 makes one refill due at once. Rules not named here
  // keep their defaults.
  drama["economy"] = {{"startRubies", 4},       {"startTickets", 2},      {"ticketCap", 3},     {"ticketRefillSeconds", 100},
                      {"loginBonusRubies", 3},  {"videoBonusRubies", 7},  {"videoBonusSeconds", 50},
                      {"spinSeconds", 40},      {"chapterTicketPrice", 2}};
  std::ofstream(descriptor) << drama.dump();

  Testing::EndToEnd t({}, [&](Local::LocalServerOptions& o) { o.contentDir = story.Path() / "story"; });
  // One o'clock in the morning UTC, set before the login. The test moves the clock by 1290 seconds
  // before the ruby total is checked, so all of that stays within one day and one login bonus.
  t.now->store(20000 * int64_t{86400} + 3600);
  ASSERT_EQ(t.StartUp(), "");
  UserStatus s = t.Status();
  EXPECT_EQ(s.Rubies, 4 + 3) << "the start and the day's login bonus";
  EXPECT_EQ(s.Tickets, 2);

  // Checks that the call itself succeeded and returns whether a ticket was added; "nothing due" is
  // a normal answer, not an error.
  auto refill = [&] {
    bool refilled = false;
    EXPECT_EQ(t.Run([&](auto ok, auto fail) { t.client->RequestTicketRefill([&, ok](bool r, UserStatus) { refilled = r, ok(); }, fail); }), "");
    return refilled;
  };
  EXPECT_TRUE(refill()) << "below the cap, a ticket is due";
  EXPECT_FALSE(refill()) << "at the cap, none";

  // The second chapter of the first episode costs two tickets, once; spending from the full stock
  // starts the refill period.
  std::shared_ptr<SaveData> first;
  ASSERT_EQ(t.Run([&](auto ok, auto fail) { t.client->LoadGameProgress(std::string("ep1"), [&, ok](auto save) { first = save, ok(); }, fail); }), "");
  first->variables = SaveData::Variables{};
  // The first pass pays two of the three tickets and leaves 1. The second opens the same chapter
  // again and must still find 1.
  for (int time = 0; time < 2; ++time) {
    UserStatus after;
    ASSERT_EQ(t.Run([&](auto ok, auto fail) { t.client->NextChapter(first, [&, ok](auto, UserStatus u) { after = u, ok(); }, fail); }), "");
    EXPECT_EQ(after.Tickets, 1) << "opened " << time + 1 << " times";
  }
  // The period began with the payment. After 99 seconds nothing is due, at 100 the stock goes from
  // 1 to 2, and at 200 to the cap of 3. The 1000 seconds after that add nothing.
  t.now->fetch_add(99);
  EXPECT_FALSE(refill());
  t.now->fetch_add(1);
  EXPECT_TRUE(refill());
  t.now->fetch_add(100);
  EXPECT_TRUE(refill());
  t.now->fetch_add(1000);
  EXPECT_FALSE(refill()) << "never above the cap";
  EXPECT_EQ(t.Status().Tickets, 3);

  // Like a refill, a video bonus that is not due yet is answered with false, not with an error.
  auto video = [&] {
    bool granted = false;
    EXPECT_EQ(t.Run([&](auto ok, auto fail) { t.client->RequestVideoBonus([&, ok](bool g, UserStatus) { granted = g, ok(); }, fail); }), "");
    return granted;
  };
  EXPECT_TRUE(video());
  EXPECT_FALSE(video());
  t.now->fetch_add(50);
  EXPECT_TRUE(video());

  // Returns the error text, empty on success: a spin that comes too early fails as a call, unlike
  // the two requests above.
  auto spin = [&] {
    return t.Run([&](auto ok, auto fail) { t.client->RequestMinigameStart([=](auto, auto) { ok(); }, fail); });
  };
  EXPECT_EQ(spin(), "");
  t.now->fetch_add(39);
  EXPECT_NE(spin(), "") << "one spin per 40 s";
  t.now->fetch_add(1);
  EXPECT_EQ(spin(), "");

  // The start, one login and two video bonuses make 21. The chapter was paid in tickets and the
  // spins do not touch the rubies.
  EXPECT_EQ(t.Status().Rubies, 4 + 3 + 7 + 7);

  // The next UTC day brings the next login bonus.
  t.now->fetch_add(86400);
  // The client starts up again because the bonus comes with a login; it raises the total from 21
  // to 24.
  ASSERT_EQ(t.StartUp(), "");
  EXPECT_EQ(t.Status().Rubies, 4 + 3 + 7 + 7 + 3);
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
