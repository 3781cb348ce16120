#pragma once
// Audio decoding through libsndfile: Ogg Vorbis, WAV, AIFF and MP3, from bytes in memory or from
// an open file stream that is read while the sound plays. Plain PCM out (interleaved floats in
// -1..1); no engine objects. A decoder instance belongs to one thread at a time.
#include <cstdint>
#include <istream>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Scenara::Player {

enum class AudioFormat { OggVorbis, Wav, Aiff, Mp3 };

const char* AudioFormatName(AudioFormat format);

struct DecodedAudio {
  int channels = 0;
  int frequency = 0;
  int64_t frames = 0;
  std::vector<float> samples;  // frames x channels, interleaved
};

struct AudioDecodeLimits {
  int maxChannels = 8;
  int maxFrequency = 384000;
  // Most samples (frames x channels) a memory decode may produce: 20 minutes of 48 kHz stereo.
  int64_t maxSamples = int64_t{48000} * 2 * 60 * 20;
};

// A sound read a block at a time from bytes or a stream. Throws Runtime::Error when the data is not
// a sound of the told format (the file format of the data must be the one the caller told).
class SndfileAudioDecoder {
 public:
  // Over a copy of the bytes.
  static std::unique_ptr<SndfileAudioDecoder> OpenMemory(std::span<const uint8_t> bytes, AudioFormat format,
                                                         const AudioDecodeLimits& limits = {});
  // Over a stream that stays owned by the caller and must outlive the decoder.
  static std::unique_ptr<SndfileAudioDecoder> OpenStream(std::istream& stream, AudioFormat format,
                                                         const AudioDecodeLimits& limits = {});
  // Decodes everything at once.
  static DecodedAudio DecodeAll(std::span<const uint8_t> bytes, AudioFormat format,
                                const AudioDecodeLimits& limits = {});

  ~SndfileAudioDecoder();
  SndfileAudioDecoder(const SndfileAudioDecoder&) = delete;
  SndfileAudioDecoder& operator=(const SndfileAudioDecoder&) = delete;

  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  // As the file header states it (MP3 lengths are the library's count of the stream).
  int64_t Frames() const { return frames_; }
  // Reads up to frameCount frames into out (frameCount x channels floats); returns frames read,
  // 0 at the end.
  int64_t Read(float* out, int64_t frameCount);
  // Moves to a frame; false when the source cannot seek there.
  bool Seek(int64_t frame);

  struct Source;

 private:
  SndfileAudioDecoder() = default;
  static std::unique_ptr<SndfileAudioDecoder> Open(std::unique_ptr<Source> source, AudioFormat format,
                                                   const AudioDecodeLimits& limits);

  std::unique_ptr<Source> source_;
  void* file_ = nullptr;  // SNDFILE*
  int channels_ = 0;
  int frequency_ = 0;
  int64_t frames_ = 0;
};

}  // namespace Scenara::Player
