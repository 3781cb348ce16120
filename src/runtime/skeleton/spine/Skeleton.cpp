/*
 * Keeps the pose of one skeleton and turns it into world positions. Local bone values and slot
 * colours come from the setup data or are written from outside, directly or through the flat pose
 * values. UpdateWorldTransform turns the local values into one matrix per bone, and
 * ComputeWorldVertices applies these to an attachment's points. A changed local value therefore
 * does not move any vertex until UpdateWorldTransform has run again. Bones, slots and the skin are
 * tied to the shared data by raw pointers, which is why the skeleton holds a share in its
 * ownership.
 */
#include "runtime/skeleton/spine/Skeleton.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace Scenara::Runtime::Spine {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

}  // namespace

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  if (!data_) throw std::invalid_argument("Skeleton data is none");
  // Both vectors get their final size before any address is taken. values_ stores pointers to
  // members of their elements, so resizing bones_ or slots_ later would leave those pointers
  // dangling.
  bones_.resize(data_->bones.size());
  for (size_t i = 0; i < bones_.size(); ++i) bones_[i].data = &data_->bones[i];
  slots_.resize(data_->slots.size());
  for (size_t i = 0; i < slots_.size(); ++i) {
    slots_[i].data = &data_->slots[i];
    slots_[i].bone = data_->slots[i].bone;
  }
  // The flat numbering is seven values per bone, then four per slot. With two bones, number 7 is
  // the second bone's x, and the first slot's colour takes 14 to 17.
  values_.reserve(static_cast<size_t>(data_->PoseValueCount()));
  for (auto& b : bones_) {
    for (float* p : {&b.x, &b.y, &b.rotation, &b.scaleX, &b.scaleY, &b.shearX, &b.shearY}) values_.push_back(p);
  }
  for (auto& s : slots_) {
    for (float* p : {&s.color.r, &s.color.g, &s.color.b, &s.color.a}) values_.push_back(p);
  }
  // Has to come before the copy into setup_, which records whatever the pose holds at that moment.
  SetToSetupPose();
  setup_.resize(values_.size());
  for (size_t i = 0; i < values_.size(); ++i) setup_[i] = *values_[i];
  // Makes the matrices valid from the start, so vertices can be computed without a first update by
  // the caller.
  UpdateWorldTransform();
}

// A list of the wrong length is ignored and the old order stays. Only the length is compared, so
// the caller must pass valid slot indices.
void Skeleton::SetDrawOrder(const std::vector<int>& order) {
  if (order.size() != slots_.size()) return;
  drawOrder_ = order;
}

// The pointer refers to an element of bones_, so changes through it alter this skeleton's pose
// directly.
Bone* Skeleton::FindBone(std::string_view name) {
  int i = data_->FindBone(name);
  return i < 0 ? nullptr : &bones_[static_cast<size_t>(i)];
}

Slot* Skeleton::FindSlot(std::string_view name) {
  int i = data_->FindSlot(name);
  return i < 0 ? nullptr : &slots_[static_cast<size_t>(i)];
}

void Skeleton::SetSkin(const std::string& name) {
  if (name.empty()) {
    SetSkin(static_cast<const Skin*>(nullptr));
    return;
  }
  // The lookup comes before any change, which is what leaves the skeleton untouched when the name
  // is unknown.
  const Skin* skin = data_->FindSkin(name);
  if (!skin) throw std::invalid_argument("Skin not found: " + name);
  SetSkin(skin);
}

void Skeleton::SetSkin(const Skin* skin) {
  // Setting the current skin again must not reset attachments that were changed since.
  if (skin == skin_) return;
  // Removing the skin changes only later lookups; slots go on showing what they show now.
  if (skin) {
    if (skin_) {
      // Attachments shown from the old skin are swapped for the new skin's of the same name.
      for (const auto& e : skin_->Entries()) {
        Slot& slot = slots_[static_cast<size_t>(e.slot)];
        // Only a slot that still shows this very attachment is switched. One that was emptied or
        // given something else keeps its state, and so does one whose name the new skin lacks.
        if (slot.attachment == e.attachment.get()) {
          if (const Attachment* next = skin->Find(e.slot, e.name)) slot.attachment = next;
        }
      }
    } else {
      for (size_t i = 0; i < slots_.size(); ++i) {
        const std::string& name = slots_[i].data->attachmentName;
        if (name.empty()) continue;
        // A setup name missing from the new skin leaves the slot as it is, for example with the
        // default skin's attachment.
        if (const Attachment* a = skin->Find(static_cast<int>(i), name)) slots_[i].attachment = a;
      }
    }
  }
  skin_ = skin;
}

