// The built-in web audio request: an http address fetched over loopback while the World's frames
// run, decoded by the type of its extension; a missing file gives none.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "content/assets/AudioClipResource.h"
#include "content/decoders/FixtureBytes.h"
#include "runtime/core/Log.h"
#include "runtime/core/World.h"

namespace Scenara::Player {
namespace {

class WebAudioRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> wav = Testing::ReadFixture("audio/tone.wav");
    body_.assign(wav.begin(), wav.end());
    server_.Get("/voice/line.WAV", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(body_, "audio/wav");
    });
    server_.Get("/voice/broken.wav", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("RIFF but not a wave file", "audio/wav");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    server_.stop();
    thread_.join();
  }
  // Runs frames until done or about ten seconds have passed.
  void RunFramesUntil(Runtime::World& world, const bool& done) {
    for (int i = 0; i < 1000 && !done; ++i) {
      world.Step(1.0 / 30.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  httplib::Server server_;
  std::thread thread_;
  std::string body_;
  int port_ = 0;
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
