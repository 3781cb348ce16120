#pragma once
// Draws a Mesh: submesh i with material i (submeshes without a material are not drawn; with no
// material at all, the default one). Main thread.
#include <memory>

#include "runtime/gfx/Mesh.h"
#include "runtime/gfx/Renderer.h"

namespace Scenara::Runtime {

class MeshRenderer : public ClonableComponent<MeshRenderer, Renderer> {
 public:
  const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

  Bounds LocalBounds() const override;
  using Renderer::CollectDraws;
  void CollectDraws(std::vector<DrawItem>& out, const Matrix4x4& localToWorld) override;

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace Scenara::Runtime
