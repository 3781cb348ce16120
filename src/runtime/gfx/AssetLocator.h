#pragma once
// Where the program's own assets (assets/shaders, assets/fonts) are found at run time, first match:
// the current world's root (the --assets option, `root` below), the SCENARA_ASSETS_DIR environment
// variable, "<executable dir>/assets", "<executable dir>/../share/scenara/assets", and the source
// tree's assets folder (compiled in, for tests and uninstalled builds). Main thread only.
#include <filesystem>
#include <optional>

#include "runtime/core/WorldService.h"

namespace Scenara::Runtime {

class AssetLocator {
 public:
  // The root chosen for the current world (none: look in the places above).
  static constexpr WorldValue<std::optional<std::filesystem::path>, "AssetLocator::root"> root{};

  static std::filesystem::path Root();
  static void SetRoot(std::optional<std::filesystem::path> folder) { root = std::move(folder); }
  static std::filesystem::path ShadersDir() { return Root() / "shaders"; }
  static std::filesystem::path FontsDir() { return Root() / "fonts"; }
};

}  // namespace Scenara::Runtime
