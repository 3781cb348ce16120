/*
 * Advances animation entries in time and writes their blended values into a skeleton. Each track
 * holds its newest entry, which links through mixingFrom_ to the older entries it is replacing.
 * Update moves the clocks and cuts finished links; Apply then walks the tracks upwards and, within
 * a track, recurses to the oldest entry first so that newer ones blend over it. The scratch
 * members base_, chainProps_ and chainMark_ are reused from track to track within Apply, so an
 * Apply call must not overlap another on the same state.
 */
#include "runtime/skeleton/spine/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Scenara::Runtime::Spine {
namespace {

// Entries mixed out at once stay bounded when animations are set faster than they mix.
constexpr int kMaxMixChain = 8;

// Index of the last key at or before `time`; -1 before the first.
int KeyAt(const std::vector<float>& times, float time) {
  // The key wanted is the one just before the first later key. With times 0, 0.5, 1 and time 0.5,
  // upper_bound gives index 2, so the result is 1; of equal times the last wins.
  auto it = std::upper_bound(times.begin(), times.end(), time);
  return static_cast<int>(it - times.begin()) - 1;
}

}  // namespace

float TrackEntry::AnimationTime() const {
  const float duration = animation_ ? animation_->duration : 0.0f;
  const float t = std::max(0.0f, trackTime_);
  if (duration <= 0) return 0;
  // With duration 2, a track time of 5 gives 1 and exactly 2 wraps to 0, whereas an entry that
  // doesn't loop stays at 2. The zero-duration return above keeps fmod from yielding NaN.
  if (loop_) return std::fmod(t, duration);
  return std::min(t, duration);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  if (!data_) throw std::invalid_argument("Skeleton data is none");
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
  const Animation* animation = data_->FindAnimation(name);
  if (!animation) throw std::invalid_argument("Animation not found: " + name);
  return SetAnimation(track, animation, loop);
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, const Animation* animation, bool loop) {
  if (!animation) throw std::invalid_argument("Animation is none");
  if (track < 0 || track >= kMaxTracks)
    throw std::invalid_argument("Track index out of range: " + std::to_string(track));
  // Fills skipped tracks with null entries: setting track 3 first creates four places, which is
  // why other methods test for null.
  if (tracks_.size() <= static_cast<size_t>(track)) tracks_.resize(static_cast<size_t>(track) + 1);
  auto entry = std::make_shared<TrackEntry>();
  // Only the raw pointer is kept, so the animation must outlive the entry.
  entry->animation_ = animation;
  entry->trackIndex_ = track;
  entry->loop_ = loop;
  auto& current = tracks_[static_cast<size_t>(track)];
  if (current) {
    // An entry never shown is replaced outright: mix from what was shown before it.
    entry->mixingFrom_ = current->applied_ ? current : current->mixingFrom_;
    // Depth counts the new entry as 1. The entry that reaches 8 loses its own mixingFrom_, which
    // drops everything older from the chain.
    int depth = 1;
    for (TrackEntry* e = entry->mixingFrom_.get(); e; e = e->mixingFrom_.get())
      if (++depth >= kMaxMixChain) e->mixingFrom_.reset();
  }
  current = entry;
  return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
  return tracks_[static_cast<size_t>(track)];
}

void AnimationState::ClearTracks() { tracks_.clear(); }

void AnimationState::ClearTrack(int track) {
  if (track >= 0 && static_cast<size_t>(track) < tracks_.size()) tracks_[static_cast<size_t>(track)].reset();
}

void AnimationState::Update(float delta) {
  const float d = delta * timeScale_;
  for (auto& entry : tracks_) {
    for (TrackEntry* e = entry.get(); e; e = e->mixingFrom_.get()) {
      e->trackTime_ += d * e->timeScale_;
      if (e->mixingFrom_) {
        // Mix time ignores the entry's own time scale. With delta 0.1, state scale 2 and entry
        // scale 0.5, trackTime_ grows by 0.1 but mixTime_ by 0.2.
        e->mixTime_ += d;
        if (e->mixTime_ >= e->mixDuration_) {
          // Releases the whole older chain, not just one entry, since each entry owns the next.
          e->mixingFrom_.reset();
          break;
        }
      }
    }
  }
}

