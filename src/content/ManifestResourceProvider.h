#pragma once
// ManifestResourceProvider: the provider through which the app reads story content. It is built
// from the resources list (one ManifestEntry per content file) and keeps a cache folder where each
// downloaded file is stored under its content hash:
//
// - Lookup: names are normalised (backslash to '/', then lower case); a later entry with the same
//   normalised path replaces an earlier one.
// - Cache file name: the entry's hash, plus ".mp4" when the path ends in exactly ".mp4". A hash
//   that is not exactly 32 hexadecimal digits names no file: such an entry is never cached (it is
//   downloaded on every load), so no server text can lead a write outside the cache folder.
// - Cached reads are synchronous and trusted by name alone. Files up to 4 MiB are read into one
//   shared array that is lent to the callback (valid only while it runs); a short read counts as a
//   missing file. Entries with `encrypted` and a key are kept enciphered (CacheCipher, Bits256).
// - Downloads: GET of the entry's url through the manifest request runner (up to
//   maxConcurrentRequests + 1 at once); entries with a key send the three customer-key headers.
//   A reply fails when its "x-amz-meta-customhash" header differs from the MD5 of the body
//   (lower-case hex, compared exactly), when the body's MD5 is not the entry's hash (a wrong or
//   cut-short body is never cached under the good name), when the body is larger than the
//   entry's sizeKb allows (with one KB for rounding), or when the transfer stays below the
//   runner's low speed. Failures are retried downloadRetries times at once, then the load gives
//   none and one warning names the file and its URL (without the query). A file reaches the cache through a ".tmp" file and a rename, so an interrupted
//   write never leaves a wrong file under a cache name.
// - Bulk Download: the missing files of a list, one after another, with progress in KB from the
//   entries' sizeKb and a free-space check; PurgeCache deletes files no entry names.
// Main thread only. Callbacks come synchronously (cached files, unknown names) or from the
// runner's routine (downloads).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "content/ResourceProvider.h"

namespace Scenara::Player {

class ContentRequestRunner;

struct ManifestEntry {
  std::string path;  // resource name (relative path)
  std::string hash;  // hexadecimal MD5 of the content; the cache file name
  std::string url;   // download URL
  std::string key;   // customer key of the content server (may be empty); also the cache cipher key
  bool encrypted = false;  // keep the cached copy enciphered (only with a non-empty key)
  int sizeKb = 0;          // size in KB, for progress and the free-space check
};

// (downloadedKb, totalSizeKb, isOutOfSpace, finished)
using DownloadProgressHandler = std::function<void(int downloadedKb, int totalSizeKb, bool isOutOfSpace, bool finished)>;

// A read buffer that borrows the current world's shared array for files up to 4 MiB while nobody
// else holds it, and has an exact array of its own otherwise (always without a world). A borrow
// goes back to the world it came from. Main thread only.
class PooledFileBuffer {
 public:
  static constexpr int64_t kMaxSharedBytes = 4194304;
  static constexpr int64_t kSharedStep = 1048576;

  explicit PooledFileBuffer(int64_t size);
  ~PooledFileBuffer() { Dispose(); }
  PooledFileBuffer(const PooledFileBuffer&) = delete;
  PooledFileBuffer& operator=(const PooledFileBuffer&) = delete;

  // At least Length() bytes long; null for a negative size or after Dispose of a shared borrow.
  Bytes* Data() { return data_; }
  size_t Length() const { return length_; }
  bool OwnsShared() const { return ownsShared_; }
  // Gives the shared array back; a second call does nothing; an own array is kept.
  void Dispose();

  // The current world's shared array: lent out now, and its size.
  static bool SharedInUse();
  static size_t SharedCapacity();

  struct SharedArray;

