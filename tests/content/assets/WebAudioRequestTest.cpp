// The built-in web audio request: an http address fetched over loopback while the World's frames
// run, decoded by the type of its extension; a missing file gives none.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "content/assets/AudioClipResource.h"
#include "content/decoders/FixtureBytes.h"
#include "runtime/core/Log.h"
#include "runtime/core/World.h"
#include "support/LoopbackHttpServer.h"

namespace Scenara::Player {
namespace {

class WebAudioRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> wav = Testing::ReadFixture("audio/tone.wav");
    server_.PutFile("/voice/line.WAV", std::string(wav.begin(), wav.end()));
    server_.PutFile("/voice/broken.wav", std::string("RIFF but not a wave file"));
  }
  // Runs frames until done or about ten seconds have passed.
  void RunFramesUntil(Runtime::World& world, const bool& done) {
    for (int i = 0; i < 1000 && !done; ++i) {
      world.Step(1.0 / 30.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::string Url(const std::string& path) const { return server_.Url(path); }

  Scenara::Testing::LoopbackHttpServer server_;
};

TEST_F(WebAudioRequestTest, FetchesAndDecodesOverHttp) {
  // A query can carry a token: the clip's name and the log leave it out.
  struct Case {
    const char* path;
    bool decodes;
  };
  for (const Case& c : {Case{"/voice/line.WAV", true}, Case{"/voice/broken.wav", false}}) {
    Runtime::CapturingLogSink log;
    Runtime::World world;
    bool done = false;
    std::shared_ptr<Runtime::AudioClip> clip;
    AudioClipResource::LoadWithEngineRequest(Url(std::string(c.path) + "?token=secret"),
                                             [&](std::shared_ptr<Runtime::AudioClip> loaded) {
                                               clip = std::move(loaded);
                                               done = true;
                                             });
    RunFramesUntil(world, done);
    ASSERT_TRUE(done) << c.path;
    EXPECT_FALSE(log.Contains("secret")) << c.path;
    if (!c.decodes) {
      EXPECT_FALSE(clip) << c.path;
      EXPECT_TRUE(log.Contains(Url(c.path))) << "the failure names the address";
      continue;
    }
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->LengthFrames(), 4410);
    EXPECT_EQ(clip->Name(), Url(c.path));
  }
}

TEST_F(WebAudioRequestTest, MissingAddressGivesNone) {
  Runtime::World world;
  bool done = false;
  std::shared_ptr<Runtime::AudioClip> clip;
  AudioClipResource::LoadWithEngineRequest(Url("/nothing.ogg"), [&](std::shared_ptr<Runtime::AudioClip> c) {
    clip = std::move(c);
    done = true;
  });
  RunFramesUntil(world, done);
  EXPECT_TRUE(done);
  EXPECT_FALSE(clip);
}

}  // namespace
}  // namespace Scenara::Player
