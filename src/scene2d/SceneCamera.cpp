/*
 * Spreads one camera placement over the scene's layers, moving and zooming each in proportion to
 * its influence. ApplyPosition and ApplyScale run the base class step first, then overwrite the
 * transforms listed in influencedLayers with scaled values. SetInfluence stores values by layer
 * name in influences and rebuilds influencedLayers from them.
 */
#include "scene2d/SceneCamera.h"

#include <algorithm>

namespace Scenara::Player {

SceneCamera::SceneCamera(const SceneLayerList* layerList)
    : TransformNodeInstance(std::string("Camera"), nullptr), layers(layerList) {}

Runtime::Transform* SceneCamera::GetOrAdd(const std::string& layer) {
  if (layers == nullptr || layer.empty()) return nullptr;
  const SceneLayer* found = nullptr;
  for (auto& l : *layers)
    if (l && l->Name == layer) {
      found = l.get();
      break;
    }
  // Checked before the lookup below, so a name missing from the layer list yields none even if a
  // transform for it exists.
  if (found == nullptr || !found->root) return nullptr;
  if (auto* existing = GetTransform(layer)) return existing;
  auto* t = AddLayerTransform(layer, found->RootTransform());
  if (t != nullptr) t->GetObject().SetName("camera");
  return t;
}

float SceneCamera::InfluenceOf(const std::string& layer) const {
  if (influences)
    if (auto it = influences->find(layer); it != influences->end()) return it->second;
  return 1.0f;
}

void SceneCamera::SetInfluence(const std::string& layer, float influence) {
  if (GetOrAdd(layer) == nullptr) return;
  if (!influences) influences.emplace();
  (*influences)[layer] = influence;
  influencedLayers.emplace();
  for (auto& t : transforms) influencedLayers->push_back({t.object, InfluenceOf(t.layer)});
}

void SceneCamera::ApplyPosition() {
  TransformNodeInstance::ApplyPosition();
  if (!influencedLayers) return;
  // Position influence is not clamped: x = 10 with influence 1.5 gives 15. z is passed on
  // unscaled.
  for (auto& e : *influencedLayers)
    if (e.transform)
      e.transform->GetTransform().SetLocalPosition({position.x * e.influence, position.y * e.influence, position.z});
}

void SceneCamera::ApplyScale() {
  TransformNodeInstance::ApplyScale();
  if (!influencedLayers) return;
  for (auto& e : *influencedLayers) {
    if (!e.transform) continue;
    // Zoom influence is clamped, unlike position: at scale 2, influence 0.25 gives 1.25, while 1.5
    // gives 2, the full zoom.
    const float k = std::clamp(e.influence, 0.0f, 1.0f);
    e.transform->GetTransform().SetLocalScale({1 + (scale.x - 1) * k, 1 + (scale.y - 1) * k, 1});
  }
}

void SceneCamera::Shake(const std::vector<std::string>& layerNames, const Runtime::Vector2& offset) {
  // Starting from the unshaken placement keeps the offsets of successive shakes from adding up.
  ApplyPosition();
  for (auto& name : layerNames) {
    auto* t = GetTransform(name);
    if (t == nullptr) continue;
    const float f = InfluenceOf(name);
    auto p = t->LocalPosition();
    p.x += offset.x * f;
    p.y += offset.y * f;
    t->SetLocalPosition(p);
  }
}

void SceneCamera::Destroy() {
  TransformNodeInstance::Destroy();
  if (influencedLayers) influencedLayers->clear();
}

}  // namespace Scenara::Player
