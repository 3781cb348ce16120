/*
 * Fetches resource bytes over HTTP, with names joined onto an optional base URL, and can keep them
 * in a disk cache. A load goes through Resolve, which joins or refuses the name, then Download,
 * which accepts only http and https and hands the request to the runner kept for the current
 * world. A refusal at these steps answers the callback with none at once. The caching provider
 * looks for a file first and otherwise falls back to the plain load, storing what that delivers.
 */
#include "content/UrlResourceProvider.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>
#include <vector>

#include "content/ContentDigest.h"
#include "content/ContentRequestRunner.h"
#include "runtime/core/Log.h"
#include "runtime/core/ResourceNameGuard.h"
#include "runtime/core/WorldService.h"

namespace Scenara::Player {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLog = "UrlResourceProvider: ";

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

struct UriParts {
  std::string scheme;  // lower case
  bool hasAuthority = false;
  std::string host;  // lower case
  std::string port;  // digits, default filled in for http/https
  std::string path;  // without query or fragment
};

// Splits scheme ":" ["//" authority] path ["?" query] ["#" fragment].
std::optional<UriParts> Split(std::string_view text) {
  // A colon counts only after a valid scheme, so "a/b:c.png" is no URI: the slash before the colon
  // fails the loop.
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !IsAlpha(text[0])) return std::nullopt;
  for (size_t i = 1; i < colon; ++i) {
    const char c = text[i];
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  UriParts parts;
  parts.scheme = LowerText(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);
  if (rest.substr(0, 2) == "//") {
    parts.hasAuthority = true;
    rest.remove_prefix(2);
    const size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    // A user part is dropped so that comparisons see the host itself: the authority "a@b" gives
    // host "b".
    const size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    std::string_view port;
    // A bracketed IPv6 host contains colons itself, so it is cut at the bracket: "[a::b]:8080"
    // gives host "[a::b]" and port "8080".
    if (!authority.empty() && authority.front() == '[') {
      const size_t close = authority.find(']');
      if (close == std::string_view::npos) return std::nullopt;
      host = authority.substr(0, close + 1);
      std::string_view after = authority.substr(close + 1);
      if (!after.empty()) {
        if (after.front() != ':') return std::nullopt;
        port = after.substr(1);
      }
    } else if (const size_t c = authority.rfind(':'); c != std::string_view::npos) {
      host = authority.substr(0, c);
      port = authority.substr(c + 1);
    }
    for (char c : port)
      if (!IsDigit(c)) return std::nullopt;
    parts.host = LowerText(host);
    while (port.size() > 1 && port.front() == '0') port.remove_prefix(1);
    parts.port = std::string(port);
    // Leading zeros are already gone and the scheme's default fills an empty port, so "0080", "80"
    // and no port at all compare equal for http.
    if (parts.port.empty()) {
      if (parts.scheme == "http") parts.port = "80";
      else if (parts.scheme == "https") parts.port = "443";
    }
  }
  parts.path = std::string(rest.substr(0, rest.find_first_of("?#")));
  return parts;
}

bool IsHttp(std::string_view url) {
  auto parts = Split(url);
  return parts && (parts->scheme == "http" || parts->scheme == "https") && parts->hasAuthority && !parts->host.empty();
}

// The current world's runner (a world service).
struct UrlRunnerSlot {
  Runtime::ComponentHandle runner;
};

// Gives the whole file or none: a missing, irregular or too large file and a short read all count
// as none, while an empty file gives an empty array.
std::optional<Bytes> ReadFileBounded(const std::string& path, uint64_t maxBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return std::nullopt;
  }
  Bytes bytes(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got != bytes.size()) return std::nullopt;
  return bytes;
}

// Success means that all bytes were written and the close succeeded. On failure a partial file may
// remain, which the caller removes.
bool WriteFile(const std::string& path, const Bytes& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool closed = ::close(fd) == 0;
  return closed && done == bytes.size();
}

}  // namespace

bool UrlResourceProvider::IsAbsoluteUri(std::string_view text) {
  auto parts = Split(text);
  if (!parts) return false;
  if (parts->scheme == "http" || parts->scheme == "https") return parts->hasAuthority && !parts->host.empty();
  return text.size() > parts->scheme.size() + 1;
}

bool UrlResourceProvider::IsWithinBase(std::string_view url, std::string_view base) {
  auto u = Split(url);
  auto b = Split(base);
  if (!u || !b || !u->hasAuthority || !b->hasAuthority) return false;
  if (u->scheme != b->scheme || u->host != b->host || u->port != b->port) return false;
  const std::string basePath = b->path.empty() ? "/" : b->path;
  const std::string path = u->path.empty() ? "/" : u->path;
  if (path.compare(0, basePath.size(), basePath) != 0) return false;
  // For base path "/dir" and path "/dir/a.png" this is "/a.png", and "a.png" once the slash is
  // removed; base path "/dir/" leaves "a.png" directly.
  std::string_view below = std::string_view(path).substr(basePath.size());
  if (basePath.back() != '/') {
    if (below.empty()) return true;
    if (below.front() != '/') return false;  // beside the base ("/dir2" for "/dir"), not below it
    below.remove_prefix(1);
  }
  // Below it by plain segments only: a ".." (also percent-encoded) would climb back out.
  return below.empty() || Runtime::ResourceNameGuard::IsSafeRelativePath(below);
}

UrlResourceProvider::UrlResourceProvider() = default;

UrlResourceProvider::UrlResourceProvider(const std::string& baseUrl, bool allowAbsoluteUrls)
    : allowAbsoluteUrls_(allowAbsoluteUrls) {
  // A base that is not an absolute URI is ignored; Resolve then returns names unchanged, and only
  // full http or https URLs get past Download.
  if (IsAbsoluteUri(baseUrl)) baseUrl_ = baseUrl;
}