 private:
  Bytes own_;
  Bytes* data_ = nullptr;
  size_t length_ = 0;
  bool ownsShared_ = false;
  std::shared_ptr<SharedArray> shared_;  // the world service borrowed from
};

// Reads exactly `length` bytes from an open file into a pooled buffer; none (and the shared array
// back in the pool) when fewer come, so a file that shrank never hands on stale bytes.
std::shared_ptr<PooledFileBuffer> ReadIntoPooledBuffer(int fd, int64_t length);

class ManifestResourceProvider : public ResourceProvider {
 public:
  // Settings of the current world: the request limit handed to the runner, the retries of one
  // download after its first attempt, and the whole-exchange limit of one content request in
  // seconds (<= 0: none).
  static constexpr Runtime::WorldValue<int, "ManifestResourceProvider::maxConcurrentRequests"> maxConcurrentRequests{4};
  static constexpr Runtime::WorldValue<int, "ManifestResourceProvider::downloadRetries"> downloadRetries{4};
  static constexpr Runtime::WorldValue<double, "ManifestResourceProvider::requestTimeoutSeconds"> requestTimeoutSeconds{600.0};
  // Cached files larger than this are treated as missing; larger replies fail.
  static constexpr uint64_t kMaxFileBytes = 1ull << 30;
  static constexpr const char* kRunnerObjectName = "WebResProvider";
  static constexpr const char* kHashHeader = "x-amz-meta-customhash";

  // cacheDir: created with its parents; none when not given or when it cannot be created.
  // legacyCacheRoot: folder of an older cache that the bulk download reuses verified files from.
  ManifestResourceProvider(const std::vector<ManifestEntry>& entries, bool allowDownload,
                           std::optional<std::string> cacheDir = std::nullopt,
                           std::optional<std::string> legacyCacheRoot = std::nullopt);
  ~ManifestResourceProvider() override;

  using ResourceProvider::LoadDataImplementation;
  void LoadDataImplementation(const std::string& name, DataLoadedCallback onLoaded) override;
  void LoadDataImplementation(const std::string& name, SizedDataLoadedCallback onLoaded) override;
  // The core load: cache first, then (when allow is set) the content server.
  void LoadDataImplementation(const std::string& name, bool allow, SizedDataLoadedCallback onLoaded);
  // Always true: the cache file when it exists; else the url when downloads are allowed and the
  // entry has no key; else none (also for unknown names).
  bool TryGetLocalPathImplementation(const std::string& name, std::optional<std::string>& path) override;
  // Always true: normalised entry paths below the normalised subPath, relative to it.
  bool ListImplementation(const std::string& subPath, ListReadyCallback onReady) override;

  // Bulk download of the named files that are not cached yet, one after another. The handler gets
  // (0, total, false, false) first, then one call per fetched file, the last with finished set;
  // out of space before the start: (0, total, true, true); a file that cannot be had: (done so
  // far, total, out of space?, true), which ends the operation.
  void Download(const std::vector<std::string>& names, DownloadProgressHandler handler, int preserveExtraSpaceMb);
  // Sum of sizeKb of the entries a bulk download of these names would fetch.
  int GetDownloadSizeKb(const std::vector<std::string>& names) const;
  // Deletes every file directly in the cache folder that is neither in keep nor an entry's cache
  // file (stale hashes, leftover ".tmp" files); subfolders stay.
  void PurgeCache(const std::optional<std::set<std::string>>& keep = std::nullopt);
  // What a downloaded file must be, from its entry: a body larger than maxBytes or whose MD5 is
  // not md5 fails the attempt. `name` names the file in the log.
  struct DownloadCheck {
    std::string name;
    std::optional<std::string> md5;
    std::optional<uint64_t> maxBytes;
  };
  // The check of an entry: its hash when that is an MD5, and its size in KB plus one KB.
  static DownloadCheck CheckOf(const ManifestEntry& entry);
  // One file from the content server with retries and the hash checks; none after the last retry.
  static void Download(const std::string& url, int retryCount, const std::string& encryptionKey,
                       DataLoadedCallback onLoaded, const DownloadCheck& check = {});

  // The runner that performs the requests (made on first use in the current world); null when
  // there is no world. Its limit is maxConcurrentRequests.
  static std::shared_ptr<ContentRequestRunner> GetRunner();

  static std::string NormalizeName(std::string_view name);
  // None when the hash is not 32 hexadecimal digits.
  static std::optional<std::string> CacheFileName(const ManifestEntry& entry);
  std::optional<std::string> CachePath(const ManifestEntry& entry) const;
  const std::optional<std::string>& CacheDir() const;
  bool AllowDownload() const;
  // The entry of a name (normalised first), or null.
  const ManifestEntry* FindEntry(std::string_view name) const;

  // The free-space query, in whole MB of the cache folder's volume (negative: unknown). The
  // default asks the file system (statvfs).
  void SetFreeSpaceQuery(std::function<int64_t(const std::string& folder)> query);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace Scenara::Player
