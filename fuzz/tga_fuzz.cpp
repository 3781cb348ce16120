// Fuzzes the TGA decoder (raw and run-length packets): no crash, no write outside the image.
#include <cstdint>
#include <span>

#include "content/decoders/TgaTextureLoader.h"
#include "runtime/core/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Scenara::Player;
  ImageLimits limits;
  limits.maxPixels = int64_t{4096} * 4096;
  try {
    TgaTextureLoader::Decode(std::span<const uint8_t>(data, size), limits);
  } catch (const Scenara::Runtime::Error&) {
  }
  return 0;
}
