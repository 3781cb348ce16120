#pragma once
// One headless device per test process (created on first use). Tests that need GL call
// SCENARA_REQUIRE_GL(); it skips with the reason when EGL's surfaceless platform is unavailable.
#include <gtest/gtest.h>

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

}  // namespace Scenara::Runtime::Testing

#define SCENARA_REQUIRE_GL()                                                                  \
  std::string gfxWhyNot_;                                                                     \
  ::Scenara::Runtime::GraphicsDevice* device = ::Scenara::Runtime::Testing::TestDevice(&gfxWhyNot_); \
  if (!device) GTEST_SKIP() << "no headless OpenGL ES 3 device: " << gfxWhyNot_
