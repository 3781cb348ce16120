#pragma once
// Turns a camera's sorted draw list into draw calls: a run of consecutive items that share
// material (hence shader, keywords and blend), main texture, property block, clip rectangle and
// stencil state, whose shader does not read the object matrix itself, becomes one call over their
// vertices moved into world space (sprites, UI images, text quads); every other item is a call of
// its own. Merging never reorders: the picture is the one the items drawn one by one give.
// Keeps its buffers between frames; cameras own one each. Main thread.
#include <cstdint>
#include <span>
#include <vector>

#include "runtime/gfx/DrawItem.h"
#include "runtime/gfx/RenderBackend.h"

namespace Scenara::Runtime {

class DrawBatcher {
 public:
  // Vertices one batch may hold (a bigger run is cut into several calls).
  static constexpr uint32_t kMaxBatchVertices = 65536;

  DrawBatcher() = default;
  // Copies start empty (the buffers are scratch).
  DrawBatcher(const DrawBatcher&) {}
  DrawBatcher& operator=(const DrawBatcher&) { return *this; }

  // Submits the items in order; returns the number of calls made.
  size_t Submit(std::span<const DrawItem> items, RenderBackend& backend);

 private:
  struct Call {
    uint32_t item;
    bool batched;
    DrawBatch batch;
  };
  std::vector<uint32_t> vertexCounts_;  // per item: vertices if it may join a batch, else 0
  std::vector<BatchVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Call> calls_;
};

}  // namespace Scenara::Runtime
