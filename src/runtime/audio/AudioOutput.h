#pragma once
// Where the mixer's frames go.
//   SdlAudioOutput  the sound device through SDL2; SDL's callback thread calls AudioMixer::Mix.
//                   Honours SDL_AUDIODRIVER (tests use "dummy").
//   NullAudioOutput nothing plays: Pump() mixes on the caller's thread (once per frame from an
//                   update hook, or by hand in tests) and optionally appends to a WAV file.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/audio/WavWriter.h"

namespace Scenara::Runtime {

class AudioMixer;

class IAudioOutput {
 public:
  virtual ~IAudioOutput() = default;
  virtual bool IsOpen() const = 0;
  virtual void Close() = 0;
};

class SdlAudioOutput : public IAudioOutput {
 public:
  explicit SdlAudioOutput(std::shared_ptr<AudioMixer> mixer);
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  // Opens the default device (or the named one) at the mixer's rate and channel count and starts
  // it; false with the reason in error (and a warning in the log) when there is no device.
  bool Open(std::string* error = nullptr, const char* deviceName = nullptr);
  bool IsOpen() const override { return device_ != 0; }
  void Close() override;
  // SDL's current audio driver ("pulseaudio", "alsa", "dummy", ...), empty when closed.
  std::string DriverName() const;
  // Frames the callback has produced so far (any thread).
  uint64_t FramesMixed() const;

 private:
  static void Callback(void* self, unsigned char* stream, int length);
  std::shared_ptr<AudioMixer> mixer_;
  uint32_t device_ = 0;
  bool subsystemStarted_ = false;
  std::shared_ptr<std::atomic<uint64_t>> framesMixed_;
};

class NullAudioOutput : public IAudioOutput {
 public:
  // wavFile: where to append everything pumped (nothing written when absent).
  explicit NullAudioOutput(std::shared_ptr<AudioMixer> mixer, std::optional<std::filesystem::path> wavFile = std::nullopt);
  ~NullAudioOutput() override;

  bool IsOpen() const override { return open_; }
  void Close() override;
  // Mixes frameCount frames; they are in LastBlock() afterwards.
  void Pump(size_t frameCount);
  // Mixes the frames that seconds of time cover (carrying the fraction to the next call).
  void PumpSeconds(double seconds);
  const std::vector<float>& LastBlock() const { return block_; }
  uint64_t FramesPumped() const { return frames_; }

 private:
  std::shared_ptr<AudioMixer> mixer_;
  WavWriter wav_;
  std::vector<float> block_;
  double carry_ = 0.0;
  uint64_t frames_ = 0;
  bool open_ = true;
};

}  // namespace Scenara::Runtime
