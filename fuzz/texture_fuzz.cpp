// Fuzzes the whole texture-file path chosen by the leading bytes (PNG, JPEG, WebP, HEIC, KTX,
// DDS, BMP, TGA): it must never throw, crash or allocate beyond its limits.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "content/decoders/TextureImageDecoder.h"
#include "runtime/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Scenara::Player;
  static const bool quiet = (Scenara::Runtime::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  const std::span<const uint8_t> bytes(data, size);
  ImageLimits limits;
  limits.maxPixels = int64_t{2048} * 2048;
  try {
    TextureImageDecoder::Decode(bytes, "fuzz", limits);
    int w = 0, h = 0;
    TextureImageDecoder::GetResolution(bytes, w, h);
  } catch (...) {
    std::abort();  // the dispatch promises not to throw
  }
  return 0;
}
