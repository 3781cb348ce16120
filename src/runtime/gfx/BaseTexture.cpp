/*
 * Releases a texture's GL object on destruction or Destroy, then resets the slot so that a second
 * release does nothing.
 */
#include "runtime/gfx/BaseTexture.h"

#include "runtime/gfx/detail/GpuResources.h"

namespace Scenara::Runtime {

BaseTexture::~BaseTexture() { ReleaseGpu(); }

bool BaseTexture::Destroy() {
  destroyed_ = true;
  ReleaseGpu();
  return true;
}

void BaseTexture::ReleaseGpu() {
  if (gpu_.id != 0) Gpu::DeleteTexture(gpu_.id, gpu_.generation);
  gpu_ = GpuTextureSlot{};
}

}  // namespace Scenara::Runtime