// The default skin fills gaps in the current one: a "hat" found only there is still returned while
// another skin is set.
const Attachment* Skeleton::GetAttachment(int slot, const std::string& name) const {
  if (name.empty()) return nullptr;
  if (skin_)
    if (const Attachment* a = skin_->Find(slot, name)) return a;
  if (data_->defaultSkin) return data_->defaultSkin->Find(slot, name);
  return nullptr;
}

void Skeleton::SetAttachment(std::string_view slotName, const std::string& attachment) {
  int slot = data_->FindSlot(slotName);
  if (slot < 0) throw std::invalid_argument("Slot not found: " + std::string(slotName));
  if (attachment.empty()) {
    slots_[static_cast<size_t>(slot)].attachment = nullptr;
    return;
  }
  // Resolved before the slot is touched, so the exception leaves the old attachment in place.
  const Attachment* a = GetAttachment(slot, attachment);
  if (!a) throw std::invalid_argument("Attachment not found: " + attachment + ", for slot: " + std::string(slotName));
  slots_[static_cast<size_t>(slot)].attachment = a;
}

// Resets local values only; the matrices stay old until UpdateWorldTransform is called.
void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (auto& b : bones_) {
    const BoneData& d = *b.data;
    b.x = d.x, b.y = d.y, b.rotation = d.rotation, b.scaleX = d.scaleX, b.scaleY = d.scaleY;
    b.shearX = d.shearX, b.shearY = d.shearY;
  }
}

void Skeleton::SetSlotsToSetupPose() {
  drawOrder_.resize(slots_.size());
  for (size_t i = 0; i < slots_.size(); ++i) {
    // The setup order is simply the slot order: 0, 1, 2 and so on.
    drawOrder_[i] = static_cast<int>(i);
    slots_[i].color = slots_[i].data->color;
    // Goes through the current skin, so the same setup name can give a different attachment after
    // SetSkin. A slot with an empty name ends up with none.
    slots_[i].attachment = GetAttachment(static_cast<int>(i), slots_[i].data->attachmentName);
  }
}

void Skeleton::ResetPoseValues() {
  for (size_t i = 0; i < values_.size(); ++i) *values_[i] = setup_[i];
}

