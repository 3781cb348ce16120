#pragma once
// Where the program's own assets (assets/shaders, assets/fonts) are found at run time, first match:
// the root set by SetRoot (the --assets option), the SCENARA_ASSETS_DIR environment variable,
// "<executable dir>/assets", "<executable dir>/../share/scenara/assets", and the source tree's
// assets folder (compiled in, for tests and uninstalled builds). Main thread only.
#include <filesystem>
#include <optional>

namespace Scenara::Runtime {

class AssetLocator {
 public:
  static std::filesystem::path Root();
  static void SetRoot(std::optional<std::filesystem::path> root);
  static std::filesystem::path ShadersDir() { return Root() / "shaders"; }
  static std::filesystem::path FontsDir() { return Root() / "fonts"; }
};

}  // namespace Scenara::Runtime
