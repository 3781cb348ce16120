/*
 * Drives the audio mixer by hand and compares the samples it produces with values worked out on
 * paper. Sources hand clips to a mixer, and a null output pulls blocks from it when Pump is
 * called, so playback moves by exact frame counts and not by the clock. Results come from the last
 * block, a WAV the output wrote, or the source's playhead. The last test lets SDL's own thread do
 * the pulling and checks only that frames arrive.
 */
#include <gtest/gtest.h>
#include <SDL.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/AudioOutput.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/WavWriter.h"
#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"

using namespace Scenara::Runtime;
namespace fs = std::filesystem;

namespace {

constexpr int kRate = 8000;

// The process id keeps test processes running side by side apart; within one process, callers must
// pick different names.
fs::path TempFile(const std::string& name) {
  return fs::temp_directory_path() / ("scenara-audio-" + std::to_string(getpid()) + "-" + name);
}

// Reads a 16-bit PCM WAV back as floats (the writer's scale, 32767).
std::vector<float> ReadWav(const fs::path& file, int& channels, int& rate) {
  SF_INFO info{};
  SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
  // EXPECT and not ASSERT, because ASSERT needs a function returning void. After a failed open the
  // result is empty, and channels and rate keep the caller's values.
  EXPECT_NE(sf, nullptr) << sf_strerror(nullptr);
  if (!sf) return {};
  channels = info.channels;
  rate = info.samplerate;
  std::vector<short> pcm(static_cast<size_t>(info.frames * info.channels));
  sf_readf_short(sf, pcm.data(), info.frames);
  sf_close(sf);
  std::vector<float> out;
  for (short s : pcm) out.push_back(static_cast<float>(s) / 32767.0f);
  return out;
}

std::shared_ptr<AudioClip> Constant(const std::string& name, float value, int frames, int channels = 1) {
  return AudioClip::FromSamples(name, channels, kRate, std::vector<float>(static_cast<size_t>(frames * channels), value));
}

class AudioMixerTest : public ::testing::Test {
 protected:
  World world;
  std::shared_ptr<AudioMixer> mixer = std::make_shared<AudioMixer>(kRate, 2);
  std::shared_ptr<AudioSource> Source(const std::string& name) {
    auto s = Object::Create(name)->AddComponent<AudioSource>();
    s->SetMixer(mixer);
    return s;
  }
};

TEST_F(AudioMixerTest, TwoSourcesAtKnownVolumesMixIntoTheWav) {
  fs::path wav = TempFile("mix.wav");
  {
    NullAudioOutput out(mixer, wav);
    auto a = Source("a");
    auto b = Source("b");
    // a: mono 0.5 for 100 frames at volume 0.5; b: stereo (0.2, -0.4) for 50 frames at volume 1,
    // through a group at -6.0206 dB (gain 0.5).
    a->SetClip(Constant("a", 0.5f, 100));
    a->SetVolume(0.5f);
    std::vector<float> stereo;
    for (int i = 0; i < 50; ++i) stereo.insert(stereo.end(), {0.2f, -0.4f});
    b->SetClip(AudioClip::FromSamples("b", 2, kRate, stereo));
    // The group has to exist before SetFloat can name it: an unknown name makes SetFloat return
    // false.
    AudioMixerGroup* music = mixer->Group("MusicVolume");
    b->SetOutputGroup(music);
    ASSERT_TRUE(mixer->SetFloat("MusicVolume", -6.0206f));
    a->Play();
    b->Play();
    EXPECT_TRUE(a->IsPlaying());
    out.Pump(80);
    EXPECT_FALSE(b->IsPlaying());  // its 50 frames are over
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_EQ(a->TimeSamples(), 80);
    out.Pump(40);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(a->TimeSamples(), 0);  // back to the start once over
    EXPECT_EQ(out.FramesPumped(), 120u);
  }
  int channels = 0, rate = 0;
  std::vector<float> s = ReadWav(wav, channels, rate);
  fs::remove(wav);
  ASSERT_EQ(channels, 2);
  ASSERT_EQ(rate, kRate);
  ASSERT_EQ(s.size(), 240u);
  const float tol = 1.5f / 32767.0f;
  for (int f = 0; f < 120; ++f) {
    // A mono clip reaches both channels at full level, so a gives 0.25 left and right. Frame 10 is
    // therefore 0.35 and 0.05, frame 60 is 0.25 and 0.25, and frame 110 is silent.
    float left = 0, right = 0;
    if (f < 100) left = right = 0.25f;  // 0.5 × 0.5
    if (f < 50) {
      left += 0.1f;    // 0.2 × 0.5
      right -= 0.2f;   // -0.4 × 0.5
    }
    ASSERT_NEAR(s[static_cast<size_t>(2 * f)], left, tol) << "frame " << f;
    ASSERT_NEAR(s[static_cast<size_t>(2 * f + 1)], right, tol) << "frame " << f;
  }
}

TEST_F(AudioMixerTest, LoopPauseOneShotAndDisable) {
  NullAudioOutput out(mixer);
  auto src = Source("s");
  std::vector<float> ramp;
  for (int i = 0; i < 4; ++i) ramp.push_back(0.1f * static_cast<float>(i + 1));
  src->SetClip(AudioClip::FromSamples("ramp", 1, kRate, ramp));
  src->SetLoop(true);
  src->Play();
  // Six frames through a four-frame loop wrap once and leave the playhead on frame 2, which holds
  // 0.3; the resume check below depends on that.
  out.Pump(6);
  std::vector<float> left;
  for (size_t i = 0; i < 6; ++i) left.push_back(out.LastBlock()[2 * i]);
  std::vector<float> expected{0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f};
  for (size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(left[i], expected[i]);
  // Paused: silence, playhead kept; Play continues from it.
  src->Pause();
  EXPECT_FALSE(src->IsPlaying());
  out.Pump(2);
  EXPECT_FLOAT_EQ(out.LastBlock()[0], 0.0f);
  src->Play();
  out.Pump(1);
  EXPECT_FLOAT_EQ(out.LastBlock()[0], 0.3f);
  // A one-shot adds on top and ends by itself; Stop ends everything.
  src->PlayOneShot(Constant("click", 0.5f, 2), 0.5f);
  out.Pump(3);
  EXPECT_FLOAT_EQ(out.LastBlock()[0], 0.4f + 0.25f);
  EXPECT_FLOAT_EQ(out.LastBlock()[4], 0.2f);
  src->Stop();
  EXPECT_EQ(src->TimeSamples(), 0);
  out.Pump(1);
  EXPECT_FLOAT_EQ(out.LastBlock()[0], 0.0f);
  // Disabling stops; a disabled source refuses to play.
  src->Play();
  src->SetEnabled(false);
  EXPECT_FALSE(src->IsPlaying());
  CapturingLogSink log;
  ScopedConsoleLog quiet(false);
  src->Play();
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "disabled audio source"));
  // Destroying the object removes its voices from the mixer.
  src->SetEnabled(true);
  // The clip loops and nothing is pumped from here on, so the voice cannot reach an end by itself;
  // the drop to 0 has to come from the destroyed object, and is checked after a world step.
  src->Play();
  EXPECT_EQ(mixer->PlayingVoiceCount(), 1u);
  src->GetObject()->Destroy();
  world.Step(0.1);
  EXPECT_EQ(mixer->PlayingVoiceCount(), 0u);
}

