/*
 * Picks size and format for pooled render textures from the device's memory and texture limits.
 * Create rejects empty requests, then runs LimitSize and ChooseFormat; both rest on the same
 * small-memory test.
 */
#include "scene2d/transitions/RenderTextureUtil.h"

#include <algorithm>
#include <cstdint>

#include "runtime/gfx/SystemInfo.h"

namespace Scenara::Player {
namespace {

bool Supports(Runtime::RenderTextureFormat format) {
  if (RenderTextureUtil::FormatSupport support = RenderTextureUtil::formatSupportOverride) return support(format);
  return Runtime::RenderTexture::SupportsFormat(format);
}

bool SmallMemory() { return Runtime::SystemInfo::SystemMemoryMB() <= RenderTextureUtil::kSmallMemoryMB; }

}  // namespace

int RenderTextureUtil::SizeLimit() {
  if (SmallMemory()) return kSmallLimit;
  return std::min(Runtime::SystemInfo::MaxTextureSize(), kLargeLimit);
}

void RenderTextureUtil::LimitSize(int& width, int& height) {
  // At least 1, so the scaled sides never become negative. The 64-bit type keeps the products
  // below from overflowing before the division.
  const int64_t limit = std::max(SizeLimit(), 1);
  if (width < height && height > limit) {
    width = static_cast<int>(static_cast<int64_t>(width) * limit / height);
    height = static_cast<int>(limit);
  } else if (width >= height && width > limit) {
    // The shorter side is scaled first because it needs the old longer side. With a limit of 2048,
    // 3000 x 1500 gives a height of 1500 * 2048 / 3000 = 1024, then a width of 2048.
    height = static_cast<int>(static_cast<int64_t>(height) * limit / width);
    width = static_cast<int>(limit);
  }
  // A very thin request keeps one pixel instead of an empty (unmakeable) side.
  width = std::max(width, 1);
  height = std::max(height, 1);
}

Runtime::RenderTextureFormat RenderTextureUtil::ChooseFormat(bool force16Bit, bool keepFullFormat, bool withAlpha) {
  using Runtime::RenderTextureFormat;
  // force16Bit wins over keepFullFormat, which only cancels the small-memory rule. A 16-bit format
  // the device can't render into falls through to Default.
  if (force16Bit || (SmallMemory() && !keepFullFormat)) {
    const RenderTextureFormat small = withAlpha ? RenderTextureFormat::ARGB4444 : RenderTextureFormat::RGB565;
    if (Supports(small)) return small;
  }
  return RenderTextureFormat::Default;
}

std::shared_ptr<Runtime::RenderTexture> RenderTextureUtil::Create(int width, int height, bool force16Bit,
                                                                  bool keepFullFormat, bool withAlpha) {
  // Tested before LimitSize, which would raise a zero or negative side to 1 and so turn an empty
  // request into a real texture.
  if (width < 1 || height < 1) return nullptr;
  LimitSize(width, height);
  return Runtime::RenderTexture::GetTemporary(width, height, 0, ChooseFormat(force16Bit, keepFullFormat, withAlpha));
}

void RenderTextureUtil::Release(const std::shared_ptr<Runtime::RenderTexture>& texture) {
  if (texture) Runtime::RenderTexture::ReleaseTemporary(texture);
}

}  // namespace Scenara::Player
