// Fuzzes the KTX decoder: no crash, no allocation beyond the bytes present.
#include <cstdint>
#include <span>

#include "content/decoders/KtxTextureLoader.h"
#include "runtime/core/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Scenara::Player;
  ImageLimits limits;
  limits.maxPixels = int64_t{4096} * 4096;
  try {
    KtxTextureLoader::Decode(std::span<const uint8_t>(data, size), limits);
  } catch (const Scenara::Runtime::Error&) {
  }
  return 0;
}
