// Audio clip resources: the three roads, format sniffing, web audio types, streamed files kept
// open until unload, and loading through a resource set.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "content/ResourceSet.h"
#include "content/assets/AudioClipResource.h"
#include "content/decoders/FixtureBytes.h"
#include "runtime/core/Application.h"
#include "runtime/core/HeadlessHost.h"
#include "runtime/core/ScopedOverride.h"
#include "runtime/core/TaskPool.h"
#include "runtime/core/World.h"
#include "support/FixtureFiles.h"
#include "support/MemoryProvider.h"

namespace Scenara::Player {
namespace {

using Runtime::AudioClip;
using Fetcher = Runtime::ScopedOverride<AudioClipResource::WebAudioFetcher>;
using Scenara::Testing::MemoryProvider;
using Scenara::Testing::FixturePath;
using Testing::ReadFixture;

// The current provider belongs to the test's world and goes with it.
class AudioClipResourceTest : public ::testing::Test {
 protected:
  // A world has to exist before SetUp assigns ResourceProvider::provider; as a member it is built
  // before SetUp runs.
  Runtime::World world_;
  void SetUp() override {
    provider = std::make_shared<MemoryProvider>();
    // The fixture keeps the same pointer, so a test can fill files and localPaths after the
    // provider is installed and can later inspect loads.
    ResourceProvider::provider = provider;
  }
  // Works only when the answer comes before Load returns: the provider must not be deferred, and
  // no Application may be running, since clips then arrive in a later frame. A failed load has to
  // call back too; the flag is checked first, then the empty Value is returned for the caller to
  // judge.
  std::shared_ptr<AudioClip> LoadNow(AudioClipResource& resource, const std::string& name) {
    bool done = false;
    resource.Load({name}, [&] { done = true; });
    EXPECT_TRUE(done);
    return resource.Value;
  }
  std::shared_ptr<MemoryProvider> provider;
};

TEST(AudioClipResourceStatics, SniffFormatTable) {
  // RIFF alone decides for Wav: the WEBP row shows that the form type behind it is not looked at.
  // Bytes without a known marker fall back to Mp3, as does "Ogg", which is one byte short of OggS.
  const std::pair<std::string, AudioFormat> table[] = {
      {"OggS....", AudioFormat::OggVorbis}, {"RIFF....WAVE", AudioFormat::Wav}, {"RIFF....WEBP", AudioFormat::Wav},
      {"FORM....AIFF", AudioFormat::Aiff},  {"ID3\x03", AudioFormat::Mp3},       {"Ogg", AudioFormat::Mp3},
      {"", AudioFormat::Mp3},
  };
  for (const auto& [head, format] : table) {
    const std::vector<uint8_t> bytes(head.begin(), head.end());
    EXPECT_EQ(AudioClipResource::SniffFormat(bytes), format) << head;
  }
}

TEST(AudioClipResourceStatics, UrlsAndWebAudioTypes) {
  EXPECT_TRUE(AudioClipResource::IsUrl("http://a/b"));
  EXPECT_TRUE(AudioClipResource::IsUrl("https://a/b"));
  // The scheme is matched with case, and a file address does not count as a URL here, although
  // WebAudioType below accepts one.
  EXPECT_FALSE(AudioClipResource::IsUrl("HTTPS://a/b"));
  EXPECT_FALSE(AudioClipResource::IsUrl("file:///a/b"));
  // The type comes from the extension alone, in either case. The query is cut off first, so
  // track.mp3?sig=1 is Mp3, and the dot in the directory x.y is not taken for an extension.
  // Without an extension the answer is OggVorbis, unlike SniffFormat, which falls back to Mp3.
  const std::pair<const char*, AudioFormat> table[] = {
      {"https://cdn/x/voice.WAV", AudioFormat::Wav},     {"file:///x/a.aiff", AudioFormat::Aiff},
      {"https://cdn/x/track.mp3?sig=1", AudioFormat::Mp3}, {"https://cdn/x/track", AudioFormat::OggVorbis},
      {"https://cdn/x.y/track", AudioFormat::OggVorbis},  {"file:///x/a.ogg", AudioFormat::OggVorbis},
  };
  for (const auto& [address, format] : table) EXPECT_EQ(AudioClipResource::WebAudioType(address), format) << address;
}

TEST_F(AudioClipResourceTest, BytesDecodeInMemoryForEveryFormat) {
  for (const char* file : {"tone.wav", "tone.aiff", "tone.ogg", "tone.mp3"}) {
    SCOPED_TRACE(file);
    const std::string name = std::string("sound/") + file;
    provider->files[name] = ReadFixture(std::string("audio/") + file);
    AudioClipResource resource;
    const auto clip = LoadNow(resource, name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), name);
    // 4410 frames at 22050 Hz are 0.2 seconds. Mp3 stores sound in whole blocks, so the exact
    // count also shows that no padding is left in the clip's length.
    EXPECT_EQ(clip->LengthFrames(), 4410);
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_FALSE(clip->IsStreamed());
    resource.Unload();
    EXPECT_FALSE(resource.Value);
  }
}

TEST_F(AudioClipResourceTest, BadBytesGiveNone) {
  provider->files["webp.wav"] = ReadFixture("images/webp_lossy.webp");  // RIFF but not WAVE
  // No known marker, so SniffFormat would answer Mp3 and the refusal has to come from decoding.
  provider->files["junk"] = Bytes(100, 0x11);
  AudioClipResource a, b, c;
  EXPECT_FALSE(LoadNow(a, "webp.wav"));
  EXPECT_FALSE(LoadNow(b, "junk"));
  // The name is in neither map, so the provider answers with no bytes; LoadNow still requires the
  // callback to run.
  EXPECT_FALSE(LoadNow(c, "missing"));
}

TEST_F(AudioClipResourceTest, StreamedLocalFileStaysOpenUntilUnload) {
  // Only localPaths knows this name. Asking the provider for bytes would give none, so the clip
  // can only come from the file itself.
  provider->localPaths["music/long.ogg"] = FixturePath("audio/tone_stereo.ogg").string();
  StreamedAudioClipResource resource;
  const auto clip = LoadNow(resource, "music/long.ogg");
  ASSERT_TRUE(clip);
  EXPECT_TRUE(clip->IsStreamed());
  EXPECT_TRUE(resource.HasOpenStream());
  EXPECT_EQ(clip->Name(), "music/long.ogg");
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_EQ(clip->LengthFrames(), 11025);
  EXPECT_TRUE(provider->loads.empty());  // read from the file, not through the provider
  // Read counts in frames, while the buffer holds one float per channel: 2 channels times 100
  // frames.
  std::vector<float> frames(2 * 100);
  // Frames 5000 to 5099 lie well inside the 11025, so the full 100 are delivered.
  EXPECT_EQ(clip->Read(5000, frames.data(), 100), 100u);
  resource.Unload();
  EXPECT_FALSE(resource.HasOpenStream());
  EXPECT_FALSE(resource.Value);
  // A source still holding the clip reads silence instead of a closed file.
  EXPECT_EQ(clip->Read(0, frames.data(), 100), 0u);
}

TEST_F(AudioClipResourceTest, ShortOrMissingStreamedFileGivesNoneAndNoOpenStream) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("scenara-audio-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the load opens it.
  std::ofstream(dir / "three.ogg", std::ios::binary) << "Ogg";
  provider->localPaths["three"] = (dir / "three.ogg").string();
  // The directory exists but this file is never written, so opening it fails, whereas three.ogg
  // opens and is too short to hold a format marker.
  provider->localPaths["gone"] = (dir / "gone.ogg").string();
  StreamedAudioClipResource three, gone;
  EXPECT_FALSE(LoadNow(three, "three"));
  EXPECT_FALSE(three.HasOpenStream());
  EXPECT_FALSE(LoadNow(gone, "gone"));
  EXPECT_FALSE(gone.HasOpenStream());
  std::filesystem::remove_all(dir);
}

TEST_F(AudioClipResourceTest, LocalPathWithStreamingOffIsReadAsBytes) {
  // The name is known both as a local path and as bytes, so the provider's load record below tells
  // which of the two was used.
  provider->localPaths["fx/hit.wav"] = FixturePath("audio/tone.wav").string();
  provider->files["fx/hit.wav"] = ReadFixture("audio/tone.wav");
  AudioClipResource resource;
  const auto clip = LoadNow(resource, "fx/hit.wav");
  ASSERT_TRUE(clip);
  EXPECT_FALSE(clip->IsStreamed());
  EXPECT_EQ(provider->loads, std::vector<std::string>{"fx/hit.wav"});
}

TEST_F(AudioClipResourceTest, WebAddressTakesTheWebRoadWhateverTheStreamingFlag) {
  // A provider may answer the local path question with a web address; that answer, not the
  // resource's type, selects the fetcher.
  provider->localPaths["voice"] = "https://cdn.example/voice/Line.WAV";
  std::vector<std::string> fetched;
  Fetcher fetch(AudioClipResource::webAudioFetcher,
                [&](const std::string& address, AudioClipResource::FetchedCallback done) {
                  fetched.push_back(address);
                  // Answering inside the call lets LoadNow see the clip at once.
                  done(ReadFixture("audio/tone.wav"));
                });
  StreamedAudioClipResource streamed;
  const auto clip = LoadNow(streamed, "voice");
  ASSERT_TRUE(clip);
  // The clip is named after the address it was fetched from, not after the resource name "voice".
  EXPECT_EQ(clip->Name(), "https://cdn.example/voice/Line.WAV");
  EXPECT_FALSE(streamed.HasOpenStream());
  AudioClipResource plain;
  EXPECT_TRUE(LoadNow(plain, "voice"));
  // One request for each resource: the second load of the same address is not served from the
  // first.
  EXPECT_EQ(fetched.size(), 2u);
  EXPECT_TRUE(provider->loads.empty());
  {
    // A failed request gives none.
    Fetcher failing(AudioClipResource::webAudioFetcher,
                    [](const std::string&, AudioClipResource::FetchedCallback done) { done(std::nullopt); });
    AudioClipResource failed;
    EXPECT_FALSE(LoadNow(failed, "voice"));
  }
  // The scope's end put the previous fetcher back.
  AudioClipResource again;
  EXPECT_TRUE(LoadNow(again, "voice"));
  EXPECT_EQ(fetched.size(), 3u);
}

TEST_F(AudioClipResourceTest, EngineRequestOnAPlainPathReadsTheFileAddress) {
  std::shared_ptr<AudioClip> clip;
  // A plain path gets the file scheme put in front, as the clip's name below shows. The callback
  // runs before this call returns, so clip can be checked right away.
  AudioClipResource::LoadWithEngineRequest(FixturePath("audio/tone.mp3").string(), [&](std::shared_ptr<AudioClip> c) { clip = c; });
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Name(), "file://" + FixturePath("audio/tone.mp3").string());
  EXPECT_EQ(clip->LengthFrames(), 4410);
  // A missing file gives none.
  bool called = false;
  AudioClipResource::LoadWithEngineRequest("file://" + FixturePath("audio/tone.ogg").string() + "-missing",
                                           [&](std::shared_ptr<AudioClip> c) {
                                             // Tells an answer of none apart from no answer at
                                             // all, in which case the check inside the callback
                                             // would never run.
                                             called = true;
                                             EXPECT_FALSE(c);
                                           });
  EXPECT_TRUE(called);
}

