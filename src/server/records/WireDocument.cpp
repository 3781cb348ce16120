#include "server/records/WireDocument.h"

#include <vector>

#include "runtime/core/Error.h"

namespace Scenara::Player::DramaApp {
namespace {

[[noreturn]] void Fail(const std::string& what, size_t offset) {
  throw Runtime::Error(what + " (at byte " + std::to_string(offset) + ")");
}

uint64_t ReadBigEndian(const uint8_t* p, size_t n) {
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

size_t WireDocument::Scan(const uint8_t* data, size_t size, const WireLimits& limits, bool allowTrailing) {
  if (data == nullptr && size != 0) throw Runtime::Error("no bytes");
  if (size == 0) throw Runtime::Error("empty document");
  if (size > limits.maxDocumentBytes) {
    throw Runtime::Error("document of " + std::to_string(size) + " bytes is over the limit of " +
                        std::to_string(limits.maxDocumentBytes));
  }
  size_t pos = 0;
  // Objects still to read at each open level; the root level holds the one document object.
  std::vector<uint64_t> pending{1};
  uint64_t totalItems = 0;
  auto need = [&](size_t n) {
    if (n > size - pos) Fail("truncated document: " + std::to_string(n) + " bytes needed, " + std::to_string(size - pos) + " left", pos);
  };
  auto openContainer = [&](uint64_t count, uint64_t items, uint32_t limit, const char* kind) {
    if (count > limit) {
      Fail(std::string(kind) + " of " + std::to_string(count) + " entries is over the limit of " + std::to_string(limit), pos);
    }
    totalItems += count;
    if (totalItems > limits.maxTotalItems) {
      Fail("document of more than " + std::to_string(limits.maxTotalItems) +
               " array elements and map entries is over the limit",
           pos);
    }
    // Each item takes at least one byte, so a count beyond the bytes left cannot be real.
    if (items > size - pos) {
      Fail(std::string(kind) + " of " + std::to_string(count) + " entries runs past the end of the document", pos);
    }
    if (items == 0) return;
    if (pending.size() > limits.maxDepth) {
      Fail("document nested deeper than " + std::to_string(limits.maxDepth) + " levels", pos);
    }
    pending.push_back(items);
  };
  auto skipBlob = [&](uint64_t length, uint32_t limit, const char* kind) {
    if (length > limit) {
      Fail(std::string(kind) + " of " + std::to_string(length) + " bytes is over the limit of " + std::to_string(limit), pos);
    }
    need(static_cast<size_t>(length));
    pos += static_cast<size_t>(length);
  };
  while (!pending.empty()) {
    if (pending.back() == 0) {
      pending.pop_back();
      continue;
    }
    --pending.back();
    need(1);
    const uint8_t b = data[pos];
    const size_t at = pos;
    ++pos;
    if (b <= 0x7f || b >= 0xe0 || b == 0xc0 || b == 0xc2 || b == 0xc3) continue;
    if ((b & 0xf0) == 0x80) {
      openContainer(b & 0x0f, 2u * (b & 0x0f), limits.maxMapEntries, "map");
      continue;
    }
    if ((b & 0xf0) == 0x90) {
      openContainer(b & 0x0f, b & 0x0f, limits.maxArrayElements, "array");
      continue;
    }
    if ((b & 0xe0) == 0xa0) {
      skipBlob(b & 0x1f, limits.maxStringBytes, "string");
      continue;
    }
    auto lengthField = [&](size_t n) {
      need(n);
      uint64_t v = ReadBigEndian(data + pos, n);
      pos += n;
      return v;
    };
    switch (b) {
      case 0xc1: Fail("undefined format byte 0xc1", at);
      case 0xc4: skipBlob(lengthField(1), limits.maxBinaryBytes, "binary"); break;
      case 0xc5: skipBlob(lengthField(2), limits.maxBinaryBytes, "binary"); break;
      case 0xc6: skipBlob(lengthField(4), limits.maxBinaryBytes, "binary"); break;
      case 0xc7: { uint64_t n = lengthField(1); need(1); ++pos; skipBlob(n, limits.maxExtBytes, "ext"); break; }
      case 0xc8: { uint64_t n = lengthField(2); need(1); ++pos; skipBlob(n, limits.maxExtBytes, "ext"); break; }
      case 0xc9: { uint64_t n = lengthField(4); need(1); ++pos; skipBlob(n, limits.maxExtBytes, "ext"); break; }
      case 0xca: need(4); pos += 4; break;
      case 0xcb: need(8); pos += 8; break;
      case 0xcc: case 0xd0: need(1); pos += 1; break;
      case 0xcd: case 0xd1: need(2); pos += 2; break;
      case 0xce: case 0xd2: need(4); pos += 4; break;
      case 0xcf: case 0xd3: need(8); pos += 8; break;
      case 0xd4: need(2); pos += 2; break;
      case 0xd5: need(3); pos += 3; break;
      case 0xd6: need(5); pos += 5; break;
      case 0xd7: need(9); pos += 9; break;
      case 0xd8: need(17); pos += 17; break;
      case 0xd9: skipBlob(lengthField(1), limits.maxStringBytes, "string"); break;
      case 0xda: skipBlob(lengthField(2), limits.maxStringBytes, "string"); break;
      case 0xdb: skipBlob(lengthField(4), limits.maxStringBytes, "string"); break;
      case 0xdc: { uint64_t n = lengthField(2); openContainer(n, n, limits.maxArrayElements, "array"); break; }
      case 0xdd: { uint64_t n = lengthField(4); openContainer(n, n, limits.maxArrayElements, "array"); break; }
      case 0xde: { uint64_t n = lengthField(2); openContainer(n, 2 * n, limits.maxMapEntries, "map"); break; }
      case 0xdf: { uint64_t n = lengthField(4); openContainer(n, 2 * n, limits.maxMapEntries, "map"); break; }
      default: Fail("undefined format byte", at);
    }
  }
  if (!allowTrailing && pos != size) {
    Fail(std::to_string(size - pos) + " trailing bytes after the document", pos);
  }
  return pos;
}

WireDocument WireDocument::Parse(const uint8_t* data, size_t size, const WireLimits& limits) {
  Scan(data, size, limits);
  WireDocument doc;
  // Same limits once more inside msgpack-cxx, so its allocations are bounded on their own.
  msgpack::unpack_limit unpackLimit(limits.maxArrayElements, limits.maxMapEntries, limits.maxStringBytes,
                                    limits.maxBinaryBytes, limits.maxExtBytes, limits.maxDepth + 1);
  auto referenceBytes = [](msgpack::type::object_type, std::size_t, void*) { return true; };
  try {
    size_t offset = 0;
    bool referenced = false;
    doc.handle_ = msgpack::unpack(reinterpret_cast<const char*>(data), size, offset, referenced, referenceBytes,
                                  nullptr, unpackLimit);
    if (offset != size) throw Runtime::Error("trailing bytes after the document");
  } catch (const Runtime::Error&) {
    throw;
  } catch (const std::exception& e) {
    throw Runtime::Error(std::string("malformed document: ") + e.what());
  }
  return doc;
}

const char* WireTypeName(uint8_t b) {
  if (b <= 0x7f || b >= 0xe0) return "an integer";
  if ((b & 0xf0) == 0x80 || b == 0xde || b == 0xdf) return "a map";
  if ((b & 0xf0) == 0x90 || b == 0xdc || b == 0xdd) return "an array";
  if ((b & 0xe0) == 0xa0 || (b >= 0xd9 && b <= 0xdb)) return "text";
  switch (b) {
    case 0xc0: return "nil";
    case 0xc2: case 0xc3: return "a boolean";
    case 0xc4: case 0xc5: case 0xc6: return "binary data";
    case 0xca: case 0xcb: return "a float";
    case 0xcc: case 0xcd: case 0xce: case 0xcf: case 0xd0: case 0xd1: case 0xd2: case 0xd3: return "an integer";
    case 0xc7: case 0xc8: case 0xc9: case 0xd4: case 0xd5: case 0xd6: case 0xd7: case 0xd8: return "an ext value";
  }
  return "an unknown value";
}

// ---- WireError ----------------------------------------------------------------------------------

WireError::WireError(std::string_view root, std::string what)
    : Runtime::Error(what), root_(root), detail_(std::move(what)) {
  Compose();
}

void WireError::AddKey(std::string_view key) {
  outerFirst_.insert(outerFirst_.begin(), Segment{std::string(key), -1});
  Compose();
}

void WireError::AddIndex(size_t index) {
  outerFirst_.insert(outerFirst_.begin(), Segment{{}, static_cast<int64_t>(index)});
  Compose();
}

void WireError::Compose() {
  std::string path;
  for (const auto& s : outerFirst_) {
    if (s.index >= 0) {
      path += "[" + std::to_string(s.index) + "]";
    } else {
      if (!path.empty()) path += ".";
      path += s.key;
    }
  }
  message_ = root_ + (path.empty() ? std::string() : " at " + path) + ": " + detail_;
}

// ---- WireReader ---------------------------------------------------------------------------------

WireReader::WireReader(const uint8_t* data, size_t size, const WireLimits& limits, std::string_view root)
    : p_(data), begin_(data), end_(data + size), limits_(limits), root_(root) {
  if (data == nullptr && size != 0) Fail("no bytes");
  if (size == 0) Fail("empty document");
  if (size > limits.maxDocumentBytes) {
    Fail("document of " + std::to_string(size) + " bytes is over the limit of " + std::to_string(limits.maxDocumentBytes));
  }
}

void WireReader::Fail(const std::string& what) const { throw WireError(root_, what); }

void WireReader::Truncated(size_t needed) const {
  Fail("truncated document: " + std::to_string(needed) + " bytes needed, " + std::to_string(end_ - p_) +
       " left (at byte " + std::to_string(Offset()) + ")");
}

void WireReader::WrongType(const char* expected) const {
  Fail(std::string("expected ") + expected + ", found " + WireTypeName(Next()));
}

void WireReader::CheckContainer(uint64_t count, uint64_t items, uint32_t limit, const char* kind) {
  auto at = [&] { return " (at byte " + std::to_string(Offset()) + ")"; };
  if (count > limit) {
    Fail(std::string(kind) + " of " + std::to_string(count) + " entries is over the limit of " + std::to_string(limit) + at());
  }
  totalItems_ += count;
  if (totalItems_ > limits_.maxTotalItems) {
    Fail("document of more than " + std::to_string(limits_.maxTotalItems) +
         " array elements and map entries is over the limit" + at());
  }
  // Each item takes at least one byte, so a count beyond the bytes left cannot be real.
  if (items > static_cast<uint64_t>(end_ - p_)) {
    Fail(std::string(kind) + " of " + std::to_string(count) + " entries runs past the end of the document" + at());
  }
}

uint32_t WireReader::OpenMap(const char* expected) {
  const uint8_t b = Next();
  uint64_t n;
  if ((b & 0xf0) == 0x80) {
    ++p_;
    n = b & 0x0f;
  } else if (b == 0xde || b == 0xdf) {
    ++p_;
    n = BigEndian(b == 0xde ? 2 : 4);
  } else {
    WrongType(expected);
  }
  if (n != 0) {
    // Small maps are common and cannot break any limit but the bytes left and the document total.
    CheckContainer(n, 2 * n, limits_.maxMapEntries, "map");
  }
  if (++depth_ > limits_.maxDepth) Fail("document nested deeper than " + std::to_string(limits_.maxDepth) + " levels");
  return static_cast<uint32_t>(n);
}

uint32_t WireReader::OpenArray(const char* expected) {
  const uint8_t b = Next();
  uint64_t n;
  if ((b & 0xf0) == 0x90) {
    ++p_;
    n = b & 0x0f;
  } else if (b == 0xdc || b == 0xdd) {
    ++p_;
    n = BigEndian(b == 0xdc ? 2 : 4);
  } else {
    WrongType(expected);
  }
  if (n != 0) CheckContainer(n, n, limits_.maxArrayElements, "array");
  if (++depth_ > limits_.maxDepth) Fail("document nested deeper than " + std::to_string(limits_.maxDepth) + " levels");
  return static_cast<uint32_t>(n);
}

std::string_view WireReader::LongStr(const char* expected) {
  const uint8_t b = Next();
  uint64_t n;
  if ((b & 0xe0) == 0xa0) {
    ++p_;
    n = b & 0x1f;
  } else if (b >= 0xd9 && b <= 0xdb) {
    ++p_;
    n = BigEndian(b == 0xd9 ? 1 : b == 0xda ? 2 : 4);
  } else {
    WrongType(expected);
  }
  if (n > limits_.maxStringBytes) {
    Fail("string of " + std::to_string(n) + " bytes is over the limit of " + std::to_string(limits_.maxStringBytes) +
         " (at byte " + std::to_string(Offset()) + ")");
  }
  Need(static_cast<size_t>(n));
  std::string_view s(reinterpret_cast<const char*>(p_), static_cast<size_t>(n));
  p_ += n;
  return s;
}

int32_t WireReader::Int32() {
  const uint8_t b = Next();
  if (b <= 0x7f) {
    ++p_;
    return b;
  }
  if (b >= 0xe0) {
    ++p_;
    return static_cast<int8_t>(b);
  }
  auto tooWide = [&](const std::string& v) { Fail("integer " + v + " does not fit 32 bits"); };
  switch (b) {
    case 0xcc: ++p_; return static_cast<int32_t>(BigEndian(1));
    case 0xcd: ++p_; return static_cast<int32_t>(BigEndian(2));
    case 0xce: case 0xcf: {
      ++p_;
      uint64_t v = BigEndian(b == 0xce ? 4 : 8);
      if (v > static_cast<uint64_t>(INT32_MAX)) tooWide(std::to_string(v));
      return static_cast<int32_t>(v);
    }
    case 0xd0: ++p_; return static_cast<int8_t>(BigEndian(1));
    case 0xd1: ++p_; return static_cast<int16_t>(BigEndian(2));
    case 0xd2: ++p_; return static_cast<int32_t>(static_cast<uint32_t>(BigEndian(4)));
    case 0xd3: {
      ++p_;
      int64_t v = static_cast<int64_t>(BigEndian(8));
      if (v < static_cast<int64_t>(INT32_MIN) || v > static_cast<int64_t>(INT32_MAX)) tooWide(std::to_string(v));
      return static_cast<int32_t>(v);
    }
  }
  WrongType("an integer");
}

bool WireReader::Bool() {
  const uint8_t b = Next();
  if (b != 0xc2 && b != 0xc3) WrongType("true or false");
  ++p_;
  return b == 0xc3;
}

void WireReader::SkipBlob(uint64_t length, uint32_t limit, const char* kind) {
  if (length > limit) {
    Fail(std::string(kind) + " of " + std::to_string(length) + " bytes is over the limit of " + std::to_string(limit) +
         " (at byte " + std::to_string(Offset()) + ")");
  }
  Need(static_cast<size_t>(length));
  p_ += length;
}

void WireReader::Skip() {
  // Values still to skip: one to begin with, plus the items of every container met on the way.
  uint64_t pending = 1;
  while (pending != 0) {
    --pending;
    const uint8_t b = Next();
    ++p_;
    if (b <= 0x7f || b >= 0xe0 || b == 0xc0 || b == 0xc2 || b == 0xc3) continue;
    if ((b & 0xf0) == 0x80) {
      const uint64_t n = b & 0x0f;
      CheckContainer(n, 2 * n, limits_.maxMapEntries, "map");
      pending += 2 * n;
      continue;
    }
    if ((b & 0xf0) == 0x90) {
      const uint64_t n = b & 0x0f;
      CheckContainer(n, n, limits_.maxArrayElements, "array");
      pending += n;
      continue;
    }
    if ((b & 0xe0) == 0xa0) {
      SkipBlob(b & 0x1f, limits_.maxStringBytes, "string");
      continue;
    }
    switch (b) {
      case 0xc4: SkipBlob(BigEndian(1), limits_.maxBinaryBytes, "binary"); break;
      case 0xc5: SkipBlob(BigEndian(2), limits_.maxBinaryBytes, "binary"); break;
      case 0xc6: SkipBlob(BigEndian(4), limits_.maxBinaryBytes, "binary"); break;
      case 0xc7: { uint64_t n = BigEndian(1); Need(1); ++p_; SkipBlob(n, limits_.maxExtBytes, "ext"); break; }
      case 0xc8: { uint64_t n = BigEndian(2); Need(1); ++p_; SkipBlob(n, limits_.maxExtBytes, "ext"); break; }
      case 0xc9: { uint64_t n = BigEndian(4); Need(1); ++p_; SkipBlob(n, limits_.maxExtBytes, "ext"); break; }
      case 0xca: Need(4); p_ += 4; break;
      case 0xcb: Need(8); p_ += 8; break;
      case 0xcc: case 0xd0: Need(1); p_ += 1; break;
      case 0xcd: case 0xd1: Need(2); p_ += 2; break;
      case 0xce: case 0xd2: Need(4); p_ += 4; break;
      case 0xcf: case 0xd3: Need(8); p_ += 8; break;
      case 0xd4: Need(2); p_ += 2; break;
      case 0xd5: Need(3); p_ += 3; break;
      case 0xd6: Need(5); p_ += 5; break;
      case 0xd7: Need(9); p_ += 9; break;
      case 0xd8: Need(17); p_ += 17; break;
      case 0xd9: SkipBlob(BigEndian(1), limits_.maxStringBytes, "string"); break;
      case 0xda: SkipBlob(BigEndian(2), limits_.maxStringBytes, "string"); break;
      case 0xdb: SkipBlob(BigEndian(4), limits_.maxStringBytes, "string"); break;
      case 0xdc: { uint64_t n = BigEndian(2); CheckContainer(n, n, limits_.maxArrayElements, "array"); pending += n; break; }
      case 0xdd: { uint64_t n = BigEndian(4); CheckContainer(n, n, limits_.maxArrayElements, "array"); pending += n; break; }
      case 0xde: { uint64_t n = BigEndian(2); CheckContainer(n, 2 * n, limits_.maxMapEntries, "map"); pending += 2 * n; break; }
      case 0xdf: { uint64_t n = BigEndian(4); CheckContainer(n, 2 * n, limits_.maxMapEntries, "map"); pending += 2 * n; break; }
      default: Fail("undefined format byte (at byte " + std::to_string(Offset() - 1) + ")");
    }
  }
}

void WireReader::Finish(bool allowTrailing) const {
  if (!allowTrailing && p_ != end_) {
    Fail(std::to_string(end_ - p_) + " trailing bytes after the document (at byte " + std::to_string(Offset()) + ")");
  }
}

const char* WireTypeName(const msgpack::object& object) {
  switch (object.type) {
    case msgpack::type::NIL: return "nil";
    case msgpack::type::BOOLEAN: return "a boolean";
    case msgpack::type::POSITIVE_INTEGER:
    case msgpack::type::NEGATIVE_INTEGER: return "an integer";
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64: return "a float";
    case msgpack::type::STR: return "text";
    case msgpack::type::BIN: return "binary data";
    case msgpack::type::ARRAY: return "an array";
    case msgpack::type::MAP: return "a map";
    case msgpack::type::EXT: return "an ext value";
  }
  return "an unknown value";
}

}  // namespace Scenara::Player::DramaApp
