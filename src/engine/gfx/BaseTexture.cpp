/*
 * Collects the id and generation of released GPU textures in one process-wide list, which
 * TakeReleasedGpuTextures hands over and leaves empty.
 */
#include "engine/gfx/BaseTexture.h"

#include <utility>

namespace Scenara::Engine {
namespace {
std::vector<std::pair<uint32_t, uint32_t>>& ReleasedNames() {
  static std::vector<std::pair<uint32_t, uint32_t>> names;
  return names;
}
}  // namespace

BaseTexture::~BaseTexture() { ReleaseGpu(); }

bool BaseTexture::Destroy() {
  destroyed_ = true;
  ReleaseGpu();
  return true;
}

void BaseTexture::ReleaseGpu() {
  if (gpu_.id != 0) ReleasedNames().emplace_back(gpu_.id, gpu_.generation);
  // The slot is reset so that the destructor queues nothing more after Destroy.
  gpu_ = GpuTextureSlot{};
}

std::vector<std::pair<uint32_t, uint32_t>> BaseTexture::TakeReleasedGpuTextures() {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  out.swap(ReleasedNames());
  return out;
}

}  // namespace Scenara::Engine
