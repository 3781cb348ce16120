// The libvlc implementation (with libvlc replaced by a recording fake, then with real libvlc on the
// fixture videos) and the phone implementation against a fake platform bridge, whose render
// thread is a queue of events that the test runs (or a real thread, for the races).
#include <gtest/gtest.h>
#include <vlc/vlc.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/video/NativeVideoPlayer.h"
#include "media/video/NativeVideoPlayer_Android.h"
#include "media/video/NativeVideoPlayer_VLC.h"
#include "runtime/core/Log.h"
#include "runtime/gfx/Texture.h"

using namespace Scenara::Player;
using Scenara::Runtime::CapturingLogSink;
using Scenara::Runtime::LogLevel;
namespace fs = std::filesystem;

namespace {

const fs::path kVideos = fs::path(SCENARA_FIXTURES_DIR) / "video";

// ---- libvlc replaced by a recorder ----

struct FakeVlc {
  // Holds the calls in order, so tests can compare whole sequences and not just counts.
  std::vector<std::string> calls;
  std::vector<std::string> options;
  std::vector<int> volumes;
  bool failInstance = false, failMedia = false, failPlayer = false;
  // The callbacks a load registered, as libvlc's threads would call them.
  void* opaque = nullptr;
  VlcFunctions::LockCb lock = nullptr;
  VlcFunctions::UnlockCb unlock = nullptr;
  VlcFunctions::DisplayCb display = nullptr;
  VlcFunctions::FormatCb format = nullptr;
};
// The lambdas in FakeFunctions capture nothing, so they reach the current recorder through this
// global. It is set while a VlcFakeTest exists.
FakeVlc* g_vlc = nullptr;
// The three handles are non-null markers with distinct values. They are passed around but must not
// be dereferenced.
libvlc_instance_t* const kInstance = reinterpret_cast<libvlc_instance_t*>(0x10);
libvlc_media_t* const kMedia = reinterpret_cast<libvlc_media_t*>(0x20);
libvlc_media_player_t* const kPlayer = reinterpret_cast<libvlc_media_player_t*>(0x30);

const VlcFunctions& FakeFunctions() {
  // Static, so the table outlives each player that is handed a reference to it. Entries are given
  // by position and have to follow the order of the members of VlcFunctions.
  static const VlcFunctions f{
      [](int argc, const char* const* argv) -> libvlc_instance_t* {
        g_vlc->calls.push_back("new");
        // Copies the strings, as the argument array belongs to the caller and need not outlive the
        // call.
        g_vlc->options.assign(argv, argv + argc);
        return g_vlc->failInstance ? nullptr : kInstance;
      },
      [](libvlc_instance_t*) { g_vlc->calls.push_back("release instance"); },
      [](libvlc_instance_t*, const char*) -> libvlc_media_t* {
        g_vlc->calls.push_back("media");
        return g_vlc->failMedia ? nullptr : kMedia;
      },
      [](libvlc_media_t*) { g_vlc->calls.push_back("release media"); },
      [](libvlc_media_t*) -> libvlc_media_player_t* {
        g_vlc->calls.push_back("player");
        return g_vlc->failPlayer ? nullptr : kPlayer;
      },
      [](libvlc_media_player_t*) { g_vlc->calls.push_back("release player"); },
      [](libvlc_media_player_t*, VlcFunctions::LockCb lock, VlcFunctions::UnlockCb unlock, VlcFunctions::DisplayCb display,
         void* o) {
        g_vlc->calls.push_back("callbacks");
        g_vlc->opaque = o;
        g_vlc->lock = lock;
        g_vlc->unlock = unlock;
        g_vlc->display = display;
      },
      [](libvlc_media_player_t*, VlcFunctions::FormatCb format, VlcFunctions::CleanupCb) {
        g_vlc->calls.push_back("format callbacks");
        g_vlc->format = format;
      },
      [](libvlc_media_player_t*, int v) {
        // Volumes go to a list of their own, so they do not disturb the call sequences that tests
        // compare.
        g_vlc->volumes.push_back(v);
        return 0;
      },
      [](libvlc_media_player_t*) {
        g_vlc->calls.push_back("play");
        return 0;
      },
      [](libvlc_media_player_t*) { g_vlc->calls.push_back("pause"); },
      [](libvlc_media_player_t*) { g_vlc->calls.push_back("stop"); },
      nullptr,
      nullptr,
      nullptr,
  };
  return f;
}

class VlcFakeTest : public ::testing::Test {
 protected:
  VlcFakeTest() { g_vlc = &vlc_; }
  ~VlcFakeTest() override { g_vlc = nullptr; }
  // What libvlc's threads do, through the registered callbacks, for one frame of w x h, every byte
  // `value`.
  bool DeliverFrame(unsigned w, unsigned h, uint8_t value) {
    // Offers a format other than the one wanted; the format callback has to overwrite it in place
    // with RGBA. The fifth byte is the terminator.
    char chroma[5] = "I420";
    unsigned width = w, height = h, pitches[3] = {}, lines[3] = {};
    // A local copy, because the format callback receives a pointer to the value and could change
    // it.
    void* opaque = vlc_.opaque;
    // The callback returns the number of picture buffers, and 0 refuses the format. The player
    // uses one.
    if (vlc_.format(&opaque, chroma, &width, &height, pitches, lines) != 1) return false;
    EXPECT_EQ(std::string(chroma, 4), "RGBA");
    // Four bytes per pixel and no padding between rows: a width of 4 gives a pitch of 16.
    EXPECT_EQ(pitches[0], w * 4);
    EXPECT_EQ(lines[0], h);
    void* planes[3] = {};
    // Follows libvlc's order: lock supplies the memory, the picture is written, unlock ends the
    // writing and display announces the frame.
    vlc_.lock(opaque, planes);
    std::memset(planes[0], value, static_cast<size_t>(w) * h * 4);
    vlc_.unlock(opaque, nullptr, planes);
    vlc_.display(opaque, nullptr);
    return true;
  }
  int Count(const std::string& call) const {
    return static_cast<int>(std::count(vlc_.calls.begin(), vlc_.calls.end(), call));
  }
  FakeVlc vlc_;
};

TEST_F(VlcFakeTest, OptionsVolumeAndAvailability) {
  EXPECT_FALSE(NativeVideoPlayer_VLC::IsAvailable());
  EXPECT_FALSE(NativeVideoPlayer_VLC::IsAvailable());
  // The flip filter makes libvlc deliver the bottom row first, the order in which texture rows are
  // counted.
  const std::vector<std::string> three = {"--no-xlib", "--no-video-title-show",
                                          "--video-filter=transform{type=vflip}"};
  struct Case {
    bool loop;
    // Looping is asked of libvlc through one more option, so the player does not have to restart
    // the clip.
    std::vector<std::string> options;
  } cases[] = {{false, three}, {true, {three[0], three[1], three[2], "--input-repeat=65545"}}};
  for (const auto& c : cases) {
    // Empties the recorder in place. g_vlc keeps pointing at the same object, so no pointer has to
    // be set again.
    vlc_ = {};
    NativeVideoPlayer_VLC player(FakeFunctions());
    player.SetVolume(0.5f);  // before the load: applied at the load
    EXPECT_TRUE(vlc_.volumes.empty());
    ASSERT_TRUE(player.LoadLocal("/videos/a.mp4", c.loop));
    EXPECT_EQ(vlc_.options, c.options);
    EXPECT_NE(vlc_.opaque, nullptr) << "the player's own frame buffer";
    // libvlc takes whole percent, so 0.5 becomes 50. The value set before the load arrives once,
    // with the load.
    EXPECT_EQ(vlc_.volumes, std::vector<int>{50});
    EXPECT_EQ(Count("play"), 1) << "plays at once for the first frame";
    EXPECT_EQ(Count("release media"), 1);
    player.SetVolume(0.999f);
    player.SetVolume(0.0f);
    // The conversion cuts off instead of rounding: 0.999 is 99.9 percent and becomes 99.
    EXPECT_EQ(vlc_.volumes, (std::vector<int>{50, 99, 0}));
    // This implementation plays local files; URLs and bytes are refused, which leaves the fallback
    // to its caller.
    EXPECT_FALSE(player.LoadUrl("http://host/a.mp4", false));
    EXPECT_FALSE(player.LoadData(std::vector<uint8_t>(8), false));
  }
  // NaN needs a case of its own, since converting it to an integer is undefined in C++.
  EXPECT_EQ(NativeVideoPlayer_VLC::LibVlcVolume(NAN), 0);
}

TEST_F(VlcFakeTest, NullHandlesFailTheLoadAndReleaseTheInstance) {
  struct Case {
    // Names the step that fails. The calls list then shows how far the load got and that whatever
    // was made is released, the instance last.
    bool instance, media, player;
    std::vector<std::string> calls;
  } cases[] = {
      {true, false, false, {"new"}},
      {false, true, false, {"new", "media", "release instance"}},
      {false, false, true, {"new", "media", "player", "release media", "release instance"}},
  };
  Scenara::Runtime::ScopedConsoleLog quiet(false);
  for (const auto& c : cases) {
    vlc_ = {};
    vlc_.failInstance = c.instance;
    vlc_.failMedia = c.media;
    vlc_.failPlayer = c.player;
    NativeVideoPlayer_VLC player(FakeFunctions());
    EXPECT_FALSE(player.LoadLocal("/videos/a.mp4", false));
    EXPECT_EQ(vlc_.calls, c.calls);
    player.Release();
    // The failed load must also have forgotten its handles, or Release would free them a second
    // time.
    EXPECT_EQ(vlc_.calls, c.calls) << "nothing left to release";
  }
}

TEST_F(VlcFakeTest, FirstFramePausesLaterSizesResizeTheSameTexture) {
  NativeVideoPlayer_VLC player(FakeFunctions());
  ASSERT_TRUE(player.LoadLocal("/videos/a.mp4", false));
  // Before the first frame, play, pause and stop do nothing.
  player.Play();
  player.Pause();
  player.Stop();
  player.Update();
  // The one play comes from the load itself, which starts the clip to obtain a first frame.
  EXPECT_EQ(Count("play"), 1);
  EXPECT_EQ(Count("pause"), 0);
  EXPECT_EQ(Count("stop"), 0);
  EXPECT_FALSE(player.IsReady());

  // A frame finished before the first update: the texture is made from it and the player paused.
  ASSERT_TRUE(DeliverFrame(4, 2, 0x40));
  // The callbacks fill the player's buffer; the texture is made and filled here, in Update.
  player.Update();
  ASSERT_TRUE(player.IsReady());
  auto texture = player.GetTexture();
  EXPECT_EQ(texture->Width(), 4);
  EXPECT_EQ(texture->Height(), 2);
  EXPECT_EQ(texture->Format(), Scenara::Runtime::TextureFormat::RGBA32);
  // Column 3 of row 1 is the last pixel of a 4x2 frame, so the whole frame was copied.
  EXPECT_EQ(texture->GetPixel32(3, 1).g, 0x40);
  EXPECT_EQ(Count("pause"), 1);
  player.Update();  // no new frame: nothing copied
  EXPECT_EQ(player.FramesCopied(), 1u);
  player.Play();
  EXPECT_EQ(Count("play"), 2);

  // The stream changes size twice: larger (no overrun), then smaller. The texture object stays.
  for (unsigned side : {16u, 3u}) {
    // The buffer has to grow from 4 * 2 * 4 = 32 bytes to 16 * 16 * 4 = 1024, then serve a 3x3
    // frame of 36. Filling each frame with its side length shows which one was copied.
    ASSERT_TRUE(DeliverFrame(side, side, static_cast<uint8_t>(side)));
    player.Update();
    EXPECT_EQ(player.GetTexture(), texture);
    EXPECT_EQ(texture->Width(), static_cast<int>(side));
    // The far corner is read because a pitch left over from the previous size would show there.
    EXPECT_EQ(texture->GetPixel32(static_cast<int>(side) - 1, static_cast<int>(side) - 1).r, side);
  }
  EXPECT_EQ(Count("pause"), 1) << "only the first frame pauses";
  // Formats with no pixels or beyond the limit are refused: no frames for them.
  void* opaque = vlc_.opaque;
  char chroma[4];
  unsigned zero = 0, huge = 9000, one = 1, pitches[3], lines[3];
  // A return of 0 tells libvlc that the format is refused. Width 0 and width 9000 are both turned
  // down, even with a height of 1.
  EXPECT_EQ(vlc_.format(&opaque, chroma, &zero, &one, pitches, lines), 0u);
  EXPECT_EQ(vlc_.format(&opaque, chroma, &huge, &one, pitches, lines), 0u);

  player.Release();
  EXPECT_EQ(player.GetTexture(), nullptr);
  // Release destroys the texture itself, although the test still holds a pointer to it.
  EXPECT_TRUE(texture->IsDestroyed());
  const std::vector<std::string> tail(vlc_.calls.end() - 3, vlc_.calls.end());
  // Playback stops before the player goes, and the instance goes last. The media is missing here
  // because the load already released it.
  EXPECT_EQ(tail, (std::vector<std::string>{"stop", "release player", "release instance"}));
}

// ---- real libvlc on the fixture videos ----

class VlcVideoTest : public ::testing::Test {
 protected:
  static bool RunUntil(const std::function<bool()>& done, const std::vector<NativeVideoPlayer_VLC*>& players,
                       double seconds = 10.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      // No world drives these players, so each listed one is updated by hand before the condition
      // is asked.
      for (auto* p : players) p->Update();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last check, for a condition that came true during the final sleep.
    return done();
  }
};

TEST_F(VlcVideoTest, FramesTopRowLastAtTheirTimesTwoPlayersApart) {
  NativeVideoPlayer_VLC colors, small;
  ASSERT_TRUE(colors.LoadLocal((kVideos / "colors.mp4").string(), false));
  ASSERT_TRUE(small.LoadLocal((kVideos / "small.mp4").string(), false));
  ASSERT_TRUE(RunUntil([&] { return colors.IsReady() && small.IsReady(); }, {&colors, &small}));
  // The textures are updated in place, so a and b show the later frames without being fetched
  // again.
  auto a = colors.GetTexture(), b = small.GetTexture();
  EXPECT_EQ(a->Width(), 64);
  EXPECT_EQ(a->Height(), 48);
  EXPECT_EQ(b->Width(), 40);
  EXPECT_EQ(b->Height(), 30);
  // The first frame: red, with the white quadrant at the top left (texture rows count from the
  // bottom); the other player shows its own yellow.
  const auto topLeft = a->GetPixel32(8, 40), bottomRight = a->GetPixel32(56, 8), yellow = b->GetPixel32(20, 15);
  // Blue tells the white quadrant from the red around it, since both have a high red value.
  EXPECT_GT(topLeft.b, 200);
  EXPECT_GT(bottomRight.r, 200);
  EXPECT_LT(bottomRight.g, 60);
  EXPECT_GT(yellow.r, 200);
  EXPECT_GT(yellow.g, 200);
  EXPECT_LT(yellow.b, 60);
  // Paused on the first frame until played; then green after a second, blue after two.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // If the clip had run on during the sleep, this update would have copied a later frame.
  colors.Update();
  EXPECT_GT(a->GetPixel32(56, 8).r, 200) << "held on the first frame";
  colors.Play();
  // Green is awaited before blue, which checks the order of the pictures as well as the colours.
  ASSERT_TRUE(RunUntil([&] { return a->GetPixel32(56, 8).g > 200; }, {&colors, &small}));
  ASSERT_TRUE(RunUntil([&] { return a->GetPixel32(56, 8).b > 200; }, {&colors, &small}));
  EXPECT_GT(b->GetPixel32(20, 15).g, 200) << "the other player is untouched";
  colors.Release();
  small.Release();
}

TEST_F(VlcVideoTest, LoopingRestartsAndADamagedFileGivesNoFrames) {
  NativeVideoPlayer_VLC looping, once;
  ASSERT_TRUE(looping.LoadLocal((kVideos / "small.mp4").string(), true));
  ASSERT_TRUE(once.LoadLocal((kVideos / "small.mp4").string(), false));
  ASSERT_TRUE(RunUntil([&] { return looping.IsReady() && once.IsReady(); }, {&looping, &once}));
  looping.Play();
  once.Play();
  // The clip has five frames: a looping player goes on past three rounds, the other stops.
  ASSERT_TRUE(RunUntil([&] { return looping.FramesCopied() > 16; }, {&looping, &once}));
  // More than 16 copies is beyond three rounds of five frames, so the player that does not loop
  // has had time to reach its end.
  const uint64_t ended = once.FramesCopied(), looped = looping.FramesCopied();
  // Leaves a little room above the five frames of the clip, yet stays below a full second round of
  // ten.
  EXPECT_LE(ended, 8u);
  EXPECT_TRUE(RunUntil([&] { return looping.FramesCopied() > looped + 3; }, {&looping, &once}));
  // The wait above updated both players, so the finished one had its chance to copy more and did
  // not.
  EXPECT_EQ(once.FramesCopied(), ended);

  // A video with sound plays its pictures (the sound goes to whatever output there is).
  NativeVideoPlayer_VLC tone;
  tone.SetVolume(0.3f);
  ASSERT_TRUE(tone.LoadLocal((kVideos / "tone.mp4").string(), false));
  ASSERT_TRUE(RunUntil([&] { return tone.IsReady(); }, {&tone}));
  EXPECT_EQ(tone.GetTexture()->Width(), 32);
  // The tolerance leaves room for small differences from decoding and colour conversion.
  EXPECT_NEAR(tone.GetTexture()->GetPixel32(16, 12).g, 128, 12);
  tone.Release();

  const fs::path bad = fs::temp_directory_path() / ("scenara-vlc-bad-" + std::to_string(::getpid()) + ".mp4");
  {
    std::FILE* f = std::fopen(bad.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string junk(3000, '\x17');
    std::fwrite(junk.data(), 1, junk.size(), f);
    // Closing flushes the content to the file, which has to happen before the player opens it.
    std::fclose(f);
  }
  NativeVideoPlayer_VLC damaged;
  // The result is left unchecked: the file may be accepted here, and the test is about no frame
  // ever coming.
  damaged.LoadLocal(bad.string(), false);
  // Expected to time out, so this takes the full 1.5 seconds; hence the shorter limit.
  EXPECT_FALSE(RunUntil([&] { return damaged.IsReady(); }, {&damaged}, 1.5));
  damaged.Release();
  // Removed after Release, once the player has let go of the file.
  fs::remove(bad);
}

// ---- the phone implementation against a fake bridge ----

struct FakeJava : IJavaVideoPlayer {
  // Kept apart from the player object and shared, so that "disposed" can still be read after the
  // object is gone. The mutex is needed because the test and a render thread both write.
  struct Log {
    std::mutex mutex;
    std::vector<std::string> calls;
    void Add(const std::string& c) {
      std::lock_guard lock(mutex);
      calls.push_back(c);
    }
    int Count(const std::string& c) {
      std::lock_guard lock(mutex);
      return static_cast<int>(std::count(calls.begin(), calls.end(), c));
    }
  };
  std::shared_ptr<Log> log;
  bool accept = true, ready = true, throwOnLoad = false, throwOnRelease = false;
  int width = 64, height = 32;
  explicit FakeJava(std::shared_ptr<Log> l) : log(std::move(l)) {}
  // Marks the end of the object's life, which lets tests count disposals.
  ~FakeJava() override { log->Add("disposed"); }
  bool VideoWithPath(const std::string&, bool) override {
    log->Add("videoWithPath");
    // Plays a Java exception coming through the bridge; the implementation has to turn it into a
    // log line and a refused load.
    if (throwOnLoad) throw std::runtime_error("no codec");
    return accept;
  }
  bool VideoWithData(std::span<const uint8_t>, bool) override {
    log->Add("videoWithData");
    return accept;
  }
  bool IsReady() override { return ready; }
  int GetVideoWidth() override { return width; }
  int GetVideoHeight() override { return height; }
  void PlayVideo() override { log->Add("playVideo"); }
  void PauseVideo() override { log->Add("pauseVideo"); }
  void StopVideo() override { log->Add("stopVideo"); }
  void ReleaseVideo() override {
    log->Add("releaseVideo");
    if (throwOnRelease) throw std::runtime_error("gone");
  }
  int CreateGLESTexture() override {
    log->Add("createGLESTexture");
    // BlitInitialize recognises this id as its source, which ties the two steps together.
    return 5;
  }
  bool UpdateGLES() override {
    log->Add("updateGLES");
    return true;
  }
  void ReleaseSurface() override { log->Add("releaseSurface"); }
};

struct FakeBridge : AndroidVideoBridge {
  std::shared_ptr<FakeJava::Log> log = std::make_shared<FakeJava::Log>();
  bool gles = true, classAvailable = true, classThrows = false, constructorThrows = false;
  // Applied to every player object before it is handed out, so a test can change its size, answers
  // or exceptions. Empty leaves the defaults.
  std::function<void(FakeJava&)> configure;
  std::mutex mutex;
  std::deque<std::pair<RenderCallback, int>> events;
  // Starts above 0, because a handle of 0 means that there is no blit.
  uintptr_t nextHandle = 0x100;
  std::vector<uintptr_t> live;  // blit handles not destroyed
  // Set to make BlitCreate wait until `proceed` (a create step caught in the middle).
  bool holdCreate = false, createEntered = false, proceed = false;
  std::condition_variable cv;

  bool GraphicsApiIsGles() override { return gles; }
  bool JavaClassIsAvailable() override {
    if (classThrows) throw std::runtime_error("ClassNotFoundException");
    return classAvailable;
  }
  std::unique_ptr<IJavaVideoPlayer> NewJavaPlayer() override {
    if (constructorThrows) throw std::runtime_error("no VM");
    auto p = std::make_unique<FakeJava>(log);
    if (configure) configure(*p);
    return p;
  }
  void AttachCurrentThread() override {}
  void IssuePluginEvent(RenderCallback callback, int id) override {
    std::lock_guard lock(mutex);
    // Queued without being run: nothing happens on the render side until RunRender is called, so a
    // test decides what comes between.
    events.emplace_back(callback, id);
  }
  uintptr_t BlitCreate() override {
    std::unique_lock lock(mutex);
    if (holdCreate) {
      // Set under the mutex and announced, so the test can tell that the create step has got this
      // far. The wait then gives the mutex up, which lets the test inspect the queue meanwhile.
      createEntered = true;
      cv.notify_all();
      cv.wait(lock, [&] { return proceed; });
    }
    live.push_back(nextHandle);
    return nextHandle++;
  }
  // Gives a destination texture only for the id from createGLESTexture: 5 in, 7 out. The 7 is what
  // the finished texture has to report as its external id.
  int BlitInitialize(uintptr_t, int, int, int source) override { return source == 5 ? 7 : 0; }
  void BlitUpdate(uintptr_t) override { log->Add("blitUpdate"); }
  void BlitDestroy(uintptr_t handle) override {
    std::lock_guard lock(mutex);
    std::erase(live, handle);
    log->Add("blitDestroy");
  }
  // The render thread's turn: runs every queued event in order.
  int RunRender() {
    int n = 0;
    for (;;) {
      std::pair<RenderCallback, int> e;
      {
        std::lock_guard lock(mutex);
        if (events.empty()) return n;
        e = events.front();
        events.pop_front();
      }
      // Called with the mutex released, because a callback can reach BlitCreate or BlitDestroy,
      // which lock it again; holding it here would deadlock.
      e.first(e.second);
      ++n;
    }
  }
  size_t Queued() {
    std::lock_guard lock(mutex);
    return events.size();
  }
};

class AndroidVideoTest : public ::testing::Test {
 protected:
  // The bridge is static state of the implementation, so the destructor takes it away again,
  // together with any chosen factory.
  AndroidVideoTest() { NativeVideoPlayer_Android::SetBridge(bridge_); }
  ~AndroidVideoTest() override {
    NativeVideoPlayer_Android::SetBridge(nullptr);
    NativeVideoPlayer::SetImplementationFactory(nullptr);
  }
  std::shared_ptr<FakeBridge> bridge_ = std::make_shared<FakeBridge>();
  Scenara::Runtime::ScopedConsoleLog quiet_{false};
};

TEST_F(AndroidVideoTest, AvailabilityIsDecidedOnceAndChoosesTheImplementation) {
  struct Case {
    // Each of the first four rows breaks one condition, and the last meets them all. An exception
    // from the class check counts as not available.
    bool bridge, gles, available, throws, expected;
  } cases[] = {{false, true, true, false, false},
               {true, false, true, false, false},
               {true, true, false, false, false},
               {true, true, true, true, false},
               {true, true, true, false, true}};
  for (const auto& c : cases) {
    bridge_->gles = c.gles;
    bridge_->classAvailable = c.available;
    bridge_->classThrows = c.throws;
    // Setting a bridge also drops the remembered answer, which is what allows each row to be
    // decided afresh.
    NativeVideoPlayer_Android::SetBridge(c.bridge ? bridge_ : nullptr);
    EXPECT_EQ(NativeVideoPlayer_Android::IsAvailable(), c.expected);
    bridge_->classAvailable = !c.available;  // the first answer stands
    EXPECT_EQ(NativeVideoPlayer_Android::IsAvailable(), c.expected);
  }
  // With the bridge available the front end's own choice takes this implementation.
  CapturingLogSink log;
  NativeVideoPlayer_Android::SetBridge(bridge_);
  // The last row left this at false, since the loop flips it after the first answer.
  bridge_->classAvailable = true;
  // Clears the earlier choice, so that StaticInit looks for an implementation again.
  NativeVideoPlayer::SetImplementationFactory(nullptr);
  EXPECT_TRUE(NativeVideoPlayer::StaticInit());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "NativeVideoPlayer: using Android implementation"));
  // Without one (this desktop's case) the engine player serves.
  NativeVideoPlayer_Android::SetBridge(nullptr);
  NativeVideoPlayer::SetImplementationFactory(nullptr);
  EXPECT_TRUE(NativeVideoPlayer::StaticInit());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "NativeVideoPlayer: using Engine implementation"));
}

