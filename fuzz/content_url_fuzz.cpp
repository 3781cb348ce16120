// Feeds arbitrary text to the content delivery's handling of server-given names: URL resolution
// against a base URL (first line) with and without absolute URLs, the disk cache's file naming,
// the manifest's hash-named cache files, and deciphering of a cached file. Must never crash, and:
// - an absolute name that resolves without allowAbsoluteUrls lies within the base;
// - a cache file name is one plain file name (no '/', not "." or "..", at most 255 bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/CacheCipher.h"
#include "content/ManifestResourceProvider.h"
#include "content/UrlResourceProvider.h"
#include "runtime/core/Log.h"

using namespace Scenara::Player;

namespace {
void CheckFileName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos || name.size() > 255 ||
      name.find('\0') != std::string::npos)
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (Scenara::Runtime::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t newline = text.find('\n');
  const std::string base = newline == std::string::npos ? text : text.substr(0, newline);
  const std::string name = newline == std::string::npos ? std::string() : text.substr(newline + 1);

  for (bool allow : {false, true}) {
    UrlResourceProvider p(base, allow);
    auto resolved = p.Resolve(name);
    if (!allow && resolved && p.BaseUrl() && UrlResourceProvider::IsAbsoluteUri(name) &&
        !UrlResourceProvider::IsWithinBase(*resolved, *p.BaseUrl()))
      std::abort();
  }
  (void)UrlResourceProvider::IsWithinBase(name, base);
  if (!name.empty()) CheckFileName(DiskCachedResourceProvider::CacheFileName(name));

  ManifestEntry entry;
  entry.path = name;
  entry.hash = base;
  if (auto file = ManifestResourceProvider::CacheFileName(entry)) CheckFileName(*file);
  (void)ManifestResourceProvider::NormalizeName(name);

  const std::string key = "0123456789abcdefghijklmnopqrstuv";
  auto opened = CacheCipher::Decrypt(std::span<const uint8_t>(data, size), CacheCipher::CacheIv(), key,
                                     CacheCipherStrength::Bits256);
  if (opened.has_value() != (size % 32 == 0) || (opened && opened->size() != size)) std::abort();
  return 0;
}
