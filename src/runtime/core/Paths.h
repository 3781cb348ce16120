#pragma once
// The user's persistent data folder and the temporary cache folder of the program.
// Precedence, for each: an option given to Configure (from --data-dir / --cache-dir), then the
// environment variable SCENARA_DATA_DIR / SCENARA_CACHE_DIR, then $XDG_DATA_HOME/scenara /
// $XDG_CACHE_HOME/scenara, then ~/.local/share/scenara / ~/.cache/scenara. The folders are
// created (mode 0700) on first use. Any thread after configuration; configure on the main thread
// at start-up.
//
// Process-wide on purpose: the folders are chosen once from the command line before any
// Application exists, and loaders on any thread read them. Tests change them for a scope with
// ScopedPaths.
// Process-wide (state): chosen once from the command line, read by loaders on any thread.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Scenara::Runtime {

struct PathOptions {
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> cacheDir;
};

class Paths {
 public:
  // Removes "--data-dir X", "--data-dir=X", "--cache-dir X", "--cache-dir=X" from args and returns
  // them; throws Error when an option lacks its value.
  static PathOptions TakeOptions(std::vector<std::string>& args);
  // Sets the overrides (empty fields fall back to the environment) and forgets resolved folders.
  static void Configure(const PathOptions& options);
  static PathOptions Options();

  // Resolved folders, created if missing; throws Error when they cannot be made.
  static std::filesystem::path DataDir();
  static std::filesystem::path CacheDir();
  // Resolution only, without creating anything.
  static std::filesystem::path ResolveDataDir();
  static std::filesystem::path ResolveCacheDir();
};

// Configures the folders for its lifetime, then puts the previous options back.
class ScopedPaths {
 public:
  explicit ScopedPaths(const PathOptions& options) : previous_(Paths::Options()) { Paths::Configure(options); }
  ~ScopedPaths() { Paths::Configure(previous_); }
  ScopedPaths(const ScopedPaths&) = delete;
  ScopedPaths& operator=(const ScopedPaths&) = delete;

 private:
  PathOptions previous_;
};

}  // namespace Scenara::Runtime
