#pragma once
// JSON views of game-server documents, for the wire tool and for looking at real traffic:
//  - a batch of calls given as JSON (an array of call objects, each with its "id" code and its
//    parameters; null for an empty member) encoded with each call's own record, so key order,
//    absent parameters (nil) and forms are exactly what the client sends;
//  - a reply decoded result by result, each call code with the record type its call returns;
//    codes the app does not know are listed as skipped.
// Throws Runtime::Error with a clear message on bad input.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "server/records/WireLimits.h"
#include "server/records/WireTraits.h"

namespace Scenara::Player::DramaApp {

class WireJson {
 public:
  static std::vector<uint8_t> EncodeRequest(const Json& batch);
  // {"results": {code: record, ...}, "skipped": [code, ...]}
  static Json DecodeReply(std::span<const uint8_t> bytes, const WireLimits& limits = WireLimits());
  // Decodes the whole document as one registry type (for example "LoginResponse").
  static Json DecodeAs(std::span<const uint8_t> bytes, std::string_view typeName,
                       const WireLimits& limits = WireLimits());
  // Any MessagePack document as JSON, without record types (binary as an array of byte values,
  // ext values as {"ext": type, "bytes": [...]}, map keys other than text as their JSON text).
  static Json Generic(std::span<const uint8_t> bytes, const WireLimits& limits = WireLimits());
  // The record name of the result that a call code returns, or empty when the app reads none.
  static std::string_view ResultTypeOf(std::string_view callCode);
  // The call record name for a call object (by its "id" and, for shared codes, its keys).
  static std::string_view CallTypeOf(const Json& call);
};

}  // namespace Scenara::Player::DramaApp