TEST_F(AndroidVideoTest, LoadErrorsAreLoggedAndRefused) {
  CapturingLogSink log;
  bridge_->constructorThrows = true;
  EXPECT_FALSE(NativeVideoPlayer_Android().LoadLocal("/v.mp4", false));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Unable to create android video: no VM"));
  bridge_->constructorThrows = false;
  bridge_->configure = [](FakeJava& j) { j.throwOnLoad = true; };
  // A new object per load, so no state from one failure reaches the next.
  EXPECT_FALSE(NativeVideoPlayer_Android().LoadLocal("/v.mp4", false));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "unable to load android video no codec"));
  bridge_->configure = [](FakeJava& j) { j.accept = false; };
  EXPECT_FALSE(NativeVideoPlayer_Android().LoadData(std::vector<uint8_t>(4), false));
  // The count is 2 and not 3 because the first load failed in the constructor, before there was an
  // object to dispose of.
  EXPECT_EQ(bridge_->log->Count("disposed"), 2) << "refused player objects are disposed";
  // A failed load must not stay in the registry, where render events look instances up.
  EXPECT_EQ(NativeVideoPlayer_Android::RegisteredCount(), 0u);
  NativeVideoPlayer_Android android;
  EXPECT_FALSE(android.LoadUrl("https://host/v.mp4", false));
  bridge_->configure = nullptr;
}

