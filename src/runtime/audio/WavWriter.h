#pragma once
// Writes interleaved float frames as a 16-bit PCM WAV file (clipped to [-1, 1], rounded).
// The header sizes are patched on Close (also by the destructor). One thread at a time.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace Scenara::Runtime {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // False (and an error in the log) when the file cannot be made.
  bool Open(const std::filesystem::path& file, int channels, int frequency);
  bool Write(const float* interleaved, size_t frameCount);
  bool Close();
  bool IsOpen() const { return file_ != nullptr; }
  uint64_t FramesWritten() const { return frames_; }

  static int16_t ToPcm16(float sample);

 private:
  std::FILE* file_ = nullptr;
  int channels_ = 2;
  int frequency_ = 48000;
  uint64_t frames_ = 0;
};

}  // namespace Scenara::Runtime
