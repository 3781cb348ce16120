/*
 * Controls playback by editing voices in the mixer's list, each tagged with this source's owner
 * id. The source keeps its own copy of the settings and writes them into its voices under the
 * mixer's mutex, because the output thread reads them there. One main voice is created by the
 * first Play and then reused, while each one-shot adds a voice that the mixer drops when it ends.
 * Until the main voice exists, the playhead lives in pendingPosition_.
 */
#include "runtime/audio/AudioSource.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/core/Log.h"

namespace Scenara::Runtime {
namespace {
// Starts at 1 so that no source gets 0, the owner value of a voice that has not been assigned.
std::atomic<uint64_t> gNextOwner{1};

// The result points into the vector, so it may be used only while the mixer's mutex is held and
// before voices are added or erased.
AudioVoice* MainVoice(std::vector<AudioVoice>& voices, uint64_t owner) {
  for (auto& v : voices)
    if (v.owner == owner && !v.oneShot) return &v;
  return nullptr;
}
}  // namespace

AudioSource::AudioSource() : mixer_(AudioMixer::Default()), ownerId_(gNextOwner++) {}

// The copy takes a fresh owner id; with the same id both sources would steer and remove each
// other's voices. Its playhead starts at 0.
AudioSource::AudioSource(const AudioSource& other)
    : ClonableComponent<AudioSource>(other),
      mixer_(other.mixer_),
      group_(other.group_),
      clip_(other.clip_),
      volume_(other.volume_),
      loop_(other.loop_),
      mute_(other.mute_),
      playOnAwake_(other.playOnAwake_),
      ownerId_(gNextOwner++) {}

AudioSource::~AudioSource() { RemoveVoices(false); }

// Takes the mixer's mutex itself, so callers must not hold it. With oneShotsOnly the main voice
// survives.
void AudioSource::RemoveVoices(bool oneShotsOnly) {
  if (!mixer_) return;
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  auto& voices = mixer_->VoicesLocked();
  voices.erase(std::remove_if(voices.begin(), voices.end(),
                              [&](const AudioVoice& v) { return v.owner == ownerId_ && (v.oneShot || !oneShotsOnly); }),
               voices.end());
}

void AudioSource::SetMixer(std::shared_ptr<AudioMixer> mixer) {
  if (mixer == mixer_) return;
  // The voices must leave the old mixer before the pointer changes, as they could not be reached
  // afterwards. The group is cleared because it belongs to the old mixer, and playback does not
  // carry over.
  RemoveVoices(false);
  mixer_ = std::move(mixer);
  group_ = nullptr;
  pendingPosition_ = 0.0;
}

void AudioSource::PushSettings() {
  if (!mixer_) return;
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  for (auto& v : mixer_->VoicesLocked()) {
    if (v.owner != ownerId_) continue;
    v.volume = volume_;
    v.mute = mute_;
    v.group = group_;
    // One-shots never take the loop flag, since a looping one would not end and so would not be
    // removed. Their volumeScale is left alone, so a volume change keeps their relative loudness.
    if (!v.oneShot) v.loop = loop_;
  }
}

void AudioSource::SetOutputGroup(AudioMixerGroup* group) {
  group_ = group;
  PushSettings();
}

void AudioSource::SetVolume(float volume) {
  // NaN is handled first because std::clamp would let it through into the mix.
  volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  PushSettings();
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  PushSettings();
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  PushSettings();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  clip_ = std::move(clip);
  pendingPosition_ = 0.0;
  if (!mixer_) return;
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  // The voice is reset rather than removed, so the next Play() reuses it with the new clip from
  // frame 0.
  if (AudioVoice* v = MainVoice(mixer_->VoicesLocked(), ownerId_)) {
    v->clip = clip_;
    v->playing = false;
    v->paused = false;
    v->position = 0.0;
  }
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Warning("cannot play a disabled audio source" + (GetObject() ? " on '" + GetObject()->Name() + "'" : std::string()));
    return;
  }
  if (!clip_ || !mixer_) return;
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  auto& voices = mixer_->VoicesLocked();
  // Reusing the voice is what makes Play() continue after Pause(): its position is kept and only
  // the flags change. A new voice instead starts at a position set earlier through SetTime().
  AudioVoice* v = MainVoice(voices, ownerId_);
  if (!v) {
    AudioVoice nv;
    nv.owner = ownerId_;
    nv.position = pendingPosition_;
    voices.push_back(nv);
    v = &voices.back();
  }
  v->clip = clip_;
  v->volume = volume_;
  v->mute = mute_;
  v->loop = loop_;
  v->group = group_;
  // A playhead at or past the end of the clip restarts from 0.
  if (v->position >= static_cast<double>(clip_->LengthFrames())) v->position = 0.0;
  v->playing = true;
  v->paused = false;
}

