#pragma once
// Size limits applied to every game-server reply before any of it is decoded. A reply is outside
// input: each declared length, count and the nesting depth are checked against these limits and
// against the bytes that remain, so a broken or hostile reply fails with a clear error instead of
// exhausting memory or the stack.
#include <cstddef>
#include <cstdint>

namespace Scenara::Player::DramaApp {

struct WireLimits {
  size_t maxDocumentBytes = 64u << 20;   // whole reply body
  uint32_t maxStringBytes = 16u << 20;   // one string (save data JSON, texts)
  uint32_t maxBinaryBytes = 1u << 20;    // one bin value (never expected; skipped)
  uint32_t maxExtBytes = 1u << 16;       // one ext value (never expected; skipped)
  uint32_t maxArrayElements = 1u << 20;  // one array
  uint32_t maxMapEntries = 1u << 18;     // one map
  // Array elements and map entries of the whole document together. Each item takes one byte on the
  // wire but a decoded record element takes up to a few hundred bytes, so without a bound for the
  // whole document a reply of a few tens of megabytes could ask for gigabytes: the document as a
  // whole may hold as many items as one array may.
  uint32_t maxTotalItems = 1u << 20;
  uint32_t maxDepth = 32;                // containers nested inside each other
};

}  // namespace Scenara::Player::DramaApp
