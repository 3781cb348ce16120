/*
 * Builds the batch of calls sent at login and describes the reply that answers it. A new
 * LoginRequest already holds eleven calls; its setters push the account id, package name,
 * constants version and app type into the calls that carry them, and AttachAnalytics adds the
 * twelfth. Each struct is followed by a wire table that pairs wire keys with member pointers, so a
 * new member has to be added in both places. Results are matched by call code in LoginResponse,
 * not by their position in the batch.
 */
#pragma once
// The login batch ("010001" and the ten calls that ride with it) and its reply with its results.
#include "server/records/DramaRecords.h"
#include "server/records/LanguageRecords.h"
#include "server/records/ShopRecords.h"
#include "server/records/UserStatusRecords.h"

namespace Scenara::Player::DramaApp {

struct LoginCall {
  static constexpr const char* kCallCode = "010001";
  // Empty until LoginRequest::SetAccountId fills it. As kCallCode is static, the defaulted
  // equality ignores it, and two calls of this type differ only in this id.
  std::optional<std::string> account_id;
  bool operator==(const LoginCall&) const = default;
};
SCENARA_WIRE_RECORD(LoginCall, Map, CallId, Field("account_id", &LoginCall::account_id))

struct PackageDramaInfoCall {
  static constexpr const char* kCallCode = "020001";
  // LoginRequest::SetPackageName writes the same text here and into LoginNoticeCall, so the two
  // calls ask about the same package.
  std::optional<std::string> package_name;
  bool operator==(const PackageDramaInfoCall&) const = default;
};
SCENARA_WIRE_RECORD(PackageDramaInfoCall, Map, CallId, Field("package_name", &PackageDramaInfoCall::package_name))

SCENARA_WIRE_EMPTY_CALL(AdBannerListCall, "010004")

struct ServerConstantsCall {
  static constexpr const char* kCallCode = "010006";
  // Passed on by SetConstantsVersion as text, without parsing. The answer to this call lands in
  // LoginResponse::constants under the same code, "010006".
  std::optional<std::string> version;
  bool operator==(const ServerConstantsCall&) const = default;
};
SCENARA_WIRE_RECORD(ServerConstantsCall, Map, CallId, Field("version", &ServerConstantsCall::version))

SCENARA_WIRE_EMPTY_CALL(MinigameStatusCall, "013003")

struct LoginNoticeCall {
  static constexpr const char* kCallCode = "010005";
  std::optional<std::string> package_name;
  bool operator==(const LoginNoticeCall&) const = default;
};
SCENARA_WIRE_RECORD(LoginNoticeCall, Map, CallId, Field("package_name", &LoginNoticeCall::package_name))

SCENARA_WIRE_EMPTY_CALL(VideoBonusInfoCall, "010007")
// Defined with its formatter; no batch holds it.
SCENARA_WIRE_EMPTY_CALL(DramaGroupsCall, "020004")

// The login batch: twelve members, the last one the analytics call (nil unless attached).
struct LoginRequest : IAnalyticsRequest {
  // std::in_place constructs the call at once, so a fresh request carries it even if no setter
  // runs. Resetting the member takes the call out of the batch for good: the setters test the
  // optional first and do not create the call again.
  std::optional<LoginCall> loginCall{std::in_place};
  std::optional<PackageDramaInfoCall> packageDramaInfoCall{std::in_place};
  std::optional<AdBannerListCall> adBannerListCall{std::in_place};
  std::optional<ServerConstantsCall> serverConstantsCall{std::in_place};
  std::optional<UserStatusCall> userStatusCall{std::in_place};
  std::optional<MinigameStatusCall> minigameStatusCall{std::in_place};
  std::optional<LanguageListCall> languageListCall{std::in_place};
  std::optional<ProductListCall> productListCall{std::in_place};
  std::optional<ExchangeListCall> exchangeListCall{std::in_place};
  std::optional<LoginNoticeCall> loginNoticeCall{std::in_place};
  std::optional<VideoBonusInfoCall> videoBonusInfoCall{std::in_place};
  // Starts empty, unlike the members above, because it has no std::in_place; AttachAnalytics is
  // what fills it.
  std::optional<AnalyticsCall> analyticsCall;

