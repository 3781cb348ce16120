#pragma once
// One decoded MessagePack document (a game-server reply or request body) held as msgpack-cxx's
// object tree. Parse checks the bytes first with its own scan (every length and count against the
// bytes left and against WireLimits, the nesting depth, undefined format bytes, trailing bytes),
// then unpacks with the same limits set in msgpack::unpack_limit. Strings and binaries refer to the
// caller's bytes, which must outlive the document. Throws Runtime::Error on any failure.
#include <cstddef>
#include <cstdint>
#include <string>

#include <msgpack.hpp>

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

}  // namespace Scenara::Player::DramaApp
