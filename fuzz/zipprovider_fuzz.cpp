// Feeds arbitrary bytes to the zip resource provider as an in-memory archive: opening, indexing,
// listing and loading every listed entry must never crash or allocate beyond the entry limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/ZipResourceProvider.h"
#include "runtime/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (Scenara::Runtime::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  Scenara::Player::ZipResourceProvider zip(Scenara::Player::Bytes(data, data + size));
  std::vector<std::string> names;
  zip.ListImplementation("", [&](std::optional<std::vector<std::string>> listed) {
    if (listed) names = std::move(*listed);
  });
  size_t loaded = 0;
  for (size_t i = 0; i < names.size() && i < 16; ++i) {
    zip.LoadDataImplementation(names[i], Scenara::Player::DataLoadedCallback([&](std::optional<Scenara::Player::Bytes> b) {
      if (b) loaded += b->size();
    }));
  }
  return 0;
}