void AudioSource::Pause() {
  if (!mixer_) return;
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  // Ended voices are skipped, so a pause does not mark a voice that is no longer playing.
  for (auto& v : mixer_->VoicesLocked())
    if (v.owner == ownerId_ && v.playing) v.paused = true;
}

void AudioSource::UnPause() {
  if (!mixer_) return;
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  for (auto& v : mixer_->VoicesLocked())
    if (v.owner == ownerId_) v.paused = false;
}

void AudioSource::Stop() {
  pendingPosition_ = 0.0;
  if (!mixer_) return;
  // Must come before the lock below, because RemoveVoices locks the same non-recursive mutex and
  // would deadlock under it.
  RemoveVoices(true);
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  if (AudioVoice* v = MainVoice(mixer_->VoicesLocked(), ownerId_)) {
    v->playing = false;
    v->paused = false;
    v->position = 0.0;
  }
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!IsActiveAndEnabled()) {
    Log::Warning("cannot play a disabled audio source" + (GetObject() ? " on '" + GetObject()->Name() + "'" : std::string()));
    return;
  }
  if (!clip || !mixer_) return;
  AudioVoice v;
  v.owner = ownerId_;
  v.oneShot = true;
  v.clip = std::move(clip);
  v.volume = volume_;
  // Negative and NaN scales become silence. There is no upper limit, so a scale of 2 doubles the
  // amplitude.
  v.volumeScale = std::isnan(volumeScale) ? 0.0f : std::max(0.0f, volumeScale);
  v.mute = mute_;
  v.group = group_;
  v.playing = true;
  // The voice is filled in before locking, so the output thread waits only for the push_back.
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  mixer_->VoicesLocked().push_back(std::move(v));
}

bool AudioSource::IsPlaying() const {
  if (!mixer_) return false;
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  for (const auto& v : mixer_->VoicesLocked())
    if (v.owner == ownerId_ && v.playing && !v.paused) return true;
  return false;
}

int64_t AudioSource::TimeSamples() const {
  if (!mixer_) return static_cast<int64_t>(pendingPosition_);
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  if (const AudioVoice* v = MainVoice(mixer_->VoicesLocked(), ownerId_)) return static_cast<int64_t>(v->position);
  return static_cast<int64_t>(pendingPosition_);
}

double AudioSource::Time() const {
  if (!clip_) return 0.0;
  double frames;
  if (!mixer_) {
    frames = pendingPosition_;
  } else {
    std::lock_guard<std::mutex> lock(mixer_->Mutex());
    const AudioVoice* v = MainVoice(mixer_->VoicesLocked(), ownerId_);
    frames = v ? v->position : pendingPosition_;
  }
  return frames / clip_->Frequency();
}

void AudioSource::SetTimeSamples(int64_t frames) {
  double length = clip_ ? static_cast<double>(clip_->LengthFrames()) : 0.0;
  // The last valid frame is the upper limit: for a clip of 100 frames, 250 becomes 99 and -5
  // becomes 0. Without a clip the result is 0.
  double pos = std::clamp(static_cast<double>(frames), 0.0, std::max(0.0, length - 1));
  // Stored even when a voice exists, so the value is also there for a voice created later.
  pendingPosition_ = pos;
  if (!mixer_) return;
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  if (AudioVoice* v = MainVoice(mixer_->VoicesLocked(), ownerId_)) v->position = pos;
}

void AudioSource::SetTime(double seconds) {
  if (!clip_ || std::isnan(seconds)) return;
  // The fraction is cut off: 0.5 s at 44100 Hz is frame 22050. NaN was refused above because
  // converting it to an integer is undefined.
  SetTimeSamples(static_cast<int64_t>(seconds * clip_->Frequency()));
}

void AudioSource::OnEnable() {
  // OnDisable() rewinds the source, so enabling it again plays from the start unless the time was
  // set in between.
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Unlike Stop(), this takes the main voice out of the mixer as well.
void AudioSource::OnDestroy() { RemoveVoices(false); }

}  // namespace Scenara::Runtime
