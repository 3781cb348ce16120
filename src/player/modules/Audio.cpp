/*
 * Turns audio commands into timeline events that drive two looping channels and two one-shot
 * sources. Apply looks the clips up while a state is prepared; when an event fires, it locks a
 * weak pointer to the module and calls Play or Stop on a channel, or goes through PlayOnce for
 * effects and voices. Play and Stop of a channel cancel its running fade first, so the latest
 * request wins. A loop still playing when a timeline starts is merely marked, and
 * UpdatePendingStop ends it unless a Play or Stop has cleared the mark.
 */
#include "player/modules/Audio.h"

#include <algorithm>
#include <cmath>

#include "content/INodeBuildContext.h"
#include "content/IResourceCollector.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/core/WorldService.h"
#include "player/data/Commands.h"
#include "player/engine/Engine.h"
#include "player/engine/TimelineAnimator.h"
#include "player/modules/detail/ClipResources.h"


namespace Scenara::Player {

using namespace Commands::Audio;
using ModuleAudio::AudioClipResource;
using ModuleAudio::StreamedAudioClipResource;

namespace {
// Fades shorter than 0.05 s are applied at once. This also keeps a zero fade away from the
// divisions in FadeIn and FadeOut.
constexpr float kInstantFade = 0.05f;
}

LoopingAudioChannel::LoopingAudioChannel(Audio& owner, std::string name, std::shared_ptr<Runtime::AudioSource> source)
    : owner(owner), name(std::move(name)), source(std::move(source)) {
  if (this->source) this->source->SetLoop(true);
}

std::optional<std::string> LoopingAudioChannel::ClipName() const {
  if (!source || !source->Clip()) return std::nullopt;
  return source->Clip()->Name();
}

// The name comes from the clip on the source, so code that drops the clip has to report first.
void LoopingAudioChannel::Report(const char* event, float fade) {
  // A channel without a clip makes no sound: its fades and stops are not worth telling.
  if (!ClipName()) return;
  AudioChannelEvent e;
  e.channel = name;
  e.event = event;
  e.clip = ClipName().value_or(std::string());
  e.fade = fade;
  e.volume = source ? source->Volume() : -1;
  owner.Notify(e);
}

// A fade moves level in a straight line while the source gets its cube: level 0.5 gives volume
// 0.125. The clamp covers the step in which a fade overshoots 0 or 1, before the fade sets the
// exact end value.
void LoopingAudioChannel::SetLevel(float value) {
  level = value;
  if (source) source->SetVolume(std::clamp(level * level * level, 0.0f, 1.0f));
}

void LoopingAudioChannel::StopRoutine() {
  if (routine.IsRunning()) routine.Stop();
  routine = {};
}

void LoopingAudioChannel::StopSource() {
  if (source) source->Stop();
  playing = false;
}

// The clip's name decides the path: the same name keeps the loop going, another name replaces it
// at once, by cross-fade, or by a fade-in when nothing is playing. A null clip acts as a stop over
// half the fade time.
void LoopingAudioChannel::Play(const std::shared_ptr<Runtime::AudioClip>& clip, float fade) {
  stopPending = false;
  fadingOut = false;
  StopRoutine();
  if (!clip || !source) {
    Stop(fade * 0.5f);
    return;
  }
  const auto& current = source->Clip();
  if (current && current->Name() == clip->Name()) {
    if (current != clip) {
      // Another clip object under the same name takes over at the old sample position, so the loop
      // goes on instead of starting over.
      const int64_t position = source->TimeSamples();
      source->Stop();
      playing = false;
      source->SetClip(clip);
      source->SetTimeSamples(position);
    }
    if (!playing) {
      source->Play();
      playing = true;
      Report("resume");
    }
    // The level is below 1 when an earlier fade was cut short. The fade-in starts from there: at
    // level 0.5, a fade of 2 s takes about 1 s.
    if (level < 1.0f) {
      if (fade < kInstantFade) {
        SetLevel(1.0f);
        Report("faded");
      } else {
        Report("fadeIn", fade);
        routine = owner.StartRoutine(FadeIn(fade));
      }
    }
    return;
  }
  if (fade < kInstantFade) {
    source->Stop();
    source->SetClip(clip);
    source->Play();
    SetLevel(1.0f);
    playing = true;
    Report("play");
  } else if (playing) {
    Report("crossFade", fade);
    routine = owner.StartRoutine(CrossFade(clip, fade));
  } else {
    // With nothing to fade out, just the second half of a cross-fade is run: a fade of 2 s gives a
    // fade-in of 1 s.
    source->SetClip(clip);
    SetLevel(0.0f);
    source->Play();
    playing = true;
    Report("fadeIn", fade * 0.5f);
    routine = owner.StartRoutine(FadeIn(fade * 0.5f));
  }
}

void LoopingAudioChannel::Stop(float fade) {
  stopPending = false;
  fadingOut = false;
  StopRoutine();
  if (!source) return;
  if (fade < kInstantFade) {
    source->Stop();
    Report("stop");
    source->SetClip(nullptr);
    playing = false;
    return;
  }
  // Set for a stop but not for the first half of a cross-fade, which lets OnTimelineStart leave
  // the one running and cut the other.
  fadingOut = true;
  Report("fadeOut", fade);
  routine = owner.StartRoutine(FadeOut(fade));
}

// The fade time is that of the whole way from 1 to 0, so a fade starting at level 0.5 takes half
// of it. The inner break skips the wait for another frame once silence is reached.
Runtime::Routine LoopingAudioChannel::FadeOut(float fade) {
  while (level > 0.0f) {
    SetLevel(level - Runtime::Time::DeltaTime() / fade);
    if (level <= 0.0f) break;
    co_await Runtime::NextFrame{};
  }
  SetLevel(0.0f);
  if (source) {
    source->Stop();
    // Has to precede SetClip(nullptr), since Report says nothing for a channel without a clip.
    Report("faded");
    source->SetClip(nullptr);
  }
  playing = false;
  fadingOut = false;
}

Runtime::Routine LoopingAudioChannel::FadeIn(float fade) {
  while (level < 1.0f) {
    SetLevel(level + Runtime::Time::DeltaTime() / fade);
    if (level >= 1.0f) break;
    co_await Runtime::NextFrame{};
  }
  SetLevel(1.0f);
  Report("faded");
}

// The clip is taken by value because the routine outlives the call that started it. FadeOut leaves
// the source stopped and without a clip; the new one then starts at level 0 and rises.
Runtime::Routine LoopingAudioChannel::CrossFade(std::shared_ptr<Runtime::AudioClip> clip, float fade) {
  co_await FadeOut(fade * 0.5f);
  if (source) {
    source->SetClip(clip);
    source->Play();
  }
  SetLevel(0.0f);
  playing = true;
  Report("play");
  co_await FadeIn(fade * 0.5f);
}

void LoopingAudioChannel::OnTimelineStart() {
  if (routine.IsRunning()) {
    // A fade-in or cross-fade stops where it is; a fade-out started by a stop runs on.
    if (!fadingOut) StopRoutine();
  } else if (playing) {
    // A Play or Stop that reaches the channel before UpdatePendingStop clears the mark, so a loop
    // requested again is not interrupted.
    stopPending = true;
  }
}

// Unlike Stop, this leaves the clip on the source. CollectResources therefore still keeps it
// loaded, and a later Play of the same name resumes it.
void LoopingAudioChannel::UpdatePendingStop() {
  if (!stopPending) return;
  if (source) source->Stop();
  playing = false;
  stopPending = false;
  Report("stop");
}

Audio::Audio() = default;
Audio::~Audio() = default;

void Audio::SetSources(std::shared_ptr<Runtime::AudioSource> ambientSource, std::shared_ptr<Runtime::AudioSource> bgmSource,
                       std::shared_ptr<Runtime::AudioSource> sfx, std::shared_ptr<Runtime::AudioSource> voice) {
  sources_[0] = std::move(ambientSource);
  sources_[1] = std::move(bgmSource);
  sources_[2] = std::move(sfx);
  sources_[3] = std::move(voice);
  MakeChannels();
}

void Audio::SetMixer(std::shared_ptr<Runtime::AudioMixer> mixer, std::string masterParameter) {
  mixer_ = std::move(mixer);
  mixerMaster_ = std::move(masterParameter);
}

void Audio::MakeChannels() {
  ambient = std::make_unique<LoopingAudioChannel>(*this, "ambient", sources_[0]);
  bgm = std::make_unique<LoopingAudioChannel>(*this, "bgm", sources_[1]);
  sfxSource = sources_[2];
  voiceSource = sources_[3];
}

void Audio::Awake() {
  if (!sources_[0] || !sources_[1] || !sources_[2] || !sources_[3]) {
    static const char* const kNames[4] = {"AmbientSource", "BgmSource", "SfxSource", "VoiceSource"};
    auto* object = GetObject();
    for (int i = 0; i < 4; ++i) {
      if (sources_[i]) continue;
      auto child = Runtime::Object::Create(kNames[i], object);
      sources_[i] = child->AddComponent<Runtime::AudioSource>();
      // Sources made here get the mixer, while given ones are left alone. SetMixer has to come
      // before the component wakes to have this effect.
      if (mixer_ && sources_[i]) sources_[i]->SetMixer(mixer_);
    }
  }
  MakeChannels();
}

bool Audio::AnyFadeRunning() const {
  return (ambient && ambient->FadeRunning()) || (bgm && bgm->FadeRunning());
}

void Audio::CollectResources(const CommandList& commands, IResourceCollector& collector) {
  playedOnce.clear();
  for (const auto& c : commands) {
    auto play = std::dynamic_pointer_cast<PlayCommand>(c);
    if (!play || !play->name) continue;
    if (std::dynamic_pointer_cast<PlayBGM>(c) || std::dynamic_pointer_cast<PlayAmbient>(c)) {
      collector.Add<StreamedAudioClipResource>(*play->name);
    } else {
      collector.Add<AudioClipResource>(*play->name);
    }
  }
  // Loops that go on playing stay loaded in the next state.
  for (const auto* channel : {ambient.get(), bgm.get()}) {
    if (!channel) continue;
    if (auto name = channel->ClipName()) collector.Add<StreamedAudioClipResource>(*name);
  }
}

// An event can fire again after a jump within the state; the set keeps its sound from being
// repeated. The command is entered before the action runs, so a clip skipped for being late counts
// as played too. CollectResources and Stop empty the set.
void Audio::PlayOnce(const Command* command, const std::function<void()>& action) {
  if (!playedOnce.insert(command).second) return;
  action();
}

bool Audio::Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command, INodeBuildContext& resources) {
  if (!command) return false;
  std::weak_ptr<Audio> weak = std::static_pointer_cast<Audio>(shared_from_this());
  // Clips are looked up now, while the state's resources are at hand; the events keep them.
  auto lookup = [&resources](const std::optional<std::string>& name) -> std::shared_ptr<Runtime::AudioClip> {
    if (!name) return nullptr;
    return resources.Get<Runtime::AudioClip>(*name);
  };
  const auto& id = command->id;
  const float t = command->startTime;
  if (auto c = std::dynamic_pointer_cast<PlayAmbient>(command)) {
    auto clip = lookup(c->name);
    timeline.AddEvent(id, t, [weak, clip, c](float) {
      if (auto self = weak.lock(); self && self->ambient) self->ambient->Play(clip, c->fadeTime);
    });
    return true;
  }
  if (auto c = std::dynamic_pointer_cast<PlayBGM>(command)) {
    auto clip = lookup(c->name);
    timeline.AddEvent(id, t, [weak, clip, c](float) {
      if (auto self = weak.lock(); self && self->bgm) self->bgm->Play(clip, c->fadeTime);
    });
    return true;
  }
  if (auto c = std::dynamic_pointer_cast<StopAmbient>(command)) {
    timeline.AddEvent(id, t, [weak, c](float) {
      if (auto self = weak.lock(); self && self->ambient) self->ambient->Stop(c->fadeTime);
    });
    return true;
  }
  if (auto c = std::dynamic_pointer_cast<StopBGM>(command)) {
    timeline.AddEvent(id, t, [weak, c](float) {
      if (auto self = weak.lock(); self && self->bgm) self->bgm->Stop(c->fadeTime);
    });
    return true;
  }
  const bool sfx = std::dynamic_pointer_cast<PlaySFX>(command) != nullptr;
  if (sfx || std::dynamic_pointer_cast<PlayVoice>(command)) {
    auto play = std::static_pointer_cast<PlayCommand>(command);
    auto clip = lookup(play->name);
    // The address serves as a key in playedOnce and is not dereferenced.
    const Command* key = command.get();
    timeline.AddEvent(id, t, [weak, clip, key, sfx](float late) {
      auto self = weak.lock();
      if (!self) return;
      self->PlayOnce(key, [&] {
        auto& source = sfx ? self->sfxSource : self->voiceSource;
        // A clip that would already be over is dropped: one of 2 s is not started when its event
        // comes 3 s late.
        if (!clip || !source || late >= static_cast<float>(clip->Length())) return;
        source->PlayOneShot(clip);
        self->Notify({sfx ? "sfx" : "voice", "oneShot", clip->Name(), -1, -1});
      });
    });
    return true;
  }
  const bool stopSfx = std::dynamic_pointer_cast<StopAllSFX>(command) != nullptr;
  if (stopSfx || std::dynamic_pointer_cast<StopAllVoices>(command)) {
    const Command* key = command.get();
    timeline.AddEvent(id, t, [weak, key, stopSfx](float) {
      auto self = weak.lock();
      if (!self) return;
      self->PlayOnce(key, [&] {
        auto& source = stopSfx ? self->sfxSource : self->voiceSource;
        if (source) source->Stop();
        self->Notify({stopSfx ? "sfx" : "voice", "stopAll", "", -1, -1});
      });
    });
    return true;
  }
  return false;
}

