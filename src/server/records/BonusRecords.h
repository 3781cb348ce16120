#pragma once
// Calls that grant currency and return the new user status: ticket refill ("050011"), video
// bonus ("050018"), minigame ad bonus ("013002"), and one spin of the minigame ("013001").
#include "server/records/UserStatusRecords.h"

namespace Scenara::Player::DramaApp {

SCENARA_WIRE_EMPTY_CALL(TicketRefillCall, "050011")
SCENARA_WIRE_EMPTY_CALL(VideoBonusCall, "050018")
SCENARA_WIRE_EMPTY_CALL(MinigameAdBonusCall, "013002")
SCENARA_WIRE_EMPTY_CALL(MinigameStartCall, "013001")

struct TicketRefillRequest {
  std::optional<TicketRefillCall> ticketRefillCall{std::in_place};
  std::optional<UserStatusCall> userStatusCall{std::in_place};
  bool operator==(const TicketRefillRequest&) const = default;
};
SCENARA_WIRE_RECORD(TicketRefillRequest, Batch, Field("ticketRefillCall", &TicketRefillRequest::ticketRefillCall),
                    Field("userStatusCall", &TicketRefillRequest::userStatusCall))

struct TicketRefillResponse {
  bool refill = false;
  std::optional<UserStatusRecord> userStatus;
  bool operator==(const TicketRefillResponse&) const = default;
};
SCENARA_WIRE_RECORD(TicketRefillResponse, Map, Field("050011", &TicketRefillResponse::refill),
                    Field("050001", &TicketRefillResponse::userStatus))

struct VideoBonusRequest {
  std::optional<VideoBonusCall> videoBonusCall{std::in_place};
  std::optional<UserStatusCall> userStatusCall{std::in_place};
  bool operator==(const VideoBonusRequest&) const = default;
};
SCENARA_WIRE_RECORD(VideoBonusRequest, Batch, Field("videoBonusCall", &VideoBonusRequest::videoBonusCall),
                    Field("userStatusCall", &VideoBonusRequest::userStatusCall))

struct VideoBonusResponse {
  bool hasBonus = false;
  std::optional<UserStatusRecord> userStatus;
  bool operator==(const VideoBonusResponse&) const = default;
};
SCENARA_WIRE_RECORD(VideoBonusResponse, Map, Field("050018", &VideoBonusResponse::hasBonus),
                    Field("050001", &VideoBonusResponse::userStatus))

struct MinigamePointsRecord {
  int32_t point = 0;
  bool operator==(const MinigamePointsRecord&) const = default;
};
SCENARA_WIRE_RECORD(MinigamePointsRecord, Map, Field("point", &MinigamePointsRecord::point))

struct MinigameAdBonusRequest {
  std::optional<MinigameAdBonusCall> minigameAdBonusCall{std::in_place};
  std::optional<UserStatusCall> userStatusCall{std::in_place};
  bool operator==(const MinigameAdBonusRequest&) const = default;
};
SCENARA_WIRE_RECORD(MinigameAdBonusRequest, Batch,
                    Field("minigameAdBonusCall", &MinigameAdBonusRequest::minigameAdBonusCall),
                    Field("userStatusCall", &MinigameAdBonusRequest::userStatusCall))

struct MinigameAdBonusResponse {
  std::optional<MinigamePointsRecord> bonus;
  std::optional<UserStatusRecord> userStatus;
  bool operator==(const MinigameAdBonusResponse&) const = default;
};
SCENARA_WIRE_RECORD(MinigameAdBonusResponse, Map, Field("013002", &MinigameAdBonusResponse::bonus),
                    Field("050001", &MinigameAdBonusResponse::userStatus))

struct MinigameStartRequest {
  std::optional<MinigameStartCall> minigameStartCall{std::in_place};
  std::optional<UserStatusCall> userStatusCall{std::in_place};
  bool operator==(const MinigameStartRequest&) const = default;
};
SCENARA_WIRE_RECORD(MinigameStartRequest, Batch, Field("minigameStartCall", &MinigameStartRequest::minigameStartCall),
                    Field("userStatusCall", &MinigameStartRequest::userStatusCall))

// The outcome of one spin.
struct MinigameResultRecord {
  int32_t point = 0;
  int32_t prize = 0;
  int32_t ad = 0;
  std::optional<std::string> adnetwork;
  bool is_available = false;
  int32_t available_at = 0;
  bool operator==(const MinigameResultRecord&) const = default;
};
SCENARA_WIRE_RECORD(MinigameResultRecord, Map, Field("point", &MinigameResultRecord::point),
                    Field("prize", &MinigameResultRecord::prize), Field("ad", &MinigameResultRecord::ad),
                    Field("adnetwork", &MinigameResultRecord::adnetwork),
                    Field("is_available", &MinigameResultRecord::is_available),
                    Field("available_at", &MinigameResultRecord::available_at))

struct MinigameStartResponse {
  std::optional<MinigameResultRecord> result;
  std::optional<UserStatusRecord> userStatus;
  bool operator==(const MinigameStartResponse&) const = default;
};
SCENARA_WIRE_RECORD(MinigameStartResponse, Map, Field("013001", &MinigameStartResponse::result),
                    Field("050001", &MinigameStartResponse::userStatus))

}  // namespace Scenara::Player::DramaApp
