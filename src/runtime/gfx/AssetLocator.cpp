/*
 * Picks the assets directory by trying, in order, the explicit root, the SCENARA_ASSETS_DIR
 * variable, two places relative to the executable, and the source tree.
 */
#include "runtime/gfx/AssetLocator.h"

#include <cstdlib>
#include <system_error>

#ifndef SCENARA_ASSETS_SOURCE_DIR
#define SCENARA_ASSETS_SOURCE_DIR ""
#endif

namespace Scenara::Runtime {
namespace {
// The error_code overload makes a missing or unreadable path count as false instead of throwing.
bool IsAssetsDir(const std::filesystem::path& p) {
  std::error_code ec;
  return !p.empty() && std::filesystem::is_directory(p / "shaders", ec);
}

std::filesystem::path SourceAssets() {
  std::filesystem::path configured = SCENARA_ASSETS_SOURCE_DIR;
  if (!configured.empty()) return configured;
  // This file lives at src/runtime/gfx/ in the source tree.
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "assets";
}
}  // namespace

std::filesystem::path AssetLocator::Root() {
  if (std::optional<std::filesystem::path> chosen = root) return *chosen;
  // An empty variable counts as unset; a set one is returned without the IsAssetsDir test.
  if (const char* env = std::getenv("SCENARA_ASSETS_DIR"); env && *env) return env;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without a readable /proc link to the executable, the search goes on to SourceAssets.
  if (!ec) {
    auto dir = exe.parent_path();
    if (IsAssetsDir(dir / "assets")) return dir / "assets";
    if (IsAssetsDir(dir / ".." / "share" / "scenara" / "assets")) return dir / ".." / "share" / "scenara" / "assets";
  }
  return SourceAssets();
}

}  // namespace Scenara::Runtime
