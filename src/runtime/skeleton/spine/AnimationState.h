#pragma once
// Plays animations of one SkeletonData on numbered tracks and poses a Skeleton from them.
//
// Each track has a current TrackEntry. Setting an animation on a track that already plays one
// makes the old entry the new one's `MixingFrom`: during the new entry's mix duration the pose
// goes smoothly from the old animation to the new one (a value the old one keys and the new one
// does not goes back to the track's base; one only the new one keys comes from the base), and the
// old entry is dropped once the mix is complete. An entry that was never applied is replaced
// without mixing. The mix duration is read as the mix runs, so it may be set after
// SetAnimation.
//
// Apply poses the skeleton from its setup pose every time: bone values and slot colours start
// from setup, then the tracks are applied in index order, each over the result of the lower ones.
// Attachment and draw-order keys of the current entries are applied; those of entries being mixed
// out are not. Entries are shared so that callers may keep one; a cleared or replaced entry no
// longer affects the pose. Main thread (or any one thread at a time).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/skeleton/spine/Skeleton.h"
#include "runtime/skeleton/spine/SkeletonData.h"

namespace Scenara::Runtime::Spine {

class TrackEntry {
 public:
  const Animation* GetAnimation() const { return animation_; }
  int TrackIndex() const { return trackIndex_; }
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale; }
  float MixDuration() const { return mixDuration_; }
  void SetMixDuration(float seconds) { mixDuration_ = seconds; }
  float MixTime() const { return mixTime_; }
  // Seconds since the entry started (scaled by the time scales).
  float TrackTime() const { return trackTime_; }
  void SetTrackTime(float seconds) { trackTime_ = seconds; }
  // The time within the animation: wrapped when looping, held at the end otherwise.
  float AnimationTime() const;
  bool IsComplete() const { return !loop_ && trackTime_ >= (animation_ ? animation_->duration : 0.0f); }
  const std::shared_ptr<TrackEntry>& MixingFrom() const { return mixingFrom_; }

 private:
  friend class AnimationState;
  const Animation* animation_ = nullptr;
  int trackIndex_ = 0;
  bool loop_ = false;
  float timeScale_ = 1;
  float mixDuration_ = 0;
  float mixTime_ = 0;
  float trackTime_ = 0;
  bool applied_ = false;
  std::shared_ptr<TrackEntry> mixingFrom_;
};

class AnimationState {
 public:
  static constexpr int kMaxTracks = 64;

  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& Data() const { return *data_; }

  // Sets the animation on the track (see above) and returns the new entry. Throws
  // std::invalid_argument for an animation the data lacks ("Animation not found: " + name) or a
  // track index outside 0..kMaxTracks-1.
  std::shared_ptr<TrackEntry> SetAnimation(int track, const std::string& name, bool loop);
  std::shared_ptr<TrackEntry> SetAnimation(int track, const Animation* animation, bool loop);
  // The current entry of a track, or none.
  std::shared_ptr<TrackEntry> GetCurrent(int track) const;
  // Current entries by track index (none for an empty track).
  const std::vector<std::shared_ptr<TrackEntry>>& Tracks() const { return tracks_; }
  void ClearTracks();
  void ClearTrack(int track);

  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale; }

  // Advances every entry (and the entries it mixes from) by delta seconds times the time scales.
  void Update(float delta);
  // Poses the skeleton (bone local values, slot colours, attachments, draw order). False when no
  // track has an entry (the skeleton is then in its setup values).
  bool Apply(Skeleton& skeleton);

 private:
  void ApplyEntry(TrackEntry& entry, Skeleton& skeleton, std::vector<int>& chainProps, bool top);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<std::shared_ptr<TrackEntry>> tracks_;
  float timeScale_ = 1;
  std::vector<float> base_;
  std::vector<int> chainProps_;
  std::vector<uint8_t> chainMark_;
};

}  // namespace Scenara::Runtime::Spine