TEST_F(AndroidVideoTest, BlitLifecycleAndReleaseOnTheRenderThread) {
  CapturingLogSink log;
  auto android = std::make_unique<NativeVideoPlayer_Android>();
  ASSERT_TRUE(android->LoadLocal("/v.mp4", true));
  // Plugin events carry an integer and no pointer, so the render callbacks find their instance by
  // this id.
  const int id = android->InstanceId();
  EXPECT_GE(id, 0);
  EXPECT_NE(NativeVideoPlayer_Android::FindInstance(id), nullptr);
  android->Update();  // ready, size known: the create event
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Called to create Blit"));
  EXPECT_EQ(bridge_->Queued(), 1u);
  // Creating the blit needs the graphics context, so it happens in this queued event and not in
  // Update.
  EXPECT_EQ(bridge_->RunRender(), 1);
  EXPECT_EQ(bridge_->log->Count("createGLESTexture"), 1);
  android->Update();  // the destination id is known: the external texture, then an update event
  ASSERT_TRUE(android->IsReady());
  EXPECT_TRUE(android->GetTexture()->IsExternal());
  // The id that BlitInitialize returned; the texture wraps it instead of owning pixels of its own.
  EXPECT_EQ(android->GetTexture()->ExternalId(), 7u);
  EXPECT_EQ(android->GetTexture()->Width(), 64);
  EXPECT_EQ(android->GetTexture()->Format(), Scenara::Runtime::TextureFormat::RGBA32);
  bridge_->RunRender();
  EXPECT_EQ(bridge_->log->Count("blitUpdate"), 1);
  android->Play();
  EXPECT_EQ(bridge_->log->Count("playVideo"), 1);
  // Leaves an event in the queue ahead of the release, to check that the two are handled in order.
  android->Update();  // an update event still queued when the release comes

  android->Release();
  // Playback ends at once on the calling thread, while the blit and the surface wait for the
  // render thread.
  EXPECT_EQ(bridge_->log->Count("releaseVideo"), 1);
  EXPECT_EQ(android->GetTexture(), nullptr);
  EXPECT_NE(NativeVideoPlayer_Android::FindInstance(id), nullptr) << "registered until the render release";
  // The registry has to keep alive whatever the render release still needs, as the front end's
  // object is now gone.
  android.reset();  // the front end drops the instance before the render thread gets to it
  // The update left over from before, then the release.
  EXPECT_EQ(bridge_->RunRender(), 2);
  EXPECT_EQ(bridge_->log->Count("blitDestroy"), 1);
  EXPECT_EQ(bridge_->log->Count("releaseSurface"), 1);
  EXPECT_EQ(bridge_->log->Count("disposed"), 1);
  EXPECT_TRUE(bridge_->live.empty());
  EXPECT_EQ(NativeVideoPlayer_Android::FindInstance(id), nullptr);
  // Late events for the vanished id do nothing.
  NativeVideoPlayer_Android::OnRenderCreate(id);
  // An id that is no longer registered is ignored, so events may arrive after the instance has
  // gone.
  NativeVideoPlayer_Android::OnRenderUpdate(id);
  NativeVideoPlayer_Android::OnRenderRelease(id);
  EXPECT_TRUE(bridge_->live.empty());
  // Ids are never reused.
  NativeVideoPlayer_Android next;
  ASSERT_TRUE(next.LoadLocal("/w.mp4", false));
  // A reused id would let a late event for the old video act on the new one.
  EXPECT_GT(next.InstanceId(), id);
  next.Release();
}