std::optional<std::string> UrlResourceProvider::Resolve(const std::string& name) const {
  if (!baseUrl_) return name;
  if (IsAbsoluteUri(name)) {
    if (allowAbsoluteUrls_ || IsWithinBase(name, *baseUrl_)) return name;
    return std::nullopt;
  }
  // A rooted name is passed through unjoined. It has no scheme, so a load of it ends with the
  // refusal in Download.
  if (!name.empty() && name.front() == '/') return name;
  // A name joined onto the base stays below it: its path is a plain relative one.
  if (!Runtime::ResourceNameGuard::IsSafeRelativePath(std::string_view(name).substr(0, name.find_first_of("?#")))) {
    return std::nullopt;
  }
  if (!baseUrl_->empty() && baseUrl_->back() == '/') return *baseUrl_ + name;
  return *baseUrl_ + "/" + name;
}

bool UrlResourceProvider::TryGetLocalPathImplementation(const std::string& name, std::optional<std::string>& path) {
  // A refused name leaves path without a value, yet the result stays true; callers have to look at
  // the path.
  path = Resolve(name);
  return true;
}

void UrlResourceProvider::LoadDataImplementation(const std::string& name, DataLoadedCallback onLoaded) {
  if (name.empty()) {
    if (onLoaded) onLoaded(std::nullopt);
    return;
  }
  auto url = Resolve(name);
  if (!url || url->empty()) {
    Runtime::Log::Warning(std::string(kLog) + "refused a name outside the base URL");
    if (onLoaded) onLoaded(std::nullopt);
    return;
  }
  Download(*url, maxConnections, std::move(onLoaded));
}

std::shared_ptr<ContentRequestRunner> UrlResourceProvider::GetRunner() {
  auto* slot = Runtime::CurrentWorldService<UrlRunnerSlot>();
  if (!slot) return nullptr;
  auto runner = ContentRequestRunner::Obtain<UrlRequestRunner>(slot->runner, kRunnerObjectName);
  if (runner) {
    runner->requestTimeoutSeconds = requestTimeoutSeconds;
    runner->maxReplyBytes = kMaxReplyBytes;
  }
  return runner;
}

void UrlResourceProvider::Download(const std::string& url, int maxConnections, DataLoadedCallback onLoaded) {
  if (!IsHttp(url)) {
    Runtime::Log::Warning(std::string(kLog) + "only http and https URLs are fetched");
    if (onLoaded) onLoaded(std::nullopt);
    return;
  }
  auto runner = GetRunner();
  if (!runner) {
    Runtime::Log::Warning(std::string(kLog) + "no frame loop to download from");
    if (onLoaded) onLoaded(std::nullopt);
    return;
  }
  // The success and failure handlers share one callback, since moving it into one would leave the
  // other empty. They do not capture this, so the provider may be gone when the reply arrives.
  auto shared = std::make_shared<DataLoadedCallback>(std::move(onLoaded));
  runner->Request(
      url, {}, maxConnections,
      [shared](Bytes body, const Runtime::HttpHeaders&, const std::string&) {
        if (*shared) (*shared)(std::move(body));
      },
      [shared](const std::string&) {
        if (*shared) (*shared)(std::nullopt);
      });
}

// ---------------------------------------------------------------------------------------------

DiskCachedResourceProvider::DiskCachedResourceProvider(std::string cacheDir) : cacheDir_(std::move(cacheDir)) {
  // A failure here is not reported: without the directory, reads miss and writes fail, and loads
  // still go to the network.
  std::error_code ec;
  if (!cacheDir_.empty()) fs::create_directories(cacheDir_, ec);
}

std::string DiskCachedResourceProvider::CacheFileName(const std::string& name) {
  std::string encoded = ContentDigest::Base64(name);
  for (char& c : encoded)
    if (c == '/') c = '-';
  // 255 bytes is the usual limit for a file name. Padded Base64 turns 189 bytes into 252
  // characters and 190 into 256, so names from 190 bytes on use the hash; '~' is outside the
  // alphabet and keeps the two forms apart.
  if (encoded.size() > 255) {
    return "~" + ContentDigest::Md5Hex(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(name.data()), name.size()));
  }
  return encoded;
}

void DiskCachedResourceProvider::LoadDataImplementation(const std::string& name, DataLoadedCallback onLoaded) {
  if (name.empty()) {
    if (onLoaded) onLoaded(std::nullopt);
    return;
  }
  const std::string cachePath = (fs::path(cacheDir_) / CacheFileName(name)).string();
  // A cached file answers inside this call; one that cannot be read in full or exceeds
  // kMaxFileBytes counts as a miss and is downloaded again.
  if (auto bytes = ReadFileBounded(cachePath, kMaxFileBytes)) {
    if (onLoaded) onLoaded(std::move(*bytes));
    return;
  }
  UrlResourceProvider::LoadDataImplementation(
      name, DataLoadedCallback([cachePath, onLoaded = std::move(onLoaded)](std::optional<Bytes> result) {
        if (result) {
          // Written under a second name and then renamed, so that a reader of cachePath does not
          // meet a half-written file; a failed step removes the temporary one. The receiver gets
          // the bytes below whether or not they could be stored.
          const std::string tmp = cachePath + "_";
          if (!WriteFile(tmp, *result) || ::rename(tmp.c_str(), cachePath.c_str()) != 0) ::unlink(tmp.c_str());
        }
        if (onLoaded) onLoaded(std::move(result));
      }));
}

}  // namespace Scenara::Player
