/*
 * Builds the batches that report errors, log lines and events, along with a few small calls under
 * the "012" codes. The error and log reports each wrap one call record, and their setters move
 * text into it while it is present. The event report is different: it fills an open dictionary
 * that starts with its own call code, so callers can add parameters this code does not know.
 * Several replies carry nothing, and others hold just the user status or a list of texts.
 */
#pragma once
// Report calls (error report "011004", log report "011005", event report "011003") and the
// calls "012001" to "012004", which are defined but not sent by the app.
#include "server/records/UserStatusRecords.h"

namespace Scenara::Player::DramaApp {

// The failed request's body as JSON text and the failure text. Bodies carry no secrets (tokens
// travel in headers), so echoing them back is safe.
struct ErrorReportCall {
  static constexpr const char* kCallCode = "011004";
  // The two texts are independent, and either may stay empty, for example when a failure has no
  // request body to show.
  std::optional<std::string> request;
  std::optional<std::string> response;
  bool operator==(const ErrorReportCall&) const = default;
};
SCENARA_WIRE_RECORD(ErrorReportCall, Map, CallId, Field("request", &ErrorReportCall::request),
                    Field("response", &ErrorReportCall::response))

struct ErrorReportRequest {
  // The call exists from construction. If it is reset, both setters do nothing and the text passed
  // to them is dropped.
  std::optional<ErrorReportCall> errorReportCall{std::in_place};
  void SetRequest(std::optional<std::string> text) {
    if (errorReportCall) errorReportCall->request = std::move(text);
  }
  void SetResponse(std::optional<std::string> text) {
    if (errorReportCall) errorReportCall->response = std::move(text);
  }
  bool operator==(const ErrorReportRequest&) const = default;
};
SCENARA_WIRE_RECORD(ErrorReportRequest, Batch, Field("errorReportCall", &ErrorReportRequest::errorReportCall))

SCENARA_WIRE_EMPTY_REPLY(ErrorReportResponse)

struct LogReportCall {
  static constexpr const char* kCallCode = "011005";
  std::optional<std::string> condition;
  // Free text at this level; no set of allowed values is enforced here.
  std::optional<std::string> type;
  std::optional<std::string> trace;
  bool operator==(const LogReportCall&) const = default;
};
SCENARA_WIRE_RECORD(LogReportCall, Map, CallId, Field("condition", &LogReportCall::condition),
                    Field("type", &LogReportCall::type), Field("trace", &LogReportCall::trace))

struct LogReportRequest {
  std::optional<LogReportCall> logReportCall{std::in_place};
  // The three setters are independent and may run in any order. Each takes its text by value and
  // moves it in, and std::nullopt clears the member.
  void SetCondition(std::optional<std::string> text) {
    if (logReportCall) logReportCall->condition = std::move(text);
  }
  void SetType(std::optional<std::string> text) {
    if (logReportCall) logReportCall->type = std::move(text);
  }
  void SetTrace(std::optional<std::string> text) {
    if (logReportCall) logReportCall->trace = std::move(text);
  }
  bool operator==(const LogReportRequest&) const = default;
};
SCENARA_WIRE_RECORD(LogReportRequest, Batch, Field("logReportCall", &LogReportRequest::logReportCall))

SCENARA_WIRE_EMPTY_REPLY(LogReportResponse)

// The event report's one member is a map of text to text in insertion order, created with the
// single entry "id" = "011003" (this code has no call record).
struct EventReportRequest {
  static constexpr const char* kCallCode = "011003";
  // NewEvent runs for each new request, so requests do not share a map. The member is public and
  // can be emptied, which is why the methods below test it first.
  TextDict event = NewEvent();

  void SetDramaId(int32_t id) { Put("drama_id", DecimalText(id)); }
  void SetEpisodeId(int32_t id) { Put("episode_id", DecimalText(id)); }
  // Written as given. Unlike the progress batches, no point is derived from it.
  void SetChapterId(int32_t id) { Put("chapter_id", DecimalText(id)); }
  void SetDescription(std::string description) { Put("desc", std::move(description)); }
  // Adds every entry whose key is not yet in the map; present keys keep their value.
  void AddParameters(const IntDict& parameters) {
    // Either dictionary may be absent, and both are dereferenced below.
    if (!parameters || !event) return;
    for (const auto& [key, value] : parameters->entries) {
      // Contains is asked again for each entry, so if a key came twice in the parameters, the
      // first value would stay. Integers become decimal text because the map holds only text.
      if (!event->Contains(key)) event->Set(key, DecimalText(value));
    }
  }
  bool operator==(const EventReportRequest&) const = default;

