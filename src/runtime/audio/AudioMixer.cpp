/*
 * Resamples, scales and sums the voices of a shared list into one interleaved output buffer.
 * Sources add and change voices from their own thread while Mix advances each playhead on the
 * output's thread, so both sides hold the same mutex, and a voice's position and playing flag
 * carry its state from one block to the next. A voice's loudness is its own volume multiplied by
 * the gain of its group and of each ancestor group. Groups are created on request and stay for the
 * mixer's lifetime, which keeps the raw group pointers held by voices usable.
 */
#include "runtime/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/audio/AudioClip.h"
#include "runtime/core/World.h"

namespace Scenara::Runtime {

AudioMixer::AudioMixer(int outputFrequency, int outputChannels)
    : frequency_(std::clamp(outputFrequency, AudioClip::kMinFrequency, AudioClip::kMaxFrequency)),
      channels_(std::clamp(outputChannels, 1, AudioClip::kMaxChannels)) {
  // Master must be the first element: Group() uses groups_.front() as the default parent, and
  // Mix() uses it for voices without a group.
  auto master = std::make_unique<AudioMixerGroup>();
  master->name_ = "Master";
  groups_.push_back(std::move(master));
}

std::shared_ptr<AudioMixer> AudioMixer::Default() {
  if (World* world = World::Current()) return world->Services().GetOrCreate<AudioMixer>([] { return std::make_shared<AudioMixer>(); });
  return std::make_shared<AudioMixer>();
}

AudioMixerGroup* AudioMixer::Group(const std::string& name, AudioMixerGroup* parent) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Looking up first keeps names unique. When the group already exists it is returned as it is and
  // the parent argument has no effect.
  for (const auto& g : groups_)
    if (g->name_ == name) return g.get();
  auto g = std::make_unique<AudioMixerGroup>();
  g->name_ = name;
  g->parent_ = parent ? parent : groups_.front().get();
  // The vector holds unique_ptrs, so growing it moves the pointers and not the groups; addresses
  // handed out earlier stay valid.
  groups_.push_back(std::move(g));
  return groups_.back().get();
}

AudioMixerGroup* AudioMixer::FindGroup(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& g : groups_)
    if (g->name_ == name) return g.get();
  return nullptr;
}

bool AudioMixer::SetFloat(const std::string& groupName, float decibels) {
  // FindGroup releases the mutex before SetLevel takes it again, since std::mutex cannot be locked
  // twice by one thread. The pointer survives the gap because groups are not removed.
  AudioMixerGroup* g = FindGroup(groupName);
  if (!g) return false;
  SetLevel(g, decibels);
  return true;
}

bool AudioMixer::GetFloat(const std::string& groupName, float& decibels) const {
  AudioMixerGroup* g = FindGroup(groupName);
  if (!g) return false;
  decibels = Level(g);
  return true;
}

void AudioMixer::SetLevel(AudioMixerGroup* group, float decibels) {
  if (!group) return;
  if (std::isnan(decibels)) decibels = 0.0f;
  std::lock_guard<std::mutex> lock(mutex_);
  group->levelDb_ = decibels;
}

float AudioMixer::Level(const AudioMixerGroup* group) const {
  if (!group) return 0.0f;
  std::lock_guard<std::mutex> lock(mutex_);
  return group->levelDb_;
}

float AudioMixer::DecibelsToGain(float decibels) {
  return static_cast<float>(std::pow(10.0, static_cast<double>(decibels) / 20.0));
}

float AudioMixer::GainToDecibels(float gain) {
  // The floor keeps log10 away from zero: a gain of 0 gives about -897 dB instead of minus
  // infinity.
  return static_cast<float>(20.0 * std::log10(std::max(static_cast<double>(gain), 1.4e-45)));
}

size_t AudioMixer::PlayingVoiceCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(),
                                           [](const AudioVoice& v) { return v.playing && !v.paused; }));
}

