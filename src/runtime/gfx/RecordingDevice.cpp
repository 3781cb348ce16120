/*
 * Stands in for a device by turning each accepted Submit into a Call record. SetBatchGeometry must
 * come before batched submits, since they are checked against its index count.
 */
#include "runtime/gfx/RecordingDevice.h"

#include "runtime/gfx/RenderTexture.h"

namespace Scenara::Runtime {

void RecordingDevice::SetRenderTarget(const RenderTexture* target) { target_ = target; }
int RecordingDevice::TargetWidth() const { return target_ ? target_->Width() : width_; }
int RecordingDevice::TargetHeight() const { return target_ ? target_->Height() : height_; }

void RecordingDevice::SetBatchGeometry(std::span<const BatchVertex> vertices, std::span<const uint32_t> indices) {
  vertices_.assign(vertices.begin(), vertices.end());
  indexCount_ = indices.size();
}

bool RecordingDevice::Submit(const DrawItem& item, const DrawBatch* batch) {
  if (!item.mesh || !item.material) return false;
  // With 12 indices given, a batch at 6 with 6 passes, but one at 6 with 9 ends at 15 and is
  // refused. The sum is made in size_t so that large 32-bit values do not wrap on 64-bit targets.
  if (batch && (batch->indexCount == 0 || static_cast<size_t>(batch->firstIndex) + batch->indexCount > indexCount_))
    return false;
  Call c;
  c.material = item.material;
  c.mainTexture = item.mainTexture;
  c.batched = batch != nullptr;
  c.mesh = batch ? nullptr : item.mesh;
  c.items = batch ? batch->itemCount : 1;
  c.vertices = batch ? batch->vertexCount : static_cast<uint32_t>(item.mesh->Vertices().size());
  if (batch) {
    // An unknown submesh leaves the index count at 0, yet the call is still recorded.
    c.indices = batch->indexCount;
  } else if (const SubMesh* sub = item.mesh->GetSubMesh(item.subMesh)) {
    c.indices = static_cast<uint32_t>(sub->indices.size());
  }
  c.clip = item.clip;
  c.clipRect = item.clipRect;
  c.stencilOp = item.stencilOp;
  c.stencilRef = item.stencilRef;
  calls_.push_back(c);
  return true;
}

size_t RecordingDevice::ItemsDrawn() const {
  size_t n = 0;
  for (const auto& c : calls_) n += c.items;
  return n;
}

// Target, viewport, view-projection and the batching switch survive a reset.
void RecordingDevice::Reset() {
  calls_.clear();
  vertices_.clear();
  indexCount_ = 0;
  clears_ = 0;
}

}  // namespace Scenara::Runtime