bool AnimationState::Apply(Skeleton& skeleton) {
  // Timelines address slots and properties by index, which only has meaning for the same
  // SkeletonData object; a skeleton of other data is left untouched.
  if (&skeleton.Data() != data_.get()) return false;
  skeleton.ResetPoseValues();
  bool any = false;
  const size_t count = static_cast<size_t>(skeleton.PoseValueCount());
  for (auto& entry : tracks_) {
    if (!entry) continue;
    any = true;
    if (entry->mixingFrom_) {
      // Snapshot of the pose left by the lower tracks, taken before this track writes. It is read
      // only while a mix is running, so other tracks skip the copy.
      base_.resize(count);
      for (size_t i = 0; i < count; ++i) base_[i] = skeleton.PoseValue(static_cast<int>(i));
    }
    chainMark_.resize(count, 0);
    ApplyEntry(*entry, skeleton, chainProps_, true);
    // Marks must be all zero when the next track starts; resetting just the listed properties
    // avoids sweeping the whole array.
    for (int p : chainProps_) chainMark_[static_cast<size_t>(p)] = 0;
    chainProps_.clear();
  }
  return any;
}

void AnimationState::ApplyEntry(TrackEntry& entry, Skeleton& skeleton, std::vector<int>& chainProps, bool top) {
  float m = 1;
  if (entry.mixingFrom_) {
    ApplyEntry(*entry.mixingFrom_, skeleton, chainProps, false);
    m = entry.mixDuration_ > 0 ? std::clamp(entry.mixTime_ / entry.mixDuration_, 0.0f, 1.0f) : 1.0f;
  }
  // Lets SetAnimation tell whether this entry has been shown and so can serve as a mix source.
  entry.applied_ = true;
  const Animation& anim = *entry.animation_;
  const float time = entry.AnimationTime();
  float v[4];
  for (const Timeline& t : anim.timelines) {
    switch (t.kind) {
      case TimelineKind::Attachment: {
        if (!top) break;
        int k = KeyAt(t.times, time);
        if (k < 0) break;
        Slot& slot = skeleton.Slots()[static_cast<size_t>(t.target)];
        const std::string& name = t.names[static_cast<size_t>(k)];
        slot.attachment = name.empty() ? nullptr : skeleton.GetAttachment(t.target, name);
        break;
      }
      case TimelineKind::DrawOrder: {
        if (!top) break;
        int k = KeyAt(t.times, time);
        if (k < 0) break;
        const auto& order = t.orders[static_cast<size_t>(k)];
        if (order.empty()) {
          // An empty order stands for the setup order, so the identity permutation is built: 0, 1,
          // 2 for three slots.
          std::vector<int> setup(skeleton.Slots().size());
          for (size_t i = 0; i < setup.size(); ++i) setup[i] = static_cast<int>(i);
          skeleton.SetDrawOrder(setup);
        } else {
          skeleton.SetDrawOrder(order);
        }
        break;
      }
      default: {
        // Before its first key a timeline writes nothing, so the value already in the pose stays.
        if (t.frames.times.empty() || time < t.frames.times.front()) break;
        t.frames.Evaluate(time, v);
        for (int c = 0; c < t.propertyCount; ++c) {
          const int p = t.properties[c];
          float target = v[c];
          // Keys may be relative to setup, so they are made absolute before blending. A key of 10
          // added to a setup of 30 gives 40; over a pose value of 20 at m 0.25 the result is 25.
          if (t.valueMode == Timeline::ValueMode::AddSetup) target += skeleton.SetupValue(p);
          else if (t.valueMode == Timeline::ValueMode::TimesSetup) target *= skeleton.SetupValue(p);
          float& value = skeleton.PoseValue(p);
          value = m >= 1 ? target : value + (target - value) * m;
        }
        break;
      }
    }
  }
  if (m < 1) {
    // Values the entries mixed out key and this one does not go back towards the base.
    for (int p : chainProps)
      if (!anim.Writes(p)) {
        float& value = skeleton.PoseValue(p);
        // For example, a base of 0 and an old value of 8 at m 0.25 give 6.
        value += (base_[static_cast<size_t>(p)] - value) * m;
      }
  }
  if (entry.mixingFrom_ || !top) {
    // Recorded after the loop above, so that loop sees only properties of older entries. The mark
    // keeps the list free of duplicates; one listed twice would be eased twice, giving 4.5 instead
    // of 6 in the example.
    for (int p : anim.properties)
        if (!chainMark_[static_cast<size_t>(p)]) {
        chainMark_[static_cast<size_t>(p)] = 1;
        chainProps.push_back(p);
      }
  }
}

}  // namespace Scenara::Runtime::Spine
