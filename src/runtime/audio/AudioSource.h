#pragma once
// A component that plays AudioClips through an AudioMixer (AudioMixer::Default() unless set):
// one main voice (clip, play, pause, stop, loop, volume, time) plus any number of one-shots.
// Play() starts from the current playhead; Stop() and the natural end of a clip put it back to
// 0; Pause() keeps it, so Play() or UnPause() continue. Disabling the component stops it (and a
// disabled source refuses to play, with a warning); destroying it removes its voices. Main thread.
// Process-wide (gNextOwner): voice owner ids, unique across every mixer, so a voice never finds a stranger's source.
#include <cstdint>
#include <memory>

#include "runtime/core/Component.h"

namespace Scenara::Runtime {

class AudioClip;
class AudioMixer;
class AudioMixerGroup;

class AudioSource : public ClonableComponent<AudioSource> {
 public:
  AudioSource();
  AudioSource(const AudioSource& other);  // copies the settings, not the playback
  ~AudioSource() override;

  void SetMixer(std::shared_ptr<AudioMixer> mixer);
  const std::shared_ptr<AudioMixer>& Mixer() const { return mixer_; }
  AudioMixerGroup* OutputGroup() const { return group_; }
  void SetOutputGroup(AudioMixerGroup* group);

  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  // Changing the clip stops the main voice.
  void SetClip(std::shared_ptr<AudioClip> clip);

  void Play();
  void Pause();
  void UnPause();
  void Stop();  // the main voice and every one-shot
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
  // The main voice is playing (not paused, not ended) or a one-shot still sounds.
  bool IsPlaying() const;

  float Volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to [0, 1]
  bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  bool Mute() const { return mute_; }
  void SetMute(bool mute);
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  // Playhead of the main voice in seconds and in clip frames ("samples").
  double Time() const;
  void SetTime(double seconds);
  int64_t TimeSamples() const;
  void SetTimeSamples(int64_t frames);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void PushSettings();
  void RemoveVoices(bool oneShotsOnly);

  std::shared_ptr<AudioMixer> mixer_;
  AudioMixerGroup* group_ = nullptr;
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = false;
  uint64_t ownerId_ = 0;
  double pendingPosition_ = 0.0;  // playhead while the main voice does not exist
};

}  // namespace Scenara::Runtime
