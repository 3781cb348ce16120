#pragma once
// UrlResourceProvider: resource names are URLs, or paths under a base URL, fetched with plain GET
// requests (no retry) through the URL request runner that every URL provider shares (up to
// maxConnections + 1 requests at once).
//
// Resolving a name:
//   - no base URL: the name itself;
//   - an absolute URI: with allowAbsoluteUrls the name; otherwise the name only when it has the
//     base URL's origin (scheme, host and port) and its path lies below the base URL's path at a
//     segment boundary, by plain segments (so "https://host.evil", "https://host/dir2" or
//     "https://host/dir/../x" never pass for "https://host/dir"); else nothing;
//   - a relative name: joined onto the base URL with '/' when its path is a plain relative one
//     (Runtime::ResourceNameGuard: no "..", also percent-encoded), else nothing (a name starting
//     with '/' stands alone).
// Only http and https URLs are requested; anything else loads none.
//
// DiskCachedResourceProvider adds a cache folder: a fetched file is stored under a name made from
// the resource name (Base64, see CacheFileName) and served from disk afterwards, with no expiry.
// Main thread only; the callback comes from the runner's routine, or at once for a disk hit or an
// unresolvable name.
#include <optional>
#include <string>
#include <string_view>

#include "content/ResourceProvider.h"

namespace Scenara::Player {

class ContentRequestRunner;

class UrlResourceProvider : public ResourceProvider {
 public:
  static constexpr const char* kRunnerObjectName = "WebResProvider";
  // Whole-exchange limit of one request, in seconds, for the current world.
  static constexpr Runtime::WorldValue<double, "UrlResourceProvider::requestTimeoutSeconds"> requestTimeoutSeconds{60.0};
  static constexpr size_t kMaxReplyBytes = 64u * 1024u * 1024u;

  UrlResourceProvider();
  // baseUrl is kept only when it is an absolute URI.
  UrlResourceProvider(const std::string& baseUrl, bool allowAbsoluteUrls);

  const std::optional<std::string>& BaseUrl() const { return baseUrl_; }
  bool AllowAbsoluteUrls() const { return allowAbsoluteUrls_; }
  int maxConnections = 8;

  // The URL the name resolves to, or none.
  std::optional<std::string> Resolve(const std::string& name) const;

  using ResourceProvider::LoadDataImplementation;
  void LoadDataImplementation(const std::string& name, DataLoadedCallback onLoaded) override;
  // Always true; the path is the resolved URL.
  bool TryGetLocalPathImplementation(const std::string& name, std::optional<std::string>& path) override;

  // The shared runner of URL requests (made on first use in the current world); null without one.
  static std::shared_ptr<ContentRequestRunner> GetRunner();
  // One GET of url with the given limit; the body, or none on any failure.
  static void Download(const std::string& url, int maxConnections, DataLoadedCallback onLoaded);

  // URI helpers (pure).
  // scheme ":" ... with a valid scheme; for http and https also "//" and a host.
  static bool IsAbsoluteUri(std::string_view text);
  // Same scheme, host and port (default ports filled in), and the path of url lies at or below
  // the path of base, at a segment boundary, after removing dot segments.
  static bool IsWithinBase(std::string_view url, std::string_view base);

 private:
  std::optional<std::string> baseUrl_;
  bool allowAbsoluteUrls_ = false;
};

class DiskCachedResourceProvider : public UrlResourceProvider {
 public:
  static constexpr uint64_t kMaxFileBytes = 1ull << 30;

  // Creates the cache folder (a failure is ignored: nothing is cached then).
  explicit DiskCachedResourceProvider(std::string cacheDir);

  const std::string& CacheDir() const { return cacheDir_; }

  // Disk first; otherwise the URL load, whose bytes are then stored (name + "_", then a rename).
  void LoadDataImplementation(const std::string& name, DataLoadedCallback onLoaded) override;

  // The cache file name of a resource name: the standard Base64 of its UTF-8 bytes with '/'
  // written as '-' (so it stays one file name); a name whose form would exceed 255 bytes is
  // stored as "~" followed by the MD5 of the name in hexadecimal instead.
  static std::string CacheFileName(const std::string& name);

 private:
  std::string cacheDir_;
};

}  // namespace Scenara::Player
