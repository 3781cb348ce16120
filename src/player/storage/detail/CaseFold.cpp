/*
 * Compares two UTF-8 texts code point by code point, folding as it goes instead of building folded
 * copies.
 */
#include "player/storage/detail/CaseFold.h"

#include <algorithm>
#include <iterator>

#include "runtime/core/Utf8.h"

namespace Scenara::Player::DramaApp::CaseFold {
namespace {

struct Mapping {
  char32_t from;
  char32_t to;
};

// Entries must be in ascending order of `from`, because Fold finds them by binary search; an entry
// out of order could be missed.
constexpr Mapping kTable[] = {
#include "player/storage/detail/CaseFoldTable.inc"
};

}  // namespace

char32_t Fold(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
  const auto it = std::lower_bound(std::begin(kTable), std::end(kTable), c,
                                   [](const Mapping& m, char32_t value) { return m.from < value; });
  return (it != std::end(kTable) && it->from == c) ? it->to : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  // Each text has its own index because equal letters can differ in byte length: the Kelvin sign
  // takes three bytes, "k" one.
  while (i < a.size() && j < b.size()) {
    const Runtime::Utf8::Step x = Runtime::Utf8::Decode(a, i);
    const Runtime::Utf8::Step y = Runtime::Utf8::Decode(b, j);
    if (!x.valid || !y.valid) {
      // A bad subsequence equals only the same bytes: names that differ there stay apart.
      if (a.substr(i, x.length) != b.substr(j, y.length)) return false;
    } else if (x.codePoint != y.codePoint && Fold(x.codePoint) != Fold(y.codePoint)) {
      return false;
    }
    i += x.length;
    j += y.length;
  }
  // Both texts must be used up, so "ab" does not equal "abc".
  return i == a.size() && j == b.size();
}

}  // namespace Scenara::Player::DramaApp::CaseFold
