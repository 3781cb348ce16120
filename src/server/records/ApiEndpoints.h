/*
 * Ties each call code to its request type, reply type and required headers at compile time, so
 * that a call site names one endpoint type and gets all the rest from it. The endpoints are plain
 * structs with static members and are never filled with data; generic code such as the server's
 * call table takes them as template arguments. A macro writes the structs that need headers, one
 * is written by hand because it needs none, and a small list template at the end answers questions
 * about a set of endpoints.
 */
#pragma once
// One definition per game-server endpoint, named after its main call code: the batch it sends,
// the reply it reads and the ordered names of the request headers it needs. The API client fills
// `requiredHeaders` before each send of that endpoint.
#include <array>
#include <string_view>
#include <type_traits>
#include <vector>

#include "server/records/ApiHeaderNames.h"
#include "server/records/ServerRecords.h"

namespace Scenara::Player::DramaApp {

// Defines one endpoint struct. Everything after ResponseType becomes the header array, whose
// length is deduced from the arguments, so requiredHeaders has a different type for endpoints with
// different numbers of headers and must be read through auto or a template. At least one header
// must be given, because std::to_array cannot deduce a length from an empty list. Name and Code
// are separate arguments that nothing compares, so a new entry has to repeat the same digits in
// both.
#define SCENARA_API_ENDPOINT(Name, Code, RequestType, ResponseType, ...)                 \
  struct Name {                                                                        \
    static constexpr std::string_view kCallCode = Code;                                \
    using Request = RequestType;                                                       \
    using Response = ResponseType;                                                     \
    static constexpr auto requiredHeaders = std::to_array<std::string_view>({__VA_ARGS__}); \
  };

using ApiHeader = ApiHeaderNames;

// The headers keep the order written here, and that order is not the same everywhere: this
// endpoint lists ten and ends with kAdid and kAnalytics, while ApiEndpoint050019 begins with those
// two. Each use of the macro includes both. The record names follow the purpose of the whole batch
// and may differ from the name of the code: 080001 is kLocalPurchaseList among the call codes, yet
// its endpoint sends LoadGameProgressRequest.
SCENARA_API_ENDPOINT(ApiEndpoint010001, "010001", LoginRequest, LoginResponse, ApiHeader::kVersionCheck, ApiHeader::kAppVersion,
                     ApiHeader::kOsType, ApiHeader::kCountryCode, ApiHeader::kDeviceName, ApiHeader::kReferrer, ApiHeader::kAppType, ApiHeader::kPackageName,
                     ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint050001, "050001", GetUserStatusRequest, GetUserStatusResponse, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint080002, "080002", LocalPurchaseRequest, LocalPurchaseResponse, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint020001, "020001", GetDramaInfoRequest, GetDramaInfoResponse, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint020007, "020007", GetDramaManifestRequest, GetDramaManifestResponse, ApiHeader::kAdid,
                     ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint020002, "020002", DownloadResourcesListRequest, DownloadResourcesListResponse,
                     ApiHeader::kIgnoreError, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint020005, "020005", SearchDramasRequest, SearchDramasResponse, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint010003, "010003", GetAppUrlRequest, GetAppUrlResponse, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint070001, "070001", DownloadLanguageListRequest, DownloadLanguageListResponse,
                     ApiHeader::kVersionCheck, ApiHeader::kAppType, ApiHeader::kPackageName, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint050007, "050007", SetLanguageRequest, SetLanguageResponse, ApiHeader::kAppType, ApiHeader::kAdid,
                     ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint070002, "070002", DownloadI18NRequest, DownloadI18NResponse, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint050011, "050011", TicketRefillRequest, TicketRefillResponse, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint050018, "050018", VideoBonusRequest, VideoBonusResponse, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint013002, "013002", MinigameAdBonusRequest, MinigameAdBonusResponse, ApiHeader::kAdid,
                     ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint060001, "060001", ShopProductsRequest, ShopProductsResponse, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint060003, "060003", ShopProductRequest, ShopProductResponse, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint060004, "060004", ExchangeRequest, ExchangeResponse, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint011004, "011004", ErrorReportRequest, ErrorReportResponse, ApiHeader::kIgnoreError,
                     ApiHeader::kReport, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint011005, "011005", LogReportRequest, LogReportResponse, ApiHeader::kIgnoreError, ApiHeader::kReport,
                     ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint011003, "011003", EventReportRequest, EventReportResponse, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint012001, "012001", AuxARequest, AuxAResponse, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint012002, "012002", AuxBRequest, AuxBResponse, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint012003, "012003", AssetAmountRequest, AssetAmountResponse, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint011006, "011006", SaveGameProgressRequest, SaveGameProgressResponse, ApiHeader::kIgnoreError,
                     ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint080001, "080001", LoadGameProgressRequest, LoadGameProgressResponse, ApiHeader::kAppVersion,
                     ApiHeader::kOsType, ApiHeader::kReferrer, ApiHeader::kVersionCheck, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint050008, "050008", NextChapterRequest, NextChapterResponse, ApiHeader::kAppVersion, ApiHeader::kOsType,
                     ApiHeader::kVersionCheck, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint050017, "050017", EndChapterRequest, EndChapterResponse, ApiHeader::kAdid, ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint050019, "050019", JumpToChapterRequest, JumpToChapterResponse, ApiHeader::kAdid,
                     ApiHeader::kAnalytics, ApiHeader::kAppVersion, ApiHeader::kOsType, ApiHeader::kVersionCheck)
SCENARA_API_ENDPOINT(ApiEndpoint050009, "050009", RestartChapterRequest, RestartChapterResponse, ApiHeader::kAdid,
                     ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint050006, "050006", ResetGameProgressRequest, ResetGameProgressResponse, ApiHeader::kAdid,
                     ApiHeader::kAnalytics)
SCENARA_API_ENDPOINT(ApiEndpoint013001, "013001", MinigameStartRequest, MinigameStartResponse, ApiHeader::kAdid, ApiHeader::kAnalytics)

// The "012004" endpoint needs no header.
struct ApiEndpoint012004 {
  // Written by hand with the same four members as the macro gives, so templates can treat this
  // endpoint like the others.
  static constexpr std::string_view kCallCode = "012004";
  using Request = AuxListRequest;
  using Response = AuxListResponse;
  // An explicit length of zero stands in for the deduction that an empty list would not allow; a
  // loop over the headers simply runs zero times.
  static constexpr std::array<std::string_view, 0> requiredHeaders{};
};

#undef SCENARA_API_ENDPOINT

// A list of endpoint types: whether it holds one, and their call codes in order.
template <class... Endpoint>
struct ApiEndpointList {
  // Compares exact types and not call codes, so a different struct with the same code does not
  // count. For an empty list the fold over || gives false.
  template <class E>
  static constexpr bool kHas = (std::is_same_v<E, Endpoint> || ...);
  // Builds a new vector on each call, in the order of the template arguments: a list of
  // ApiEndpoint070001 and ApiEndpoint070002 gives "070001", "070002". An endpoint listed twice
  // gives its code twice, and an empty list gives an empty vector. The views point at string
  // literals, so they stay valid after the vector is gone.
  static std::vector<std::string_view> Codes() { return {Endpoint::kCallCode...}; }
};

}  // namespace Scenara::Player::DramaApp
