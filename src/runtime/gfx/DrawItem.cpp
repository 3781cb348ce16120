#include "runtime/gfx/DrawItem.h"

#include <algorithm>
#include <cstring>

namespace Scenara::Runtime {

uint64_t DrawSortKey(const DrawItem& item) {
  const auto field = [](int value, int low, int high) {
    return static_cast<uint64_t>(static_cast<int64_t>(std::clamp(value, low, high)) - low);
  };
  // A float's bits made to order like the float (negatives flipped), then inverted so that a
  // larger depth (farther) gives a smaller key.
  float depth = item.depth == item.depth ? item.depth : 0.0f;  // NaN sorts as 0
  if (depth == 0.0f) depth = 0.0f;                             // -0 and +0 alike
  uint32_t bits = 0;
  std::memcpy(&bits, &depth, sizeof bits);
  bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
  const uint64_t farFirst = static_cast<uint64_t>(~bits) >> 5;
  return field(item.sortingLayer, -128, 127) << 56 | field(item.sortingOrder, -32768, 32767) << 40 |
         field(item.renderQueue, 0, 8191) << 27 | farFirst;
}

}  // namespace Scenara::Runtime