 private:
  static TextDict NewEvent() {
    TextDict map(std::in_place);
    // Set first because the map keeps insertion order: the code leads, and the other entries
    // follow in the order they are added.
    map->Set("id", std::string(kCallCode));
    return map;
  }
  // Shared by the setters. It does not ask Contains first, unlike AddParameters, so a setter
  // always passes its value to Set.
  void Put(const char* key, std::string value) {
    if (event) event->Set(key, std::move(value));
  }
};
SCENARA_WIRE_RECORD(EventReportRequest, Batch, Field("event", &EventReportRequest::event))

SCENARA_WIRE_EMPTY_REPLY(EventReportResponse)

SCENARA_WIRE_EMPTY_CALL(AuxACall, "012001")

struct AuxARequest {
  std::optional<AuxACall> auxACall{std::in_place};
  bool operator==(const AuxARequest&) const = default;
};
SCENARA_WIRE_RECORD(AuxARequest, Batch, Field("auxACall", &AuxARequest::auxACall))

SCENARA_WIRE_EMPTY_REPLY(AuxAResponse)

SCENARA_WIRE_EMPTY_CALL(AuxBCall, "012002")

struct AuxBRequest {
  // The reply has no entry for "012002"; only the status call sent along with it has a member to
  // land in.
  std::optional<AuxBCall> auxBCall{std::in_place};
  std::optional<UserStatusCall> userStatusCall{std::in_place};
  bool operator==(const AuxBRequest&) const = default;
};
SCENARA_WIRE_RECORD(AuxBRequest, Batch, Field("auxBCall", &AuxBRequest::auxBCall),
                    Field("userStatusCall", &AuxBRequest::userStatusCall))

struct AuxBResponse {
  std::optional<UserStatusRecord> userStatus;
  bool operator==(const AuxBResponse&) const = default;
};
SCENARA_WIRE_RECORD(AuxBResponse, Map, Field("050001", &AuxBResponse::userStatus))

struct AssetAmountCall {
  static constexpr const char* kCallCode = "012003";
  std::optional<std::string> asset_id;
  // Decimal text written by SetAssetNum from an int32_t, with no check on sign or range.
  std::optional<std::string> asset_num;
  bool operator==(const AssetAmountCall&) const = default;
};
SCENARA_WIRE_RECORD(AssetAmountCall, Map, CallId, Field("asset_id", &AssetAmountCall::asset_id),
                    Field("asset_num", &AssetAmountCall::asset_num))

struct AssetAmountRequest {
  // Both setters write into this call only; the status call takes no value from them.
  std::optional<AssetAmountCall> assetAmountCall{std::in_place};
  std::optional<UserStatusCall> userStatusCall{std::in_place};
  void SetAssetId(int32_t id) {
    if (assetAmountCall) assetAmountCall->asset_id = DecimalText(id);
  }
  void SetAssetNum(int32_t amount) {
    if (assetAmountCall) assetAmountCall->asset_num = DecimalText(amount);
  }
  bool operator==(const AssetAmountRequest&) const = default;
};
SCENARA_WIRE_RECORD(AssetAmountRequest, Batch, Field("assetAmountCall", &AssetAmountRequest::assetAmountCall),
                    Field("userStatusCall", &AssetAmountRequest::userStatusCall))

struct AssetAmountResponse {
  // The updated amount is not returned as such: the table has no "012003" entry, and the user
  // status is all that is kept.
  std::optional<UserStatusRecord> userStatus;
  bool operator==(const AssetAmountResponse&) const = default;
};
SCENARA_WIRE_RECORD(AssetAmountResponse, Map, Field("050001", &AssetAmountResponse::userStatus))

SCENARA_WIRE_EMPTY_CALL(AuxListCall, "012004")

struct AuxListRequest {
  std::optional<AuxListCall> auxListCall{std::in_place};
  bool operator==(const AuxListRequest&) const = default;
};
SCENARA_WIRE_RECORD(AuxListRequest, Batch, Field("auxListCall", &AuxListRequest::auxListCall))

struct AuxListResponse {
  // The result is the list itself, stored directly under the code of AuxListCall with no record
  // around it.
  TextList list;
  bool operator==(const AuxListResponse&) const = default;
};
SCENARA_WIRE_RECORD(AuxListResponse, Map, Field("012004", &AuxListResponse::list))

}  // namespace Scenara::Player::DramaApp
