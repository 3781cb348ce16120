#pragma once
// DirectoryResourceProvider: serves the files below a local root folder (the application's data
// folder when constructed without one). Loads are synchronous: the callback comes before the
// load returns. Names that could leave the root (absolute, "..", backslash, NUL, URL scheme, or
// those hidden behind percent-encoding) are refused: they load nothing and the refusal is logged.
// So are names that a symbolic link inside the folder leads out of it (the real path, every link
// followed, must lie below the root's real path); listings leave such links out.
// Main thread.
#include <optional>
#include <string>

#include "content/ResourceProvider.h"

namespace Scenara::Player {

class DirectoryResourceProvider : public ResourceProvider {
 public:
  // Files larger than this are not read (they would not fit a reasonable single array).
  static constexpr uint64_t kMaxFileBytes = 1ull << 30;

  explicit DirectoryResourceProvider(std::optional<std::string> rootPath = std::nullopt);

  const std::string& RootPath() const { return rootPath_; }

  using ResourceProvider::LoadDataImplementation;
  void LoadDataImplementation(const std::string& name, DataLoadedCallback onLoaded) override;
  // Every file below root/subPath (or root): names relative to that folder, with a leading '/'
  // unless subPath ends with one, in file-system letter case, sorted per folder (files first).
  // A missing folder or a refused subPath calls back with none and returns false.
  bool ListImplementation(const std::string& subPath, ListReadyCallback onReady) override;
  // The file path when the file exists, else none; returns true.
  bool TryGetLocalPathImplementation(const std::string& name, std::optional<std::string>& path) override;

 private:
  std::string rootPath_;
};

}  // namespace Scenara::Player
