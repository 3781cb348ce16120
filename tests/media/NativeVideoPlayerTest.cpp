/*
 * Tests the NativeVideoPlayer front end, first over a scripted FakeVideo, then over the engine
 * implementation with fixture videos. A load takes its implementation from a static factory, and
 * world steps then carry it to readiness, to its texture and, after a close, to its release. Each
 * fake shares its Script with the test, so the recorded calls stay readable after the front end
 * has dropped the fake. The factory and the master volume are static state, which the fixture's
 * destructor resets so that one test does not leak into the next.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/ContentDigest.h"
#include "media/video/NativeVideoPlayer.h"
#include "media/video/NativeVideoPlayer_Engine.h"
#include "media/video/NullVideoPlayer.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Paths.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Texture.h"
#include "runtime/video/VideoPlayer.h"
#include "support/FixtureFiles.h"

using namespace Scenara::Player;
using Scenara::Runtime::CapturingLogSink;
using Scenara::Runtime::LogLevel;
using Scenara::Runtime::Texture;
using Scenara::Runtime::TextureFormat;
namespace fs = std::filesystem;

namespace {

const fs::path kVideos = fs::path(SCENARA_FIXTURES_DIR) / "video";

// A scripted implementation: what it takes, when it reports ready and with which texture, and a
// shared record of every call it receives (it outlives the front end's hold on it).
struct Script {
  // The three flags are the return values of the matching load calls; false plays an
  // implementation that cannot take that kind of source.
  bool takeLocal = true;
  bool takeUrl = true;
  bool takeData = true;
  int readyAfterUpdates = 1;        // -1: never
  int textureAfterUpdates = 1;      // updates before GetTexture gives one; -1: never
  std::vector<std::string> calls;
  std::vector<float> volumes;
  std::string lastPath;
  // Advanced by Update and compared with both thresholds above, so readiness and texture can
  // arrive in different frames.
  int updates = 0;
  bool released = false;
};

class FakeVideo : public IVideoPlayerImpl {
 public:
  explicit FakeVideo(std::shared_ptr<Script> s) : s_(std::move(s)) {}
  std::shared_ptr<Texture> GetTexture() override {
    // With textureAfterUpdates = 3, updates 1 and 2 give null and the third gives the texture. The
    // sign is tested first because any count of updates would pass a threshold of -1.
    if (s_->textureAfterUpdates < 0 || s_->updates < s_->textureAfterUpdates) return nullptr;
    // Made once and kept, so repeated calls return the same texture object.
    if (!texture_) texture_ = Texture::Create(32, 18, TextureFormat::RGB24);
    return texture_;
  }
  bool LoadLocal(const std::string& path, bool) override {
    s_->calls.push_back("LoadLocal");
    s_->lastPath = path;
    return s_->takeLocal;
  }
  bool LoadUrl(const std::string& url, bool) override {
    s_->calls.push_back("LoadUrl");
    s_->lastPath = url;
    return s_->takeUrl;
  }
  bool LoadData(std::span<const uint8_t>, bool) override {
    s_->calls.push_back("LoadData");
    return s_->takeData;
  }
  bool IsReady() override { return s_->readyAfterUpdates >= 0 && s_->updates >= s_->readyAfterUpdates; }
  void SetVolume(float v) override { s_->volumes.push_back(v); }
  void Play() override { s_->calls.push_back("Play"); }
  void Pause() override { s_->calls.push_back("Pause"); }
  void Stop() override { s_->calls.push_back("Stop"); }
  void Update() override { ++s_->updates; }
  void Release() override {
    s_->calls.push_back("Release");
    s_->released = true;
  }
  std::string TypeName() const override { return "FakeVideo"; }

 private:
  std::shared_ptr<Script> s_;
  std::shared_ptr<Texture> texture_;
};

int Count(const std::vector<std::string>& calls, const std::string& name) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

class VideoFrontEndTest : public ::testing::Test {
 protected:
  // The process id in the directory name keeps test processes running at the same time out of each
  // other's files.
  VideoFrontEndTest()
      : dir_(fs::temp_directory_path() / ("scenara-videofront-" + std::to_string(getpid()))),
        paths_(Scenara::Runtime::PathOptions{dir_ / "data", dir_ / "cache"}) {
    fs::create_directories(dir_);
  }
  ~VideoFrontEndTest() override {
    // The factory installed by UseFake captures this fixture, so it has to go before the members
    // it uses are destroyed.
    NativeVideoPlayer::SetImplementationFactory(nullptr);
    NativeVideoPlayer::SetMasterVolume(1.0f);
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing out of the destructor.
    fs::remove_all(dir_, ec);
  }
  // Every implementation made from now on follows a new script; returns the scripts in order.
  void UseFake() {
    NativeVideoPlayer::SetImplementationFactory([this] {
      // Copies next_ at the moment an implementation is made: a later change to next_ affects the
      // following loads, not a fake that already exists.
      scripts_.push_back(std::make_shared<Script>(next_));
      return std::make_unique<FakeVideo>(scripts_.back());
    });
  }
  // Needs at least one implementation made, since back() on an empty vector is undefined.
  Script& Last() { return *scripts_.back(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world_.Step(1.0 / 30);
  }
  fs::path WriteFile(const std::string& name, const std::string& content) {
    fs::path p = dir_ / name;
    // The temporary stream is closed at the end of this statement, so the content is written
    // before the path is returned.
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }

  Scenara::Runtime::World world_;
  // Must stay declared before paths_, whose initialiser reads it; members are initialised in
  // declaration order.
  fs::path dir_;
  Scenara::Runtime::ScopedPaths paths_;
  Script next_;
  std::vector<std::shared_ptr<Script>> scripts_;
};

TEST_F(VideoFrontEndTest, StartBeforeReadyPlaysInTheUpdateThatDeliversTheTexture) {
  UseFake();
  next_.readyAfterUpdates = 1;
  next_.textureAfterUpdates = 3;  // ready first without a texture, then with one
  NativeVideoPlayer player;
  int ready = 0;
  const fs::path file = WriteFile("a.mp4", "x");
  // One byte of content is enough, as the fake just records the path. The file has to exist,
  // though, because a missing one fails the load.
  ASSERT_TRUE(player.LoadPath(file.string(), false, [&] { ++ready; }));
  EXPECT_TRUE(player.IsLoaded());
  EXPECT_FALSE(player.IsReady());
  player.Start();
  player.Start();  // a second Start does nothing
  // Start before readiness is remembered rather than passed on; the play call follows in the step
  // that brings the texture.
  EXPECT_EQ(Count(Last().calls, "Play"), 0);
  Step();  // implementation ready, no texture: onReady fires, still not ready
  EXPECT_EQ(ready, 1);
  EXPECT_FALSE(player.IsReady());
  EXPECT_EQ(player.Texture(), nullptr);
  EXPECT_EQ(player.GetWidth(), 0);
  Step();
  EXPECT_EQ(Count(Last().calls, "Play"), 0);
  Step();  // the texture arrives: ready, and the started player plays
  EXPECT_TRUE(player.IsReady());
  EXPECT_EQ(Count(Last().calls, "Play"), 1);
  // The arrival of the texture does not fire onReady again: it already fired when the
  // implementation reported ready.
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(player.GetWidth(), 32);
  EXPECT_EQ(player.GetHeight(), 18);
  player.Pause();
  player.Pause();
  // The second Pause finds the player already paused and is not passed on, while the Start below
  // resumes and brings the play count from 1 to 2.
  EXPECT_EQ(Count(Last().calls, "Pause"), 1);
  player.Start();
  EXPECT_EQ(Count(Last().calls, "Play"), 2);
}

TEST_F(VideoFrontEndTest, PauseWithoutStartDoesNothing) {
  UseFake();
  NativeVideoPlayer player;
  ASSERT_TRUE(player.LoadPath(WriteFile("a.mp4", "x").string(), false, nullptr));
  Step();
  // The default script has both thresholds at 1, so a single step gives readiness and a texture
  // together.
  ASSERT_TRUE(player.IsReady());
  player.Pause();
  EXPECT_EQ(Count(Last().calls, "Pause"), 0);
  EXPECT_EQ(Count(Last().calls, "Play"), 0);
}

TEST_F(VideoFrontEndTest, CloseBeforeReadyCallsOnReadyAndReleasesOnTheFourthFrame) {
  UseFake();
  // The implementation never reports ready, so the callback seen below can come from nowhere but
  // Close.
  next_.readyAfterUpdates = -1;
  NativeVideoPlayer player;
  // Starts as true, so that finding false later proves the callback ran and saw no texture.
  bool hadTexture = true;
  int ready = 0;
  ASSERT_TRUE(player.LoadPath(WriteFile("a.mp4", "x").string(), false, [&] {
    ++ready;
    hadTexture = player.Texture() != nullptr;
  }));
  player.Start();
  Step();
  EXPECT_EQ(ready, 0);
  player.Close();
  EXPECT_EQ(ready, 1);
  EXPECT_FALSE(hadTexture);
  EXPECT_FALSE(player.IsLoaded());
  // A closed player answers ready although it has no texture, unlike a loaded one that is still
  // waiting.
  EXPECT_TRUE(player.IsReady());
  EXPECT_EQ(Count(Last().calls, "Stop"), 1);  // it was started
  // Release is put off: after three frames the implementation is still held, and the fourth
  // releases it. The further steps below check that this happens once.
  Step(3);
  EXPECT_FALSE(Last().released);
  Step();
  EXPECT_TRUE(Last().released);
  EXPECT_EQ(Count(Last().calls, "Release"), 1);
  Step(3);
  EXPECT_EQ(Count(Last().calls, "Release"), 1);
  player.Close();  // nothing held: no second callback
  EXPECT_EQ(ready, 1);
}

TEST_F(VideoFrontEndTest, CloseAfterTheHostObjectWentReleasesAtOnce) {
  // A world torn down destroys the player's host object before the video node closes the player.
  UseFake();
  NativeVideoPlayer player;
  ASSERT_TRUE(player.LoadPath(WriteFile("a.mp4", "x").string(), false, nullptr));
  Step();
  // The front end keeps an object of this name in the world while a video is loaded, and the
  // delayed release depends on it.
  auto host = world_.FindObject("VideoPlayer");
  ASSERT_NE(host, nullptr);
  // Takes effect at once instead of at the end of a frame, so the host is already gone when Close
  // runs.
  host->DestroyImmediate();
  Scenara::Runtime::CapturingLogSink log;
  player.Close();
  // No Step came after Close: without a host there are no frames to count, so the release cannot
  // be put off.
  EXPECT_TRUE(Last().released);
  EXPECT_EQ(Count(Last().calls, "Release"), 1);
  EXPECT_EQ(log.Count(Scenara::Runtime::LogLevel::Warning), 0u);
}

TEST_F(VideoFrontEndTest, ASecondLoadClosesTheFirstAndFiresItsPendingReady) {
  UseFake();
  next_.readyAfterUpdates = -1;
  NativeVideoPlayer player;
  int first = 0, second = 0;
  ASSERT_TRUE(player.LoadPath(WriteFile("a.mp4", "x").string(), false, [&] { ++first; }));
  // The first fake keeps its own copy with -1, so this reaches the second load alone.
  next_.readyAfterUpdates = 1;
  ASSERT_TRUE(player.LoadPath(WriteFile("b.mp4", "y").string(), true, [&] { ++second; }));
  // The pending callback of the first load fired inside the second LoadPath, before any step.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  ASSERT_EQ(scripts_.size(), 2u);
  Step();
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 1);
  // Together with the step above this makes four frames since the first video was closed, which is
  // the release delay.
  Step(3);
  EXPECT_TRUE(scripts_[0]->released);
  EXPECT_FALSE(scripts_[1]->released);
}

TEST_F(VideoFrontEndTest, VolumeIsOwnTimesMaster) {
  UseFake();
  NativeVideoPlayer a;
  ASSERT_TRUE(a.LoadPath(WriteFile("a.mp4", "x").string(), false, nullptr));
  // This reference stays valid when the second load grows scripts_: the vector moves its shared
  // pointers, not the Script objects.
  Script& sa = Last();
  a.SetVolume(0.8f);
  NativeVideoPlayer::SetMasterVolume(0.5f);
  // 0.8 own times 0.5 master gives 0.4, pushed to the loaded player as soon as the master changes.
  EXPECT_FLOAT_EQ(sa.volumes.back(), 0.4f);
  EXPECT_FLOAT_EQ(NativeVideoPlayer::GetMasterVolume(), 0.5f);
  NativeVideoPlayer b;
  b.SetVolume(0.6f);  // before a load: nothing to apply yet
  ASSERT_TRUE(b.LoadPath(WriteFile("b.mp4", "y").string(), false, nullptr));
  // The volume set before the load is applied by the load, already scaled by the master: 0.6 times
  // 0.5 is 0.3.
  EXPECT_FLOAT_EQ(Last().volumes.front(), 0.3f);
  // A closed player is no longer active: the master volume does not reach its implementation.
  a.Close();
  const size_t before = sa.volumes.size();
  NativeVideoPlayer::SetMasterVolume(1.0f);
  EXPECT_EQ(sa.volumes.size(), before);
  // The player still open does get the change: 0.6 times 1.0.
  EXPECT_FLOAT_EQ(Last().volumes.back(), 0.6f);
}

TEST_F(VideoFrontEndTest, RefusedBytesGoThroughAHashNamedCacheFile) {
  UseFake();
  // Makes the first implementation turn the bytes down, which sends the front end to its file
  // fallback.
  next_.takeData = false;
  CapturingLogSink log;
  const std::string content = "not really a video, but bytes all the same";
  const std::vector<uint8_t> bytes(content.begin(), content.end());
  NativeVideoPlayer player;
  int ready = 0;
  ASSERT_TRUE(player.LoadBytes(std::span<const uint8_t>(bytes), true, [&] { ++ready; }));
  EXPECT_TRUE(log.Contains("NativeVideoPlayer: LoadData is not implemented by FakeVideo, using fallback"));
  const std::string name = Scenara::Player::ContentDigest::Md5Hex(bytes);
  const fs::path cacheFile = Scenara::Runtime::Paths::CacheDir() / (name + ".mp4");
  EXPECT_EQ(NativeVideoPlayer::ContentHashName(bytes), name);
  ASSERT_TRUE(fs::exists(cacheFile));
  // The refused implementation went at once; the second one plays the cache file.
  ASSERT_EQ(scripts_.size(), 2u);
  EXPECT_TRUE(scripts_[0]->released);
  EXPECT_EQ(scripts_[1]->lastPath, cacheFile.string());
  Step();
  // Two implementations were made for this load, yet the caller hears of it once.
  EXPECT_EQ(ready, 1);

  // The same bytes again: the file is not rewritten.
  const auto stamp = fs::last_write_time(cacheFile);
  // Lets the clock move on, so that a rewrite would show as a different modification time.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(player.LoadBytes(std::span<const uint8_t>(bytes), true, nullptr));
  EXPECT_EQ(fs::last_write_time(cacheFile), stamp);
  // An altered file is rewritten with the right bytes.
  std::ofstream(cacheFile, std::ios::binary) << "tampered";
  ASSERT_TRUE(player.LoadBytes(std::span<const uint8_t>(bytes), true, nullptr));
  // A file under the right name is not enough for reuse: its altered content was noticed and
  // replaced.
  EXPECT_EQ(Scenara::Testing::ReadText(cacheFile), content);
}

TEST_F(VideoFrontEndTest, FailedLoadsAnswerFalse) {
  UseFake();
  struct Case {
    const char* name;
    std::function<bool(NativeVideoPlayer&, NativeVideoPlayer::ReadyCallback)> load;
    // Tells apart two ways of failing: an empty path returns false without a callback, while the
    // other rows call back and then return false.
    bool readyCalled;
    const char* logged;  // "" for none
  };
  // Lies in the fixture's own directory and is not created, so the load is sure to miss it.
  const std::string missing = (dir_ / "missing.mp4").string();
  const std::vector<Case> cases = {
      {"absent bytes", [](NativeVideoPlayer& p, auto cb) { return p.LoadBytes(std::nullopt, false, cb); }, true, ""},
      {"empty path", [](NativeVideoPlayer& p, auto cb) { return p.LoadPath("", false, cb); }, false, ""},
      {"missing file", [&](NativeVideoPlayer& p, auto cb) { return p.LoadPath(missing, false, cb); }, true, ""},
      {"ftp is a local path", [](NativeVideoPlayer& p, auto cb) { return p.LoadPath("ftp://host/a.mp4", false, cb); },
       true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NativeVideoPlayer player;
    int ready = 0;
    EXPECT_FALSE(c.load(player, [&] { ++ready; }));
    EXPECT_EQ(ready, c.readyCalled ? 1 : 0);
    EXPECT_FALSE(player.IsLoaded());
  }
  // The rows above failed before any implementation was asked to open a local file.
  for (const auto& s : scripts_) EXPECT_EQ(Count(s->calls, "LoadLocal"), 0);

  // A refused URL: logged, onReady, false, and nothing else is tried.
  next_.takeUrl = false;
  CapturingLogSink log;
  NativeVideoPlayer player;
  int ready = 0;
  EXPECT_FALSE(player.LoadPath("https://example.invalid/v.webm", false, [&] { ++ready; }));
  EXPECT_EQ(ready, 1);
  EXPECT_TRUE(log.Contains("NativeVideoPlayer: LoadUrl is not implemented by FakeVideo, using fallback"));
  EXPECT_EQ(Count(Last().calls, "LoadUrl"), 1);
  // Bytes have a fallback through a file, but a refused URL does not become a local load.
  EXPECT_EQ(Count(Last().calls, "LoadLocal"), 0);
  // A refused local file: onReady, false.
  next_.takeLocal = false;
  // The counter and the player are used again, which also shows that a failed load leaves the
  // player able to take another.
  ready = 0;
  EXPECT_FALSE(player.LoadPath(WriteFile("c.mp4", "z").string(), false, [&] { ++ready; }));
  EXPECT_EQ(ready, 1);
  EXPECT_FALSE(player.IsLoaded());
}

TEST(NullVideoPlayer, RefusesEverything) {
  NullVideoPlayer null;
  const std::vector<uint8_t> bytes = {1, 2, 3};
  EXPECT_FALSE(NullVideoPlayer::IsAvailable());
  EXPECT_FALSE(null.LoadLocal("/tmp/a.mp4", false));
  EXPECT_FALSE(null.LoadUrl("https://example.invalid/a.mp4", false));
  EXPECT_FALSE(null.LoadData(bytes, false));
  EXPECT_FALSE(null.IsReady());
  EXPECT_EQ(null.GetTexture(), nullptr);
  // Release has to be callable with nothing loaded.
  null.Release();
}

TEST(NativeVideoPlayerEngine, ExtensionAndUrlRules) {
  struct Case {
    const char* path;
    const char* extension;
    bool urlTaken;
  };
  const Case cases[] = {
      // Taken URLs point at a closed local port: the load is accepted, the connection then fails.
      {"http://127.0.0.1:9/v/clip.mp4", ".mp4", true},
      {"http://127.0.0.1:9/clip.MP4", ".MP4", false},
      {"https://127.0.0.1:9/clip.mp4?v=2", ".mp4?v=2", false},
      {"https://127.0.0.1:9/clip.webm", ".webm", false},
      {"https://cdn.v2.example/clip", "", false},
      {"http://127.0.0.1:9/.mp4", ".mp4", true},
  };
  Scenara::Runtime::World world;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The extension runs from the last dot of the last path segment. A query stays in it, giving
    // ".mp4?v=2", and dots in the host do not count, so "cdn.v2.example/clip" gives "". Taken URLs
    // need exactly ".mp4", so ".MP4" is refused.
    EXPECT_EQ(NativeVideoPlayer_Engine::Extension(c.path), c.extension);
    NativeVideoPlayer_Engine engine;
    EXPECT_EQ(engine.LoadUrl(c.path, false), c.urlTaken);
    // A refused URL leaves no runtime player behind.
    EXPECT_EQ(engine.EnginePlayer() != nullptr, c.urlTaken);
    engine.Release();
  }
}

// The engine implementation over the real runtime player and the small test videos.
class EngineVideoTest : public VideoFrontEndTest {
 protected:
  bool RunUntil(const std::function<bool()>& done, double seconds = 10.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      Step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asks once more after the deadline, so a condition met during the last sleep still counts.
    return done();
  }
  // Reads the pixel 8 in from the right edge and 8 up from the bottom, for example (56, 8) in a
  // 64x48 picture. That spot carries the plain colour that changes over time.
  static int RedAtCentre(const Texture& t) { return t.GetPixel32(t.Width() - 8, 8).r; }
};

TEST_F(EngineVideoTest, PlaysAFileThroughTheFrontEnd) {
  NativeVideoPlayer::SetImplementationFactory(nullptr);  // the process's own choice
  NativeVideoPlayer player;
  int ready = 0;
  ASSERT_TRUE(player.LoadPath((kVideos / "colors.mp4").string(), false, [&] { ++ready; }));
  player.Start();
  ASSERT_TRUE(RunUntil([&] { return player.IsReady(); }));
  EXPECT_EQ(ready, 1);
  ASSERT_NE(player.Texture(), nullptr);
  EXPECT_EQ(player.GetWidth(), 64);
  EXPECT_EQ(player.GetHeight(), 48);
  EXPECT_GT(RedAtCentre(*player.Texture()), 200);
  // Playing: the picture turns green after a second.
  ASSERT_TRUE(RunUntil([&] { return RedAtCentre(*player.Texture()) < 60; }));
  player.Close();
  EXPECT_EQ(player.GetWidth(), 0);
  // Runs the four frames of the delayed release while the world still exists.
  Step(4);
}

TEST_F(EngineVideoTest, StopThenPlayStartsFromTheBeginning) {
  NativeVideoPlayer_Engine engine;
  ASSERT_TRUE(engine.LoadLocal((kVideos / "colors.mp4").string(), false));
  EXPECT_FALSE(engine.IsReady());
  ASSERT_TRUE(RunUntil([&] { return engine.IsReady(); }));
  auto texture = engine.GetTexture();
  ASSERT_NE(texture, nullptr);
  engine.Play();
  // Goes well past one second, so that a restart can be told from a resume below.
  ASSERT_TRUE(RunUntil([&] { return engine.EnginePlayer()->Time() > 1.3; }));
  engine.Stop();
  engine.Play();
  ASSERT_TRUE(RunUntil([&] { return engine.EnginePlayer()->Time() > 0.2; }));
  // Had Play resumed at about 1.3, the wait for more than 0.2 would have ended at once with a time
  // above 1.0.
  EXPECT_LT(engine.EnginePlayer()->Time(), 1.0);
  engine.Release();
  EXPECT_EQ(engine.GetTexture(), nullptr);
  EXPECT_EQ(engine.EnginePlayer(), nullptr);
}

TEST_F(EngineVideoTest, UpperCaseMp4IsCopiedIntoTheCacheOnce) {
  const std::string content = Scenara::Testing::ReadText(kVideos / "small.mp4");
  // Holds the same bytes as small.mp4; the upper-case extension is what makes the engine
  // implementation work from a copy.
  const fs::path file = WriteFile("CLIP.MP4", content);
  const std::vector<uint8_t> bytes(content.begin(), content.end());
  const fs::path cached = Scenara::Runtime::Paths::CacheDir() / (NativeVideoPlayer::ContentHashName(bytes) + ".mp4");
  NativeVideoPlayer_Engine engine;
  ASSERT_TRUE(engine.LoadLocal(file.string(), true));
  ASSERT_TRUE(fs::exists(cached));
  // The runtime player is given the cached copy, not the file the caller named.
  EXPECT_EQ(engine.EnginePlayer()->Url(), cached.string());
  ASSERT_TRUE(RunUntil([&] { return engine.IsReady(); }));
  EXPECT_EQ(engine.GetTexture()->Width(), 40);
  const auto stamp = fs::last_write_time(cached);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  NativeVideoPlayer_Engine again;
  ASSERT_TRUE(again.LoadLocal(file.string(), true));
  // The second load found a copy with this content and left it alone.
  EXPECT_EQ(fs::last_write_time(cached), stamp);
  EXPECT_FALSE(NativeVideoPlayer_Engine().LoadLocal((dir_ / "missing.avi").string(), false));
}

TEST_F(EngineVideoTest, ADamagedFileLogsAndReportsReadyWithoutATexture) {
  NativeVideoPlayer::SetImplementationFactory(nullptr);
  CapturingLogSink log;
  Scenara::Runtime::ScopedConsoleLog quiet(false);
  NativeVideoPlayer player;
  int ready = 0;
  // The file exists, so the load itself succeeds; the failure comes later, while the player
  // prepares the content.
  const fs::path bad = WriteFile("bad.mp4", std::string(3000, '\x17'));
  ASSERT_TRUE(player.LoadPath(bad.string(), false, [&] { ++ready; }));
  player.Start();
  ASSERT_TRUE(RunUntil([&] { return ready == 1; }));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "WaitForPrepare "));
  EXPECT_EQ(player.Texture(), nullptr);
  // onReady has fired, but without a texture the player does not count as ready. Callers have to
  // check both.
  EXPECT_FALSE(player.IsReady());
  Step(5);
  EXPECT_EQ(ready, 1);
  player.Close();
  Step(4);
}

}  // namespace
