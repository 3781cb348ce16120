#include "runtime/gfx/AssetLocator.h"

#include <cstdlib>
#include <system_error>

#ifndef SCENARA_ASSETS_SOURCE_DIR
#define SCENARA_ASSETS_SOURCE_DIR ""
#endif

namespace Scenara::Runtime {
namespace {
std::optional<std::filesystem::path> gRoot;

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
  if (gRoot) return *gRoot;
  if (const char* env = std::getenv("SCENARA_ASSETS_DIR"); env && *env) return env;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto dir = exe.parent_path();
    if (IsAssetsDir(dir / "assets")) return dir / "assets";
    if (IsAssetsDir(dir / ".." / "share" / "scenara" / "assets")) return dir / ".." / "share" / "scenara" / "assets";
  }
  return SourceAssets();
}

void AssetLocator::SetRoot(std::optional<std::filesystem::path> root) { gRoot = std::move(root); }

}  // namespace Scenara::Runtime