  // Passing std::nullopt keeps the call in the batch but clears its account id.
  void SetAccountId(std::optional<std::string> accountId) {
    if (loginCall) loginCall->account_id = std::move(accountId);
  }
  // Takes a const reference because the text is copied into two calls; moving it into the first
  // would leave the second with moved-from text. Each call is tested on its own, so dropping one
  // does not stop the other from being filled.
  void SetPackageName(const std::optional<std::string>& packageName) {
    if (packageDramaInfoCall) packageDramaInfoCall->package_name = packageName;
    if (loginNoticeCall) loginNoticeCall->package_name = packageName;
  }
  void SetConstantsVersion(std::optional<std::string> version) {
    if (serverConstantsCall) serverConstantsCall->version = std::move(version);
  }
  void SetAppType(int32_t appType) {
    // The app type travels as decimal text: 3 is stored as "3".
    if (languageListCall) languageListCall->app_type_id = DecimalText(appType);
  }
  void AttachAnalytics(std::string json) override {
    // emplace() destroys any call attached earlier and builds a new one, so attaching twice keeps
    // just the last JSON. It must come before the assignment, since the optional may still be
    // empty.
    analyticsCall.emplace();
    analyticsCall->json = std::move(json);
  }
  // The defaulted comparison covers the base class as well as the twelve calls, so
  // IAnalyticsRequest has to stay comparable.
  bool operator==(const LoginRequest&) const = default;
};
SCENARA_WIRE_RECORD(LoginRequest, Batch, Field("loginCall", &LoginRequest::loginCall),
                    Field("packageDramaInfoCall", &LoginRequest::packageDramaInfoCall),
                    Field("adBannerListCall", &LoginRequest::adBannerListCall),
                    Field("serverConstantsCall", &LoginRequest::serverConstantsCall),
                    Field("userStatusCall", &LoginRequest::userStatusCall),
                    Field("minigameStatusCall", &LoginRequest::minigameStatusCall),
                    Field("languageListCall", &LoginRequest::languageListCall),
                    Field("productListCall", &LoginRequest::productListCall),
                    Field("exchangeListCall", &LoginRequest::exchangeListCall),
                    Field("loginNoticeCall", &LoginRequest::loginNoticeCall),
                    Field("videoBonusInfoCall", &LoginRequest::videoBonusInfoCall),
                    Field("analyticsCall", &LoginRequest::analyticsCall))

struct LoginBonusAmountRecord {
  int32_t ticket = 0;
  int32_t ruby = 0;
  bool operator==(const LoginBonusAmountRecord&) const = default;
};
SCENARA_WIRE_RECORD(LoginBonusAmountRecord, Map, Field("ticket", &LoginBonusAmountRecord::ticket),
                    Field("ruby", &LoginBonusAmountRecord::ruby))

struct LoginBonusRecord {
  // Optional so that a missing bonus can be told from a bonus of zero tickets and zero rubies.
  // Test it before reading the amounts.
  std::optional<LoginBonusAmountRecord> bonus;
  bool operator==(const LoginBonusRecord&) const = default;
};
SCENARA_WIRE_RECORD(LoginBonusRecord, Map, Field("bonus", &LoginBonusRecord::bonus))

struct AdBannerRecord {
  std::optional<std::string> url;
  std::optional<std::string> image;
  std::optional<std::string> package_name;  // package of the promoted app
  int32_t weight = 0;
  // std::in_place gives a banner built in code an empty list, which is not the same as no list:
  // the two compare unequal, and a decoded banner may need a test before its placements are
  // walked.
  TextList at{std::in_place};  // placements; a decoded banner without "at" has none
  bool operator==(const AdBannerRecord&) const = default;
};
SCENARA_WIRE_RECORD(AdBannerRecord, Map, Field("url", &AdBannerRecord::url), Field("image", &AdBannerRecord::image),
                    Field("package_name", &AdBannerRecord::package_name), Field("weight", &AdBannerRecord::weight),
                    Field("at", &AdBannerRecord::at))

struct AdBannerListRecord {
  // The wire key is "dramas" although the entries are banners; the member follows the key.
  WireList<AdBannerRecord> dramas;
  bool operator==(const AdBannerListRecord&) const = default;
};
SCENARA_WIRE_RECORD(AdBannerListRecord, Map, Field("dramas", &AdBannerListRecord::dramas))

// The deeplink (the ad network for rewarded videos) defaults to "unityads" when constructed;
// a decoded record without "deeplink" has none there.
struct VideoBonusInfoRecord {
  int32_t bonus = 0;
  // Because of this default, a record built in code and one decoded from an empty map are not
  // equal. Code that picks the ad network has to handle an empty value itself.
  std::optional<std::string> deeplink{"unityads"};
  bool operator==(const VideoBonusInfoRecord&) const = default;
};
SCENARA_WIRE_RECORD(VideoBonusInfoRecord, Map, Field("bonus", &VideoBonusInfoRecord::bonus),
                    Field("deeplink", &VideoBonusInfoRecord::deeplink))

struct LoginNoticeRecord {
  std::optional<std::string> title;
  std::optional<std::string> message;
  std::optional<std::string> action_text;
  std::optional<std::string> deeplink;  // from the server: check it before opening
  // No std::in_place here, so a new notice starts without a dictionary, and it needs a test before
  // use.
  TextDict referrer;
  bool operator==(const LoginNoticeRecord&) const = default;
};
SCENARA_WIRE_RECORD(LoginNoticeRecord, Map, Field("title", &LoginNoticeRecord::title),
                    Field("message", &LoginNoticeRecord::message), Field("action_text", &LoginNoticeRecord::action_text),
                    Field("deeplink", &LoginNoticeRecord::deeplink), Field("referrer", &LoginNoticeRecord::referrer))

struct MinigameStatusRecord {
  std::optional<std::string> game;
  bool badge = false;
  // This flag and available_at are separate wire values; nothing here derives one from the other
  // or keeps them consistent.
  bool is_available = false;
  int32_t available_at = 0;
  bool operator==(const MinigameStatusRecord&) const = default;
};
SCENARA_WIRE_RECORD(MinigameStatusRecord, Map, Field("game", &MinigameStatusRecord::game),
                    Field("badge", &MinigameStatusRecord::badge),
                    Field("is_available", &MinigameStatusRecord::is_available),
                    Field("available_at", &MinigameStatusRecord::available_at))

// The login reply: thirteen results by call code, the analytics ids last.
struct LoginResponse : ApiResponseBase {
  std::optional<LoginBonusRecord> loginBonus;
  std::optional<AdBannerListRecord> adBanners;
  // LoginRequest has no call with code "020004", so do not count on this member being filled after
  // a login.
  std::optional<DramaGroupsRecord> dramaGroups;
  std::optional<DramaInfoRecord> dramaInfo;
  std::optional<LoginNoticeRecord> loginNotice;
  TextDict constants;
  std::optional<MinigameStatusRecord> minigameStatus;
  std::optional<VideoBonusInfoRecord> videoBonusInfo;
  WireList<LanguageInfoRecord> languages;
  WireList<ShopProductRecord> products;
  WireList<ExchangeOfferRecord> exchanges;
  // Stored under "050001", the same key the progress and report replies use for the user status.
  std::optional<UserStatusRecord> userStatus;
  bool operator==(const LoginResponse&) const = default;
};
// The keys are call codes, whereas the request's table uses member names. A code paired with the
// wrong member would decode one call's result as another's type. The last entry points into
// ApiResponseBase because analyticsIds is inherited.
SCENARA_WIRE_RECORD(LoginResponse, Map, Field("010001", &LoginResponse::loginBonus),
                    Field("010004", &LoginResponse::adBanners), Field("020004", &LoginResponse::dramaGroups),
                    Field("020001", &LoginResponse::dramaInfo), Field("010005", &LoginResponse::loginNotice),
                    Field("010006", &LoginResponse::constants), Field("013003", &LoginResponse::minigameStatus),
                    Field("010007", &LoginResponse::videoBonusInfo), Field("070001", &LoginResponse::languages),
                    Field("060001", &LoginResponse::products), Field("060002", &LoginResponse::exchanges),
                    Field("050001", &LoginResponse::userStatus), Field("011002", &ApiResponseBase::analyticsIds))

}  // namespace Scenara::Player::DramaApp