TEST_F(AndroidVideoTest, NoBlitMeansUnregisteredAtOnceAndZeroSizeNeverCreates) {
  // The player reports ready but has no size yet, and a blit cannot be created without one.
  bridge_->configure = [](FakeJava& j) { j.width = j.height = 0; };
  NativeVideoPlayer_Android android;
  ASSERT_TRUE(android.LoadLocal("/v.mp4", false));
  const int id = android.InstanceId();
  for (int frame = 0; frame < 3; ++frame) android.Update();
  // Three update events (which find no blit), no create event, no texture.
  EXPECT_EQ(bridge_->Queued(), 3u);
  bridge_->RunRender();
  EXPECT_EQ(bridge_->log->Count("createGLESTexture"), 0);
  // An update event without a blit ends early and does not touch the player's surface.
  EXPECT_EQ(bridge_->log->Count("updateGLES"), 0);
  EXPECT_FALSE(android.IsReady());
  android.Release();
  EXPECT_EQ(bridge_->log->Count("releaseVideo"), 1);
  // There is nothing to free on the render thread, so Release takes the instance out of the
  // registry itself.
  EXPECT_EQ(bridge_->Queued(), 0u) << "no release event without a blit";
  EXPECT_EQ(NativeVideoPlayer_Android::FindInstance(id), nullptr);
  bridge_->configure = nullptr;
}

