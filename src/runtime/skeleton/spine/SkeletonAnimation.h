#pragma once
// The component that shows a Spine skeleton on a scene object: it owns a Skeleton and its
// AnimationState, advances them every frame (Update: the frame's delta time) and rebuilds the
// object's mesh from the posed skeleton (LateUpdate). The mesh holds the attachments in draw
// order, one submesh per run of attachments on the same atlas page, drawn with that page's
// material by the object's MeshRenderer; vertex colours are skeleton x slot x attachment colour
// (straight alpha; the page shader premultiplies where the page says so). Main thread.
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Vector2.h"
#include "runtime/core/Vector3.h"
#include "runtime/gfx/Color.h"
#include "runtime/gfx/Mesh.h"
#include "runtime/gfx/MeshRenderer.h"
#include "runtime/skeleton/spine/AnimationState.h"
#include "runtime/skeleton/spine/Skeleton.h"

namespace Scenara::Runtime {
class World;
}

namespace Scenara::Runtime::Spine {

// The shader of atlas page materials: main texture x colour x vertex colour, "SATURATION" with
// "_Saturation", "PREMULTIPLIED_ALPHA" for pages stored premultiplied, blend from the material ints.
inline constexpr const char* kPageShaderName = "Spine/Skeleton";
// A new material with that shader (a material without shader when the shader cannot be found).
std::shared_ptr<Material> NewPageMaterial();

class SkeletonAnimation : public Component {
 public:
  // Vertices of one skeleton's mesh (16-bit indices); attachments past it are not drawn.
  static constexpr size_t kMaxVertices = 65535;

  // A new object named `name` in the world with a MeshRenderer and a SkeletonAnimation for the
  // data, in the setup pose with its mesh built. Throws std::invalid_argument when data is none.
  static std::shared_ptr<SkeletonAnimation> NewSkeletonAnimationObject(World& world,
                                                                       std::shared_ptr<const SkeletonData> data,
                                                                       const std::string& name = "Spine Skeleton");

  // Makes the skeleton and state for the data (again, when called twice).
  void Initialize(std::shared_ptr<const SkeletonData> data);
  Skeleton* GetSkeleton() const { return skeleton_.get(); }
  AnimationState* GetState() const { return state_.get(); }
  const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
  std::shared_ptr<MeshRenderer> GetRenderer() const;

  // Advances the state by delta seconds, applies it and updates the world transforms.
  void Advance(float delta);
  // Rebuilds the mesh and the renderer's materials from the current pose.
  void RefreshMesh();

  // When false, Update does not advance by itself (the owner calls Advance).
  bool advanceEveryFrame = true;

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
  std::shared_ptr<Mesh> mesh_;
  std::vector<float> world_;
  bool warnedOverflow_ = false;
};

}  // namespace Scenara::Runtime::Spine