TEST_F(AudioClipResourceTest, StreamedBytesReadFromMemoryAndLoadThroughASet) {
  provider->files["music/theme.ogg"] = ReadFixture("audio/tone.ogg");
  provider->files["fx/click.wav"] = ReadFixture("audio/tone.wav");
  ResourceSet set;
  // There is no local path for this name, so the streamed resource gets its bytes from the
  // provider and still yields a clip that counts as streamed.
  set.Add<StreamedAudioClipResource>("music/theme.ogg");
  set.Add<AudioClipResource>("fx/click.wav");
  bool complete = false;
  set.Load([&] { complete = true; });
  ASSERT_TRUE(complete);
  const auto theme = set.Get<StreamedAudioClipResource>("music/theme.ogg");
  ASSERT_TRUE(theme);
  EXPECT_TRUE(theme->IsStreamed());
  std::vector<float> frames(4410);
  EXPECT_EQ(theme->Read(0, frames.data(), 4410), 4410u);
  EXPECT_EQ(set.Get<AudioClipResource>("fx/click.wav")->LengthFrames(), 4410);
  // The test still holds theme, so the clip object outlives the set; its data source does not, and
  // the read below delivers 0 of the 10 frames.
  set.UnloadAll();
  EXPECT_EQ(theme->Read(0, frames.data(), 10), 0u);
}

