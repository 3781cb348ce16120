/*
 * Turns a mesh into one DrawItem per drawable submesh, each copied from a common base item.
 */
#include "runtime/gfx/MeshRenderer.h"

#include "runtime/core/Object.h"

namespace Scenara::Runtime {

Bounds MeshRenderer::LocalBounds() const { return mesh_ ? mesh_->GetBounds() : Bounds{}; }

void MeshRenderer::CollectDraws(std::vector<DrawItem>& out, const Matrix4x4& localToWorld) {
  if (!mesh_) return;
  DrawItem base = BaseItem(localToWorld);
  base.mesh = mesh_.get();
  const auto fallback = DefaultMaterial();
  // With no materials, just submesh 0 is drawn. Two materials on three submeshes draw 0 and 1; a
  // null material skips its submesh.
  const size_t count = materials_.empty() ? 1 : materials_.size();
  for (size_t i = 0; i < count && static_cast<int>(i) < mesh_->SubMeshCount(); ++i) {
    const Material* m = materials_.empty() ? fallback.get() : materials_[i].get();
    if (!m) continue;
    DrawItem item = base;
    item.subMesh = static_cast<int>(i);
    item.material = m;
    item.renderQueue = m->RenderQueue();
    out.push_back(item);
  }
}

}  // namespace Scenara::Runtime