void AudioMixer::Mix(float* out, size_t frameCount) {
  const size_t oc = static_cast<size_t>(channels_);
  std::memset(out, 0, frameCount * oc * sizeof(float));
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& v : voices_) {
    if (!v.playing || v.paused || !v.clip || v.clip->LengthFrames() <= 0) continue;
    const AudioClip& clip = *v.clip;
    const int64_t length = clip.LengthFrames();
    const size_t cc = static_cast<size_t>(clip.Channels());
    // A muted voice is mixed with zero gain rather than skipped, so its playhead keeps moving and
    // unmuting resumes at the right place.
    double gain = v.mute ? 0.0 : static_cast<double>(v.volume) * v.volumeScale;
    // Adding decibels is multiplying gains: a group at -6 dB under a Master at -6 dB gives about
    // 0.5 * 0.5 = 0.25.
    for (const AudioMixerGroup* g = v.group ? v.group : groups_.front().get(); g; g = g->parent_)
      gain *= DecibelsToGain(g->levelDb_);
    // Clip frames consumed per output frame: a 24000 Hz clip on a 48000 Hz output at pitch 1 steps
    // by 0.5. The 0.01 minimum keeps the step positive, which the division by step below and the
    // end of the loop depend on.
    const double step = static_cast<double>(clip.Frequency()) / frequency_ * std::max(0.01f, v.pitch);
    size_t produced = 0;
    while (produced < frameCount && v.playing) {
      if (v.position >= static_cast<double>(length)) {
        if (v.loop) {
          // Wrapping keeps the overshoot so the loop stays in time: with length 100, position
          // 100.5 becomes 0.5.
          v.position = std::fmod(v.position, static_cast<double>(length));
        } else {
          v.playing = false;
          v.position = 0.0;
          break;
        }
      }
      // Output frames until this pass reaches the clip's end.
      size_t n = frameCount - produced;
      const double framesLeft = static_cast<double>(length) - v.position;
      // With length 10, position 8 and step 0.5 this is ceil(2 / 0.5) = 4 output frames, at 8,
      // 8.5, 9 and 9.5.
      const size_t untilEnd = static_cast<size_t>(std::ceil(framesLeft / step));
      n = std::min(n, std::max<size_t>(untilEnd, 1));
      const int64_t first = static_cast<int64_t>(std::floor(v.position));
      // One frame past the last position is fetched as the right-hand neighbour for interpolation.
      // In the same example first is 8 and last is 10, a span of 3 although the clip ends at frame
      // 9.
      const int64_t last = static_cast<int64_t>(std::floor(v.position + step * static_cast<double>(n - 1))) + 1;
      const size_t span = static_cast<size_t>(last - first + 1);
      scratch_.assign(span * cc, 0.0f);
      size_t got = clip.Read(first, scratch_.data(), span);
      if (got < span && v.loop && last >= length) {
        // The frame after the last one wraps to the start for interpolation.
        clip.Read(0, scratch_.data() + got * cc, span - got);
      } else if (got > 0 && got < span) {
        // A clip that does not loop repeats its last frame here, so the final interpolation holds
        // that value instead of sliding towards the zeros in scratch_.
        for (size_t f = got; f < span; ++f)
          for (size_t c = 0; c < cc; ++c) scratch_[f * cc + c] = scratch_[(got - 1) * cc + c];
      }
      for (size_t i = 0; i < n; ++i) {
        const double pos = v.position + step * static_cast<double>(i);
        const size_t base = static_cast<size_t>(static_cast<int64_t>(std::floor(pos)) - first);
        const float t = static_cast<float>(pos - std::floor(pos));
        float* o = out + (produced + i) * oc;
        auto sample = [&](size_t ch) {
          const float a = scratch_[base * cc + ch];
          if (t == 0.0f || base + 1 >= span) return a;
          const float b = scratch_[(base + 1) * cc + ch];
          return a + (b - a) * t;
        };
        // Channel mapping: equal counts go straight across, mono is copied to each output, and a
        // mono output gets the average. Otherwise the clip's channels repeat, so stereo on four
        // outputs plays 0, 1, 0, 1.
        if (cc == oc) {
          for (size_t c = 0; c < oc; ++c) o[c] += static_cast<float>(sample(c) * gain);
        } else if (cc == 1) {
          const float s = static_cast<float>(sample(0) * gain);
          for (size_t c = 0; c < oc; ++c) o[c] += s;
        } else if (oc == 1) {
          float sum = 0.0f;
          for (size_t c = 0; c < cc; ++c) sum += sample(c);
          o[0] += static_cast<float>(sum / static_cast<float>(cc) * gain);
        } else {
          for (size_t c = 0; c < oc; ++c) o[c] += static_cast<float>(sample(c % cc) * gain);
        }
      }
      v.position += step * static_cast<double>(n);
      produced += n;
      if (v.position >= static_cast<double>(length) && !v.loop) {
        v.playing = false;  // over as soon as its last frame went out
        v.position = 0.0;
      }
    }
  }
  // Ended one-shots have no further use, while an ended main voice stays for its source to
  // restart. Erasing shifts the vector, so a pointer to a voice must not outlive the lock it was
  // obtained under.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const AudioVoice& v) { return v.oneShot && !v.playing; }),
                voices_.end());
}

}  // namespace Scenara::Runtime