TEST_F(AudioMixerTest, ResamplesAndDecibels) {
  // A 4000 Hz clip into the 8000 Hz mixer: every other output frame interpolates.
  auto src = Source("r");
  // Output frame n reads clip position n / 2: frame 1 is halfway between 0.0 and 0.4, so 0.2, and
  // frame 4 lands on the last sample, 0.8.
  src->SetClip(AudioClip::FromSamples("half", 1, 4000, {0.0f, 0.4f, 0.8f}));
  src->Play();
  NullAudioOutput out(mixer);
  out.Pump(5);
  std::vector<float> expected{0.0f, 0.2f, 0.4f, 0.6f, 0.8f};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(out.LastBlock()[2 * i], expected[i], 1e-6f);
  EXPECT_NEAR(src->Time(), 2.5 / 4000.0 * 1.0, 1e-3);
  EXPECT_NEAR(AudioMixer::GainToDecibels(0.5f), -6.0206f, 1e-3f);
  // Zero gain maps to a finite floor, not to the minus infinity a plain logarithm gives.
  EXPECT_NEAR(AudioMixer::GainToDecibels(0.0f), -897.07f, 0.01f);
  EXPECT_FLOAT_EQ(AudioMixer::GainToDecibels(1.0f), 0.0f);
  EXPECT_FLOAT_EQ(AudioMixer::DecibelsToGain(0.0f), 1.0f);
  EXPECT_FALSE(mixer->SetFloat("NoSuchGroup", 0.0f));
  float db = 1;
  EXPECT_TRUE(mixer->GetFloat("Master", db));
  EXPECT_FLOAT_EQ(db, 0.0f);
}

