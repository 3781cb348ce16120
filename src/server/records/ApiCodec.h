#pragma once
// Encode and decode one game-server document (a batch request or a reply) with the record's wire
// table. Decoding applies WireLimits before anything is read, fails with Runtime::Error (a message
// naming the record and the path of the bad value) and never returns a partly filled record.
// Stateless; any thread.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "server/records/WireDocument.h"
#include "server/records/WireTraits.h"

namespace Scenara::Player::DramaApp {

class ApiCodec {
 public:
  template <class R>
  static std::vector<uint8_t> Encode(const std::optional<R>& record) {
    msgpack::sbuffer buffer(256);
    WireWriter writer(buffer);
    WireValue<std::optional<R>>::Write(writer, record);
    const auto* bytes = reinterpret_cast<const uint8_t*>(buffer.data());
    return std::vector<uint8_t>(bytes, bytes + buffer.size());
  }
  template <WireRecordType R>
  static std::vector<uint8_t> Encode(const R& record) {
    msgpack::sbuffer buffer(256);
    WireWriter writer(buffer);
    WriteRecord(writer, record);
    const auto* bytes = reinterpret_cast<const uint8_t*>(buffer.data());
    return std::vector<uint8_t>(bytes, bytes + buffer.size());
  }

  // None when the document is nil. One pass over the bytes: the limits are checked as the values
  // are read, straight into the record.
  template <WireRecordType R>
  static std::optional<R> Decode(std::span<const uint8_t> bytes, const WireLimits& limits = WireLimits()) {
    size_t consumed = 0;
    return Read<R>(bytes, limits, false, consumed);
  }

  // Reads one record from the start of the bytes, which may go on after it, and tells how many
  // bytes it took (1 for nil, the whole map or array otherwise).
  template <WireRecordType R>
  static std::optional<R> DecodeFirst(std::span<const uint8_t> bytes, size_t& consumed,
                                      const WireLimits& limits = WireLimits()) {
    return Read<R>(bytes, limits, true, consumed);
  }

  template <WireRecordType R>
  static Json ToJson(const R& record) { return RecordToJson(record); }

 private:
  template <WireRecordType R>
  static std::optional<R> Read(std::span<const uint8_t> bytes, const WireLimits& limits, bool allowTrailing,
                               size_t& consumed) {
    WireReader reader(bytes.data(), bytes.size(), limits, WireRecord<R>::kName);
    std::optional<R> record = WireValue<std::optional<R>>::Read(reader);
    reader.Finish(allowTrailing);
    consumed = reader.Offset();
    return record;
  }
};

}  // namespace Scenara::Player::DramaApp
