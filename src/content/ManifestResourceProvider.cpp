/*
 * Serves the files of a manifest from a cache folder and downloads absent ones when allowed. Loads
 * go through CoreLoad: it finds the entry by normalised name, tries the cached file, then calls
 * Download, which checks the body's MD5 and retries; the reply is cached before it is handed on.
 * The bulk download feeds its missing entries through CoreLoad one after another. Callbacks hold
 * the State by shared pointer, not the provider. Unencrypted cached files are read into an array
 * that the world lends to one reader at a time, so their data is valid only during the callback.
 */
#include "content/ManifestResourceProvider.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <utility>

#include "content/AvailableSpace.h"
#include "content/CacheCipher.h"
#include "content/ContentDigest.h"
#include "content/ContentRequestRunner.h"
#include "runtime/core/Log.h"
#include "runtime/core/WorldService.h"
#include "runtime/net/HttpClient.h"

namespace Scenara::Player {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// PooledFileBuffer

// The array one world lends to file reads (a world service); it only grows.
struct PooledFileBuffer::SharedArray {
  std::unique_ptr<Bytes> bytes;
  // One borrower at a time: while this is set, a further PooledFileBuffer gets an array of its
  // own.
  bool inUse = false;
};

PooledFileBuffer::PooledFileBuffer(int64_t size) {
  if (size < 0) return;
  length_ = static_cast<size_t>(size);
  // Large files skip the shared array, since it never shrinks and would keep their size for as
  // long as it lives.
  std::shared_ptr<SharedArray> shared = size > kMaxSharedBytes ? nullptr : Runtime::ShareCurrentWorldService<SharedArray>();
  if (!shared || shared->inUse) {
    own_.resize(length_);
    data_ = &own_;
    return;
  }
  shared->inUse = true;
  ownsShared_ = true;
  if (!shared->bytes || shared->bytes->size() < length_) {
    // Rounded up to a whole number of steps: a size of two steps plus one byte allocates three.
    // The array can therefore be longer than the file, and readers must go by Length(), not by the
    // array's size.
    const int64_t capacity = size <= kSharedStep ? kSharedStep : (size + kSharedStep - 1) / kSharedStep * kSharedStep;
    shared->bytes = std::make_unique<Bytes>(static_cast<size_t>(capacity));
  }
  data_ = shared->bytes.get();
  shared_ = std::move(shared);
}

// Gives the shared array back; a second call does nothing, so both the receiver and CoreLoad may
// call it. A buffer with its own array keeps it. After a real return data_ is null, because the
// next borrower may overwrite the bytes.
void PooledFileBuffer::Dispose() {
  if (!ownsShared_) return;
  ownsShared_ = false;
  shared_->inUse = false;
  shared_.reset();
  data_ = nullptr;
}

bool PooledFileBuffer::SharedInUse() {
  const SharedArray* shared = Runtime::FindCurrentWorldService<SharedArray>();
  return shared && shared->inUse;
}

size_t PooledFileBuffer::SharedCapacity() {
  const SharedArray* shared = Runtime::FindCurrentWorldService<SharedArray>();
  return shared && shared->bytes ? shared->bytes->size() : 0;
}

std::shared_ptr<PooledFileBuffer> ReadIntoPooledBuffer(int fd, int64_t length) {
  if (length < 0) return nullptr;
  auto buffer = std::make_shared<PooledFileBuffer>(length);
  const size_t want = buffer->Length();
  uint8_t* out = buffer->Data()->data();
  size_t got = 0;
  // read may deliver less than asked, so it is repeated until the length is reached. An
  // interrupted call is retried; end of file or an error ends the loop, and the short count then
  // gives null.
  while (got < want) {
    const ssize_t n = ::read(fd, out + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got != want) return nullptr;  // the buffer goes back to the pool
  return buffer;
}

// ---------------------------------------------------------------------------------------------
// Provider state (shared with callbacks in flight, so a provider dropped mid-download is safe)

struct ManifestResourceProvider::State {
  bool allowDownload = false;
  std::optional<std::string> cacheDir;
  std::optional<std::string> legacyCacheRoot;
  std::unordered_map<std::string, ManifestEntry> entries;
  // The hash map has no stable order; ListImplementation takes its names from here.
  std::vector<std::string> order;  // normalised paths in first-insertion order
  // Free megabytes of the folder. A negative answer means unknown, and IsOutOfSpace then lets the
  // download go on.
  std::function<int64_t(const std::string&)> freeSpace = [](const std::string& folder) {
    return AvailableSpaceMb(folder);
  };

  // The pointer leads into the map, so code that outlives the call must copy the entry, as
  // CoreLoad does.
  const ManifestEntry* Find(std::string_view name) const {
    auto it = entries.find(NormalizeName(name));
    return it == entries.end() ? nullptr : &it->second;
  }
  // None without a cache folder or when the entry's hash is not an MD5; such an entry is neither
  // read from the cache nor written to it.
  std::optional<std::string> CachePath(const ManifestEntry& e) const {
    if (!cacheDir) return std::nullopt;
    auto file = CacheFileName(e);
    if (!file) return std::nullopt;
    return (fs::path(*cacheDir) / *file).string();
  }
};

namespace {

using State = ManifestResourceProvider::State;

constexpr const char* kLog = "ManifestResourceProvider: ";

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The whole file into a pooled buffer; none when missing, unreadable, too large or shorter than
// its reported length (a short read never hands on stale bytes of the shared array).
std::shared_ptr<PooledFileBuffer> ReadCachedFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  // Size and type are taken from the open descriptor, so they describe the very file being read
  // even if a rename replaces the path in between.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<uint64_t>(st.st_size) > ManifestResourceProvider::kMaxFileBytes) {
    ::close(fd);
    return nullptr;
  }
  auto buffer = ReadIntoPooledBuffer(fd, static_cast<int64_t>(st.st_size));
  ::close(fd);
  return buffer;
}

// A whole local file (legacy cache), bounded; none on any failure.
std::optional<Bytes> ReadWholeFile(const std::string& path) {
  auto buffer = ReadCachedFile(path);
  if (!buffer) return std::nullopt;
  Bytes* data = buffer->Data();
  // An own array is exactly as long as the file and can be moved out. The shared one belongs to
  // the world and may be longer, so its first Length() bytes are copied.
  if (!buffer->OwnsShared()) return std::move(*data);
  return Bytes(data->begin(), data->begin() + static_cast<std::ptrdiff_t>(buffer->Length()));
}

// write may take only part of the data, so the rest is offered again until all of it is written or
// an error stops it.
bool WriteAllTo(int fd, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// path + ".tmp", then a rename over path: readers see the old file or the whole new one.
void WriteCacheFile(const State& state, const std::string& path, const Bytes* bytes) {
  if (bytes == nullptr) return;
  std::error_code ec;
  // Created again on each write, in case the folder was removed after the provider was
  // constructed.
  if (state.cacheDir) fs::create_directories(*state.cacheDir, ec);
  // The temporary file sits in the same folder because rename cannot replace a file across file
  // systems.
  const std::string tmp = path + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const bool written = WriteAllTo(fd, bytes->data(), bytes->size());
  // close can report a write error that write itself did not, so its result decides too whether
  // the file may replace the old one.
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    // A failed write is only logged: the caller still has its bytes, and the entry stays uncached
    // and is fetched again next time.
    Runtime::Log::Warning(std::string(kLog) + "could not write the cache file " + path);
  }
}

// IV, key and strength must match those of the Decrypt call in CoreLoad, or cached files become
// unreadable and are downloaded again.
std::optional<Bytes> EncryptForCache(const ManifestEntry& e, const Bytes& plain) {
  return CacheCipher::Encrypt(plain, CacheCipher::CacheIv(), e.key, CacheCipherStrength::Bits256);
}

// Both are needed: an entry marked encrypted but without a key is cached as plain bytes, and so is
// one with a key but no mark.
bool EncryptLocal(const ManifestEntry& e) { return e.encrypted && !e.key.empty(); }

// Sizes are summed in 64 bits but reported as int; a sum beyond the range sticks at its limit
// instead of wrapping.
int ClampInt(int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// The current world's runner (a world service).
struct ManifestRunnerSlot {
  Runtime::ComponentHandle runner;
};

// Calls onLoaded, when set, with a pointer to the data or null on failure. It may do so before
// returning (unknown name, cached file, download not allowed) or later from a reply, and callers
// must handle both. The array is valid only during the callback.
void CoreLoad(const std::shared_ptr<State>& state, const std::string& name, bool allow,
              SizedDataLoadedCallback onLoaded) {
  auto fail = [&onLoaded] {
    if (onLoaded) onLoaded(nullptr, 0, nullptr);
  };
  const ManifestEntry* found = name.empty() ? nullptr : state->Find(name);
  if (found == nullptr) {
    fail();
    return;
  }
  const ManifestEntry entry = *found;  // the map may change while a download runs
  const bool encryptLocal = EncryptLocal(entry);
  const std::optional<std::string> localPath = state->CachePath(entry);
  if (localPath) {
    if (auto buffer = ReadCachedFile(*localPath)) {
      if (encryptLocal) {
        auto plain = CacheCipher::Decrypt(std::span<const uint8_t>(buffer->Data()->data(), buffer->Length()),
                                          CacheCipher::CacheIv(), entry.key, CacheCipherStrength::Bits256);
        // The plain text has an array of its own, so the shared one is given back before the
        // callback and a load started inside it can borrow it.
        buffer->Dispose();
        buffer.reset();
        if (plain) {
          const size_t size = plain->size();
          if (onLoaded) onLoaded(&*plain, size, nullptr);
          return;
        }
        // Not decipherable: as if missing.
      } else {
        // The provider takes the shared array back when the callback returns or throws.
        struct Release {
          std::shared_ptr<PooledFileBuffer> b;
          ~Release() { b->Dispose(); }
        } release{buffer};
        std::function<void()> dispose;
        // Lets the receiver return the shared array early, for example before it starts another
        // load. Without a dispose function there is nothing to return.
        if (buffer->OwnsShared()) dispose = [buffer] { buffer->Dispose(); };
        if (onLoaded) onLoaded(buffer->Data(), buffer->Length(), std::move(dispose));
        return;
      }
    }
  }
  if (!allow) {
    fail();
    return;
  }
  ManifestResourceProvider::Download(
      entry.url, ManifestResourceProvider::downloadRetries, entry.key,
      [state, entry, encryptLocal, localPath, onLoaded = std::move(onLoaded)](std::optional<Bytes> r) {
        // Cached before the callback runs, because the receiver may move the bytes out of the
        // array, as the DataLoadedCallback overload does.
        if (r && localPath) {
          if (encryptLocal) {
            // If encryption fails nothing is written, so the content never lands in the cache
            // unencrypted; the caller still gets it.
            if (auto sealed = EncryptForCache(entry, *r)) WriteCacheFile(*state, *localPath, &*sealed);
          } else {
            WriteCacheFile(*state, *localPath, &*r);
          }
        }
        if (!onLoaded) return;
        if (!r) {
          onLoaded(nullptr, 0, nullptr);
          return;
        }
        const size_t size = r->size();
        onLoaded(&*r, size, nullptr);
      },
      ManifestResourceProvider::CheckOf(entry));
}

// Missing entries of the names in the given order (a name given twice counts twice).
std::vector<ManifestEntry> MissingEntries(const State& state, const std::vector<std::string>& names) {
  std::vector<ManifestEntry> out;
  for (const auto& name : names) {
    const ManifestEntry* e = state.Find(name);
    // Names that the manifest does not list are left out and count neither as missing nor as an
    // error.
    if (e == nullptr) continue;
    auto path = state.CachePath(*e);
    // An entry without a cache path counts as missing every time, since nothing could be stored
    // for it.
    if (!path || !FileExists(*path)) out.push_back(*e);
  }
  return out;
}

// The folder itself or anything below it (whole path segments, not a text prefix).
bool PathIsWithin(const fs::path& path, const fs::path& folder) {
  // Works on the text alone: "." and ".." are folded, but links are not resolved and the disk is
  // not touched.
  std::string p = path.lexically_normal().string();
  std::string f = folder.lexically_normal().string();
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // The character after the prefix decides: /a/cache2 starts with /a/cache but continues with '2',
  // not '/', so it is not within.
  return p == f || (p.size() > f.size() && p.compare(0, f.size(), f) == 0 && (f == "/" || p[f.size()] == '/'));
}

// File name without extension -> full path, for every file below root; folders inside the cache
// folder are skipped; an unreadable folder is skipped silently.
void EnumerateInto(const fs::path& folder, const fs::path& cacheDir, std::map<std::string, std::string>& out,
                   int depth) {
  // Bounds the recursion; the root counts as depth 0.
  if (depth > 64) return;
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  if (ec) return;
  std::vector<fs::path> subfolders;
  for (; it != end; it.increment(ec)) {
    if (ec) return;
    const fs::directory_entry& entry = *it;
    std::error_code typeEc;
    if (entry.is_directory(typeEc)) {
      // Linked folders are not entered, which avoids endless cycles and walks out of the tree.
      if (!entry.is_symlink(typeEc)) subfolders.push_back(entry.path());
    } else if (entry.is_regular_file(typeEc)) {
      // Keyed by the name without extension, so "<hash>.mp4" and "<hash>" are both found by hash.
      // When two files share a name the later one wins, and subfolders come after the folder's own
      // files.
      out[entry.path().stem().string()] = entry.path().string();
    }
  }
  for (const auto& sub : subfolders) {
    if (PathIsWithin(sub, cacheDir)) continue;
    EnumerateInto(sub, cacheDir, out, depth + 1);
  }
}

// The progress of one bulk download, kept alive by the loop and by the callback of the load in
// flight.
struct Bulk {
  std::shared_ptr<State> state;
  std::vector<ManifestEntry> list;
  int64_t totalSizeKb = 0;
  int preserveExtraSpaceMb = 0;
  DownloadProgressHandler handler;
  std::map<std::string, std::string> localCache;
  // Moves on only after an entry succeeded; a failure ends the whole run.
  size_t idx = 0;
  int64_t downloadedKb = 0;
  // True while CoreLoad is on the stack of DownloadNext. The callback uses it to tell an immediate
  // answer from a later one.
  bool inLoop = false;
  bool advancedInLoop = false;
};

int64_t FreeSpaceMb(const State& state) {
  // Zero rather than unknown: without a cache folder IsOutOfSpace is true, so a bulk download
  // stops before its first request.
  if (!state.cacheDir) return 0;
  return state.freeSpace ? state.freeSpace(*state.cacheDir) : -1;
}

bool IsOutOfSpace(const Bulk& b) {
  const int64_t free = FreeSpaceMb(*b.state);
  if (free < 0) return false;
  // Kilobytes are rounded up to megabytes: 2049 KB with 10 MB to preserve needs 10 + 3 = 13 MB.
  // Exactly 13 MB free is still too little; 14 is enough.
  const int64_t needed = std::max(0, b.preserveExtraSpaceMb) + (std::max<int64_t>(b.totalSizeKb, 0) + 1023) / 1024;
  return needed >= free;
}

void Report(const Bulk& b, bool outOfSpace, bool finished) {
  if (b.handler) b.handler(ClampInt(b.downloadedKb), ClampInt(b.totalSizeKb), outOfSpace, finished);
}

// Reports before each entry and once more at the end: entries of 3 and 5 KB give 0/8, 3/8 and a
// finished 8/8. An empty list gives a single finished report.
void DownloadNext(const std::shared_ptr<Bulk>& b) {
  for (;;) {
    const bool finished = b->idx >= b->list.size();
    Report(*b, false, finished);
    if (finished) return;
    const ManifestEntry& d = b->list[b->idx];
    // A verified file of the older cache is taken over without a request.
    auto legacy = b->localCache.find(d.hash);
    if (legacy != b->localCache.end()) {
      if (auto bytes = ReadWholeFile(legacy->second)) {
        // The file name alone proves nothing, so the content is hashed. On a mismatch the entry is
        // loaded the normal way below.
        if (ContentDigest::HexEqualsIgnoreCase(ContentDigest::Md5Hex(*bytes), d.hash)) {
          if (auto path = b->state->CachePath(d)) {
            if (EncryptLocal(d)) {
              if (auto sealed = EncryptForCache(d, *bytes)) WriteCacheFile(*b->state, *path, &*sealed);
            } else {
              WriteCacheFile(*b->state, *path, &*bytes);
            }
          }
          b->downloadedKb += d.sizeKb;
          ++b->idx;
          continue;
        }
      }
    }
    // A load that answers synchronously continues this loop instead of recursing.
    b->inLoop = true;
    b->advancedInLoop = false;
    bool failedInLoop = false;
    const int sizeKb = d.sizeKb;
    CoreLoad(b->state, d.path, true,
             [b, sizeKb, &failedInLoop](Bytes* data, size_t, std::function<void()> dispose) {
               // Only success or failure matters here, so the array is returned at once, before
               // the next entry needs it.
               if (dispose) dispose();
               if (data == nullptr) {
                 if (b->inLoop) {
                   failedInLoop = true;
                   return;
                 }
                 Report(*b, IsOutOfSpace(*b), true);
                 return;
               }
               b->downloadedKb += sizeKb;
               ++b->idx;
               if (b->inLoop) {
                 b->advancedInLoop = true;
                 return;
               }
               // A late answer finds the loop gone and starts it again at the next entry.
               DownloadNext(b);
             });
    b->inLoop = false;
    if (failedInLoop) {
      Report(*b, IsOutOfSpace(*b), true);
      return;
    }
    // No answer yet: the callback holds the Bulk and will resume the run.
    if (!b->advancedInLoop) return;  // the routine continues later
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

ManifestResourceProvider::ManifestResourceProvider(const std::vector<ManifestEntry>& entries, bool allowDownload,
                                                   std::optional<std::string> cacheDir,
                                                   std::optional<std::string> legacyCacheRoot)
    : state_(std::make_shared<State>()) {
  state_->allowDownload = allowDownload;
  state_->legacyCacheRoot = std::move(legacyCacheRoot);
  // No folder, or an empty name, means working without a cache: each load is then a download, if
  // allowed.
  if (cacheDir && !cacheDir->empty()) {
    std::error_code ec;
    fs::create_directories(*cacheDir, ec);
    if (!ec && fs::is_directory(*cacheDir, ec)) state_->cacheDir = std::move(cacheDir);
    else Runtime::Log::Warning(std::string(kLog) + "cannot create the cache folder " + *cacheDir);
  }
  for (const auto& e : entries) {
    if (e.path.empty()) continue;
    std::string key = NormalizeName(e.path);
    // For a path listed twice the last entry wins, but it keeps the place of the first in the
    // listing order.
    auto [it, inserted] = state_->entries.insert_or_assign(key, e);
    if (inserted) state_->order.push_back(std::move(key));
    (void)it;
  }
}

ManifestResourceProvider::~ManifestResourceProvider() = default;

// Makes lookups ignore letter case and slash direction: "Img\BG.png" becomes "img/bg.png". Only
// ASCII letters are changed, so UTF-8 bytes pass through and the locale plays no part.
std::string ManifestResourceProvider::NormalizeName(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == '\\') c = '/';
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::optional<std::string> ManifestResourceProvider::CacheFileName(const ManifestEntry& entry) {
  // The hash becomes a file name, so anything but an MD5 in hex is refused; text with slashes or
  // ".." could otherwise lead out of the cache folder.
  if (!ContentDigest::IsMd5Hex(entry.hash)) return std::nullopt;
  const std::string& p = entry.path;
  // The test is case-sensitive: "a.mp4" is stored as "<hash>.mp4", "a.MP4" as plain "<hash>".
  const bool mp4 = p.size() >= 4 && p.compare(p.size() - 4, 4, ".mp4") == 0;
  return mp4 ? entry.hash + ".mp4" : entry.hash;
}

std::optional<std::string> ManifestResourceProvider::CachePath(const ManifestEntry& entry) const {
  return state_->CachePath(entry);
}

const std::optional<std::string>& ManifestResourceProvider::CacheDir() const { return state_->cacheDir; }
bool ManifestResourceProvider::AllowDownload() const { return state_->allowDownload; }

const ManifestEntry* ManifestResourceProvider::FindEntry(std::string_view name) const { return state_->Find(name); }

void ManifestResourceProvider::SetFreeSpaceQuery(std::function<int64_t(const std::string& folder)> query) {
  // An empty function is accepted and counts as unknown space.
  state_->freeSpace = std::move(query);
}

void ManifestResourceProvider::LoadDataImplementation(const std::string& name, DataLoadedCallback onLoaded) {
  CoreLoad(state_, name, state_->allowDownload,
           [onLoaded = std::move(onLoaded)](Bytes* data, size_t size, std::function<void()> dispose) {
             if (data == nullptr) {
               if (dispose) dispose();
               if (onLoaded) onLoaded(std::nullopt);
               return;
             }
             // Without a dispose function and with matching size the array is private to this load
             // and can be moved. The shared array has to be copied, cut to the file's length.
             if (data->size() == size && !dispose) {
               if (onLoaded) onLoaded(std::move(*data));
               return;
             }
             Bytes copy(data->begin(), data->begin() + static_cast<std::ptrdiff_t>(std::min(size, data->size())));
             // Only after the copy: dispose gives the array up to the next reader.
             if (dispose) dispose();
             if (onLoaded) onLoaded(std::move(copy));
           });
}

void ManifestResourceProvider::LoadDataImplementation(const std::string& name, SizedDataLoadedCallback onLoaded) {
  CoreLoad(state_, name, state_->allowDownload, std::move(onLoaded));
}

void ManifestResourceProvider::LoadDataImplementation(const std::string& name, bool allow,
                                                      SizedDataLoadedCallback onLoaded) {
  CoreLoad(state_, name, allow, std::move(onLoaded));
}

bool ManifestResourceProvider::TryGetLocalPathImplementation(const std::string& name, std::optional<std::string>& path) {
  path.reset();
  const ManifestEntry* e = state_->Find(name);
  if (e == nullptr) return true;
  if (auto local = state_->CachePath(*e); local && FileExists(*local)) {
    path = *local;
  } else if (state_->allowDownload && e->key.empty()) {
    path = e->url;
  }
  return true;
}

// Lists the manifest, not the cache, so files not yet downloaded appear too, in normalised
// spelling. The prefix is cut off as text: "img/" turns "img/a.png" into "a.png", while "img"
// leaves "/a.png".
bool ManifestResourceProvider::ListImplementation(const std::string& subPath, ListReadyCallback onReady) {
  std::vector<std::string> names;
  if (subPath.empty()) {
    names = state_->order;
  } else {
    const std::string s = NormalizeName(subPath);
    for (const auto& key : state_->order)
      if (key.size() >= s.size() && key.compare(0, s.size(), s) == 0) names.push_back(key.substr(s.size()));
  }
  if (onReady) onReady(std::move(names));
  return true;
}

std::shared_ptr<ContentRequestRunner> ManifestResourceProvider::GetRunner() {
  auto* slot = Runtime::CurrentWorldService<ManifestRunnerSlot>();
  if (!slot) return nullptr;
  auto runner = ContentRequestRunner::Obtain<ManifestRequestRunner>(slot->runner, kRunnerObjectName);
  // Set on each call, not just at creation, so a changed timeout reaches the existing runner too.
  if (runner) runner->requestTimeoutSeconds = requestTimeoutSeconds;
  if (runner) runner->maxReplyBytes = kMaxFileBytes;
  return runner;
}

ManifestResourceProvider::DownloadCheck ManifestResourceProvider::CheckOf(const ManifestEntry& entry) {
  DownloadCheck check;
  check.name = entry.path;
  // With any other hash md5 stays unset, and the body is not compared with the entry.
  if (ContentDigest::IsMd5Hex(entry.hash)) check.md5 = entry.hash;
  // sizeKb may be rounded either way: one KB more is always enough.
  const uint64_t kb = static_cast<uint64_t>(std::max(entry.sizeKb, 0)) + 1;
  // An entry of 10 KB allows 11 * 1024 = 11264 bytes; zero or a negative size allows 1024. The
  // file limit caps the result.
  check.maxBytes = std::min<uint64_t>(kb * 1024, kMaxFileBytes);
  return check;
}

// Makes up to retryCount + 1 attempts, each a new request queued as soon as the last one failed: a
// count of 2 gives three attempts. The callback gets none once, after the last failure.
void ManifestResourceProvider::Download(const std::string& url, int retryCount, const std::string& encryptionKey,
                                        DataLoadedCallback onLoaded, const DownloadCheck& check) {
  std::vector<Runtime::HttpHeader> headers;
  if (!encryptionKey.empty()) {
    // Amazon S3's headers for objects encrypted with a customer's key: the server needs the key
    // with each request, and its MD5 to detect a damaged one.
    const auto keyMd5 = ContentDigest::Md5(encryptionKey);
    headers.push_back({"x-amz-server-side-encryption-customer-algorithm", "AES256"});
    headers.push_back({"x-amz-server-side-encryption-customer-key", ContentDigest::Base64(encryptionKey)});
    headers.push_back({"x-amz-server-side-encryption-customer-key-MD5", ContentDigest::Base64(keyMd5)});
  }
  // Shared because the success and the failure path both need the one callback, and a move-only
  // hand-over could serve just one of them.
  auto shared = std::make_shared<DataLoadedCallback>(std::move(onLoaded));
  auto failed = [url, retryCount, encryptionKey, shared, check](const std::string& error) {
    const int left = retryCount - 1;
    if (left >= 0) {
      // The callback moves on to the next attempt; this attempt's copy is spent and must not be
      // called afterwards.
      Download(url, left, encryptionKey, std::move(*shared), check);
      return;
    }
    // Names and addresses come from the server: printable, and the URL without its query.
    Runtime::Log::Warning(std::string(kLog) + "download of " +
                          (check.name.empty() ? std::string("a file") : Runtime::Log::Printable(check.name)) +
                          " failed: " + error + " (" + Runtime::Log::Printable(Runtime::HttpClient::LoggableUrl(url)) +
                          ")");
    if (*shared) (*shared)(std::nullopt);
  };
  // Without a runner the retries are skipped, since a repeat at this point would meet the same
  // lack of a world.
  auto runner = GetRunner();
  if (!runner) {
    Runtime::Log::Warning(std::string(kLog) + "no frame loop to download from");
    if (*shared) (*shared)(std::nullopt);
    return;
  }
  ContentRequestRunner::RequestOptions options;
  options.maxBodyBytes = check.maxBytes;
  options.md5 = true;  // hashed while it arrives, for the header's check and the entry's
  runner->Request(
      url, std::move(headers), maxConcurrentRequests,
      [failed, shared, check](Bytes body, const Runtime::HttpHeaders& replyHeaders, const std::string& md5) {
        if (auto expected = replyHeaders.Get(kHashHeader)) {
          // An exact comparison, so the header must use the same letter case as the computed MD5;
          // the entry's hash below may use either. A reply without the header skips this check.
          if (*expected != md5) {
            failed("content hash mismatch (the " + std::string(kHashHeader) + " header)");
            return;
          }
        }
        if (check.md5 && !ContentDigest::HexEqualsIgnoreCase(*check.md5, md5)) {
          // A mismatch takes the same path as a transport error and so uses up one attempt.
          failed("the content is not the listed file (its MD5 differs from the entry's hash)");
          return;
        }
        if (*shared) (*shared)(std::move(body));
      },
      failed, options);
}

void ManifestResourceProvider::Download(const std::vector<std::string>& names, DownloadProgressHandler handler,
                                        int preserveExtraSpaceMb) {
  auto b = std::make_shared<Bulk>();
  b->state = state_;
  // The list is fixed here; files cached by other loads in the meantime are then answered from the
  // cache by CoreLoad.
  b->list = MissingEntries(*state_, names);
  for (const auto& e : b->list) b->totalSizeKb += e.sizeKb;
  b->preserveExtraSpaceMb = preserveExtraSpaceMb;
  b->handler = std::move(handler);
  // Checked before any request, so a run that cannot fit fails at once with a single report.
  if (IsOutOfSpace(*b)) {
    if (b->handler) b->handler(0, ClampInt(b->totalSizeKb), true, true);
    return;
  }
  // The older cache is indexed once per run, and only when there is a cache folder to copy its
  // files into.
  if (state_->legacyCacheRoot && state_->cacheDir)
    EnumerateInto(*state_->legacyCacheRoot, *state_->cacheDir, b->localCache, 0);
  DownloadNext(b);
}

int ManifestResourceProvider::GetDownloadSizeKb(const std::vector<std::string>& names) const {
  int64_t sum = 0;
  for (const auto& e : MissingEntries(*state_, names)) sum += e.sizeKb;
  return ClampInt(sum);
}

void ManifestResourceProvider::PurgeCache(const std::optional<std::set<std::string>>& keepGiven) {
  if (!state_->cacheDir) return;
  std::error_code ec;
  fs::directory_iterator it(*state_->cacheDir, ec), end;
  if (ec) return;
  // Names are gathered first and deleted later, because it is unspecified whether a running
  // directory iteration notices removals.
  std::vector<fs::path> files;
  for (; it != end; it.increment(ec)) {
    if (ec) return;
    std::error_code typeEc;
    if (!it->is_directory(typeEc)) files.push_back(it->path());
  }
  std::set<std::string> keep = keepGiven.value_or(std::set<std::string>{});
  // Files of the current manifest stay even when the caller does not name them; the caller's set
  // can only add to what is kept. Leftover ".tmp" files match no entry and go, unless that set
  // names them.
  for (const auto& [key, entry] : state_->entries)
    if (auto name = CacheFileName(entry)) keep.insert(*name);
  for (const auto& file : files) {
    if (keep.count(file.filename().string())) continue;
    std::error_code rmEc;
    // A file that cannot be removed is passed over, and the purge goes on with the next.
    fs::remove(file, rmEc);
  }
}

}  // namespace Scenara::Player
