#pragma once
// The scene camera: the main camera never moves; a camera placement moves and scales the scene's
// content instead. SceneCamera is the group node "Camera" that parents every scene object's node;
// its per-layer transforms sit directly under the layer roots. Each layer may have an influence
// (parallax): its camera transform moves by position x influence and zooms by
// 1 + (s - 1) x clamp(influence, 0, 1). Main thread only.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Vector2.h"
#include "scene2d/SceneLayer.h"
#include "scene2d/nodes/TransformNodeInstance.h"

namespace Scenara::Player {

class SceneCamera : public TransformNodeInstance {
 public:
  struct LayerInfluence {
    Runtime::ObjectPtr transform;  // the object carrying one of the camera's layer transforms
    float influence = 1;
  };

  // `layers` is the module's layer list (the same list, not a copy); it must outlive the camera.
  explicit SceneCamera(const SceneLayerList* layers);

  // The camera's transform for a layer the scene has (named "camera", under the layer's root, on
  // its render layer); none for a layer the scene lacks.
  Runtime::Transform* GetOrAdd(const std::string& layer) override;
  // Records the layer's influence and rebuilds influencedLayers from the layer transforms that
  // exist now. A layer the scene lacks: nothing.
  void SetInfluence(const std::string& layer, float influence);
  // Puts every layer back at the unshaken placement, then adds offset x influence to the named
  // layers' existing transforms.
  void Shake(const std::vector<std::string>& layerNames, const Runtime::Vector2& offset);
  // The influence recorded for a layer (1 without an entry).
  float InfluenceOf(const std::string& layer) const;

  void ApplyPosition() override;
  void ApplyScale() override;
  void Destroy() override;

  const SceneLayerList* layers;
  std::optional<std::map<std::string, float>> influences;
  std::optional<std::vector<LayerInfluence>> influencedLayers;
};

}  // namespace Scenara::Player