void Audio::OnTimelineStart(TimelineAnimator&, const CommandList&, INodeBuildContext&) {
  if (ambient) ambient->OnTimelineStart();
  if (bgm) bgm->OnTimelineStart();
}

void Audio::UpdateModule(TimelineAnimator&, float) {
  if (ambient) ambient->UpdatePendingStop();
  if (bgm) bgm->UpdatePendingStop();
}

namespace {
constexpr Runtime::WorldValue<std::function<void(float)>, "Audio video volume handler"> videoVolumeHandler{};
}  // namespace

std::function<void(float)> Audio::VideoVolumeHandler() { return videoVolumeHandler; }

void Audio::SetVideoVolumeHandler(std::function<void(float)> handler) { videoVolumeHandler = std::move(handler); }

// Volume 1 gives 0 dB and 0.5 about -6.02 dB. Zero is raised to the lower bound and gives about
// -897 dB instead of minus infinity.
float Audio::VolumeToDecibels(float volume) {
  const float v = std::clamp(volume, 1.4e-45f, 1.0f);
  return 20.0f * std::log10(v);
}

void Audio::ApplySettings(const PlayerSettings& settings) {
  const float db = VolumeToDecibels(settings.mainVolume);
  auto mixer = mixer_ ? mixer_ : Runtime::AudioMixer::Default();
  if (mixer) mixer->SetFloat(mixerMaster_, db);
  // The rounding to two decimals affects the report alone; the mixer has received the full value.
  Notify({"mixer", "master", "", -1, std::round(db * 100) / 100});
  if (auto setVolume = VideoVolumeHandler()) setVolume(settings.mainVolume);
}

void Audio::Stop() {
  playedOnce.clear();
  // A fade of 0 is below kInstantFade, so the loops end at once and lose their clips, and
  // CollectResources no longer keeps them loaded.
  if (ambient) ambient->Stop(0);
  if (bgm) bgm->Stop(0);
  if (sfxSource) sfxSource->Stop();
  if (voiceSource) voiceSource->Stop();
}

}  // namespace Scenara::Player
