#pragma once
// One decoded MessagePack document (a game-server reply or request body) held as msgpack-cxx's
// object tree. Parse checks the bytes first with its own scan (every length and count against the
// bytes left and against WireLimits, the nesting depth, undefined format bytes, trailing bytes),
// then unpacks with the same limits set in msgpack::unpack_limit. Strings and binaries refer to the
// caller's bytes, which must outlive the document. Throws Runtime::Error on any failure.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <msgpack.hpp>

#include "runtime/core/Error.h"
#include "server/records/WireLimits.h"

namespace Scenara::Player::DramaApp {

class WireDocument {
 public:
  static WireDocument Parse(const uint8_t* data, size_t size, const WireLimits& limits = WireLimits());

  // Only the structural scan: throws Runtime::Error like Parse, allocates nothing per value.
  // Returns the number of bytes of the first complete object.
  static size_t Scan(const uint8_t* data, size_t size, const WireLimits& limits, bool allowTrailing = false);

  const msgpack::object& Root() const { return handle_.get(); }

 private:
  msgpack::object_handle handle_;
};

// Short name of a MessagePack type for error messages ("a map", "text", "an integer", ...).
const char* WireTypeName(const msgpack::object& object);
// The same for the value that a format byte starts.
const char* WireTypeName(uint8_t formatByte);

// A failed decode: the record's name, where the bad value sits, and what is wrong with it
// ("LoginResponse at 050001.point: expected an integer, found text"). The path is built only when
// a value fails: each level of the reader that the error passes on its way out adds its key or
// index in front (AddKey, AddIndex).
class WireError : public Runtime::Error {
 public:
  WireError(std::string_view root, std::string what);
  void AddKey(std::string_view key);
  void AddIndex(size_t index);
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  struct Segment {
    std::string key;
    int64_t index;
  };
  void Compose();
  std::string root_;
  std::string detail_;
  std::vector<Segment> outerFirst_;
  std::string message_;
};

// Reads one MessagePack document straight from its bytes, checking every length and count as it
// goes, in one pass: against the bytes left (each item takes at least one byte) and against
// WireLimits (one string, one array, one map, the items of the whole document). Values that are
// decoded into records open and close their containers (OpenMap, OpenArray, Close), which counts
// their nesting against maxDepth; a value that nobody reads is skipped whole (Skip) with a count of
// pending items instead of recursion, so however deeply it nests it costs no stack and meets no
// depth limit. Strings are views into the caller's bytes. Throws WireError.
class WireReader {
 public:
  WireReader(const uint8_t* data, size_t size, const WireLimits& limits, std::string_view root);

  std::string_view Root() const { return root_; }
  size_t Offset() const { return static_cast<size_t>(p_ - begin_); }

  // The next format byte, not consumed (undefined bytes and the end of the input fail here).
  uint8_t Next() const {
    if (p_ == end_) Truncated(1);
    if (*p_ == 0xc1) Fail("undefined format byte 0xc1");
    return *p_;
  }
  // Consumes a nil and says so; anything else stays.
  bool TakeNil() {
    if (Next() != 0xc0) return false;
    ++p_;
    return true;
  }
  static bool IsMap(uint8_t b) { return (b & 0xf0) == 0x80 || b == 0xde || b == 0xdf; }
  static bool IsArray(uint8_t b) { return (b & 0xf0) == 0x90 || b == 0xdc || b == 0xdd; }
  static bool IsStr(uint8_t b) { return (b & 0xe0) == 0xa0 || (b >= 0xd9 && b <= 0xdb); }

  // A map (or array) of a decoded value: its entry (element) count. Fails naming `expected` when
  // the next value is something else.
  uint32_t OpenMap(const char* expected);
  uint32_t OpenArray(const char* expected);
  // Ends a container opened above.
  void Close() { --depth_; }
  // A string; fails naming `expected` when the next value is something else.
  std::string_view Str(const char* expected) {
    if (p_ != end_ && (*p_ & 0xe0) == 0xa0) {
      const size_t n = *p_ & 0x1f;
      if (n < static_cast<size_t>(end_ - p_) && n <= limits_.maxStringBytes) {
        std::string_view s(reinterpret_cast<const char*>(p_ + 1), n);
        p_ += 1 + n;
        return s;
      }
    }
    return LongStr(expected);
  }
  int32_t Int32();
  bool Bool();
  // Skips one whole value, however deeply nested.
  void Skip();
  // After the document: fails when bytes follow it, unless allowTrailing.
  void Finish(bool allowTrailing) const;

  [[noreturn]] void Fail(const std::string& what) const;
  [[noreturn]] void WrongType(const char* expected) const;

 private:
  [[noreturn]] void Truncated(size_t needed) const;
  void Need(size_t n) const {
    if (n > static_cast<size_t>(end_ - p_)) Truncated(n);
  }
  uint64_t BigEndian(size_t n) {
    Need(n);
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | p_[i];
    p_ += n;
    return v;
  }
  std::string_view LongStr(const char* expected);
  // Checks a container of `count` entries taking at least `items` bytes, opened at `at`.
  void CheckContainer(uint64_t count, uint64_t items, uint32_t limit, const char* kind);
  void SkipBlob(uint64_t length, uint32_t limit, const char* kind);

  const uint8_t* p_;
  const uint8_t* begin_;
  const uint8_t* end_;
  const WireLimits& limits_;
  std::string_view root_;
  uint64_t totalItems_ = 0;
  uint32_t depth_ = 0;
};

}  // namespace Scenara::Player::DramaApp
