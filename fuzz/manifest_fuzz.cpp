// The content manifest is downloaded, so outside input: parsing and collecting its assets must
// never crash, and the collected assets are unique by path and never a chapter's own files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "runtime/core/Log.h"
#include "server/client/DramaManifestDocument.h"

using Scenara::Player::DramaApp::DramaManifestDocument;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    Scenara::Runtime::Log::SetConsoleEnabled(false);
    return true;
  }();
  (void)quiet;
  auto doc = DramaManifestDocument::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!doc) return 0;
  std::set<std::string> own;
  if (doc->episodes) {
    for (const auto& e : *doc->episodes) {
      if (!e.chapters) continue;
      for (const auto& c : *e.chapters) {
        if (c.path) own.insert(*c.path);
        if (c.canvas) own.insert(*c.canvas);
      }
    }
  }
  std::set<std::string> seen;
  for (const auto& a : doc->CollectAssets()) {
    if (!a.path || a.path->empty()) std::abort();
    if (!seen.insert(*a.path).second) std::abort();
    if (own.count(*a.path)) std::abort();
  }
  return 0;
}
