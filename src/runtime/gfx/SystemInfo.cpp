#include "runtime/gfx/SystemInfo.h"

#include <unistd.h>

namespace Scenara::Runtime {
namespace {
std::optional<int> gMemoryOverride;
std::optional<int> gMaxTextureOverride;
int gDeviceMaxTexture = 0;
}  // namespace

int SystemInfo::SystemMemoryMB() {
  if (gMemoryOverride) return *gMemoryOverride;
  long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 1024;
  return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

int SystemInfo::MaxTextureSize() {
  if (gMaxTextureOverride) return *gMaxTextureOverride;
  return gDeviceMaxTexture > 0 ? gDeviceMaxTexture : 4096;
}

void SystemInfo::SetSystemMemoryMBOverride(std::optional<int> megabytes) { gMemoryOverride = megabytes; }
void SystemInfo::SetMaxTextureSizeOverride(std::optional<int> pixels) { gMaxTextureOverride = pixels; }
void SystemInfo::SetDeviceMaxTextureSize(int pixels) { gDeviceMaxTexture = pixels; }

}  // namespace Scenara::Runtime
