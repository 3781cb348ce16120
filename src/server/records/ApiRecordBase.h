#pragma once
// Shared pieces of the game-server records: the two enumerations, the reply base with the
// analytics ids under "011002", the analytics interfaces of batches and replies, and the macros
// that declare a record's wire table.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "server/records/WireTraits.h"

// Declares the wire table of Type: its form and its members in wire order.
#define SCENARA_WIRE_RECORD(Type, Form, ...)                                  \
  template <>                                                                 \
  struct WireRecord<Type> {                                                   \
    static constexpr WireForm kForm = WireForm::Form;                         \
    static constexpr const char* kName = #Type;                               \
    static constexpr auto kFields = std::make_tuple(__VA_ARGS__);             \
  };

// A call that carries nothing but its code: the map {"id": code}.
#define SCENARA_WIRE_EMPTY_CALL(Type, Code)                                   \
  struct Type {                                                               \
    static constexpr const char* kCallCode = Code;                            \
    bool operator==(const Type&) const = default;                             \
  };                                                                          \
  SCENARA_WIRE_RECORD(Type, Map, CallId)

// A reply without members: written as the empty map, every entry skipped when read.
#define SCENARA_WIRE_EMPTY_REPLY(Type)                                        \
  struct Type {                                                               \
    bool operator==(const Type&) const = default;                             \
  };                                                                          \
  SCENARA_WIRE_RECORD(Type, Map)

namespace Scenara::Player::DramaApp {

// Audience of a drama. Only `Male` has its own meaning for the app; any 32-bit value is kept.
enum class Gender : int32_t { Female = 1, Male = 2, Other = 3 };

// Currency group of the shop records. Values other than 2, 3 and 4 are no currency of the user.
enum class AssetGroup : int32_t { NotCurrency = 1, Ruby = 2, Ticket = 3, Point = 4 };

// Replies that report which analytics events the server received.
class IAnalyticsReply {
 public:
  virtual ~IAnalyticsReply() = default;
  virtual const TextList& GetAnalyticsIds() const = 0;
  bool operator==(const IAnalyticsReply&) const = default;
};

// Base of the records that carry the analytics ids (the result of call "011002"). In the encoding
// of a derived record this member comes after the derived record's own members.
struct ApiResponseBase : IAnalyticsReply {
  TextList analyticsIds;
  const TextList& GetAnalyticsIds() const override { return analyticsIds; }
  bool operator==(const ApiResponseBase&) const = default;
};
SCENARA_WIRE_RECORD(ApiResponseBase, Map, Field("011002", &ApiResponseBase::analyticsIds))

// Batches that can carry the analytics call in their last member.
class IAnalyticsRequest {
 public:
  virtual ~IAnalyticsRequest() = default;
  virtual void AttachAnalytics(std::string json) = 0;
  bool operator==(const IAnalyticsRequest&) const = default;
};

}  // namespace Scenara::Player::DramaApp
