#include "runtime/gfx/Graphics.h"

#include "runtime/core/World.h"
#include "runtime/gfx/Camera.h"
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
// The immediate draws of one world, kept among the world's services.
struct ImmediateDrawQueue {
  std::vector<Queued> draws;
};
std::vector<Queued>* QueueOf(World* world, bool create) {
  if (!world) return nullptr;
  if (create) return &world->Extension<ImmediateDrawQueue>().draws;
  auto found = world->Services().Find<ImmediateDrawQueue>();
  return found ? &found->draws : nullptr;
}
// A frame that never renders (no device) must not grow the queue without end.
constexpr size_t kMaxQueued = 100000;
}  // namespace

void Graphics::DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                        int layer, Camera* camera, int subMesh, const MaterialPropertyBlock* properties) {
  // A draw for one camera belongs to that camera's world; any other to the current world.
  World* world = camera && camera->GetWorld() ? camera->GetWorld() : World::Current();
  auto* queue = QueueOf(world, true);
  if (!mesh || !material || !queue || queue->size() >= kMaxQueued) return;
  Queued q;
  q.mesh = std::move(mesh);
  q.material = std::move(material);
  if (properties && !properties->IsEmpty()) q.block = std::make_unique<MaterialPropertyBlock>(*properties);
  q.matrix = matrix;
  q.layer = layer;
  q.subMesh = subMesh;
  q.camera = camera;
  queue->push_back(std::move(q));
}

void Graphics::Blit(const std::shared_ptr<BaseTexture>& source, const std::shared_ptr<RenderTexture>& destination,
                    const Material* material, Vector2 scale, Vector2 offset) {
  if (auto* device = GraphicsDevice::Current()) device->Blit(source, destination.get(), material, scale, offset);
}

void Graphics::CollectQueued(const Camera* camera, std::vector<DrawItem>& out) {
  const auto* queue = camera ? QueueOf(camera->GetWorld(), false) : nullptr;
  if (!queue) return;
  for (const auto& q : *queue) {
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

size_t Graphics::QueuedCount(World& world) {
  const auto* queue = QueueOf(&world, false);
  return queue ? queue->size() : 0;
}
void Graphics::ClearQueue(World& world) {
  if (auto* queue = QueueOf(&world, false)) queue->clear();
}

}  // namespace Scenara::Runtime
