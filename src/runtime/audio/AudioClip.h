#pragma once
// Decoded sound: a name, channel count, frequency and length, holding its PCM as interleaved
// float samples in [-1, 1], either in memory or streamed from a file through libsndfile.
// Clips are immutable once made and shared (std::shared_ptr) between sources and the mixer;
// Read() may be called from the audio thread (a streamed clip serialises its reads).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Scenara::Runtime {

// A seekable source of interleaved float frames (a file being streamed). Reads happen under the
// clip's lock, so implementations need no locking of their own.
class IAudioStream {
 public:
  virtual ~IAudioStream() = default;
  // Reads up to frameCount frames starting at frame into out (frameCount * channels floats);
  // returns the frames read (fewer at the end).
  virtual size_t Read(int64_t frame, float* out, size_t frameCount) = 0;
};

class AudioClip {
 public:
  // Limits on what a clip may declare, checked before anything is allocated.
  static constexpr int kMaxChannels = 8;
  static constexpr int kMinFrequency = 1000;
  static constexpr int kMaxFrequency = 384000;

  // interleaved.size() must be a multiple of channels. Throws Error on bad parameters.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                std::vector<float> interleaved);
  // Same from 16-bit signed PCM.
  static std::shared_ptr<AudioClip> FromPcm16(std::string name, int channels, int frequency,
                                              const int16_t* samples, size_t sampleCount);
  // A clip whose frames are read on demand from the stream.
  static std::shared_ptr<AudioClip> FromStream(std::string name, int channels, int frequency, int64_t lengthFrames,
                                               std::unique_ptr<IAudioStream> stream);
  // Opens a sound file (WAV, Ogg Vorbis, AIFF, MP3, FLAC, as libsndfile reads them) and streams
  // it. Throws Error when it cannot be opened or declares impossible parameters.
  static std::shared_ptr<AudioClip> StreamFromFile(const std::filesystem::path& file, std::string name = "");

  const std::string& Name() const { return name_; }
  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  int64_t LengthFrames() const { return lengthFrames_; }  // "samples" per channel
  double Length() const { return static_cast<double>(lengthFrames_) / frequency_; }  // seconds
  bool IsStreamed() const { return stream_ != nullptr; }
  // In-memory samples (empty for a streamed clip).
  const std::vector<float>& Samples() const { return samples_; }

  // Interleaved frames [frame, frame + frameCount) into out; returns the frames read.
  size_t Read(int64_t frame, float* out, size_t frameCount) const;

 private:
  AudioClip() = default;
  std::string name_;
  int channels_ = 1;
  int frequency_ = 44100;
  int64_t lengthFrames_ = 0;
  std::vector<float> samples_;
  std::unique_ptr<IAudioStream> stream_;
  mutable std::mutex streamMutex_;
};

}  // namespace Scenara::Runtime
