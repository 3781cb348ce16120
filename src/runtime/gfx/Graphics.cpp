#include "runtime/gfx/Graphics.h"

#include "runtime/gfx/GraphicsDevice.h"

namespace Scenara::Runtime {
namespace {
struct Queued {
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  std::unique_ptr<MaterialPropertyBlock> block;
  Matrix4x4 matrix;
  int layer = 0;
  int subMesh = 0;
  const Camera* camera = nullptr;
};
std::vector<Queued>& Queue() {
  static std::vector<Queued> queue;
  return queue;
}
// A frame that never renders (no device) must not grow the queue without end.
constexpr size_t kMaxQueued = 100000;
}  // namespace

void Graphics::DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                        int layer, Camera* camera, int subMesh, const MaterialPropertyBlock* properties) {
  if (!mesh || !material || Queue().size() >= kMaxQueued) return;
  Queued q;
  q.mesh = std::move(mesh);
  q.material = std::move(material);
  if (properties && !properties->IsEmpty()) q.block = std::make_unique<MaterialPropertyBlock>(*properties);
  q.matrix = matrix;
  q.layer = layer;
  q.subMesh = subMesh;
  q.camera = camera;
  Queue().push_back(std::move(q));
}

void Graphics::Blit(const std::shared_ptr<BaseTexture>& source, const std::shared_ptr<RenderTexture>& destination,
                    const Material* material, Vector2 scale, Vector2 offset) {
  if (auto* device = GraphicsDevice::Current()) device->Blit(source, destination.get(), material, scale, offset);
}

void Graphics::CollectQueued(const Camera* camera, std::vector<DrawItem>& out) {
  for (const auto& q : Queue()) {
    if (q.camera && q.camera != camera) continue;
    DrawItem item;
    item.mesh = q.mesh.get();
    item.subMesh = q.subMesh;
    item.matrix = q.matrix;
    item.material = q.material.get();
    item.block = q.block.get();
    item.layer = q.layer;
    item.renderQueue = q.material->RenderQueue();
    out.push_back(item);
  }
}

size_t Graphics::QueuedCount() { return Queue().size(); }
void Graphics::ClearQueue() { Queue().clear(); }

}  // namespace Scenara::Runtime
