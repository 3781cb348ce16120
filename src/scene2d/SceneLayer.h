#pragma once
// One scene layer: a root object "layer<name>" under the scene's root, fitted to the main camera
// so that the scene's height fills the view and scene point (W/2, H/2) lies on the camera's axis,
// with a layer tint (colour and saturation) and the tint at the end of its last change.
// Main thread only.
#include <memory>
#include <string>

#include "runtime/core/Handle.h"
#include "runtime/core/Object.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/Color.h"

namespace Scenara::Player {

class SceneLayer {
 public:
  // Makes the root under rootParent (on its render layer) and lays it out.
  SceneLayer(std::string name, Runtime::Camera* camera, Runtime::Object* rootParent);
  ~SceneLayer();
  SceneLayer(const SceneLayer&) = delete;
  SceneLayer& operator=(const SceneLayer&) = delete;

  // The z of the root's local position (x and y stay).
  void SetDepth(float z);
  // u = 2 x ortho size / H: root scale (u, u, 1) at (-u W/2, -u H/2), z kept. Nothing without a
  // camera or with a scene height of 0.
  void Relayout();
  // Destroys the root object and forgets it.
  void Destroy();

  Runtime::Object* Root() const { return root.get(); }
  Runtime::Transform* RootTransform() const { return root ? &root->GetTransform() : nullptr; }

  std::string Name;
  Runtime::ObjectPtr root;
  Runtime::Camera* camera = nullptr;
  Runtime::Color color = Runtime::Color::White();
  Runtime::Color baseColor = Runtime::Color::White();
  float saturation = 1;
  float baseSaturation = 1;
};

using SceneLayerList = std::vector<std::shared_ptr<SceneLayer>>;

}  // namespace Scenara::Player
