// `scenara minigame`: the slot machine with the real client and the local game server. A seeded
// run plays a win and a loss: the transcript shows the server's results, reels that agree with
// them, the ad-multiplier offer with its 5 s ad and the bonus, and the pictures of the landed
// reels and of the end of the win match the reference PNGs in tests/tools/golden/minigame within a
// small per-pixel tolerance. After an intended change of the drawing, refresh them with
//   SCENARA_UPDATE_GOLDEN=1 build/asan/tests/test_tools --gtest_filter='MinigameCommand*'
// and look at the new pictures before committing them.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/ToolRunFixture.h"
#include "support/CaseName.h"
#include "ui/GoldenPicture.h"

namespace {

namespace fs = std::filesystem;
const fs::path kGolden = fs::path(SCENARA_SOURCE_DIR) / "tests/tools/golden/minigame";

std::vector<nlohmann::json> Events(const std::string& out) {
  std::vector<nlohmann::json> events;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] != '{') continue;
    events.push_back(nlohmann::json::parse(line));
  }
  return events;
}

std::vector<nlohmann::json> OfKind(const std::vector<nlohmann::json>& events, const std::string& kind) {
  std::vector<nlohmann::json> out;
  for (const auto& e : events)
    if (e["event"] == kind) out.push_back(e);
  return out;
}

class MinigameCommand : public Scenara::Testing::ToolRunTest {};

TEST_F(MinigameCommand, ASeededRunPlaysAWinWithItsAdBonusAndThenALoss) {
  const fs::path shots = dir_ / "shots";
  std::string out, err;
  const int status = Run("minigame --data-dir '" + (dir_ / "data").string() + "' --seed 5 --size 180x320 --screenshot '" +
                             shots.string() + "'",
                         &out, &err);
  ASSERT_EQ(status, 0) << err;
  const auto events = Events(out);
  const auto results = OfKind(events, "result"), landed = OfKind(events, "landed");
  ASSERT_EQ(results.size(), 2u) << out;
  ASSERT_EQ(landed.size(), 2u) << out;

  // The win: the server's symbol on all three reels, the offer taken, 5 s of ad, the win again.
  EXPECT_EQ(results[0]["points"], 30);
  EXPECT_EQ(results[0]["symbol"], "chan");
  EXPECT_EQ(landed[0]["reels"], nlohmann::json::array({"chan", "chan", "chan"}));
  const auto offers = OfKind(events, "offer"), ads = OfKind(events, "ad"), bonuses = OfKind(events, "bonus");
  ASSERT_EQ(offers.size(), 1u) << out;
  EXPECT_EQ(offers[0]["multiplier"], 2);
  EXPECT_EQ(offers[0]["accepted"], true);
  ASSERT_EQ(ads.size(), 1u) << out;
  EXPECT_EQ(ads[0]["result"], "watched");
  EXPECT_EQ(ads[0]["seconds"], 5.0);
  ASSERT_EQ(bonuses.size(), 1u);
  EXPECT_EQ(bonuses[0]["points"], 60);

  // The machine waits for its next play; then the loss shows no equal neighbours and no offer.
  EXPECT_EQ(OfKind(events, "wait").size(), 1u);
  EXPECT_EQ(results[1]["points"], 0);
  const auto& reels = landed[1]["reels"];
  EXPECT_NE(reels[0], reels[1]);
  EXPECT_NE(reels[1], reels[2]);
  EXPECT_EQ(events.back()["event"], "exit");
  EXPECT_EQ(events.back()["points"], 60);

  using Scenara::Player::UI::Testing::ExpectLikeReference;
  ExpectLikeReference(shots / "play1-landed.png", kGolden / "win-landed.png");
  ExpectLikeReference(shots / "play1-end.png", kGolden / "win-end.png");
  ExpectLikeReference(shots / "play2-landed.png", kGolden / "loss-landed.png");
  EXPECT_TRUE(fs::exists(shots / "play1-ad.png"));
}

TEST_F(MinigameCommand, PlaysAgainstARunningLocalServer) {
  // `scenara server` on a free port, in the background, until the test ends.
  const fs::path log = dir_ / "server.out", pid = dir_ / "server.pid";
  const std::string start = "'" + std::string(SCENARA_BIN) + "' server --port 0 --seed 5 --data '" +
                            (dir_ / "server").string() + "' >'" + log.string() + "' 2>&1 & echo $! >'" + pid.string() + "'";
  ASSERT_EQ(std::system(start.c_str()), 0);
  std::string url;
  for (int i = 0; i < 200 && url.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string text = Scenara::Testing::ReadText(log);
    const auto at = text.find("listening on ");
    if (at != std::string::npos && text.find('\n', at) != std::string::npos)
      url = text.substr(at + 13, text.find('\n', at) - at - 13);
  }
  ASSERT_FALSE(url.empty()) << Scenara::Testing::ReadText(log);
  std::string out, err;
  const int status = Run("minigame --data-dir '" + (dir_ / "data").string() + "' --server " + url +
                             " --seed 5 --plays 2 --ad never --size 180x320",
                         &out, &err);
  ::kill(std::stoi(Scenara::Testing::ReadText(pid)), SIGTERM);
  ASSERT_EQ(status, 0) << err;
  const auto events = Events(out);
  const auto results = OfKind(events, "result");
  ASSERT_EQ(results.size(), 1u) << out;
  EXPECT_EQ(results[0]["points"], 30) << "the server's seed decides the spin";
  EXPECT_EQ(OfKind(events, "offer")[0]["accepted"], false);
  // That server keeps its own clock: the second play is not available yet.
  EXPECT_EQ(OfKind(events, "unavailable").size(), 1u) << out;
  EXPECT_EQ(events.back()["event"], "exit");
}

struct BadCall {
  const char* name;
  const char* args;
  int status;
  const char* message;
  friend void PrintTo(const BadCall& c, std::ostream* os) { *os << c.name; }
};

class MinigameCommandErrors : public Scenara::Testing::ToolRunTest, public ::testing::WithParamInterface<BadCall> {};

TEST_P(MinigameCommandErrors, SayWhatIsWrong) {
  fs::create_directories(dir_ / "empty");
  std::string args = GetParam().args;
  for (size_t at; (at = args.find("EMPTY")) != std::string::npos;) args.replace(at, 5, (dir_ / "empty").string());
  std::string out, err;
  EXPECT_EQ(Run("minigame --data-dir '" + (dir_ / "data").string() + "' " + args, &out, &err), GetParam().status) << err;
  EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Calls, MinigameCommandErrors,
    ::testing::Values(BadCall{"SizeWithoutHeight", "--size 10", 2, "WIDTHxHEIGHT"},
                      BadCall{"PlaysZero", "--plays 0", 2, "--plays needs a number"},
                      BadCall{"AdSometimes", "--ad sometimes", 2, "wins, always or never"},
                      BadCall{"UnknownOption", "--bogus", 2, "unknown option --bogus"},
                      BadCall{"WindowAndScreenshot", "--window --screenshot x", 2, "do not go together"},
                      BadCall{"AssetsEmpty", "--assets EMPTY", 1, "content is incomplete"},
                      BadCall{"ServerUnreachable", "--server http://127.0.0.1:1 --seed 1", 1, "login"}),
    Scenara::Testing::CaseName());

TEST_F(MinigameCommand, HelpSaysHowToPlay) {
  std::string out;
  EXPECT_EQ(Run("minigame --help", &out), 0);
  EXPECT_NE(out.find("usage: scenara minigame"), std::string::npos);
  EXPECT_NE(out.find("--seed N"), std::string::npos);
}

}  // namespace
