#pragma once
// Render textures for scene captures and object imposters, sized and formatted for the device:
// the longer side is capped (1024 px on devices with 1899 MB of memory or less, otherwise the
// device's largest texture size but never above 2048), keeping the aspect; a 16-bit format is
// used when asked for, or on small-memory devices unless full quality is asked for (ARGB4444 with
// alpha, RGB565 without, each only where the device can render into it). Textures come from the
// runtime's temporary pool, without depth buffer, and go back to it with Release.
// Main thread only.
#include <functional>
#include <memory>

#include "runtime/core/WorldService.h"
#include "runtime/gfx/RenderTexture.h"

namespace Scenara::Player {

class RenderTextureUtil {
 public:
  // Devices with this much memory (MB) or less are "small".
  static constexpr int kSmallMemoryMB = 1899;
  static constexpr int kSmallLimit = 1024;
  static constexpr int kLargeLimit = 2048;

  // A pooled texture of (capped) width x height. None when width or height is below 1; a side
  // that the cap would shrink below one pixel stays one pixel.
  static std::shared_ptr<Runtime::RenderTexture> Create(int width, int height, bool force16Bit, bool keepFullFormat,
                                                        bool withAlpha);
  // Gives the texture back to the pool; none does nothing.
  static void Release(const std::shared_ptr<Runtime::RenderTexture>& texture);

  // The size Create would use for a request (the cap above), and the format.
  static void LimitSize(int& width, int& height);
  static int SizeLimit();
  static Runtime::RenderTextureFormat ChooseFormat(bool force16Bit, bool keepFullFormat, bool withAlpha);

  // Which formats the device can render into (Runtime::RenderTexture::SupportsFormat unless a
  // test replaces it for the current world; an empty function restores that).
  using FormatSupport = std::function<bool(Runtime::RenderTextureFormat)>;
  static constexpr Runtime::WorldValue<FormatSupport, "RenderTextureUtil::formatSupportOverride"> formatSupportOverride{};
  static void SetFormatSupportOverride(FormatSupport support) { formatSupportOverride = std::move(support); }
};

}  // namespace Scenara::Player
