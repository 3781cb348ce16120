// Fuzzes the strict reader of game-server replies: any bytes either decode or fail with
// Runtime::Error, never crash, hang or allocate beyond the limits. A reply that decodes must encode
// and decode back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "runtime/core/Error.h"
#include "server/records/ApiCodec.h"
#include "server/records/ServerRecords.h"
#include "server/records/WireJson.h"

namespace {

using namespace Scenara::Player::DramaApp;

template <class R>
void DecodeAndRoundTrip(std::span<const uint8_t> bytes) {
  std::optional<R> first;
  try {
    first = ApiCodec::Decode<R>(bytes);
  } catch (const Scenara::Runtime::Error&) {
    return;
  }
  std::vector<uint8_t> again = ApiCodec::Encode(first);
  // The encoding writes every key of every record, so it may be larger than the reply was and go
  // past the reply limits; reading it back is checked for equality, not against those limits.
  WireLimits unbounded;
  unbounded.maxDocumentBytes = SIZE_MAX;
  unbounded.maxTotalItems = UINT32_MAX;
  std::optional<R> second = ApiCodec::Decode<R>(again, unbounded);
  if (!(first == second)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  DecodeAndRoundTrip<LoginResponse>(bytes);
  DecodeAndRoundTrip<LoadGameProgressResponse>(bytes);
  DecodeAndRoundTrip<EndChapterResponse>(bytes);
  DecodeAndRoundTrip<MinigameStartResponse>(bytes);
  DecodeAndRoundTrip<DownloadI18NResponse>(bytes);
  DecodeAndRoundTrip<ShopProductsResponse>(bytes);
  DecodeAndRoundTrip<LoginRequest>(bytes);
  try {
    // Texts are bytes from the server: JSON output replaces invalid UTF-8.
    (void)WireJson::DecodeReply(bytes).dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (const Scenara::Runtime::Error&) {
  }
  try {
    (void)WireJson::Generic(bytes).dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (const Scenara::Runtime::Error&) {
  }
  return 0;
}
