// `scenara play --screenshot` on a small chapter with scene data (tests/scene2d/fixtures/play):
// three parallax layers, a camera pan, a tap on the clickable ball that jumps the story. The
// frames are compared, within a small per-pixel tolerance, with the reference PNGs kept in
// tests/scene2d/fixtures/play/expected. After an intended change of the drawing, refresh them:
//   SCENARA_UPDATE_GOLDEN=1 build/asan/tests/test_tools --gtest_filter='PlaySceneScreenshot*'
// and look at the new pictures before committing them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "content/decoders/PngJpegDecoder.h"
#include "support/CaseName.h"
#include "support/FixtureFiles.h"
#include "tools/ToolRunFixture.h"

namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = fs::path(SCENARA_SOURCE_DIR) / "tests/scene2d/fixtures";
const fs::path kExpected = kFixtures / "play/expected";

class PlaySceneScreenshot : public Scenara::Testing::ToolRunTest {};

TEST_F(PlaySceneScreenshot, FramesMatchTheReferencePicturesAndTheTapJumps) {
  const fs::path shots = dir_ / "shots";
  std::string out, err;
  const std::string play = (kFixtures / "play").string();
  int status = Run("play '" + play + "/chapter.json' --scene '" + play + "/scene.json' --assets '" + kFixtures.string() +
                       "' --script '" + play + "/chapter.script' --screenshot '" + shots.string() +
                       "' --every 500 --size 160x90",
                   &out, &err);
  ASSERT_EQ(status, 0) << err;
  // The tap on the ball (not on the story) went to the next state: its line was shown.
  EXPECT_NE(out.find("You found the ball."), std::string::npos) << out;
  EXPECT_NE(out.find("\"reason\":\"ChapterEnd\""), std::string::npos) << out;

  const bool update = std::getenv("SCENARA_UPDATE_GOLDEN") != nullptr;
  if (update) fs::create_directories(kExpected);
  // Before the pan, halfway, after it, and after the jump.
  for (const char* name : {"frame-0000033.png", "frame-0001000.png", "frame-0001500.png", "frame-0002000.png"}) {
    const fs::path got = shots / name;
    ASSERT_TRUE(fs::exists(got)) << name << " was not written; " << err;
    if (update) {
      fs::copy_file(got, kExpected / name, fs::copy_options::overwrite_existing);
      continue;
    }
    auto a = Scenara::Testing::ReadBytes(got), b = Scenara::Testing::ReadBytes(kExpected / name);
    auto imageA = Scenara::Player::PngJpegDecoder::DecodePng(std::span<const uint8_t>(a));
    auto imageB = Scenara::Player::PngJpegDecoder::DecodePng(std::span<const uint8_t>(b));
    ASSERT_EQ(imageA.width, 160) << name;
    ASSERT_EQ(imageA.height, 90) << name;
    ASSERT_EQ(imageB.width, imageA.width) << name << ": no reference picture; see the header of this test";
    ASSERT_EQ(imageB.height, imageA.height) << name;
    ASSERT_EQ(imageA.bytes.size(), imageB.bytes.size()) << name;
    int worst = 0;
    size_t off = 0;
    for (size_t i = 0; i < imageA.bytes.size(); ++i) {
      int d = std::abs(int(imageA.bytes[i]) - int(imageB.bytes[i]));
      if (d > 8) ++off;
      worst = std::max(worst, d);
    }
    // A few edge pixels may round the other way on another GL implementation.
    EXPECT_LE(off, imageA.bytes.size() / 200) << name << ": " << off << " channel values differ by more than 8 (worst " << worst << ")";
  }
}

// A headless play shows a scene's video at the frame of its play time: the video is there from the
// first frame written (it once arrived only seconds of play time later, depending on the machine).
TEST_F(PlaySceneScreenshot, TheVideoShowsFromTheFirstFrame) {
  const fs::path video = fs::path(SCENARA_SOURCE_DIR) / "tests/fixtures/video/scene";
  const fs::path shots = dir_ / "shots";
  std::ofstream(dir_ / "script") << "wait 200\n";
  std::string out, err;
  int status = Run("play '" + (video / "chapter.json").string() + "' --scene '" + (video / "scene.json").string() +
                       "' --assets '" + video.string() + "' --script '" + (dir_ / "script").string() +
                       "' --screenshot '" + shots.string() + "' --every 100 --size 160x90",
                   &out, &err);
  ASSERT_EQ(status, 0) << err;
  for (const char* name : {"frame-0000033.png", "frame-0000100.png", "frame-0000200.png"}) {
    auto bytes = Scenara::Testing::ReadBytes(shots / name);
    ASSERT_FALSE(bytes.empty()) << name << " was not written; " << err;
    auto image = Scenara::Player::PngJpegDecoder::DecodePng(std::span<const uint8_t>(bytes));
    ASSERT_EQ(image.width, 160) << name;
    // The middle of the video's blue square (the scene places it at the centre of the screen).
    const size_t at = (static_cast<size_t>(image.height - 1 - 45) * image.width + 80) * 4;
    ASSERT_LT(at + 2, image.bytes.size());
    EXPECT_GT(image.bytes[at + 2], 180) << name;
    EXPECT_LT(image.bytes[at], 60) << name;
  }
}

}  // namespace

namespace {

struct BadCall {
  const char* name;
  const char* args;
  int status;
  const char* message;
  friend void PrintTo(const BadCall& c, std::ostream* os) { *os << c.name; }
};

class PlaySceneErrors : public Scenara::Testing::ToolRunTest, public ::testing::WithParamInterface<BadCall> {};

TEST_P(PlaySceneErrors, SayWhatIsWrongAndDrawNothing) {
  const std::string play = (kFixtures / "play").string();
  std::ofstream(dir_ / "bad-scene.json") << "{\"$type\": \"Scenara.Player.Chapter\", \"id\": \"x\"}";
  std::string args = GetParam().args;
  for (auto [key, value] : {std::pair<std::string, std::string>{"CHAPTER", play + "/chapter.json"},
                            {"SCENE", play + "/scene.json"}, {"BAD", (dir_ / "bad-scene.json").string()},
                            {"DIR", (dir_ / "shots").string()}})
    for (size_t at; (at = args.find(key)) != std::string::npos;) args.replace(at, key.size(), value);
  std::string out, err;
  EXPECT_EQ(Run("play " + args, &out, &err), GetParam().status) << err;
  EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dir_ / "shots" / "frame-0000033.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, PlaySceneErrors,
    ::testing::Values(
        BadCall{"WindowAndScreenshot", "CHAPTER --scene SCENE --window --screenshot DIR", 2, "do not go together"},
        BadCall{"EveryZero", "CHAPTER --scene SCENE --screenshot DIR --every 0", 2, "--every takes a time in ms"},
        BadCall{"SizeWithoutHeight", "CHAPTER --scene SCENE --screenshot DIR --size 10", 2, "WIDTHxHEIGHT"},
        BadCall{"NotSceneData", "CHAPTER --scene BAD --screenshot DIR", 1, "holds no scene data"},
        BadCall{"MissingSceneFile", "CHAPTER --scene missing.json --screenshot DIR", 1, "cannot read missing.json"}),
    Scenara::Testing::CaseName());

}  // namespace