TEST_F(AndroidVideoTest, ACreateRunningWhenReleaseSeesNoBlitFreesWhatItMade) {
  auto android = std::make_unique<NativeVideoPlayer_Android>();
  ASSERT_TRUE(android->LoadLocal("/v.mp4", false));
  android->Update();
  ASSERT_EQ(bridge_->Queued(), 1u);
  // Set before the render thread starts, so that thread is certain to see it.
  bridge_->holdCreate = true;
  std::thread render([&] { bridge_->RunRender(); });
  {
    std::unique_lock lock(bridge_->mutex);
    // The condition guards against spurious wakeups and also covers a render thread that got there
    // before this wait began.
    bridge_->cv.wait(lock, [&] { return bridge_->createEntered; });
  }
  // The create step is inside the plugin: the handle is still 0.
  const int id = android->InstanceId();
  android->Release();
  // The create step is still running while its instance is dropped, so it has to hold on to the
  // state it uses by itself.
  android.reset();
  EXPECT_EQ(NativeVideoPlayer_Android::FindInstance(id), nullptr) << "unregistered at once";
  {
    std::lock_guard lock(bridge_->mutex);
    EXPECT_TRUE(bridge_->events.empty()) << "no release event";
    // Changed under the mutex, so the waiting thread cannot miss it between testing the condition
    // and going to sleep.
    bridge_->proceed = true;
  }
  bridge_->cv.notify_all();
  // After the join the render side is finished, so its results can be read without locking.
  render.join();
  // The create step saw the release: its blit is destroyed and the surface released.
  EXPECT_TRUE(bridge_->live.empty());
  // The cleanup falls to the create step: Release saw no blit and queued no event, so nothing else
  // would free the new one.
  EXPECT_EQ(bridge_->log->Count("blitDestroy"), 1);
  EXPECT_EQ(bridge_->log->Count("releaseSurface"), 1);
  // The player object is disposed of once, although both threads had a part in the shutdown.
  EXPECT_EQ(bridge_->log->Count("disposed"), 1);
}

}  // namespace
