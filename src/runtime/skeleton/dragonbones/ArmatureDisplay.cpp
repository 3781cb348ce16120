/*
 * Mirrors a posed armature into scene objects, one mesh per slot. Create builds the object tree
 * once, in slot order, and ends with a Sync so that the first pose is visible before time
 * advances. Later syncs rewrite positions and colours of shown slots, but upload UVs and triangles
 * only when a slot's topology version has changed. Release drops the scene objects and keeps the
 * armature, so advancing it afterwards still works while Sync returns at once.
 */
#include "runtime/skeleton/dragonbones/ArmatureDisplay.h"

#include <algorithm>

#include "runtime/core/Object.h"
#include "runtime/gfx/Mesh.h"
#include "runtime/gfx/MeshRenderer.h"

namespace Scenara::Runtime::DragonBones {

namespace {

// The multiplier is a fraction and the offset is in 0 to 255 units: Channel(1, 0.5, 10) gives
// 127.5 + 10 = 137.5, stored as 138. Clamping comes before the cast because converting an
// out-of-range float to uint8_t is undefined.
uint8_t Channel(float value, float multiplier, float offset) {
  float v = value * multiplier * 255.0f + offset;
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

}  // namespace

std::shared_ptr<ArmatureDisplay> ArmatureDisplay::Create(std::unique_ptr<Armature> armature, Object* parent) {
  if (!armature) return nullptr;
  std::shared_ptr<ArmatureDisplay> display(new ArmatureDisplay());
  display->armature_ = std::move(armature);
  display->object_ = Object::Create(display->armature_->Name(), parent);
  for (const auto& slot : display->armature_->Slots()) {
    SlotView view;
    // Borrowed pointer: it stays valid only while the armature held by this display keeps the
    // slot.
    view.slot = slot.get();
    view.object = Object::Create(slot->Name(), display->object_.get());
    view.mesh = std::make_shared<Mesh>();
    view.renderer = view.object->AddComponent<MeshRenderer>();
    view.renderer->SetMesh(view.mesh);
    display->views_.push_back(std::move(view));
  }
  display->Sync();
  return display;
}

ArmatureDisplay::~ArmatureDisplay() { Release(); }

void ArmatureDisplay::AdvanceTime(float dt) {
  armature_->AdvanceTime(dt);
  Sync();
}

void ArmatureDisplay::Sync() {
  if (!object_ || object_->IsDestroyed()) return;
  for (auto& view : views_) {
    const Slot& slot = *view.slot;
    const bool shown = !slot.Triangles().empty() && slot.Atlas();
    if (view.object->ActiveSelf() != shown) view.object->SetActive(shown);
    // A hidden slot keeps its old mesh and topology number, so a change made while it was hidden
    // is noticed when it shows again.
    if (!shown) continue;
    const auto& v = slot.WorldVertices();
    const size_t count = v.size() / 2;
    std::vector<Vector3> positions(count);
    for (size_t i = 0; i < count; ++i) positions[i] = ToLocal(v[i * 2], v[i * 2 + 1]);
    view.mesh->SetVertices(std::move(positions));
    if (view.topology != slot.TopologyVersion()) {
      view.topology = slot.TopologyVersion();
      std::vector<Vector2> uvs(count);
      const auto& uv = slot.UVs();
      // Atlas UVs run down from the top row; textures store the bottom row first.
      for (size_t i = 0; i < count; ++i) uvs[i] = {uv[i * 2], 1.0f - uv[i * 2 + 1]};
      view.mesh->SetUVs(std::move(uvs));
      view.mesh->SetTriangles(slot.Triangles());
      view.renderer->SetMaterial(slot.Atlas()->material);
    } else if (view.renderer->GetMaterial() != slot.Atlas()->material) {
      view.renderer->SetMaterial(slot.Atlas()->material);
    }
    const ColorTransform& c = slot.Color();
    Color32 color{Channel(1, c.redMultiplier, c.redOffset), Channel(1, c.greenMultiplier, c.greenOffset),
                  Channel(1, c.blueMultiplier, c.blueOffset), Channel(1, c.alphaMultiplier, c.alphaOffset)};
    view.mesh->SetColors(std::vector<Color32>(count, color));
  }
  // Drawing order = sibling order.
  const auto& order = armature_->DrawOrder();
  for (size_t i = 0; i < order.size(); ++i) {
    // This needs zOrder to be the slot's index in the armature's list, which is also the order of
    // views_. Filling places from 0 upwards means a later move does not disturb the places already
    // settled.
    auto& view = views_[static_cast<size_t>(order[i]->Data().zOrder)];
    if (view.object->SiblingIndex() != static_cast<int>(i)) view.object->SetSiblingIndex(static_cast<int>(i));
  }
}

void ArmatureDisplay::Release() {
  if (object_ && !object_->IsDestroyed()) object_->Destroy();
  object_.reset();
  views_.clear();
}

Vector2 ArmatureDisplay::BoneLocalPosition(const std::string& boneName) const {
  const Bone* bone = armature_->GetBone(boneName);
  if (!bone) return {0, 0};
  return {bone->Global().x, -bone->Global().y};
}

bool ArmatureDisplay::HitTestWorld(const Vector3& world) const {
  if (!object_) return false;
  Vector3 local = object_->GetTransform().InverseTransformPoint(world);
  Vector2 p = FromLocal(local);
  return armature_->HitTest(p.x, p.y) != nullptr;
}

}  // namespace Scenara::Runtime::DragonBones
