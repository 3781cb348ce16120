#pragma once
// A flat stand-in for a scene object during a material transition (object fade, blur, wipe):
// the object is captured once per scene layer it draws on into a render texture, and a quad per
// layer, drawn with a copy of the transition's material showing that texture, sits exactly where
// the object drew. The transition then only sets the copies' progress ("_k", clamped to [0, 1])
// while the real object is hidden.
//
// The stand-in's group node "Imposter<object id>" is a sibling of the object's node under the
// scene camera (in the camera's child list). An imposter whose construction stopped early (no
// layers, no bounds, a bounds size below 0.01) has no node, no materials and no textures.
//
// Ownership: the scene object's `imposter` field owns it; SceneObject::ReleaseImposter is the one
// way it is released. Destroy releases everything it made: the node (destroyed and taken out of
// the camera's child list), the render textures (back to the pool) and the material copies; it
// may run more than once. Main thread only; the captures render synchronously in the constructor.
#include <memory>
#include <string>
#include <vector>

#include "runtime/gfx/Camera.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/PropertyId.h"
#include "runtime/gfx/RenderTexture.h"
#include "scene2d/Scene2D.h"

namespace Scenara::Player {

class ObjectImposter : public SceneObjectImposter {
 public:
  // Captures `object` through `renderCamera` (an orthographic camera that sees only its own
  // object's render layer and projects like the main camera) and builds the quads.
  ObjectImposter(const std::string& objectId, SceneObject& object, const std::shared_ptr<Runtime::Material>& material,
                 const std::shared_ptr<Runtime::Camera>& renderCamera);
  ~ObjectImposter() override;
  ObjectImposter(const ObjectImposter&) = delete;
  ObjectImposter& operator=(const ObjectImposter&) = delete;

  // Every material copy's "_k" = t clamped to [0, 1] (NaN gives 0).
  void SetProgress(float t);
  void Destroy() override;
  Node* ImposterNode() override { return node.get(); }

  std::shared_ptr<TransformNodeInstance> node;
  std::vector<std::shared_ptr<Runtime::Material>> materials;
  std::vector<std::shared_ptr<Runtime::RenderTexture>> renderTextures;
  Runtime::PropertyId progressId;

 private:
  // The camera whose child list holds the node: weakly when it is shared-owned (it may be freed
  // before the imposter is released), else by its plain pointer.
  std::weak_ptr<Node> parentWeak_;
  TransformNodeInstance* parentRaw_ = nullptr;

  void CaptureLayer(const std::string& layer, SceneObject& object, const Runtime::Bounds& bounds,
                    const std::shared_ptr<Runtime::Material>& material, Runtime::Camera& camera);
};

}  // namespace Scenara::Player
