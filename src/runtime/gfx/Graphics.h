#pragma once
// Immediate drawing: DrawMesh queues a submesh for the cameras of this frame (all cameras, or one),
// as if a renderer had drawn it; the queue is emptied after the frame is rendered. Each World has its
// own queue: a draw for one camera goes to that camera's world, any other to World::Current(), and
// cameras see only their own world's draws (none without a world). The mesh,
// material and a copy of the property block are kept until then. Blit draws at once. Main thread.
#include <memory>
#include <vector>

#include "runtime/core/Matrix4x4.h"
#include "runtime/core/Vector2.h"
#include "runtime/gfx/DrawItem.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/Mesh.h"
#include "runtime/gfx/RenderTexture.h"

namespace Scenara::Runtime {

class Camera;
class World;

class Graphics {
 public:
  static void DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                       int layer, Camera* camera = nullptr, int subMesh = 0,
                       const MaterialPropertyBlock* properties = nullptr);
  // Copies source into destination (none = screen) with the material (default: plain copy), uv
  // scaled and offset. Needs a live device; nothing otherwise.
  static void Blit(const std::shared_ptr<BaseTexture>& source, const std::shared_ptr<RenderTexture>& destination,
                   const Material* material = nullptr, Vector2 scale = {1.0f, 1.0f}, Vector2 offset = {0.0f, 0.0f});

  // For cameras: the queued draws that `camera` sees (before culling by layer).
  static void CollectQueued(const Camera* camera, std::vector<DrawItem>& out);
  static size_t QueuedCount(World& world);
  // Called after every frame's rendering of world.
  static void ClearQueue(World& world);
};

}  // namespace Scenara::Runtime
