// The UTF-8 decoder on any bytes: every step takes 1 to 4 bytes and the steps cover the text;
// the sanitized text is well-formed, stays as it is when sanitized again, and is what the UTF-32
// and UTF-16 round trips give; the counts and cuts agree with the steps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/core/Utf8.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace Utf8 = Scenara::Runtime::Utf8;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t steps = 0, units = 0, at = 0;
  bool wellFormed = true;
  while (at < text.size()) {
    const Utf8::Step s = Utf8::Decode(text, at);
    Check(s.length >= 1 && s.length <= 4 && at + s.length <= text.size());
    Check(s.valid ? (s.codePoint <= 0x10FFFF && !(s.codePoint >= 0xD800 && s.codePoint <= 0xDFFF))
                  : s.codePoint == Utf8::kReplacement);
    wellFormed = wellFormed && s.valid;
    units += s.codePoint >= 0x10000 ? 2 : 1;
    ++steps;
    at += s.length;
  }
  const std::string clean = Utf8::Sanitize(text);
  Check(wellFormed == (clean == text));
  Check(Utf8::Sanitize(clean) == clean);
  Check(Utf8::FromUtf32(Utf8::ToUtf32(text)) == clean);
  Check(Utf8::FromUtf16(Utf8::ToUtf16(text)) == clean);
  Check(Utf8::ToUtf32(text).size() == steps);
  Check(Utf8::Utf16Length(text) == units);
  const size_t limit = size > 0 ? data[0] % (size + 1) : 0;
  Check(Utf8::FirstBytes(text, limit).size() <= limit);
  Check(Utf8::FirstCodePoints(text, steps) == text);
  return 0;
}
