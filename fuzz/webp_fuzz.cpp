// Fuzzes the WebP size walk and decode, and the HEIC box walk that sits beside it.
#include <cstdint>
#include <span>

#include "content/decoders/HeicImageProbe.h"
#include "content/decoders/WebpTextureLoader.h"
#include "runtime/core/Error.h"
#include "runtime/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Scenara::Player;
  static const bool quiet = (Scenara::Runtime::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  const std::span<const uint8_t> bytes(data, size);
  ImageLimits limits;
  limits.maxPixels = int64_t{2048} * 2048;
  try {
    WebpTextureLoader::Decode(bytes, limits);
  } catch (const Scenara::Runtime::Error&) {
  }
  HeicImageProbe::IsHeic(bytes);
  HeicImageProbe::Decode(bytes);
  return 0;
}
