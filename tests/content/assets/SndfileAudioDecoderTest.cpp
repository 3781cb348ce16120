// The four audio fixtures decode to their frame counts and rates; wrong formats, damaged and
// truncated data give an error or a shorter sound, never a crash.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/assets/SndfileAudioDecoder.h"
#include "content/decoders/FixtureBytes.h"
#include "runtime/core/Error.h"
#include "support/FixtureFiles.h"

namespace Scenara::Player {
namespace {

using Testing::ReadFixture;

TEST(SndfileAudioDecoder, FixturesDecodeToTheirFrameCountAndRate) {
  struct Case {
    const char* file;
    AudioFormat format;
    int channels, frequency;
    int64_t frames;
  };
  // Durations follow from frames over rate: 4410 / 22050 is 0.2 seconds and 11025 / 44100 is 0.25.
  // The stereo row is the one that tells frames from samples.
  const Case cases[] = {
      {"tone.wav", AudioFormat::Wav, 1, 22050, 4410},
      {"tone.aiff", AudioFormat::Aiff, 1, 22050, 4410},
      {"tone.ogg", AudioFormat::OggVorbis, 1, 22050, 4410},
      {"tone.mp3", AudioFormat::Mp3, 1, 22050, 4410},
      {"tone_stereo.ogg", AudioFormat::OggVorbis, 2, 44100, 11025},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<uint8_t> bytes = ReadFixture(std::string("audio/") + c.file);
    ASSERT_FALSE(bytes.empty());
    const DecodedAudio audio = SndfileAudioDecoder::DecodeAll(bytes, c.format);
    EXPECT_EQ(audio.channels, c.channels);
    EXPECT_EQ(audio.frequency, c.frequency);
    EXPECT_EQ(audio.frames, c.frames);
    // Samples are counted over all channels, so the stereo file gives 11025 * 2 = 22050. A wrong
    // size stops the test here, before the peak is taken.
    ASSERT_EQ(audio.samples.size(), size_t(c.frames * c.channels));
    // A 440 Hz tone at a quarter of full scale: never silent, never clipped.
    float peak = 0;
    for (float s : audio.samples) peak = std::max(peak, std::abs(s));
    // The limits lie on both sides of the expected 0.25, wide enough for the deviations of lossy
    // formats.
    EXPECT_GT(peak, 0.15f);
    EXPECT_LT(peak, 0.5f);
  }
}

TEST(SndfileAudioDecoder, DataOfAnotherFormatThanToldIsRefused) {
  // The format passed in is binding: the decoder does not look for a better match, so a caller has
  // to determine it first.
  EXPECT_THROW(SndfileAudioDecoder::DecodeAll(ReadFixture("audio/tone.ogg"), AudioFormat::Wav), Runtime::Error);
  EXPECT_THROW(SndfileAudioDecoder::DecodeAll(ReadFixture("audio/tone.wav"), AudioFormat::Mp3), Runtime::Error);
  EXPECT_THROW(SndfileAudioDecoder::DecodeAll(std::vector<uint8_t>(64, 0x42), AudioFormat::Mp3), Runtime::Error);
  EXPECT_THROW(SndfileAudioDecoder::DecodeAll(std::vector<uint8_t>{}, AudioFormat::Wav), Runtime::Error);
}

TEST(SndfileAudioDecoder, TruncatedFilesNeverCrash) {
  for (const char* file : {"tone.wav", "tone.aiff", "tone.ogg", "tone.mp3"}) {
    const std::vector<uint8_t> bytes = ReadFixture(std::string("audio/") + file);
    const AudioFormat format = std::string(file).ends_with(".wav")    ? AudioFormat::Wav
                               : std::string(file).ends_with(".aiff") ? AudioFormat::Aiff
                               : std::string(file).ends_with(".ogg")  ? AudioFormat::OggVorbis
                                                                      : AudioFormat::Mp3;
    // Cuts start at 0 bytes and grow by 97, so they fall inside headers as well as sound data; the
    // complete file is never among them.
    for (size_t length = 0; length < bytes.size(); length += 97) {
      const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + ptrdiff_t(length));
      // Both outcomes are accepted, a shorter sound or a Runtime::Error. An exception of another
      // type is not caught here and fails the test.
      try {
        const DecodedAudio audio = SndfileAudioDecoder::DecodeAll(prefix, format);
        EXPECT_LT(audio.frames, 4410 + 1) << file << " cut to " << length;
      } catch (const Runtime::Error&) {
      }
    }
  }
}

TEST(SndfileAudioDecoder, StreamReadsBlocksAndSeeks) {
  // Declared before the decoder that reads from it, so the file is closed only after the decoder
  // is gone.
  std::ifstream file(Scenara::Testing::FixturePath("audio/tone.ogg"), std::ios::binary);
  ASSERT_TRUE(file);
  auto decoder = SndfileAudioDecoder::OpenStream(file, AudioFormat::OggVorbis);
  EXPECT_EQ(decoder->Frames(), 4410);
  std::vector<float> block(1000);
  // Read returns the frames delivered and 0 at the end: four blocks of 1000, one of 410, then the
  // 0 that stops the loop.
  int64_t total = 0;
  while (int64_t got = decoder->Read(block.data(), 1000)) total += got;
  EXPECT_EQ(total, 4410);
  // Seeking back works after the end was reached; from frame 4000 only 4410 - 4000 = 410 frames
  // remain.
  EXPECT_TRUE(decoder->Seek(4000));
  EXPECT_EQ(decoder->Read(block.data(), 1000), 410);
}

TEST(SndfileAudioDecoder, LimitsBoundTheDecodedLength) {
  AudioDecodeLimits small;
  // The mono file holds 4410 samples, more than the 1000 allowed. Exceeding the limit is an error,
  // not a cut to the allowed length.
  small.maxSamples = 1000;
  EXPECT_THROW(SndfileAudioDecoder::DecodeAll(ReadFixture("audio/tone.wav"), AudioFormat::Wav, small), Runtime::Error);
}

}  // namespace
}  // namespace Scenara::Player
