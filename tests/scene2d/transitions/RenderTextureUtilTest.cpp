// Capture sizes and formats for small and large devices.
#include <gtest/gtest.h>

#include "runtime/core/ScopedOverride.h"
#include "runtime/core/World.h"
#include "runtime/gfx/SystemInfo.h"
#include "scene2d/transitions/RenderTextureUtil.h"

namespace Scenara::Player {
namespace {

using Runtime::RenderTextureFormat;
using Runtime::SystemInfo;

// A device of that memory, texture limit and 16-bit formats, in a world of its own (with an empty
// temporary pool).
struct DeviceOverride {
  // The initializers run in member declaration order, so the world exists before the overrides are
  // set.
  DeviceOverride(int memoryMB, int maxTexture, bool argb4444, bool rgb565)
      : memory(SystemInfo::systemMemoryMBOverride, memoryMB),
        textureSize(SystemInfo::maxTextureSizeOverride, maxTexture),
        formats(RenderTextureUtil::formatSupportOverride, [=](RenderTextureFormat f) {
          // The lambda captures both flags by value because it is called after the constructor's
          // parameters are gone.
          if (f == RenderTextureFormat::ARGB4444) return argb4444;
          if (f == RenderTextureFormat::RGB565) return rgb565;
          // Formats other than the two 16-bit ones count as supported, so Default is there to fall
          // back on.
          return true;
        }) {}
  // Declared first, so it is destroyed last, after the three overrides.
  Runtime::World world;
  Runtime::ScopedOverride<std::optional<int>> memory;
  Runtime::ScopedOverride<std::optional<int>> textureSize;
  Runtime::ScopedOverride<RenderTextureUtil::FormatSupport> formats;
};

TEST(RenderTextureUtilTest, SizeAndFormatTable) {
  struct Case {
    int memoryMB, maxTexture;
    bool argb4444, rgb565;
    int width, height;
    // force16 asks for a 16-bit format even with ample memory: at 4096 MB the forced rows expect
    // RGB565, the unforced one Default. keepFull affects the format, not the size: the 1 x 5000
    // row sets it and is still scaled down.
    bool force16, keepFull, alpha;
    // The long side is capped at 1024 below 1900 MB and at 2048 from there on, or at the device's
    // texture limit if that is lower. The short side scales along and is cut to a whole number:
    // 1080 * 1024 / 2400 = 460.8 gives 460. Smaller requests keep their size.
    int outWidth, outHeight;
    RenderTextureFormat format;
  } cases[] = {
      // Screen captures (16-bit forced, no alpha).
      {1536, 4096, true, true, 2400, 1080, true, false, false, 1024, 460, RenderTextureFormat::RGB565},
      {4096, 8192, true, true, 2400, 1080, true, false, false, 2048, 921, RenderTextureFormat::RGB565},
      {4096, 8192, true, true, 720, 1280, true, false, false, 720, 1280, RenderTextureFormat::RGB565},
      {1536, 4096, true, true, 1080, 2400, true, false, false, 460, 1024, RenderTextureFormat::RGB565},
      {4096, 1536, true, true, 2400, 1080, true, false, false, 1536, 691, RenderTextureFormat::RGB565},
      {1899, 8192, true, true, 2048, 2048, true, false, false, 1024, 1024, RenderTextureFormat::RGB565},
      {1900, 8192, true, true, 2048, 2048, true, false, false, 2048, 2048, RenderTextureFormat::RGB565},
      {4096, 8192, true, false, 720, 1280, true, false, false, 720, 1280, RenderTextureFormat::Default},
      // Imposter textures (no forcing, alpha).
      {1024, 4096, true, true, 300, 200, false, false, true, 300, 200, RenderTextureFormat::ARGB4444},
      {4096, 4096, true, true, 300, 200, false, false, true, 300, 200, RenderTextureFormat::Default},
      {1024, 4096, false, true, 300, 200, false, false, true, 300, 200, RenderTextureFormat::Default},
      {1024, 4096, true, true, 300, 200, false, true, true, 300, 200, RenderTextureFormat::Default},
      {1024, 4096, true, true, 300, 200, false, false, false, 300, 200, RenderTextureFormat::RGB565},
      // A very thin request keeps one pixel on its short side.
      {1024, 4096, true, true, 1, 5000, false, true, true, 1, 1024, RenderTextureFormat::Default},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.memoryMB << " MB, max " << c.maxTexture << ", " << c.width << " x " << c.height);
    // Built anew for each row and before the texture, so the texture handle goes away while its
    // world still exists.
    DeviceOverride device(c.memoryMB, c.maxTexture, c.argb4444, c.rgb565);
    auto texture = RenderTextureUtil::Create(c.width, c.height, c.force16, c.keepFull, c.alpha);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), c.outWidth);
    EXPECT_EQ(texture->Height(), c.outHeight);
    EXPECT_EQ(texture->Format(), c.format);
    EXPECT_EQ(texture->DepthBits(), 0);
    EXPECT_TRUE(texture->IsTemporary());
    // Released by hand, as the next line expects the pool to have nothing in use.
    RenderTextureUtil::Release(texture);
    EXPECT_EQ(Runtime::RenderTexture::PoolInUseCount(), 0u);
  }
}

TEST(RenderTextureUtilTest, EmptySizesGiveNoneAndNoneReleasesNothing) {
  DeviceOverride device(4096, 4096, true, true);
  // One zero or negative side is enough to get no texture, whatever the other side is.
  EXPECT_FALSE(RenderTextureUtil::Create(0, 100, true, false, false));
  EXPECT_FALSE(RenderTextureUtil::Create(100, -1, true, false, false));
  RenderTextureUtil::Release(nullptr);
  // A released texture would be counted as free, so zero shows that neither the refused requests
  // nor the null release put one in the pool.
  EXPECT_EQ(Runtime::RenderTexture::PoolFreeCount(), 0u);
}

}  // namespace
}  // namespace Scenara::Player
