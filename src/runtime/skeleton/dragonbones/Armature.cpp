/*
 * Turns DragonBones timeline data into posed bones and per-slot triangle geometry in armature
 * space. AdvanceTime drives it: it moves the playing state's clock, samples the timelines into
 * bone poses, slot colours, displays, deforms and draw order, then computes bone matrices, and
 * last the slot vertices. Each stage reads what the one before it wrote, so the order is fixed.
 * Playing an animation, choosing a display, setting an offset or replacing a skin only changes
 * stored state; the geometry follows at the next AdvanceTime. Picture lookups, UVs and triangles
 * are kept between updates and rebuilt only when a slot's display or texture changes.
 */
#include "runtime/skeleton/dragonbones/Armature.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/gfx/Material.h"
#include "runtime/gfx/Texture.h"

namespace Scenara::Runtime::DragonBones {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// The frame in force at a frame position and the eased progress towards the next one.
struct Sampled {
  size_t index = 0;
  size_t next = 0;
  // Stays 0 whenever next equals index, so a Lerp between the two values gives the value at index
  // unchanged.
  float t = 0;
};

// The frames must be sorted by position and not empty: frames[s.index] is read without a check,
// which is why callers test Empty() first. A position before the first frame uses frame 0, and one
// past the last holds the last frame.
Sampled Locate(const std::vector<Frame>& frames, double position) {
  Sampled s;
  // upper_bound finds the first frame strictly after the position, so the one before it is in
  // force. With frames at 0, 10 and 20, position 10 gives index 1, not 0.
  auto it = std::upper_bound(frames.begin(), frames.end(), position,
                             [](double p, const Frame& f) { return p < f.position; });
  s.index = it == frames.begin() ? 0 : static_cast<size_t>(it - frames.begin() - 1);
  s.next = s.index;
  const Frame& f = frames[s.index];
  // A frame without tween, with no duration or with no successor holds its value. Otherwise frame
  // 10 with duration 10 at position 15 has progress 0.5 before easing.
  if (f.tween && f.duration > 0 && s.index + 1 < frames.size()) {
    s.next = s.index + 1;
    float progress = static_cast<float>(std::clamp((position - f.position) / f.duration, 0.0, 1.0));
    s.t = f.Ease(progress);
  }
  return s;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Signed angle to travel between two rotation frames. The sign of the starting frame's clockwise
// value forces the direction and its size sets the turns. From 0 to -pi/2, clockwise 1 gives
// 3pi/2, and clockwise 2 adds one more full turn.
float RotationDelta(const RotateValue& from, const RotateValue& to) {
  float delta = to.rotate - from.rotate;
  if (from.clockwise == 0) return NormalizeRadian(delta);
  if (from.clockwise > 0) {
    while (delta < 0) delta += kTwoPi;
    return delta + static_cast<float>(from.clockwise - 1) * kTwoPi;
  }
  while (delta > 0) delta -= kTwoPi;
  // Mirror case for negative values: -1 goes straight to the target the other way round, -2 adds
  // one more full negative turn. From 0 to pi/2, -1 gives -3pi/2.
  return delta + static_cast<float>(from.clockwise + 1) * kTwoPi;
}

Transform Combine(const Transform& pose, const Transform& offset, OffsetMode mode) {
  if (mode == OffsetMode::None) return pose;
  if (mode == OffsetMode::Override) return offset;
  Transform t = pose;
  t.x += offset.x;
  t.y += offset.y;
  t.rotation += offset.rotation;
  t.skew += offset.skew;
  t.scaleX *= offset.scaleX;
  t.scaleY *= offset.scaleY;
  return t;
}

// Solves for the barycentric weights of the point: u belongs to a, v to b and w to c. For a (0,0),
// b (4,0), c (0,4) and point (1,1), den is 16, v and w are 0.25 and u is 0.5. Dividing by the
// signed den makes either winding work, and points on an edge count as inside.
bool PointInTriangle(float px, float py, const float* a, const float* b, const float* c, float& u, float& v, float& w) {
  float v0x = b[0] - a[0], v0y = b[1] - a[1];
  float v1x = c[0] - a[0], v1y = c[1] - a[1];
  float v2x = px - a[0], v2y = py - a[1];
  float den = v0x * v1y - v1x * v0y;
  // A triangle with no area covers nothing; u, v and w are left unwritten here, so callers may
  // read them only after a true result.
  if (den == 0) return false;
  v = (v2x * v1y - v1x * v2y) / den;
  w = (v0x * v2y - v2x * v0y) / den;
  u = 1 - v - w;
  return u >= 0 && v >= 0 && w >= 0;
}

}  // namespace

// Decomposes the matrix on first request and caches the result until UpdateGlobalTransform clears
// globalValid_. Any new code that writes globalMatrix_ must clear that flag too, or this returns
// the old transform.
Transform Bone::Global() const {
  if (!globalValid_) {
    global_ = Transform::FromMatrix(globalMatrix_);
    globalValid_ = true;
  }
  return global_;
}

// Reads the parent's matrix as it stands, so the parent must already be updated in the same pass.
void Bone::UpdateGlobalTransform() {
  Transform local = Combine(pose_, offset_, offsetMode_);
  globalValid_ = false;
  if (!parent_) {
    globalMatrix_ = local.ToMatrix();
    return;
  }
  const BoneData& d = *data_;
  const Matrix& pm = parent_->globalMatrix_;
  if (d.inheritTranslation && d.inheritRotation && d.inheritScale) {
    globalMatrix_ = pm * local.ToMatrix();
    return;
  }
  // Partial inheritance, component by component: rotation and skew add the parent's when
  // inherited, scales multiply the parent's when inherited, and a position that does not inherit
  // is an offset from the parent's position in armature axes.
  const Transform pg = parent_->Global();
  Matrix linear;
  if (d.inheritRotation && d.inheritScale) {
    Matrix l = local.ToMatrix();
    // Both translations are dropped so that this product holds only rotation, skew and scale; the
    // position is filled in separately below.
    l.tx = l.ty = 0;
    linear = Matrix{pm.a, pm.b, pm.c, pm.d, 0, 0} * l;
  } else {
    Transform t = local;
    t.x = t.y = 0;
    if (d.inheritRotation) {
      t.rotation += pg.rotation;
      t.skew += pg.skew;
    }
    if (d.inheritScale) {
      t.scaleX *= pg.scaleX;
      t.scaleY *= pg.scaleY;
    }
    linear = t.ToMatrix();
  }
  if (d.inheritTranslation) {
    // Apply writes its result straight into linear.tx and linear.ty. For an unscaled parent at
    // (100, 50) turned by 90 degrees, a local position of (10, 0) lands at (100, 60) when
    // inherited and at (110, 50) when not.
    pm.Apply(local.x, local.y, linear.tx, linear.ty);
  } else {
    linear.tx = pg.x + local.x;
    linear.ty = pg.y + local.y;
  }
  globalMatrix_ = linear;
}

// Every negative index becomes -1. There is no upper check here, because the list may be swapped
// later; CurrentDisplay does the range test. The slot's geometry changes only at the next update.
void Slot::SetDisplayIndex(int index) { displayIndex_ = index < -1 ? -1 : index; }

const DisplayData* Slot::CurrentDisplay() const {
  if (displayIndex_ < 0 || static_cast<size_t>(displayIndex_) >= displays_.size()) return nullptr;
  return displays_[displayIndex_].get();
}

float AnimationState::CurrentTime() const {
  const double duration = data_->duration;
  if (duration <= 0) return 0;
  // A finished animation holds its end. With duration 2 and 3 plays, time_ 6 returns 2, where fmod
  // would give 0 and jump back to the first frame.
  if (playTimes_ > 0 && time_ >= duration * playTimes_) return static_cast<float>(duration);
  return static_cast<float>(std::fmod(time_, duration));
}

int AnimationState::CurrentPlayTimes() const {
  const double duration = data_->duration;
  // An animation without length counts as finished at once when its play count is finite, and as
  // never having completed a play when it is endless.
  if (duration <= 0) return playTimes_ > 0 ? playTimes_ : 0;
  // The quotient is capped before the cast, since converting a double beyond the range of int is
  // undefined.
  int played = static_cast<int>(std::min(time_ / duration, 1.0e9));
  return playTimes_ > 0 ? std::min(played, playTimes_) : played;
}

bool AnimationState::IsCompleted() const { return playTimes_ > 0 && CurrentPlayTimes() >= playTimes_; }

void AnimationState::SetCurrentTime(float seconds) {
  const double duration = data_->duration;
  // NaN and infinity are treated as 0, so they cannot reach time_ and spoil every later sample.
  double t = std::clamp(static_cast<double>(std::isfinite(seconds) ? seconds : 0.0f), 0.0, std::max(duration, 0.0));
  int played = CurrentPlayTimes();
  // A finished state goes back into its last play. With duration 2 and 3 plays, moving to 0.5 sets
  // time_ to 2 * 2 + 0.5 = 4.5, so it runs on from there; moving to 2 gives 6, which is finished
  // again.
  if (playTimes_ > 0 && played >= playTimes_) played = playTimes_ - 1;
  if (t >= duration) played = std::max(0, played);
  time_ = played * duration + t;
}

bool Animation::HasAnimation(const std::string& name) const { return data_ && data_->GetAnimation(name); }

std::vector<std::string> Animation::AnimationNames() const {
  std::vector<std::string> names;
  if (data_)
    for (const auto& a : data_->animations) names.push_back(a->name);
  return names;
}

// Creates a new state object each time, even for the animation already playing, because
// ApplyAnimation recognises a restart by the changed pointer. An unknown name returns null and
// leaves the current state playing. Nothing is posed until the next AdvanceTime, whose dt already
// counts towards the new animation; pass 0 to show its start.
std::shared_ptr<AnimationState> Animation::Play(const std::string& name, int playTimes) {
  if (!data_) return nullptr;
  for (const auto& a : data_->animations) {
    if (a->name != name) continue;
    auto state = std::make_shared<AnimationState>();
    state->data_ = a;
    state->playTimes_ = playTimes < 0 ? a->playTimes : playTimes;
    state_ = state;
    return state;
  }
  return nullptr;
}

// Without a state ApplyAnimation returns early, so bones and slots stay in the last pose instead
// of going back to the setup pose.
void Animation::Stop() { state_.reset(); }

Armature::Armature(std::shared_ptr<const DragonBonesData> owner, std::shared_ptr<const ArmatureData> data,
                   std::vector<std::shared_ptr<const TextureAtlasData>> atlases)
    : owner_(std::move(owner)), data_(std::move(data)), atlases_(std::move(atlases)) {
  // Bones, slots and the animation player keep raw pointers into data_, which therefore has to
  // live as long as the armature.
  animation_.data_ = data_.get();
  bones_.reserve(data_->bones.size());
  for (const auto& bd : data_->bones) {
    auto bone = std::make_unique<Bone>();
    bone->data_ = &bd;
    // A parent must come before its children in the data, since it is looked up among the bones
    // built so far. AdvanceTime relies on the same order to update parents first.
    bone->parent_ = bd.parent >= 0 ? bones_[bd.parent].get() : nullptr;
    bone->pose_ = bd.transform;
    bones_.push_back(std::move(bone));
  }
  if (data_->defaultSkin) skinsInUse_.push_back(data_->defaultSkin);
  for (const auto& sd : data_->slots) {
    auto slot = std::make_unique<Slot>();
    slot->data_ = &sd;
    slot->parent_ = bones_[sd.bone].get();
    slot->displayIndex_ = sd.displayIndex;
    slot->color_ = sd.color;
    slot->zOrder_ = sd.zOrder;
    if (data_->defaultSkin)
      if (auto* list = data_->defaultSkin->GetDisplays(sd.name)) slot->displays_ = *list;
    // With no state playing ApplyAnimation never touches the draw order, so it is set up here in
    // data order.
    drawOrder_.push_back(slot.get());
    slots_.push_back(std::move(slot));
  }
  // Computes the first matrices and vertices, so the armature can be drawn before an animation is
  // played.
  AdvanceTime(0);
}

Bone* Armature::GetBone(const std::string& name) const {
  for (const auto& b : bones_)
    if (b->Name() == name) return b.get();
  return nullptr;
}

Slot* Armature::GetSlot(const std::string& name) const {
  for (const auto& s : slots_)
    if (s->Name() == name) return s.get();
  return nullptr;
}

void Armature::AdvanceTime(float dt) {
  // Negative and non-finite steps become 0: the clock never runs backwards here, and the update
  // still re-poses everything.
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  if (auto& state = animation_.state_) {
    // A completed state stops counting but is still applied below, which holds its final pose.
    if (!state->IsCompleted()) state->time_ += dt;
  }
  ApplyAnimation();
  // All bones are finished before any slot is built, because a weighted mesh can read the matrix
  // of any bone, not just its slot's parent.
  for (const auto& bone : bones_) bone->UpdateGlobalTransform();
  UpdateSlots();
}

void Armature::ApplyAnimation() {
  const auto& state = animation_.state_;
  if (!state) return;
  const AnimationData& anim = *state->data_;
  // lastState_ shares ownership of the old state, so a new state cannot be allocated at the same
  // address and be mistaken for it.
  const bool restarted = state != lastState_;
  if (restarted) {
    lastState_ = state;
    // No frame index equals -1, so the first display frame in force is applied on the first pass.
    // The display index itself is not reset: a slot without a display timeline keeps what it
    // shows.
    lastDisplayFrame_.assign(anim.slots.size(), -1);
    // A new animation starts from the setup pose: bones and slots it does not animate return to it.
    for (const auto& bone : bones_) bone->pose_ = bone->data_->transform;
    for (const auto& slot : slots_) slot->color_ = slot->data_->color;
  }
  // Timelines are measured in frames, not seconds: 1.5 s at 24 frames per second is position 36.
  const double position = static_cast<double>(state->CurrentTime()) * data_->frameRate;

  for (const BoneTimeline& tl : anim.bones) {
    Bone& bone = *bones_[tl.bone];
    // Timeline values are relative to the setup transform, and each pass starts from it again, so
    // nothing accumulates between updates. Translation, rotation and skew are added and scale
    // multiplies: a setup scale of 2 with a timeline value of 1.5 gives 3.
    Transform pose = bone.data_->transform;
    if (!tl.translate.Empty()) {
      Sampled s = Locate(tl.translate.frames, position);
      const auto &a = tl.translate.values[s.index], &b = tl.translate.values[s.next];
      pose.x += Lerp(a.x, b.x, s.t);
      pose.y += Lerp(a.y, b.y, s.t);
    }
    if (!tl.rotate.Empty()) {
      Sampled s = Locate(tl.rotate.frames, position);
      const auto &a = tl.rotate.values[s.index], &b = tl.rotate.values[s.next];
      float rotation = a.rotate + (s.next != s.index ? RotationDelta(a, b) * s.t : 0);
      pose.rotation += rotation;
      pose.skew += Lerp(a.skew, b.skew, s.t);
    }
    if (!tl.scale.Empty()) {
      Sampled s = Locate(tl.scale.frames, position);
      const auto &a = tl.scale.values[s.index], &b = tl.scale.values[s.next];
      pose.scaleX *= Lerp(a.x, b.x, s.t);
      pose.scaleY *= Lerp(a.y, b.y, s.t);
    }
    bone.pose_ = pose;
  }

  for (size_t i = 0; i < anim.slots.size(); ++i) {
    const SlotTimeline& tl = anim.slots[i];
    Slot& slot = *slots_[tl.slot];
    if (!tl.display.Empty()) {
      // A display frame takes effect when it is reached, so a display chosen by hand stays until
      // the animation reaches its next display frame.
      Sampled s = Locate(tl.display.frames, position);
      // Comparing frame indices rather than display values means a frame is applied once on entry.
      // A timeline with a single frame therefore does not undo a display chosen by hand, even when
      // the animation loops.
      if (lastDisplayFrame_[i] != static_cast<int>(s.index)) {
        lastDisplayFrame_[i] = static_cast<int>(s.index);
        slot.SetDisplayIndex(tl.display.values[s.index]);
      }
    }
    if (!tl.color.Empty()) {
      Sampled s = Locate(tl.color.frames, position);
      const auto &a = tl.color.values[s.index], &b = tl.color.values[s.next];
      // Unlike bone poses, the sampled colour replaces the slot's setup colour.
      ColorTransform c;
      c.alphaMultiplier = Lerp(a.alphaMultiplier, b.alphaMultiplier, s.t);
      c.redMultiplier = Lerp(a.redMultiplier, b.redMultiplier, s.t);
      c.greenMultiplier = Lerp(a.greenMultiplier, b.greenMultiplier, s.t);
      c.blueMultiplier = Lerp(a.blueMultiplier, b.blueMultiplier, s.t);
      c.alphaOffset = Lerp(a.alphaOffset, b.alphaOffset, s.t);
      c.redOffset = Lerp(a.redOffset, b.redOffset, s.t);
      c.greenOffset = Lerp(a.greenOffset, b.greenOffset, s.t);
      c.blueOffset = Lerp(a.blueOffset, b.blueOffset, s.t);
      slot.color_ = c;
    }
  }

  // Offsets are cleared first so that a slot whose deform timeline does not apply this time falls
  // back to its undeformed mesh.
  for (const auto& slot : slots_) std::fill(slot->deform_.begin(), slot->deform_.end(), 0.0f);
  for (const DeformTimeline& tl : anim.deforms) {
    Slot& slot = *slots_[tl.slot];
    // Needs the display timelines above to have run already, since offsets are only valid for the
    // very mesh the timeline was made for.
    if (slot.CurrentDisplay() != tl.display || tl.deform.Empty()) continue;
    Sampled s = Locate(tl.deform.frames, position);
    const auto &a = tl.deform.values[s.index], &b = tl.deform.values[s.next];
    slot.deform_.resize(a.size());
    slot.deformFor_ = tl.display;
    // The loop is bounded by a alone, so neighbouring frames must hold the same number of values.
    for (size_t k = 0; k < a.size(); ++k) slot.deform_[k] = Lerp(a[k], b[k], s.t);
  }

  // Draw order.
  const std::vector<int>* order = nullptr;
  if (!anim.zOrder.Empty()) {
    Sampled s = Locate(anim.zOrder.frames, position);
    // Draw order switches at a frame without blending. An empty entry means the slots' own order.
    if (!anim.zOrder.values[s.index].empty()) order = &anim.zOrder.values[s.index];
  }
  drawOrder_.clear();
  if (order && order->size() == slots_.size()) {
    // The list is indexed by draw position and holds slot indices: {2, 0, 1} draws slot 2 first,
    // and the loop below then gives slots 2, 0 and 1 the zOrder_ values 0, 1 and 2.
    for (int index : *order) drawOrder_.push_back(slots_[index].get());
  } else {
    for (const auto& slot : slots_) drawOrder_.push_back(slot.get());
  }
  for (size_t i = 0; i < drawOrder_.size(); ++i) drawOrder_[i]->zOrder_ = static_cast<int>(i);
}

const TextureData* Armature::FindTexture(const std::string& path, const TextureAtlasData** atlas) const {
  for (const auto& a : atlases_) {
    if (const TextureData* t = a->GetTexture(path)) {
      *atlas = a.get();
      return t;
    }
  }
  *atlas = nullptr;
  return nullptr;
}

void Armature::UpdateSlots() {
  for (const auto& slot : slots_) BuildSlotGeometry(*slot);
}

void Armature::BuildSlotGeometry(Slot& slot) {
  const DisplayData* display = slot.CurrentDisplay();
  const TextureAtlasData* atlas = nullptr;
  const TextureData* texture = nullptr;
  // The same display as last time reuses its texture and atlas without a search by path. Code that
  // changes the atlases has to clear builtFor_ to get a new lookup.
  if (display && display == slot.builtFor_) {
    texture = slot.builtTexture_;
    atlas = slot.atlas_;
  } else if (display && (display->type == DisplayType::Image || display->type == DisplayType::Mesh)) {
    texture = FindTexture(display->path, &atlas);
  }
  if (!texture) {
    // The version rises only on the change from shown to empty, not on every update of a slot that
    // stays empty.
    if (!slot.vertices_.empty() || slot.builtFor_) ++slot.topologyVersion_;
    slot.vertices_.clear();
    slot.uvs_.clear();
    slot.triangles_.clear();
    slot.atlas_ = nullptr;
    slot.builtFor_ = nullptr;
    slot.builtTexture_ = nullptr;
    return;
  }
  const float atlasW = atlas->width > 0 ? atlas->width : 1;
  const float atlasH = atlas->height > 0 ? atlas->height : 1;
  // Converts atlas pixels to armature units: at scale 0.5, a 64 pixel picture spans 128 units. The
  // scale must not be 0.
  const float inv = 1.0f / atlas->scale;
  // Original (unrotated) picture size.
  const float rw = texture->rotated ? texture->height : texture->width;
  const float rh = texture->rotated ? texture->width : texture->height;
  // (u, v) within the original picture (0..1, v down) -> atlas UV (v down).
  auto mapUV = [&](float u, float v, float& ou, float& ov) {
    // For a turned region at (10, 20), 30 wide and 50 high, the picture is 50 by 30. Its top left
    // corner maps to (40, 20) and its top right corner to (40, 70).
    if (!texture->rotated) {
      ou = (texture->x + u * texture->width) / atlasW;
      ov = (texture->y + v * texture->height) / atlasH;
    } else {
      // Stored turned a quarter clockwise: the picture's top edge runs down the region's right edge.
      ou = (texture->x + (1 - v) * texture->width) / atlasW;
      ov = (texture->y + u * texture->height) / atlasH;
    }
  };

  // Positions are recomputed on every update, but UVs and triangles only when this is true. It
  // must be read before builtFor_ and builtTexture_ are overwritten at the end.
  const bool rebuild = slot.builtFor_ != display || slot.builtTexture_ != texture;
  Matrix slotMatrix = slot.parent_->globalMatrix_ * display->transform.ToMatrix();

  if (display->type == DisplayType::Image) {
    const float fw = (texture->hasFrame ? texture->frameWidth : rw) * inv;
    const float fh = (texture->hasFrame ? texture->frameHeight : rh) * inv;
    // The pivot refers to the full frame, while the quad covers only the stored picture. With
    // pivot 0.5, a frame 100 wide, frameX -10, a picture 60 wide and scale 1, x0 is -50 + 10 = -40
    // and x1 is 20.
    const float x0 = -display->pivotX * fw - (texture->hasFrame ? texture->frameX : 0) * inv;
    const float y0 = -display->pivotY * fh - (texture->hasFrame ? texture->frameY : 0) * inv;
    const float x1 = x0 + rw * inv, y1 = y0 + rh * inv;
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    slot.vertices_.resize(8);
    for (int i = 0; i < 4; ++i) slotMatrix.Apply(corners[i][0], corners[i][1], slot.vertices_[i * 2], slot.vertices_[i * 2 + 1]);
    if (rebuild) {
      // Same corner order as the positions above, starting at the top left and going clockwise;
      // the two triangles share the diagonal from 0 to 2.
      const float quv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      slot.uvs_.resize(8);
      for (int i = 0; i < 4; ++i) mapUV(quv[i][0], quv[i][1], slot.uvs_[i * 2], slot.uvs_[i * 2 + 1]);
      slot.triangles_ = {0, 1, 2, 0, 2, 3};
    }
  } else {
    const size_t count = display->VertexCount();
    // Offsets left over from another mesh, or of the wrong length, are ignored instead of being
    // read out of step.
    const bool deformed = slot.deformFor_ == display && slot.deform_.size() == count * 2;
    slot.vertices_.resize(count * 2);
    if (display->IsWeighted()) {
      for (size_t v = 0; v < count; ++v) {
        float dx = deformed ? slot.deform_[v * 2] : 0, dy = deformed ? slot.deform_[v * 2 + 1] : 0;
        float x = 0, y = 0;
        // The weights of vertex v are the range from its offset up to the next one, so
        // weightOffsets needs one entry more than there are vertices.
        for (uint32_t k = display->weightOffsets[v]; k < display->weightOffsets[v + 1]; ++k) {
          const DisplayData::Weight& w = display->weights[k];
          if (w.bone >= bones_.size()) continue;  // a skin made for another armature
          const Matrix& bm = bones_[w.bone]->globalMatrix_;
          // The weight's position is local to its bone, so the deform offset goes through the
          // weight's 2x2 terms before it is added. slotMatrix is not used on this path. Two bones
          // placing x at 10 and 20 with weights 0.25 and 0.75 give 17.5.
          float lx = w.x + w.ma * dx + w.mc * dy, ly = w.y + w.mb * dx + w.md * dy;
          float wx, wy;
          bm.Apply(lx, ly, wx, wy);
          x += wx * w.weight;
          y += wy * w.weight;
        }
        slot.vertices_[v * 2] = x;
        slot.vertices_[v * 2 + 1] = y;
      }
    } else {
      for (size_t v = 0; v < count; ++v) {
        float x = display->vertices[v * 2] + (deformed ? slot.deform_[v * 2] : 0);
        float y = display->vertices[v * 2 + 1] + (deformed ? slot.deform_[v * 2 + 1] : 0);
        slotMatrix.Apply(x, y, slot.vertices_[v * 2], slot.vertices_[v * 2 + 1]);
      }
    }
    if (rebuild) {
      slot.uvs_.resize(count * 2);
      for (size_t v = 0; v < count; ++v) mapUV(display->uvs[v * 2], display->uvs[v * 2 + 1], slot.uvs_[v * 2], slot.uvs_[v * 2 + 1]);
      slot.triangles_ = display->triangles;
    }
  }
  if (rebuild) ++slot.topologyVersion_;
  slot.builtFor_ = display;
  slot.builtTexture_ = texture;
  slot.atlas_ = atlas;
}

void Armature::ReplaceSkin(const SkinData& skin, bool overrideDisplays, const std::vector<std::string>& exclude,
                           std::vector<std::shared_ptr<const TextureAtlasData>> extraAtlases,
                           std::shared_ptr<const SkinData> keepAlive) {
  if (keepAlive) skinsInUse_.push_back(std::move(keepAlive));
  // The skin's pictures are looked up in its own atlases first.
  if (!extraAtlases.empty()) {
    // The old atlases stay in the list behind the new ones, which also keeps the raw atlas and
    // texture pointers held by unchanged slots valid.
    extraAtlases.insert(extraAtlases.end(), atlases_.begin(), atlases_.end());
    atlases_ = std::move(extraAtlases);
  }
  for (const auto& slot : slots_) {
    if (std::find(exclude.begin(), exclude.end(), slot->Name()) != exclude.end()) continue;
    const auto* list = skin.GetDisplays(slot->Name());
    if (!list) {
      // With an empty list CurrentDisplay returns null, so the next update empties the slot's
      // geometry.
      if (overrideDisplays) slot->displays_.clear();
      continue;
    }
    slot->displays_ = *list;
    // Forces a new texture lookup and a rebuild at the next update, even if the display is the
    // same object, since the atlases may have changed. displayIndex_ is kept, and shows nothing if
    // the new list is too short for it.
    slot->builtFor_ = nullptr;
  }
}

Slot* Armature::HitTest(float x, float y) const {
  // Walks from the last drawn slot to the first, so the topmost hit wins. It tests the vertices of
  // the last update, not changes made since.
  for (auto it = drawOrder_.rbegin(); it != drawOrder_.rend(); ++it) {
    const Slot& slot = **it;
    if (slot.triangles_.empty() || slot.color_.alphaMultiplier <= 0) continue;
    const auto& v = slot.vertices_;
    const auto& t = slot.triangles_;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      const size_t ia = t[i], ib = t[i + 1], ic = t[i + 2];
      if (ia * 2 + 1 >= v.size() || ib * 2 + 1 >= v.size() || ic * 2 + 1 >= v.size()) continue;
      float wa, wb, wc;
      if (!PointInTriangle(x, y, &v[ia * 2], &v[ib * 2], &v[ic * 2], wa, wb, wc)) continue;
      std::shared_ptr<BaseTexture> base = slot.atlas_ && slot.atlas_->material ? slot.atlas_->material->MainTexture() : nullptr;
      auto* texture = dynamic_cast<Texture*>(base.get());
      // Without pixels to read, being inside the triangle is enough for a hit.
      if (!texture || !texture->IsReadable() || texture->RawTextureData().empty()) return const_cast<Slot*>(&slot);
      const auto& uv = slot.uvs_;
      // The point's barycentric weights blend the corner UVs into the UV at that point.
      float u = uv[ia * 2] * wa + uv[ib * 2] * wb + uv[ic * 2] * wc;
      float vv = uv[ia * 2 + 1] * wa + uv[ib * 2 + 1] * wb + uv[ic * 2 + 1] * wc;
      // A point on the far edge has u = 1, which would give column Width(); the clamp moves it to
      // the last column.
      int px = std::clamp(static_cast<int>(std::floor(u * texture->Width())), 0, texture->Width() - 1);
      int row = std::clamp(static_cast<int>(std::floor(vv * texture->Height())), 0, texture->Height() - 1);
      // Texture rows are stored bottom first.
      if (texture->GetPixel32(px, texture->Height() - 1 - row).a > 0) return const_cast<Slot*>(&slot);
    }
  }
  return nullptr;
}

}  // namespace Scenara::Runtime::DragonBones
