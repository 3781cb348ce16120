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
