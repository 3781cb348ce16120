// Fuzzes the Spine atlas reader: no crash, no hang; every region it accepts lies on a page and
// maps to texture coordinates.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/skeleton/spine/Atlas.h"

using namespace Scenara::Runtime::Spine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto atlas = Atlas::Parse(text);
  if (!atlas) return 0;
  for (const auto& region : atlas->Regions()) {
    if (region.page < 0 || static_cast<size_t>(region.page) >= atlas->Pages().size()) std::abort();
    if (atlas->FindRegion(region.name) == nullptr) std::abort();
    float u, v;
    region.PageUV(0.5f, 0.5f, atlas->PageWidth(region.page), atlas->PageHeight(region.page), u, v);
  }
  return 0;
}
