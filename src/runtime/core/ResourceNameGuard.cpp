/*
 * Judges resource names by their text alone, without looking at the file system.
 * IsSafeRelativePath runs its checks in order and stops at the first that fails; IsPlainName adds
 * a ban on folder separators. Both report the cause through an optional string, which is left
 * untouched when the name passes.
 */
#include "runtime/core/ResourceNameGuard.h"

#include "runtime/core/Hex.h"

namespace Scenara::Runtime::ResourceNameGuard {

namespace {

// Always returns false, so a check can record its reason and reject in one statement.
bool Refuse(std::string* reason, const char* why) {
  if (reason != nullptr) *reason = why;
  return false;
}

bool IsSchemeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.';
}

}  // namespace

bool IsSafeRelativePath(std::string_view name, std::string* reason) {
  if (name.empty()) return Refuse(reason, "the name is empty");
  if (name.front() == '/') return Refuse(reason, "the name is an absolute path");
  for (size_t i = 0; i < name.size(); ++i) {
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and count as control
    // characters.
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == 0) return Refuse(reason, "the name contains a NUL character");
    if (c < 0x20 || c == 0x7F) return Refuse(reason, "the name contains a control character");
    if (c == '\\') return Refuse(reason, "the name contains a backslash");
    // The bound keeps both digit reads inside the name; a '%' without two characters after it is
    // taken literally.
    if (c == '%' && i + 2 < name.size()) {
      const int hi = Hex::DigitValue(name[i + 1]);
      const int lo = Hex::DigitValue(name[i + 2]);
      if (hi >= 0 && lo >= 0) {
        const int decoded = hi * 16 + lo;
        // "%25" decodes to 2 * 16 + 5 = 37, a '%', and is refused because a second decoding could
        // reveal another character. "%20" gives 32 and passes.
        if (decoded == '.' || decoded == '/' || decoded == '\\' || decoded == ':' || decoded == '%' ||
            decoded < 0x20 || decoded == 0x7F) {
          return Refuse(reason, "the name hides a path character behind percent-encoding");
        }
      }
    }
  }
  // A scheme ("file:", "https:") or a drive ("C:") before the first separator.
  const size_t colon = name.find(':');
  const size_t slash = name.find('/');
  // A colon after the first slash is allowed, as in "a/b:c".
  if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash)) {
    bool scheme = colon > 0;
    for (size_t i = 0; i < colon && scheme; ++i) scheme = IsSchemeChar(name[i]);
    if (scheme) return Refuse(reason, "the name begins with a URL scheme or drive");
  }
  size_t start = 0;
  // Whole segments are compared, so "a..b" passes. With a trailing slash, start equals the size
  // and the last segment is empty, which is accepted.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view segment = name.substr(start, end - start);
    if (segment == "..") return Refuse(reason, "the name contains a \"..\" segment");
    if (segment == ".") return Refuse(reason, "the name contains a \".\" segment");
    start = end + 1;
  }
  return true;
}

bool IsPlainName(std::string_view name, std::string* reason) {
  // Runs first, so a name such as "../a" is reported for its ".." segment and not for the
  // separator.
  if (!IsSafeRelativePath(name, reason)) return false;
  if (name.find('/') != std::string_view::npos) return Refuse(reason, "the name contains a folder separator");
  return true;
}

}  // namespace Scenara::Runtime::ResourceNameGuard
