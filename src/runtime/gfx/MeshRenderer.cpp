#include "runtime/gfx/MeshRenderer.h"

#include "runtime/core/Object.h"

namespace Scenara::Runtime {

Bounds MeshRenderer::WorldBounds() const {
  const Transform* t = GetTransform();
  if (!t) return {};
  if (!mesh_) return {t->Position(), {}};
  Matrix4x4 m = t->LocalToWorldMatrix();
  Vector3 mn = mesh_->GetBounds().Min(), mx = mesh_->GetBounds().Max();
  Bounds out = Bounds::MinMax(m.MultiplyPoint3x4(mn), m.MultiplyPoint3x4(mn));
  for (int i = 1; i < 8; ++i)
    out.Encapsulate(m.MultiplyPoint3x4({i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z}));
  return out;
}

void MeshRenderer::CollectDraws(std::vector<DrawItem>& out) {
  if (!mesh_) return;
  DrawItem base = BaseItem();
  base.mesh = mesh_.get();
  const auto fallback = DefaultMaterial();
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
