#pragma once
// The user status (call "050001", most batches carry it) and the local purchase records
// (premium choices bought with the app's currencies, calls "080001" and "080002").
#include "server/records/ApiRecordBase.h"

namespace Scenara::Player::DramaApp {

// Call "050001". Derives the analytics list "011002" from ApiResponseBase; nothing in the app
// fills it, so it is sent as nil.
struct UserStatusCall : ApiResponseBase {
  static constexpr const char* kCallCode = "050001";
  bool operator==(const UserStatusCall&) const = default;
};
SCENARA_WIRE_RECORD(UserStatusCall, Map, CallId, Field("011002", &ApiResponseBase::analyticsIds))

// The analytics call "011002": the queued events as one JSON text.
struct AnalyticsCall {
  static constexpr const char* kCallCode = "011002";
  std::optional<std::string> json;
  bool operator==(const AnalyticsCall&) const = default;
};
SCENARA_WIRE_RECORD(AnalyticsCall, Map, CallId, Field("json", &AnalyticsCall::json))

struct UserStatusRecord {
  int32_t point = 0;
  int32_t ticket = 0;
  int32_t ruby = 0;
  int32_t lang = 0;  // language id: the "id" of a LanguageInfoRecord
  int32_t free_ticket_time_stamp = 0;
  int32_t video_bonus_time_stamp = 0;
  std::optional<std::string> email;
  std::optional<std::string> identifier;  // becomes the user's id
  bool operator==(const UserStatusRecord&) const = default;
};
SCENARA_WIRE_RECORD(UserStatusRecord, Map, Field("point", &UserStatusRecord::point),
                    Field("ticket", &UserStatusRecord::ticket), Field("ruby", &UserStatusRecord::ruby),
                    Field("lang", &UserStatusRecord::lang),
                    Field("free_ticket_time_stamp", &UserStatusRecord::free_ticket_time_stamp),
                    Field("video_bonus_time_stamp", &UserStatusRecord::video_bonus_time_stamp),
                    Field("email", &UserStatusRecord::email), Field("identifier", &UserStatusRecord::identifier))

// The stand-alone user-status batch: [UserStatusCall, AnalyticsCall or nil].
struct GetUserStatusRequest : IAnalyticsRequest {
  std::optional<UserStatusCall> userStatusCall{std::in_place};
  std::optional<AnalyticsCall> analyticsCall;
  void AttachAnalytics(std::string json) override {
    analyticsCall.emplace();
    analyticsCall->json = std::move(json);
  }
  bool operator==(const GetUserStatusRequest&) const = default;
};
SCENARA_WIRE_RECORD(GetUserStatusRequest, Batch, Field("userStatusCall", &GetUserStatusRequest::userStatusCall),
                    Field("analyticsCall", &GetUserStatusRequest::analyticsCall))

struct GetUserStatusResponse {
  std::optional<UserStatusRecord> userStatus;
  bool operator==(const GetUserStatusResponse&) const = default;
};
SCENARA_WIRE_RECORD(GetUserStatusResponse, Map, Field("050001", &GetUserStatusResponse::userStatus))

// Call "080001": the premium products of a drama's episode.
struct LocalPurchaseListCall {
  static constexpr const char* kCallCode = "080001";
  std::optional<std::string> drama_id;
  std::optional<std::string> episode_id;
  bool operator==(const LocalPurchaseListCall&) const = default;
};
SCENARA_WIRE_RECORD(LocalPurchaseListCall, Map, CallId, Field("drama_id", &LocalPurchaseListCall::drama_id),
                    Field("episode_id", &LocalPurchaseListCall::episode_id))

// Call "080002": buys a premium product.
struct LocalPurchaseCall {
  static constexpr const char* kCallCode = "080002";
  std::optional<std::string> product_key;
  std::optional<std::string> drama_id;
  std::optional<std::string> episode_id;
  std::optional<std::string> chapter_id;
  std::optional<std::string> product_num;
  bool operator==(const LocalPurchaseCall&) const = default;
};
SCENARA_WIRE_RECORD(LocalPurchaseCall, Map, CallId, Field("product_key", &LocalPurchaseCall::product_key),
                    Field("drama_id", &LocalPurchaseCall::drama_id), Field("episode_id", &LocalPurchaseCall::episode_id),
                    Field("chapter_id", &LocalPurchaseCall::chapter_id),
                    Field("product_num", &LocalPurchaseCall::product_num))

// One premium product of an episode (array of nine).
struct LocalPurchaseRecord {
  int32_t firstNumber = 0;  // not read by the app
  std::optional<std::string> productKey;
  int32_t secondNumber = 0;  // not read by the app
  int32_t dramaId = 0;
  int32_t episodeId = 0;
  int32_t chapterId = 0;
  int32_t rubyPrice = 0;
  int32_t ticketPrice = 0;
  int32_t ownedCount = 0;  // 1 or more: bought
  bool operator==(const LocalPurchaseRecord&) const = default;
};
SCENARA_WIRE_RECORD(LocalPurchaseRecord, Array, Field("firstNumber", &LocalPurchaseRecord::firstNumber),
                    Field("productKey", &LocalPurchaseRecord::productKey),
                    Field("secondNumber", &LocalPurchaseRecord::secondNumber),
                    Field("dramaId", &LocalPurchaseRecord::dramaId), Field("episodeId", &LocalPurchaseRecord::episodeId),
                    Field("chapterId", &LocalPurchaseRecord::chapterId),
                    Field("rubyPrice", &LocalPurchaseRecord::rubyPrice),
                    Field("ticketPrice", &LocalPurchaseRecord::ticketPrice),
                    Field("ownedCount", &LocalPurchaseRecord::ownedCount))

struct LocalPurchaseRequest {
  std::optional<LocalPurchaseCall> localPurchaseCall{std::in_place};
  std::optional<LocalPurchaseListCall> localPurchaseListCall{std::in_place};
  std::optional<UserStatusCall> userStatusCall{std::in_place};

