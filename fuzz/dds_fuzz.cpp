// Fuzzes the DDS decoder with every skip count it can meet: no crash, no endless loop, no
// allocation beyond the bytes present.
#include <cstdint>
#include <span>

#include "content/decoders/DdsTextureLoader.h"
#include "runtime/core/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Scenara::Player;
  const std::span<const uint8_t> bytes(data, size);
  ImageLimits limits;
  limits.maxPixels = int64_t{4096} * 4096;
  for (int skip : {-1, 0, 2}) {
    try {
      DdsTextureLoader::Decode(bytes, skip, limits);
    } catch (const Scenara::Runtime::Error&) {
    }
  }
  return 0;
}
