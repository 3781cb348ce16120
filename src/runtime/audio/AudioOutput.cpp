/*
 * Drives the mixer in one of two ways: an SDL device pulls blocks from its callback thread, or the
 * caller pumps blocks by hand and may record them to a WAV file. Both take their rate and channel
 * count from the mixer, so its frames are passed on without conversion here. The SDL side starts
 * the audio subsystem, opens the device and unpauses it, and closing undoes those steps in
 * reverse.
 */
#include "runtime/audio/AudioOutput.h"

#include <SDL.h>

#include <cmath>

#include "runtime/audio/AudioMixer.h"
#include "runtime/core/Log.h"

namespace Scenara::Runtime {

// --- SDL ---

SdlAudioOutput::SdlAudioOutput(std::shared_ptr<AudioMixer> mixer)
    : mixer_(mixer ? std::move(mixer) : AudioMixer::Default()), framesMixed_(std::make_shared<std::atomic<uint64_t>>(0)) {}

SdlAudioOutput::~SdlAudioOutput() { Close(); }

void SdlAudioOutput::Callback(void* self, unsigned char* stream, int length) {
  auto* out = static_cast<SdlAudioOutput*>(self);
  const size_t channels = static_cast<size_t>(out->mixer_->OutputChannels());
  // SDL gives the length in bytes: 8192 bytes of stereo float are 8192 / (4 * 2) = 1024 frames.
  const size_t frames = static_cast<size_t>(length) / (sizeof(float) * channels);
  out->mixer_->Mix(reinterpret_cast<float*>(stream), frames);
  out->framesMixed_->fetch_add(frames);
}

bool SdlAudioOutput::Open(std::string* error, const char* deviceName) {
  // Opening twice is harmless, but deviceName is ignored while a device is already open.
  if (device_) return true;
  if (!subsystemStarted_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      std::string why = std::string("audio could not start: ") + SDL_GetError();
      Log::Warning(why);
      if (error) *error = why;
      return false;
    }
    // Remembered separately from device_, so a retry after a failed device open does not start the
    // subsystem again, and Close() still matches the one start with one quit.
    subsystemStarted_ = true;
  }
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = mixer_->OutputFrequency();
  want.format = AUDIO_F32SYS;
  want.channels = static_cast<Uint8>(mixer_->OutputChannels());
  want.samples = 1024;
  want.callback = &SdlAudioOutput::Callback;
  want.userdata = this;
  SDL_AudioSpec have;
  // No allowed changes: SDL converts to whatever the device wants.
  device_ = SDL_OpenAudioDevice(deviceName, 0, &want, &have, 0);
  if (device_ == 0) {
    std::string why = std::string("the sound device could not be opened: ") + SDL_GetError();
    Log::Warning(why);
    if (error) *error = why;
    return false;
  }
  // SDL opens devices paused; the callback does not run until this call.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioOutput::Close() {
  if (device_) {
    // The device goes before the subsystem, and once this returns no callback can still use this
    // object or its mixer.
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
  }
  if (subsystemStarted_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemStarted_ = false;
  }
}

std::string SdlAudioOutput::DriverName() const {
  if (!device_) return {};
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "";
}

uint64_t SdlAudioOutput::FramesMixed() const { return framesMixed_->load(); }

// --- null ---

NullAudioOutput::NullAudioOutput(std::shared_ptr<AudioMixer> mixer, std::optional<std::filesystem::path> wavFile)
    : mixer_(mixer ? std::move(mixer) : AudioMixer::Default()) {
  if (wavFile) wav_.Open(*wavFile, mixer_->OutputChannels(), mixer_->OutputFrequency());
}

NullAudioOutput::~NullAudioOutput() { Close(); }

void NullAudioOutput::Close() {
  wav_.Close();
  open_ = false;
}

void NullAudioOutput::Pump(size_t frameCount) {
  // Sizing the block before the early return means that pumping zero frames leaves LastBlock()
  // empty rather than holding old sound.
  block_.assign(frameCount * static_cast<size_t>(mixer_->OutputChannels()), 0.0f);
  if (frameCount == 0) return;
  mixer_->Mix(block_.data(), frameCount);
  frames_ += frameCount;
  if (wav_.IsOpen()) wav_.Write(block_.data(), frameCount);
}

void NullAudioOutput::PumpSeconds(double seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative times.
  if (!(seconds > 0)) return;
  // At 44100 Hz two calls of 0.125 s need 5512.5 frames each: the first pumps 5512 and carries
  // 0.5, the second pumps 5513. Without the carry the output would slowly fall behind the time
  // asked for.
  double frames = seconds * mixer_->OutputFrequency() + carry_;
  double whole = std::floor(frames);
  carry_ = frames - whole;
  Pump(static_cast<size_t>(whole));
}

}  // namespace Scenara::Runtime
