#pragma once
// What a camera draws through: the GL device, or a RecordingDevice (no GL) that tests and
// benchmarks use to count draw calls. A camera sets the target, viewport and view-projection,
// clears, gives the geometry of this list's batches once, then submits one call per batch or
// single item, in drawing order. Main thread.
#include <cstdint>
#include <span>

#include "runtime/core/Matrix4x4.h"
#include "runtime/gfx/Color.h"
#include "runtime/gfx/DrawItem.h"
#include "runtime/gfx/Rect.h"

namespace Scenara::Runtime {

class RenderTexture;

// A vertex of batched geometry, already in world space.
struct BatchVertex {
  float position[3];
  float uv[2];
  uint8_t color[4];
};

// Consecutive items merged into one draw call: indices [firstIndex, firstIndex + indexCount) of
// the list's batch geometry (indices count from the geometry's first vertex).
struct DrawBatch {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  uint32_t vertexCount = 0;  // vertices the batch covers
  uint32_t itemCount = 0;    // items merged
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  virtual void SetRenderTarget(const RenderTexture* target) = 0;
  virtual int TargetWidth() const = 0;
  virtual int TargetHeight() const = 0;
  virtual void SetViewport(const Rect& pixels) = 0;
  virtual void Clear(const Color& color, bool colour = true, bool depth = true) = 0;
  virtual void SetViewProjection(const Matrix4x4& viewProjection) = 0;
  // False: every item is drawn on its own (the reference the batched picture must match).
  virtual bool BatchingEnabled() const = 0;
  // The world-space vertices and indices of every batch of the list about to be submitted.
  virtual void SetBatchGeometry(std::span<const BatchVertex> vertices, std::span<const uint32_t> indices) = 0;
  // One draw call: the item as it is (batch null), or the batch's geometry with the item's
  // material, main texture, block, clip and stencil and an identity object matrix.
  virtual bool Submit(const DrawItem& item, const DrawBatch* batch) = 0;
};

}  // namespace Scenara::Runtime
