/*
 * Plays small fixture clips and checks the player's state, callbacks and texture pixels. The
 * VideoPlayerTest cases run on wall time: they pump the main thread's queue with PumpUntil or
 * PumpFor while the player decodes. The SteppedVideoPlayerTest cases give a world a stepped clock
 * and drive it frame by frame, so the expected play time can be counted in steps. Where callbacks
 * are counted, an Events object is attached before Play or Prepare, so that an early report is not
 * missed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/Clock.h"
#include "runtime/core/MainThread.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/video/VideoPlayer.h"
#include "support/FixtureFiles.h"

using namespace Scenara::Runtime;
namespace fs = std::filesystem;

namespace {

// The checks rely on the content of two clips. colors.mp4 is 64 x 48 and 3 s long: red, green and
// blue for one second each, with a white top-left quadrant. small.mp4 is 40 x 30 and yellow where
// it is sampled.
const fs::path kVideos = fs::path(SCENARA_FIXTURES_DIR) / "video";

// Runs the main thread's posted work until done() holds or the time runs out.
bool PumpUntil(const std::function<bool()>& done, double seconds = 10.0) {
  // The steady clock keeps the limit right even if the system time is changed during the run.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    // Posted work runs on this thread and before the check, so done() sees its results in the same
    // round.
    MainThread::Drain();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Work posted during the last sleep still counts, and a limit of zero still gets one drain and
  // one check.
  MainThread::Drain();
  return done();
}

// The condition never holds, so the time limit becomes the duration; the false result is expected
// and dropped.
void PumpFor(double seconds) {
  PumpUntil([] { return false; }, seconds);
}

struct Rgb {
  int r, g, b;
};

// Pixel of the texture with y counted from the top of the picture.
Rgb TopDown(const Texture& t, int x, int yFromTop) {
  // Texture rows count from the bottom, so the row is flipped: in a picture 48 high, 6 from the
  // top is row 48 - 1 - 6 = 41.
  const Color32 c = t.GetPixel32(x, t.Height() - 1 - yFromTop);
  return {c.r, c.g, c.b};
}

::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance = 48) {
  // Lossy video coding shifts colours a little, so each channel is compared on its own with a
  // margin. With the default of 48, a wanted {255, 0, 0} accepts red from 207 up and green and
  // blue up to 48.
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                       << "," << want.g << "," << want.b << ")";
}

// The handlers capture this object's address, so it must not be moved or copied after Watch, and
// no handler may be called once it has gone out of scope.
struct Events {
  int prepared = 0;
  int loops = 0;
  std::vector<std::string> errors;
  void Watch(VideoPlayer& player) {
    player.AddPreparedHandler([this](VideoPlayer&) { ++prepared; });
    player.AddLoopPointHandler([this](VideoPlayer&) { ++loops; });
    player.AddErrorHandler([this](VideoPlayer&, const std::string& m) { errors.push_back(m); });
  }
};

// Fixture for the wall-time tests. It keeps the objects that carry the players alive for the whole
// test and removes the temporary files afterwards.
class VideoPlayerTest : public ::testing::Test {
 protected:
  // Only sets the player up; nothing is started, which leaves the test time to attach its Events
  // first.
  std::shared_ptr<VideoPlayer> MakePlayer(const fs::path& file, bool loop = false) {
    auto object = Object::Create("video");
    objects_.push_back(object);
    auto player = object->AddComponent<VideoPlayer>();
    player->SetUrl(file.string());
    player->SetLooping(loop);
    return player;
  }
  // Only picks a path and notes it for removal; the test writes the file. The process id keeps
  // test processes that run at the same time from sharing a file.
  fs::path TempFile(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("scenara-video-" + std::to_string(getpid()) + "-" + name);
    temps_.push_back(p);
    return p;
  }
  void TearDown() override {
    // Removing a path that was never written is no error, so a test may stop between TempFile and
    // the write.
    for (auto& p : temps_) fs::remove(p);
  }

  // Members are destroyed in reverse order, so the world outlives the objects listed after it.
  World world_;
  std::vector<ObjectPtr> objects_;
  std::vector<fs::path> temps_;
};

TEST_F(VideoPlayerTest, PrepareHoldsTheFirstFrameThenPlaysThroughTheColours) {
  auto player = MakePlayer(kVideos / "colors.mp4");
  Events events;
  events.Watch(*player);
  EXPECT_FALSE(player->IsPrepared());
  EXPECT_EQ(player->GetTexture(), nullptr);
  player->Prepare();
  // The prepared state arrives through pumped work, so the texture is read only after this wait.
  ASSERT_TRUE(PumpUntil([&] { return player->IsPrepared(); }));
  EXPECT_EQ(events.prepared, 1);
  EXPECT_TRUE(events.errors.empty());
  // The same pointer is sampled for the rest of the test: new frames have to be written into this
  // texture, not into a new one.
  auto texture = player->GetTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Width(), 64);
  EXPECT_EQ(texture->Height(), 48);
  EXPECT_EQ(texture->Format(), TextureFormat::RGBA32);
  // The first second is red with a white top-left quadrant; the texture holds the bottom row first.
  EXPECT_TRUE(Near(TopDown(*texture, 8, 6), {255, 255, 255}));
  // The point (56, 40) lies outside the white quadrant, which covers x below 32 and y below 24, so
  // it shows the colour of the current second.
  EXPECT_TRUE(Near(TopDown(*texture, 56, 40), {255, 0, 0}));
  EXPECT_TRUE(Near(TopDown(*texture, 8, 40), {255, 0, 0}));

  // Held: no time passes while paused after preparing.
  PumpFor(0.3);
  // The first 0.3 s let frames still on their way arrive; the time is then compared across another
  // 0.4 s. A player that ran on would drift by about 0.4, well over the 0.05 allowed.
  const double heldAt = player->Time();
  PumpFor(0.4);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_LT(heldAt, 0.5);
  EXPECT_NEAR(player->Time(), heldAt, 0.05);
  EXPECT_TRUE(Near(TopDown(*texture, 56, 40), {255, 0, 0}));

  player->Play();
  // 1.4 s lies well inside the green second. The extra 0.1 s lets the matching frame reach the
  // texture and still ends far from the change to blue at 2.0.
  ASSERT_TRUE(PumpUntil([&] { return player->Time() >= 1.4; }));
  PumpFor(0.1);
  EXPECT_TRUE(Near(TopDown(*texture, 56, 40), {0, 255, 0}));
  ASSERT_TRUE(PumpUntil([&] { return player->Time() >= 2.4; }));
  PumpFor(0.1);
  EXPECT_TRUE(Near(TopDown(*texture, 56, 40), {0, 0, 255}));
  EXPECT_TRUE(Near(TopDown(*texture, 8, 6), {255, 255, 255}));
  EXPECT_EQ(player->GetTexture(), texture);

  // The loop point handler also fires at the end of a video that does not loop, so here it marks
  // the end of play.
  ASSERT_TRUE(PumpUntil([&] { return events.loops == 1; }));
  EXPECT_FALSE(player->IsPlaying());
  // Play on a prepared player must not prepare again.
  EXPECT_EQ(events.prepared, 1);
  EXPECT_TRUE(events.errors.empty());
}

TEST_F(VideoPlayerTest, PauseHoldsTheTimeAndSeekAndStopRestart) {
  auto player = MakePlayer(kVideos / "colors.mp4");
  Events events;
  events.Watch(*player);
  player->Play();  // prepares first
  ASSERT_TRUE(PumpUntil([&] { return player->Time() >= 1.3; }));
  player->Pause();
  PumpFor(0.2);
  // Read only after 0.2 s of pumping, so that a pause that takes effect a little late does not
  // count as drift.
  const double pausedAt = player->Time();
  PumpFor(0.5);
  EXPECT_NEAR(player->Time(), pausedAt, 0.05);
  EXPECT_TRUE(Near(TopDown(*player->GetTexture(), 56, 40), {0, 255, 0}));

  player->SetTime(2.5);
  player->Play();
  // The wait is on the picture rather than on Time(): blue can only come from a frame at 2.0 s or
  // later, so it proves that the seek reached the decoder.
  ASSERT_TRUE(PumpUntil([&] { return Near(TopDown(*player->GetTexture(), 56, 40), {0, 0, 255}); }));

  // Stop drops the prepared state and the position. The next Play has to prepare again, which is
  // why two prepared reports are expected below.
  player->Stop();
  EXPECT_FALSE(player->IsPrepared());
  EXPECT_EQ(player->Time(), 0.0);
  player->Play();
  ASSERT_TRUE(PumpUntil([&] { return player->IsPrepared(); }));
  PumpFor(0.2);
  // A time below 0.9 together with a red picture shows a start from the beginning, not from the
  // earlier seek to 2.5.
  EXPECT_LT(player->Time(), 0.9);
  EXPECT_TRUE(Near(TopDown(*player->GetTexture(), 56, 40), {255, 0, 0}));
  EXPECT_EQ(events.prepared, 2);
  EXPECT_TRUE(events.errors.empty());
}

// In a world whose clock is stepped (headless runs) the player follows the play clock: at each
// frame it shows the video frame of that play time, whatever the machine's speed or the step.
TEST(SteppedVideoPlayerTest, ShowsTheFrameOfThePlayTimeAtEveryStep) {
  struct Sample {
    double at;  // play time
    Rgb colour;
  };
  // The samples lie 0.05 s from the start, the end and both sides of each colour change, where a
  // frame shown too early or too late gives the wrong colour.
  const Sample samples[] = {{0.05, {255, 0, 0}}, {0.95, {255, 0, 0}}, {1.05, {0, 255, 0}},
                            {1.95, {0, 255, 0}}, {2.05, {0, 0, 255}}, {2.95, {0, 0, 255}}};
  // The coarse step of 1/7 s lands on other times than the fine ones: the sample at 0.95 is
  // checked at 6/7 = 0.857 s and the one at 1.05 at 7/7 = 1.0 s.
  for (double step : {1.0 / 30, 1.0 / 60, 1.0 / 7}) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    auto clock = std::make_shared<SteppedClock>();
    World world(clock);
    auto object = world.CreateObject("video");
    auto player = object->AddComponent<VideoPlayer>();
    player->SetUrl((kVideos / "colors.mp4").string());
    Events events;
    events.Watch(*player);
    player->Play();  // prepares first
    // The clock moves before the world steps, so the player already sees the new time within that
    // step.
    auto frame = [&] {
      clock->Advance(step);
      world.Step(step);
    };
    // One frame is enough to prepare and to show the first picture. It does not count as play
    // time: Time() is still 0 after it, and the next frame moves it to one step.
    frame();
    ASSERT_TRUE(player->IsPrepared()) << "prepared in the first frame";
    ASSERT_NE(player->GetTexture(), nullptr);
    EXPECT_TRUE(Near(TopDown(*player->GetTexture(), 56, 40), {255, 0, 0}));
    EXPECT_EQ(player->Time(), 0.0);
    for (const Sample& sample : samples) {
      while (player->Time() + step <= sample.at + 1e-9) frame();
      // The loop above stops at the last frame that is not past the sample, so the player is less
      // than one step behind it; the 1e-9 absorbs rounding in the summed steps.
      EXPECT_NEAR(player->Time(), sample.at, step);
      EXPECT_TRUE(Near(TopDown(*player->GetTexture(), 56, 40), sample.colour)) << "at " << player->Time();
      EXPECT_TRUE(Near(TopDown(*player->GetTexture(), 8, 6), {255, 255, 255})) << "at " << player->Time();
    }
    // Paused: the play time and the picture hold.
    player->Pause();
    // The clock runs on for twenty more steps. At 1/7 s that is about 2.86 s, enough to pass the
    // end of the video if the pause did not hold.
    const double pausedAt = player->Time();
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(player->Time(), pausedAt);
    EXPECT_TRUE(Near(TopDown(*player->GetTexture(), 56, 40), {0, 0, 255}));
    player->Play();
    // The end comes when the play time reaches the video's length (3 s).
    while (events.loops == 0 && player->Time() < 4.0) frame();
    EXPECT_EQ(events.loops, 1);
    // The end can only be noticed at a step, so the time may miss 3.0 by up to one step.
    EXPECT_NEAR(player->Time(), 3.0, step + 1e-6);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(events.prepared, 1);
    EXPECT_TRUE(events.errors.empty());
  }
}

TEST(SteppedVideoPlayerTest, LoopsAtTheLengthAndSeeksByDecodingAgain) {
  auto clock = std::make_shared<SteppedClock>();
  World world(clock);
  auto object = world.CreateObject("video");
  auto player = object->AddComponent<VideoPlayer>();
  player->SetUrl((kVideos / "colors.mp4").string());
  player->SetLooping(true);
  Events events;
  events.Watch(*player);
  player->Play();
  const double step = 1.0 / 30;
  auto frame = [&] {
    clock->Advance(step);
    world.Step(step);
  };
  int frames = 0;
  // The cap of 200 frames, about 6.7 s of play, ends the test when no loop is reported.
  for (; events.loops == 0 && frames < 200; ++frames) frame();
  EXPECT_EQ(events.loops, 1);
  // The first frame leaves the play time at 0, so reaching 3.0 s takes 90 more: 91 frames, and 91
  // / 30 = 3.0 + step.
  EXPECT_NEAR(frames * step, 3.0 + step, step + 1e-6) << "the loop comes at the video's length";
  for (int i = 0; i < 15; ++i) frame();
  EXPECT_NEAR(player->Time(), 0.5, step);  // the play time starts again with the video
  EXPECT_TRUE(Near(TopDown(*player->GetTexture(), 56, 40), {255, 0, 0}));
  EXPECT_TRUE(player->IsPlaying());
  player->Pause();
  // The seek is made while paused, so a single frame must show the new picture and the time must
  // stay at exactly 1.5.
  player->SetTime(1.5);
  frame();
  EXPECT_DOUBLE_EQ(player->Time(), 1.5);
  EXPECT_TRUE(Near(TopDown(*player->GetTexture(), 56, 40), {0, 255, 0}));
  EXPECT_TRUE(events.errors.empty());
}

// A source that gives no frames is reported within a few frames, without holding each frame up.
TEST(SteppedVideoPlayerTest, BadSourcesReportAnErrorWithoutStallingThePlay) {
  const fs::path notVideo = fs::temp_directory_path() / ("scenara-stepped-" + std::to_string(getpid()) + ".mp4");
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // player opens it.
  std::ofstream(notVideo) << "not a video at all";
  for (const fs::path& source : {kVideos / "missing.mp4", notVideo}) {
    SCOPED_TRACE(source.string());
    auto clock = std::make_shared<SteppedClock>();
    World world(clock);
    auto player = world.CreateObject("video")->AddComponent<VideoPlayer>();
    player->SetUrl(source.string());
    Events events;
    events.Watch(*player);
    player->Play();
    // libvlc reports the failure from its own threads, after some wall time: frames go on until
    // it comes, and none of them waits for the frame that never comes.
    using Clock = std::chrono::steady_clock;
    // The wait is limited in wall time because play time says nothing about how far the other
    // threads have got.
    const auto start = Clock::now();
    double longestStep = 0;
    while (events.errors.empty() && Clock::now() - start < std::chrono::seconds(5)) {
      const auto t0 = Clock::now();
      clock->Advance(1.0 / 30);
      world.Step(1.0 / 30);
      // Only the advance and the step are timed, not the sleep, so the value is what one frame
      // really cost.
      longestStep = std::max(longestStep, std::chrono::duration<double>(Clock::now() - t0).count());
      // Without the sleep the loop would spin and run through far more frames while it waits for
      // the report.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(events.errors.empty());
    EXPECT_FALSE(player->IsPrepared());
    // The limit is loose enough for a slow machine but still catches a step that blocks on the
    // missing frame.
    EXPECT_LT(longestStep, 2.0);
  }
  fs::remove(notVideo);
}

TEST_F(VideoPlayerTest, LoopingStartsAgainAfterTheEnd) {
  auto player = MakePlayer(kVideos / "small.mp4", true);
  Events events;
  events.Watch(*player);
  player->Play();
  // Two loop points show that the restart works more than once, not just after the first end.
  ASSERT_TRUE(PumpUntil([&] { return events.loops >= 2; }));
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_EQ(events.prepared, 1);
  // A growing count proves that new frames still arrive; the pixel alone could be the last picture
  // held.
  const uint64_t frames = player->FramesUploaded();
  ASSERT_TRUE(PumpUntil([&] { return player->FramesUploaded() > frames; }));
  EXPECT_TRUE(Near(TopDown(*player->GetTexture(), 20, 15), {255, 255, 0}));
  EXPECT_TRUE(events.errors.empty());

  // Looping can be turned off while playing: the next end is the last.
  player->SetLooping(false);
  // How many loops have passed by now depends on timing, so the last one is counted from here.
  const int loops = events.loops;
  ASSERT_TRUE(PumpUntil([&] { return events.loops == loops + 1; }));
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(VideoPlayerTest, TwoPlayersDecodeIndependently) {
  auto a = MakePlayer(kVideos / "colors.mp4");
  auto b = MakePlayer(kVideos / "small.mp4", true);
  a->Play();
  b->Play();
  // Both conditions are needed: the first player must be in its green second, and the second must
  // have a texture to compare.
  ASSERT_TRUE(PumpUntil([&] { return a->Time() >= 1.4 && b->IsPrepared(); }));
  PumpFor(0.1);
  ASSERT_NE(a->GetTexture(), b->GetTexture());
  EXPECT_EQ(a->Width(), 64);
  EXPECT_EQ(b->Width(), 40);
  EXPECT_EQ(b->Height(), 30);
  EXPECT_TRUE(Near(TopDown(*a->GetTexture(), 56, 40), {0, 255, 0}));
  EXPECT_TRUE(Near(TopDown(*b->GetTexture(), 20, 15), {255, 255, 0}));
  // Pausing one leaves the other running.
  b->Pause();
  // The first player must go on from green to blue while the second is paused, and the second must
  // keep its picture.
  ASSERT_TRUE(PumpUntil([&] { return a->Time() >= 2.4; }));
  PumpFor(0.1);
  EXPECT_TRUE(Near(TopDown(*a->GetTexture(), 56, 40), {0, 0, 255}));
  EXPECT_TRUE(Near(TopDown(*b->GetTexture(), 20, 15), {255, 255, 0}));
}

TEST_F(VideoPlayerTest, ANewSourceResizesTheSameTexture) {
  auto player = MakePlayer(kVideos / "colors.mp4");
  player->Prepare();
  ASSERT_TRUE(PumpUntil([&] { return player->IsPrepared(); }));
  auto texture = player->GetTexture();
  player->SetUrl((kVideos / "small.mp4").string());
  player->Prepare();
  // Checked before any pumping: the second Prepare drops the old prepared state at once, so the
  // wait below cannot pass on the old source.
  EXPECT_FALSE(player->IsPrepared());
  ASSERT_TRUE(PumpUntil([&] { return player->IsPrepared(); }));
  EXPECT_EQ(player->GetTexture(), texture);
  EXPECT_EQ(texture->Width(), 40);
  EXPECT_EQ(texture->Height(), 30);
  // (39, 29) is the bottom-right pixel of the new 40 x 30 size, so the picture has to fill the
  // resized texture to its edge.
  EXPECT_TRUE(Near(TopDown(*texture, 39, 29), {255, 255, 0}));
}

TEST_F(VideoPlayerTest, BadSourcesReportAnErrorAndNeverPrepare) {
  // A truncated video, bytes that are no video at all, a missing file, no source.
  const std::string bytes = Scenara::Testing::ReadText(kVideos / "colors.mp4");
  // The source must be longer than the 600 bytes kept, or the copy would not be truncated.
  ASSERT_GT(bytes.size(), 600u);
  const fs::path truncated = TempFile("truncated.mp4");
  std::ofstream(truncated, std::ios::binary).write(bytes.data(), 600);
  const fs::path garbage = TempFile("garbage.mp4");
  {
    // The inner scope closes the stream, so all 4096 bytes are written before the player reads
    // them.
    std::ofstream out(garbage, std::ios::binary);
    // The bytes come from arithmetic rather than a random source, so the file is the same on each
    // run.
    for (int i = 0; i < 4096; ++i) out.put(static_cast<char>((i * 7919) >> 3));
  }
  const std::vector<std::string> sources = {truncated.string(), garbage.string(),
                                            (kVideos / "no-such-file.mp4").string(), ""};
  for (const auto& source : sources) {
    SCOPED_TRACE(source);
    auto player = MakePlayer(source);
    Events events;
    events.Watch(*player);
    player->Play();
    ASSERT_TRUE(PumpUntil([&] { return !events.errors.empty(); }));
    // Pumping on after the error would bring out a prepared report or a texture that comes late.
    PumpFor(0.1);
    EXPECT_FALSE(player->IsPrepared());
    EXPECT_EQ(player->GetTexture(), nullptr);
    EXPECT_EQ(events.prepared, 0);
    // Play, Pause, Stop and seeking after the error stay harmless.
    player->Pause();
    player->SetTime(1.0);
    player->Stop();
  }
}

TEST_F(VideoPlayerTest, DestroyingAPlayingPlayerDropsItsPendingFrames) {
  auto player = MakePlayer(kVideos / "colors.mp4", true);
  player->Play();
  ASSERT_TRUE(PumpUntil([&] { return player->IsPlaying() && player->Time() > 0.2; }));
  // After Destroy, the test also gives up its own references, first the player pointer and then
  // the list of objects, so that it does not keep the player alive itself.
  objects_.back()->Destroy();
  player.reset();
  world_.Step(1.0 / 30);
  objects_.clear();
  // Frames posted before the player went are dropped.
  PumpFor(0.2);
  // An empty queue also shows that nothing is posting any more; a decoder still at work would keep
  // adding frames.
  EXPECT_EQ(MainThread::PendingCount(), 0u);
}

// The volumes are set and read without Prepare or Play. Values are limited to 0..1, so 7 becomes 1
// and -1 becomes 0, and track 9, which was never set, reads as the default 1.
TEST_F(VideoPlayerTest, VolumeIsClampedPerTrack) {
  auto player = MakePlayer(kVideos / "small.mp4");
  EXPECT_FLOAT_EQ(player->GetDirectAudioVolume(0), 1.0f);
  player->SetDirectAudioVolume(0, 0.4f);
  player->SetDirectAudioVolume(1, 7.0f);
  player->SetDirectAudioVolume(2, -1.0f);
  EXPECT_FLOAT_EQ(player->GetDirectAudioVolume(0), 0.4f);
  EXPECT_FLOAT_EQ(player->GetDirectAudioVolume(1), 1.0f);
  EXPECT_FLOAT_EQ(player->GetDirectAudioVolume(2), 0.0f);
  EXPECT_FLOAT_EQ(player->GetDirectAudioVolume(9), 1.0f);
}

}  // namespace