TEST_F(AudioClipResourceTest, UnloadWithoutLoadAndLateAnswers) {
  AudioClipResource never;
  never.Unload();
  EXPECT_FALSE(never.HasOpenStream());
  provider->files["a.wav"] = ReadFixture("audio/tone.wav");
  // The provider now stores its answer in pending until RunDeferred, which leaves room to destroy
  // the resource in between.
  provider->deferred = true;
  auto resource = std::make_unique<AudioClipResource>();
  bool done = false;
  resource->Load({"a.wav"}, [&] { done = true; });
  resource.reset();
  // Runs the stored callback for a resource that no longer exists; it must neither touch the
  // resource nor report completion.
  provider->RunDeferred();
  EXPECT_FALSE(done);
}

TEST_F(AudioClipResourceTest, UnderARunningApplicationClipsDecodeOnItsPoolAndArriveInALaterFrame) {
  provider->files["fx/click.wav"] = ReadFixture("audio/tone.wav");
  // The application's world is current from here on: the provider and the fetcher go into it.
  Runtime::Application app(std::make_unique<Runtime::HeadlessHost>());
  // Declared after app, so the override ends while the application and its world still exist.
  Runtime::ScopedOverride<std::shared_ptr<ResourceProvider>> current(ResourceProvider::provider, provider);
  std::vector<std::string> fetched;
  Fetcher fetch(AudioClipResource::webAudioFetcher,
                [&](const std::string& address, AudioClipResource::FetchedCallback done) {
                  fetched.push_back(address);
                  done(ReadFixture("audio/tone.ogg"));
                });
  provider->localPaths["voice"] = "https://cdn.example/voice/line.ogg";
  AudioClipResource bytes, web;
  bool bytesDone = false, webDone = false;
  bytes.Load({"fx/click.wav"}, [&] { bytesDone = true; });
  web.Load({"voice"}, [&] { webDone = true; });
  EXPECT_FALSE(bytesDone || webDone);  // nothing decodes on the caller's stack
  // Waits for the pool's work only and runs no frame, which separates finished decoding from
  // delivery.
  app.Tasks().WaitIdle();
  EXPECT_FALSE(bytesDone || webDone);  // decoded, but handed back only by a frame
  app.RunFrames(1);
  EXPECT_TRUE(bytesDone && webDone);
  ASSERT_TRUE(bytes.Value && web.Value);
  EXPECT_EQ(bytes.Value->LengthFrames(), 4410);
  EXPECT_EQ(web.Value->Name(), "https://cdn.example/voice/line.ogg");
  // A resource unloaded while its clip decodes drops the late answer.
  AudioClipResource late;
  bool lateDone = false;
  late.Load({"fx/click.wav"}, [&] { lateDone = true; });
  late.Unload();
  app.Tasks().WaitIdle();
  // This is the frame that would have delivered the clip; without it the checks below would pass
  // even if the answer were not dropped.
  app.RunFrames(1);
  EXPECT_FALSE(lateDone);
  EXPECT_FALSE(late.Value);
}

}  // namespace
}  // namespace Scenara::Player
