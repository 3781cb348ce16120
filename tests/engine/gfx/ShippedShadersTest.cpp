// Every shader the program ships parses and compiles in every single-keyword variant.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/gfx/AssetLocator.h"
#include "engine/gfx/GfxTestDevice.h"
#include "engine/gfx/Shader.h"

namespace Scenara::Engine {
namespace {

TEST(ShippedShadersTest, AllCompile) {
  SCENARA_REQUIRE_GL();
  AssetLocator::SetRoot(std::filesystem::path(SCENARA_SOURCE_DIR) / "assets");
  const auto root = AssetLocator::ShadersDir();
  size_t count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".glsl") continue;
    // Turns a file into the name Shader::Find takes: root/sky/dome.glsl gives "sky/dome", with
    // forward slashes on every platform.
    auto name = std::filesystem::relative(entry.path(), root).replace_extension().generic_string();
    SCOPED_TRACE(name);
    auto shader = Shader::Find(name);
    ASSERT_TRUE(shader);
    std::string error;
    EXPECT_TRUE(device->PrepareShader(*shader, {}, &error)) << error;
    // The empty set above is the base variant; here each keyword is tried alone, and combinations
    // are not covered.
    for (const auto& keyword : shader->Keywords()) EXPECT_TRUE(device->PrepareShader(*shader, {keyword}, &error)) << error;
    ++count;
  }
  // A wrong or empty directory would otherwise pass, since the loop would check nothing.
  EXPECT_GE(count, 2u);
  AssetLocator::SetRoot(std::nullopt);
}

}  // namespace
}  // namespace Scenara::Engine