  void SetProductKey(std::optional<std::string> key) {
    if (localPurchaseCall) localPurchaseCall->product_key = std::move(key);
  }
  void SetProductCount(int32_t count) {
    if (localPurchaseCall) localPurchaseCall->product_num = DecimalText(count);
  }
  void SetDramaId(int32_t id) {
    const std::string text = DecimalText(id);
    if (localPurchaseCall) localPurchaseCall->drama_id = text;
    if (localPurchaseListCall) localPurchaseListCall->drama_id = text;
  }
  void SetEpisodeId(int32_t id) {
    const std::string text = DecimalText(id);
    if (localPurchaseCall) localPurchaseCall->episode_id = text;
    if (localPurchaseListCall) localPurchaseListCall->episode_id = text;
  }
  void SetChapterId(int32_t id) {
    if (localPurchaseCall) localPurchaseCall->chapter_id = DecimalText(id);
  }
  bool operator==(const LocalPurchaseRequest&) const = default;
};
SCENARA_WIRE_RECORD(LocalPurchaseRequest, Batch, Field("localPurchaseCall", &LocalPurchaseRequest::localPurchaseCall),
                    Field("localPurchaseListCall", &LocalPurchaseRequest::localPurchaseListCall),
                    Field("userStatusCall", &LocalPurchaseRequest::userStatusCall))

struct LocalPurchaseResponse {
  std::optional<UserStatusRecord> userStatus;
  WireList<LocalPurchaseRecord> localPurchases;
  bool operator==(const LocalPurchaseResponse&) const = default;
};
SCENARA_WIRE_RECORD(LocalPurchaseResponse, Map, Field("050001", &LocalPurchaseResponse::userStatus),
                    Field("080001", &LocalPurchaseResponse::localPurchases))

}  // namespace Scenara::Player::DramaApp
