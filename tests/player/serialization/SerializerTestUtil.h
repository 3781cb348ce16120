/*
 * Assembles serialized bytes by hand so that tests can set them against what the serializer writes
 * or reads. The Append functions grow the caller's vector in place, Container puts a 14-byte
 * header before a payload, and PayloadOf cuts 14 bytes off again, so the two must agree on the
 * header size. Messages gathers what the error callback of its own options receives.
 */
#pragma once
// Helpers for serializer tests: byte builders and a container around a hand-made payload.
#include <zlib.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "player/serialization/BinarySerializer.h"

namespace Scenara::Player::TestUtil {

using Bytes = std::vector<uint8_t>;

inline void Append(Bytes& out, std::initializer_list<uint8_t> bytes) { out.insert(out.end(), bytes); }
inline void AppendInt32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Writes the length seven bits at a time, low bits first, with the top bit marking that more
// follow: 128 becomes 80 01.
inline void AppendText(Bytes& out, const std::string& s) {
  uint32_t n = static_cast<uint32_t>(s.size());
  while (n >= 0x80) {
    out.push_back(static_cast<uint8_t>(n | 0x80));
    n >>= 7;
  }
  out.push_back(static_cast<uint8_t>(n));
  out.insert(out.end(), s.begin(), s.end());
}

// A version 2 container with a correct length and CRC around the payload.
inline Bytes Container(const Bytes& payload, uint8_t compression = 0) {
  Bytes body = payload;
  // Negative window bits give a raw deflate stream without the zlib wrapper. Other compression
  // values leave the body as it is.
  if (compression == 1 || compression == 2) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, compression == 1 ? 15 : -15, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case lets a single Z_FINISH call complete.
    body.assign(deflateBound(&zs, payload.size()), 0);
    zs.next_in = const_cast<Bytef*>(payload.data());
    zs.avail_in = static_cast<uInt>(payload.size());
    zs.next_out = body.data();
    zs.avail_out = static_cast<uInt>(body.size());
    deflate(&zs, Z_FINISH);
    body.resize(body.size() - zs.avail_out);
    deflateEnd(&zs);
  }
  Bytes out = {0x54, 0x42, 0x53, 0x44, 2, compression};
  // Length and CRC describe the payload before compression.
  AppendInt32(out, static_cast<uint32_t>(payload.size()));
  AppendInt32(out, static_cast<uint32_t>(crc32(0, payload.data(), static_cast<uInt>(payload.size()))));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// The payload of an uncompressed container written by Serialize.
inline Bytes PayloadOf(const Bytes& container) { return Bytes(container.begin() + 14, container.end()); }

// Collects reader messages.
struct Messages {
  std::vector<std::string> list;
  DeserializeOptions Options() {
    DeserializeOptions o;
    // The callback holds this object's address, so the object must stay in place while the options
    // are used.
    o.onError = [this](const std::string& m) { list.push_back(m); };
    return o;
  }
  bool Has(const std::string& m) const {
    for (const auto& x : list) {
      if (x == m) return true;
    }
    return false;
  }
  std::string All() const {
    std::string s;
    for (const auto& x : list) s += "[" + x + "]";
    return s;
  }
};

inline SerializeOptions Uncompressed(bool enumsAsStrings = false) {
  SerializeOptions o;
  o.compression = SerializerCompression::CompressionNone;
  o.enumsAsStrings = enumsAsStrings;
  return o;
}

}  // namespace Scenara::Player::TestUtil