TEST(AudioClipTest, StreamsFromAFileAndRejectsBadParameters) {
  fs::path file = TempFile("stream.wav");
  {
    WavWriter w;
    ASSERT_TRUE(w.Open(file, 1, kRate));
    std::vector<float> samples;
    // A sawtooth of period 100, so frame f should read (f % 100) / 200: frame 150 gives 50 / 200 =
    // 0.25.
    for (int i = 0; i < 1000; ++i) samples.push_back(static_cast<float>(i % 100) / 200.0f);
    ASSERT_TRUE(w.Write(samples.data(), samples.size()));
  }
  auto clip = AudioClip::StreamFromFile(file);
  EXPECT_TRUE(clip->IsStreamed());
  EXPECT_EQ(clip->Name(), file.stem().string());
  EXPECT_EQ(clip->LengthFrames(), 1000);
  EXPECT_EQ(clip->Channels(), 1);
  EXPECT_DOUBLE_EQ(clip->Length(), 1000.0 / kRate);
  float buf[4];
  ASSERT_EQ(clip->Read(150, buf, 4), 4u);
  EXPECT_NEAR(buf[0], 50.0f / 200.0f, 1e-3f);
  // Overlapping and backward reads give the same frames as fresh ones.
  float again[4];
  ASSERT_EQ(clip->Read(153, again, 4), 4u);
  EXPECT_FLOAT_EQ(again[0], buf[3]);
  ASSERT_EQ(clip->Read(151, again, 2), 2u);
  EXPECT_FLOAT_EQ(again[0], buf[1]);
  EXPECT_EQ(clip->Read(998, buf, 4), 2u);
  EXPECT_EQ(clip->Read(1000, buf, 4), 0u);
  {
    // Mixed in small blocks, the streamed clip sounds like the file's samples (at the 16-bit step).
    World world;
    auto mixer = std::make_shared<AudioMixer>(kRate, 1);
    auto src = Object::Create("s")->AddComponent<AudioSource>();
    src->SetMixer(mixer);
    src->SetClip(clip);
    src->Play();
    NullAudioOutput out(mixer);
    // Twenty blocks of 50 cover the 1000 frames exactly, so the source must report its end with
    // the last block, without a further pump.
    for (int block = 0; block < 1000 / 50; ++block) {
      out.Pump(50);
      for (int i = 0; i < 50; ++i) {
        const int f = block * 50 + i;
        ASSERT_NEAR(out.LastBlock()[static_cast<size_t>(i)], static_cast<float>(f % 100) / 200.0f, 1e-4f) << f;
      }
    }
    EXPECT_FALSE(src->IsPlaying());
  }
  fs::remove(file);

  // The temporary stream closes at the end of this statement, so the text is written out before
  // the clip tries to open the file.
  std::ofstream(file) << "not a sound file";
  EXPECT_THROW(AudioClip::StreamFromFile(file), Error);
  fs::remove(file);
  // Bad in turn: no channels, one sample that cannot fill a two-channel frame, and a rate of 10.
  EXPECT_THROW(AudioClip::FromSamples("x", 0, kRate, {}), Error);
  EXPECT_THROW(AudioClip::FromSamples("x", 2, kRate, {0.1f}), Error);
  EXPECT_THROW(AudioClip::FromSamples("x", 1, 10, {0.1f}), Error);
}

TEST(SdlAudioOutputTest, OpensOnTheDummyDriverAndPullsFromTheMixer) {
  // Set before Open, so that SDL picks its dummy driver and the test needs no sound device.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto mixer = std::make_shared<AudioMixer>(48000, 2);
  SdlAudioOutput out(mixer);
  std::string error;
  ASSERT_TRUE(out.Open(&error)) << error;
  EXPECT_TRUE(out.IsOpen());
  EXPECT_EQ(out.DriverName(), "dummy");
  // SDL's thread pulls frames from the mixer through the callback.
  for (int i = 0; i < 200 && out.FramesMixed() == 0; ++i) SDL_Delay(10);
  EXPECT_GT(out.FramesMixed(), 0u);
  out.Close();
  EXPECT_FALSE(out.IsOpen());
}

}  // namespace
