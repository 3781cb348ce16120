#pragma once
// The software mixer: every playing voice of every AudioSource is resampled to the output rate,
// scaled by its volume and its group's level, and summed into interleaved float frames.
// Groups form a tree under "Master"; a group's level is in decibels (0 dB = unity,
// gain = 10^(dB/20)). SetFloat(name, dB) sets the level of the group of that name; callers name
// their volume controls after groups ("MasterVolume", "MusicVolume", ...), so a settings slider
// reaches its group by that one name.
// Mix() runs on the output's thread (SDL's callback); every other call is from the main thread;
// shared state is guarded by one mutex. Shared by sources and outputs (std::shared_ptr).
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Scenara::Runtime {

class AudioClip;

class AudioMixerGroup {
 public:
  const std::string& Name() const { return name_; }
  AudioMixerGroup* Parent() const { return parent_; }

 private:
  friend class AudioMixer;
  std::string name_;
  AudioMixerGroup* parent_ = nullptr;
  float levelDb_ = 0.0f;
};

// One playing sound inside the mixer (the playback state of an AudioSource, or a one-shot).
// Owned by the mixer; touched only under the mixer's lock.
struct AudioVoice {
  std::shared_ptr<AudioClip> clip;
  AudioMixerGroup* group = nullptr;
  double position = 0.0;  // in clip frames
  float volume = 1.0f;
  float volumeScale = 1.0f;  // a one-shot's own scale on top of volume
  float pitch = 1.0f;
  bool loop = false;
  bool playing = false;
  bool paused = false;
  bool mute = false;
  bool oneShot = false;  // removed once it ends
  uint64_t owner = 0;    // the source that made it
};

class AudioMixer {
 public:
  explicit AudioMixer(int outputFrequency = 48000, int outputChannels = 2);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // The mixer of World::Current() that sources and outputs use unless given another (made on
  // first use, one per world); with no world, a new mixer that nothing else shares.
  static std::shared_ptr<AudioMixer> Default();

  int OutputFrequency() const { return frequency_; }
  int OutputChannels() const { return channels_; }

  AudioMixerGroup* Master() { return groups_.front().get(); }
  // Finds or makes a group (under parent, Master when null).
  AudioMixerGroup* Group(const std::string& name, AudioMixerGroup* parent = nullptr);
  AudioMixerGroup* FindGroup(const std::string& name) const;
  // Level of a group in dB; false when no group has that name.
  bool SetFloat(const std::string& groupName, float decibels);
  bool GetFloat(const std::string& groupName, float& decibels) const;
  void SetLevel(AudioMixerGroup* group, float decibels);
  float Level(const AudioMixerGroup* group) const;
  static float DecibelsToGain(float decibels);
  static float GainToDecibels(float gain);  // 20·log10(max(gain, 1.4e-45))

  // Fills out with frameCount interleaved frames (overwriting it). Output thread.
  void Mix(float* out, size_t frameCount);

  // Voice control for AudioSource (main thread).
  std::mutex& Mutex() const { return mutex_; }
  // Under Mutex(): the voices, for the source to read and change its own.
  std::vector<AudioVoice>& VoicesLocked() { return voices_; }
  size_t PlayingVoiceCount() const;

 private:
  int frequency_;
  int channels_;
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::vector<AudioVoice> voices_;
  std::vector<float> scratch_;
};

}  // namespace Scenara::Runtime