// One pass is enough only if each parent stands before its children in the list; a child placed
// earlier would read its parent's matrix from the previous update.
void Skeleton::UpdateWorldTransform() {
  for (auto& bone : bones_) {
    const BoneData& d = *bone.data;
    // rx is the direction of the bone's x axis, ry that of its y axis, 90 degrees further on
    // before shear. Rotation 90 with scaleX 2 and scaleY 1 gives la 0, lc 2, lb -1, ld 0, so the
    // local point (1, 0) lands at (0, 2).
    const float rx = (bone.rotation + bone.shearX) * kDegToRad;
    const float ry = (bone.rotation + 90.0f + bone.shearY) * kDegToRad;
    const float la = std::cos(rx) * bone.scaleX, lb = std::cos(ry) * bone.scaleY;
    const float lc = std::sin(rx) * bone.scaleX, ld = std::sin(ry) * bone.scaleY;
    // Only bones without a parent take the skeleton's own scale and position here. Their
    // descendants get the position through the parent, so it is applied once.
    if (d.parent < 0) {
      bone.a = scaleX * la, bone.b = scaleX * lb, bone.c = scaleY * lc, bone.d = scaleY * ld;
      bone.worldX = scaleX * bone.x + x;
      bone.worldY = scaleY * bone.y + y;
      continue;
    }
    const Bone& p = bones_[static_cast<size_t>(d.parent)];
    // The position always uses the parent's full matrix; the transform mode below limits only the
    // axes.
    bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
    bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
    // The parent's axes as far as the bone inherits them.
    float pa = p.a, pb = p.b, pc = p.c, pd = p.d;
    switch (d.transformMode) {
      case TransformMode::Normal:
        break;
      case TransformMode::OnlyTranslation:
        // Uses the skeleton's scale instead of 1, so a skeleton mirrored with scaleX -1 mirrors
        // this bone too.
        pa = scaleX, pb = 0, pc = 0, pd = scaleY;
        break;
      case TransformMode::NoRotationOrReflection: {
        // Turn the parent's axes back by the rotation of its x axis; mirroring is dropped.
        const float len = std::sqrt(p.a * p.a + p.c * p.c);
        // A parent turned by 90 degrees with scale 2 and 3 has a 0, b -3, c 2, d 0. Here len is 2,
        // cs 0, sn 1, so the result is pa 2, pd 3 and zeros: the scale stays, the turn is gone.
        if (len > 1e-6f) {
          const float cs = p.a / len, sn = p.c / len;
          float bx = p.b * cs + p.d * sn, by = -p.b * sn + p.d * cs;
          if (by < 0) bx = -bx, by = -by;
          pa = len, pc = 0, pb = bx, pd = by;
        } else {
          // A collapsed x axis has no direction to turn back by, so only the length of the y axis
          // is kept.
          pa = 0, pc = 0, pb = 0, pd = std::sqrt(p.b * p.b + p.d * p.d);
        }
        break;
      }
      case TransformMode::NoScale:
      case TransformMode::NoScaleOrReflection: {
        // The parent's rotation with unit axes; NoScale keeps its mirroring.
        float len = std::sqrt(p.a * p.a + p.c * p.c);
        float cs = 1, sn = 0;
        if (len > 1e-6f) cs = p.a / len, sn = p.c / len;
        float flip = 1;
        // A negative determinant means the parent mirrors. For scale -2 and 1, cs is -1 and flip
        // -1, giving pa -1 and pd 1: a mirror of unit size. Without flip pd would be -1, which is
        // a half turn.
        if (d.transformMode == TransformMode::NoScale && p.a * p.d - p.b * p.c < 0) flip = -1;
        pa = cs, pc = sn, pb = -sn * flip, pd = cs * flip;
        break;
      }
    }
    bone.a = pa * la + pb * lc;
    bone.b = pa * lb + pb * ld;
    bone.c = pc * la + pd * lc;
    bone.d = pc * lb + pd * ld;
  }
}

int Skeleton::ComputeWorldVertices(const Slot& slot, std::span<float> out) const {
  const Attachment* a = slot.attachment;
  if (!a) return 0;
  const int count = a->DrawVertexCount();
  // Each vertex needs two floats, so a region needs 8. The test comes before the first write, so a
  // short buffer is left unchanged.
  if (out.size() < static_cast<size_t>(count) * 2) return 0;
  // Regions and unweighted meshes follow the slot's bone as a whole.
  if (a->type == AttachmentType::Region || !a->Weighted()) {
    const Bone& bone = bones_[static_cast<size_t>(slot.bone)];
    const float* v = a->type == AttachmentType::Region ? a->offsets : a->vertices.data();
    for (int i = 0; i < count; ++i) {
      const float vx = v[2 * i], vy = v[2 * i + 1];
      out[2 * static_cast<size_t>(i)] = bone.a * vx + bone.b * vy + bone.worldX;
      out[2 * static_cast<size_t>(i) + 1] = bone.c * vx + bone.d * vy + bone.worldY;
    }
    return count;
  }
  const int* bones = a->bones.data();
  const float* w = a->vertices.data();
  // The bone list holds, for each vertex, a count and then that many bone indices; the weights are
  // triples of x, y and weight. With bones 2, 0, 3, 1, 0 the first vertex blends bones 0 and 3
  // using six floats, and the second uses bone 0 with the next three. Both positions run on across
  // vertices and must not be reset.
  size_t bi = 0, wi = 0;
  for (int i = 0; i < count; ++i) {
    const int n = bones[bi++];
    float wx = 0, wy = 0;
    for (int k = 0; k < n; ++k, wi += 3) {
      const Bone& bone = bones_[static_cast<size_t>(bones[bi++])];
      const float vx = w[wi], vy = w[wi + 1], weight = w[wi + 2];
      // The point is stored relative to each bone separately. The sum is not normalized here, so
      // weights have to add up to 1 for the vertex to land between the bones' results.
      wx += (bone.a * vx + bone.b * vy + bone.worldX) * weight;
      wy += (bone.c * vx + bone.d * vy + bone.worldY) * weight;
    }
    out[2 * static_cast<size_t>(i)] = wx;
    out[2 * static_cast<size_t>(i) + 1] = wy;
  }
  return count;
}

}  // namespace Scenara::Runtime::Spine
