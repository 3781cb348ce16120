#pragma once
// ZipResourceProvider: serves the files of a zip archive (libzip). Entry names are read as UTF-8
// and indexed lower-cased (TextDecoding::LowerCaseName), the first entry of a name winning; lookups lower-case
// the name and use the archive's forward slashes. Loads are synchronous. Names that could escape
// a folder (absolute, "..", backslash, NUL, URL scheme, or percent-encoded forms) are refused and
// logged. Entries whose declared size exceeds kMaxEntryBytes, and entries that fail to inflate,
// are logged as errors and load nothing. Main thread (the archive handle is not shared).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/ResourceProvider.h"

struct zip;

namespace Scenara::Player {

class ZipResourceProvider : public ResourceProvider {
 public:
  static constexpr uint64_t kMaxEntryBytes = 256ull << 20;

  // Opens the archive at the path; on failure logs "Unable to read zip file <path> error: <msg>".
  explicit ZipResourceProvider(const std::string& path);
  // Opens an archive held in memory (the stream form); on failure logs
  // "Unable to read zip, error: <msg>".
  explicit ZipResourceProvider(Bytes archive);
  ~ZipResourceProvider() override;
  ZipResourceProvider(const ZipResourceProvider&) = delete;
  ZipResourceProvider& operator=(const ZipResourceProvider&) = delete;

  bool IsOpen() const { return zipFile_ != nullptr; }
  // Fills the index (done by the constructors).
  void BuildIndex();

  using ResourceProvider::LoadDataImplementation;
  void LoadDataImplementation(const std::string& name, DataLoadedCallback onLoaded) override;
  // Lower-cased names under subPath with subPath cut off (all names when subPath is empty), in
  // archive order. An archive that could not be opened calls back with none and returns false.
  bool ListImplementation(const std::string& subPath, ListReadyCallback onReady) override;

 private:
  zip* zipFile_ = nullptr;
  Bytes archiveBytes_;  // backing store of an in-memory archive
  std::optional<std::unordered_map<std::string, uint64_t>> entries_;
  std::vector<std::string> order_;  // index keys in archive order
};

}  // namespace Scenara::Player
