#pragma once
// Device facts that drawing code sizes itself by: system memory in MB and the largest texture
// size. Read from the machine and the GL device; tests override both. Main thread only.
#include <optional>

namespace Scenara::Runtime {

class SystemInfo {
 public:
  // Physical memory in MB (from the OS), or the override.
  static int SystemMemoryMB();
  // Largest texture side: the GL device's GL_MAX_TEXTURE_SIZE once a device exists, 4096 before,
  // or the override.
  static int MaxTextureSize();

  static void SetSystemMemoryMBOverride(std::optional<int> megabytes);
  static void SetMaxTextureSizeOverride(std::optional<int> pixels);
  // Called by the GL device when it learns its limit (0 clears it).
  static void SetDeviceMaxTextureSize(int pixels);
};

}  // namespace Scenara::Runtime
