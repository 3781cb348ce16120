#pragma once
// Device facts that drawing code sizes itself by: system memory in MB and the largest texture
// size. Read from the machine and the live GL device; the current world may override both (tests
// do, with ScopedOverride). Main thread only.
#include <optional>

#include "runtime/core/WorldService.h"

namespace Scenara::Runtime {

class SystemInfo {
 public:
  // Physical memory in MB (from the OS), or the override.
  static int SystemMemoryMB();
  // Largest texture side: the live GL device's GL_MAX_TEXTURE_SIZE, 4096 without one, or the
  // override.
  static int MaxTextureSize();

  static constexpr WorldValue<std::optional<int>, "SystemInfo::systemMemoryMBOverride"> systemMemoryMBOverride{};
  static constexpr WorldValue<std::optional<int>, "SystemInfo::maxTextureSizeOverride"> maxTextureSizeOverride{};
  static void SetSystemMemoryMBOverride(std::optional<int> megabytes) { systemMemoryMBOverride = megabytes; }
  static void SetMaxTextureSizeOverride(std::optional<int> pixels) { maxTextureSizeOverride = pixels; }
};

}  // namespace Scenara::Runtime
