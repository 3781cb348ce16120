#pragma once
// One headless device per test process (created on first use). Tests that need GL call
// SCENARA_REQUIRE_GL(): it fails with the reason when EGL's surfaceless platform or a GLES 3
// context cannot be had, so a machine that lost its GL stack shows up red. Setting
// SCENARA_ALLOW_NO_GL=1 turns that into a skip (for machines known to have no GL; CI never sets it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "runtime/gfx/GraphicsDevice.h"

namespace Scenara::Runtime::Testing {

inline GraphicsDevice* TestDevice(std::string* whyNot = nullptr) {
  static std::string reason;
  static std::unique_ptr<GraphicsDevice> device = GraphicsDevice::CreateHeadless(64, 64, &reason);
  if (whyNot) *whyNot = reason;
  if (device) device->SetScreenSize(64, 64);
  return device.get();
}

inline bool NoGlAllowed() {
  const char* allow = std::getenv("SCENARA_ALLOW_NO_GL");
  return allow && std::strcmp(allow, "1") == 0;
}

}  // namespace Scenara::Runtime::Testing

// Without a device: a failure, or a skip when SCENARA_ALLOW_NO_GL=1.
#define SCENARA_NO_GL(reason)                                                                            \
  do {                                                                                                   \
    if (::Scenara::Runtime::Testing::NoGlAllowed())                                                      \
      GTEST_SKIP() << "no headless OpenGL ES 3 device (SCENARA_ALLOW_NO_GL=1): " << (reason);            \
    else                                                                                                 \
      FAIL() << "no headless OpenGL ES 3 device: " << (reason)                                           \
             << " (install Mesa's EGL and llvmpipe: scripts/install-deps.sh; SCENARA_ALLOW_NO_GL=1 skips)"; \
  } while (0)

#define SCENARA_REQUIRE_GL()                                                                  \
  std::string gfxWhyNot_;                                                                     \
  ::Scenara::Runtime::GraphicsDevice* device = ::Scenara::Runtime::Testing::TestDevice(&gfxWhyNot_); \
  if (!device) SCENARA_NO_GL(gfxWhyNot_)
