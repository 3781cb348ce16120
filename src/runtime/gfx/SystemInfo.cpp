/*
 * Answers two sizing questions, each from an override if one is set, then from the system or
 * device, then from a fixed fallback.
 */
#include "runtime/gfx/SystemInfo.h"

#include <unistd.h>

#include "runtime/gfx/GraphicsDevice.h"

namespace Scenara::Runtime {

int SystemInfo::SystemMemoryMB() {
  if (std::optional<int> chosen = systemMemoryMBOverride) return *chosen;
  long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 1024;
  // Widened before multiplying so the byte count fits: 2097152 pages of 4096 bytes give 8192 MB.
  return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

int SystemInfo::MaxTextureSize() {
  if (std::optional<int> chosen = maxTextureSizeOverride) return *chosen;
  const GraphicsDevice* device = GraphicsDevice::Current();
  return device && device->MaxTextureSize() > 0 ? device->MaxTextureSize() : 4096;
}

}  // namespace Scenara::Runtime
