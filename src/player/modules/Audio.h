#pragma once
// The audio module (`Audio`): two looping channels (ambient and music) that fade in, fade out and
// cross-fade, and two one-shot channels (sound effects and voices). Schedules the audio commands
// of each state, collects their clips with the state's resources (keeping the playing loops
// loaded across states), stops a loop at the next frame when the new state does not ask for it
// again at its start, and applies the master volume to the mixer (in decibels).
// A scene component: when it wakes it makes its four sources (child objects) unless they were
// given; it signs in to the story engine when enabled. Fades are routines of this component.
// An optional observer hears every channel change (the headless player's transcript). Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "runtime/core/Routine.h"
#include "player/engine/ModuleComponent.h"
#include "player/engine/ISettingsListener.h"
#include "player/engine/IStoppable.h"

namespace Scenara::Runtime {
class AudioClip;
class AudioMixer;
class AudioSource;
}  // namespace Scenara::Runtime

namespace Scenara::Player {

class Audio;

struct AudioChannelEvent {
  std::string channel;  // "ambient", "bgm", "sfx", "voice", "mixer"
  // play, resume, fadeIn, fadeOut, crossFade, faded, stop, oneShot, stopAll, master
  std::string event;
  std::string clip;
  float fade = -1;    // seconds, when the event has one
  float volume = -1;  // source volume (or dB for "master"), when it changed
};

class LoopingAudioChannel {
 public:
  LoopingAudioChannel(Audio& owner, std::string name, std::shared_ptr<Runtime::AudioSource> source);

  void Play(const std::shared_ptr<Runtime::AudioClip>& clip, float fade);
  void Stop(float fade);
  void OnTimelineStart();
  void UpdatePendingStop();
  // Name of the clip assigned to the source, absent when none.
  std::optional<std::string> ClipName() const;
  bool FadeRunning() const { return routine.IsRunning(); }
  const std::shared_ptr<Runtime::AudioSource>& Source() const { return source; }

  Runtime::RoutineHandle routine;
  bool playing = false;
  bool stopPending = false;
  bool fadingOut = false;
  float level = 1.0f;

 private:
  Runtime::Routine FadeOut(float fade);
  Runtime::Routine FadeIn(float fade);
  Runtime::Routine CrossFade(std::shared_ptr<Runtime::AudioClip> clip, float fade);
  void StopRoutine();
  void SetLevel(float value);
  void StopSource();
  void Report(const char* event, float fade = -1);

  Audio& owner;
  std::string name;
  std::shared_ptr<Runtime::AudioSource> source;
};

class Audio : public ModuleComponent<Audio>, public ISettingsListener, public IStoppable {
 public:
  using Observer = std::function<void(const AudioChannelEvent&)>;
  Audio();
  ~Audio() override;

  // Sources set up by the scene instead of made on wake (all four, before the component wakes).
  void SetSources(std::shared_ptr<Runtime::AudioSource> ambient,
                  std::shared_ptr<Runtime::AudioSource> bgm,
                  std::shared_ptr<Runtime::AudioSource> sfx,
                  std::shared_ptr<Runtime::AudioSource> voice);
  void SetMixer(std::shared_ptr<Runtime::AudioMixer> mixer, std::string masterParameter);
  void SetObserver(Observer observer) { observer_ = std::move(observer); }
  void Notify(const AudioChannelEvent& e) const {
    if (observer_) observer_(e);
  }
  bool AnyFadeRunning() const;

  // IEngineModule
  void CollectResources(const CommandList& commands, IResourceCollector& collector) override;
  bool Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command, INodeBuildContext& resources) override;
  void OnTimelineStart(TimelineAnimator& timeline, const CommandList& commands, INodeBuildContext& resources) override;
  void UpdateModule(TimelineAnimator& timeline, float dt) override;
  // ISettingsListener
  void ApplySettings(const PlayerSettings& settings) override;
  // IStoppable
  void Stop() override;

  // The video player front end lives above this layer: it installs its global volume setter here
  // (NativeVideoPlayer::SetVolume), and ApplySettings passes the main volume to it unchanged.
  // The setter belongs to the current world.
  static void SetVideoVolumeHandler(std::function<void(float)> handler);
  static std::function<void(float)> VideoVolumeHandler();

  // Master level in decibels for a volume: 20 log10(v), v clamped to [1.4e-45, 1].
  static float VolumeToDecibels(float volume);

  std::unique_ptr<LoopingAudioChannel> ambient;
  std::unique_ptr<LoopingAudioChannel> bgm;
  std::shared_ptr<Runtime::AudioSource> sfxSource;
  std::shared_ptr<Runtime::AudioSource> voiceSource;
  std::set<const Command*> playedOnce;

 protected:
  void Awake() override;

 private:
  void MakeChannels();
  void PlayOnce(const Command* command, const std::function<void()>& action);

  std::shared_ptr<Runtime::AudioSource> sources_[4];
  std::shared_ptr<Runtime::AudioMixer> mixer_;
  std::string mixerMaster_ = "Master";
  Observer observer_;
};

}  // namespace Scenara::Player
