// The built-in web audio request: an http address fetched over loopback while the World's frames
// run, decoded by the type of its extension; a missing file gives none.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "content/assets/AudioClipResource.h"
#include "content/decoders/FixtureBytes.h"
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
  Runtime::World world;
  bool done = false;
  std::shared_ptr<Runtime::AudioClip> clip;
  AudioClipResource::LoadWithEngineRequest(Url("/voice/line.WAV"), [&](std::shared_ptr<Runtime::AudioClip> c) {
    clip = std::move(c);
    done = true;
  });
  RunFramesUntil(world, done);
  ASSERT_TRUE(done);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->LengthFrames(), 4410);
  EXPECT_EQ(clip->Name(), Url("/voice/line.WAV"));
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
