#pragma once
// ApiClient: one operation per game-server endpoint. Each fills the endpoint's required headers,
// builds the endpoint's batch with its setters, encodes it as MessagePack and sends it through
// the HTTP transport; the reply is decoded into the endpoint's reply record. Failures become one
// of three outcomes: the maintenance hook, the update-required hook, or the operation's failure
// callback with a text; a server error also sends an error report (call 011004) unless the failed
// request was itself a report. Queued analytics events ride on the login and user-status batches
// (one request at a time carries them).
//
// Every operation has the same shape: one template (Call) fills the endpoint's required headers,
// builds its batch, lets the operation set the batch's parameters, and sends it with the
// endpoint's retry rule. The calls that spend or grant currency (exchange, local purchase,
// minigame start, minigame ad bonus, video bonus, chapter restart; kRetryPolicyOf below) are sent
// so that a request that may have reached the server is never repeated, by the transport or by the
// HTTP library.
//
// Owned by the game-server facade for the app's lifetime. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "server/client/HttpTransport.h"
#include "server/records/ApiCodec.h"
#include "server/records/ApiEndpoints.h"
#include "server/records/WireJson.h"

namespace Scenara::Player::DramaApp {

// The endpoints whose calls spend or grant currency: a request of theirs that may have reached the
// server is never sent again.
template <class Endpoint>
inline constexpr RetryPolicy kRetryPolicyOf = RetryPolicy::Always;
template <> inline constexpr RetryPolicy kRetryPolicyOf<ApiEndpoint060004> = RetryPolicy::OnlyWhenNotSent;  // exchange
template <> inline constexpr RetryPolicy kRetryPolicyOf<ApiEndpoint080002> = RetryPolicy::OnlyWhenNotSent;  // premium product
template <> inline constexpr RetryPolicy kRetryPolicyOf<ApiEndpoint013001> = RetryPolicy::OnlyWhenNotSent;  // minigame spin
template <> inline constexpr RetryPolicy kRetryPolicyOf<ApiEndpoint013002> = RetryPolicy::OnlyWhenNotSent;  // minigame ad bonus
template <> inline constexpr RetryPolicy kRetryPolicyOf<ApiEndpoint050018> = RetryPolicy::OnlyWhenNotSent;  // video bonus
template <> inline constexpr RetryPolicy kRetryPolicyOf<ApiEndpoint050009> = RetryPolicy::OnlyWhenNotSent;  // chapter restart

// The values of the headers that an operation supplies itself (the others come from the client).
struct HeaderValues {
  std::optional<std::string> referrer;
  std::optional<std::string> packageName;
  std::optional<std::string> deviceName;
  std::optional<std::string> countryCode;
};

// The analytics queue as the API client sees it.
class IApiAnalyticsSource {
 public:
  virtual ~IApiAnalyticsSource() = default;
  virtual bool HasPendingEvents() = 0;
  virtual std::string GetPendingEventsJson() = 0;
  virtual void ConfirmEvents(const TextList& ids) = 0;
  virtual void DisableUpload() = 0;
};

// The reading position as the save and chapter-end operations send it.
struct SavePosition {
  int32_t dramaId = 0;
  int32_t episodeId = 0;
  int32_t storyId = 0;
  int32_t chapterId = 0;
  int32_t commandId = 0;
  int32_t saveSlot = 0;
  std::optional<std::string> data;
};

class ApiClient {
 public:
  using FailureCallback = std::function<void(const std::string& error)>;
  using MaintenanceCallback =
      std::function<void(int32_t till, std::optional<std::string> link, std::optional<std::string> linkRu)>;
  template <class R>
  using ResultCallback = std::function<void(R reply)>;

  ApiClient(std::string packageName, std::string apiUrl, std::string tokenUrl, std::string clientId,
            std::string clientSecret, std::string userName, std::string password, std::string appVersion,
            std::shared_ptr<IApiAnalyticsSource> analyticsSource, int appKind, TransportOptions transport = {});

  std::function<void()> onUpdateRequired;
  MaintenanceCallback onMaintenance;

  // The endpoints the operations below send, in the order they are declared.
  using Endpoints =
      ApiEndpointList<ApiEndpoint010001, ApiEndpoint050001, ApiEndpoint050011, ApiEndpoint070001, ApiEndpoint050007,
                      ApiEndpoint070002, ApiEndpoint020002, ApiEndpoint080001, ApiEndpoint011006, ApiEndpoint050006,
                      ApiEndpoint050017, ApiEndpoint050019, ApiEndpoint050009, ApiEndpoint080002, ApiEndpoint060004,
                      ApiEndpoint050018, ApiEndpoint013001, ApiEndpoint013002, ApiEndpoint011004, ApiEndpoint020007,
                      ApiEndpoint050008, ApiEndpoint060001, ApiEndpoint060003, ApiEndpoint012003, ApiEndpoint012001,
                      ApiEndpoint012004, ApiEndpoint011005, ApiEndpoint020005>;
  static std::vector<std::string_view> EndpointCodes() { return Endpoints::Codes(); }

  int32_t AppType() const { return appType_; }
  int32_t OsType() const { return osType_; }
  HttpTransport& Transport() { return *transport_; }
  bool AnalyticsPending() const { return *analyticsPending_; }

  RequestHeaders FillHeaders(std::span<const std::string_view> requiredHeaders,
                             const std::optional<std::string>& referrer, const std::optional<std::string>& packageName,
                             const std::optional<std::string>& deviceName,
                             const std::optional<std::string>& countryCode) const;

  // Decodes a reply; none with the error text on failure (also for a nil document, with no text).
  template <WireRecordType R>
  static std::optional<R> Decode(std::span<const uint8_t> bytes, std::string& error) {
    error.clear();
    try {
      return ApiCodec::Decode<R>(bytes);
    } catch (const std::exception& e) {
      error = e.what();
      return std::nullopt;
    }
  }
  template <WireRecordType R>
  static std::vector<uint8_t> Encode(const R& record) { return ApiCodec::Encode(record); }

  // The generic send: batch in, reply record out.
  template <class Request, class Response>
  void SendRequest(RequestHeaders headers, Request request, ResultCallback<Response> onResult,
                   FailureCallback onFailure, RetryPolicy policy = RetryPolicy::Always);

  // --- Operations the app calls ---
  void Login(std::optional<std::string> userName, std::optional<std::string> packageName,
             std::optional<std::string> referrer, std::optional<std::string> constantsVersion,
             std::optional<std::string> deviceName, std::optional<std::string> countryCode,
             ResultCallback<LoginResponse> onResult, FailureCallback onFailure);
  void GetUserStatus(ResultCallback<GetUserStatusResponse> onResult, FailureCallback onFailure);
  void RequestTicketRefill(ResultCallback<TicketRefillResponse> onResult, FailureCallback onFailure);
  void DownloadLanguageList(std::optional<std::string> packageName, ResultCallback<DownloadLanguageListResponse> onResult,
                            FailureCallback onFailure);
  void SetLanguage(int32_t languageId, ResultCallback<SetLanguageResponse> onResult, FailureCallback onFailure);
  void DownloadI18N(int32_t languageId, ResultCallback<DownloadI18NResponse> onResult, FailureCallback onFailure);
  void DownloadResourcesList(int32_t dramaId, std::optional<std::string> packageName, TextList hashList,
                             ResultCallback<DownloadResourcesListResponse> onResult, FailureCallback onFailure);
  void LoadGameProgress(int32_t dramaId, int32_t episodeId, int32_t chapterId, int32_t saveSlot,
                        ResultCallback<LoadGameProgressResponse> onResult, FailureCallback onFailure);
  void SaveGameProgress(const SavePosition& position, std::optional<std::string> nickname, float systemVolume,
                        float appVolume, ResultCallback<SaveGameProgressResponse> onResult, FailureCallback onFailure);
  void ResetGameProgress(int32_t dramaId, int32_t episodeId, int32_t saveSlot,
                         ResultCallback<ResetGameProgressResponse> onResult, FailureCallback onFailure);
  void EndChapter(const SavePosition& position, ResultCallback<EndChapterResponse> onResult, FailureCallback onFailure);
  void JumpToChapter(int32_t dramaId, int32_t episodeId, int32_t chapterId, int32_t saveSlot,
                     ResultCallback<JumpToChapterResponse> onResult, FailureCallback onFailure);
  void RestartChapter(int32_t dramaId, int32_t episodeId, int32_t chapterId, int32_t saveSlot,
                      ResultCallback<RestartChapterResponse> onResult, FailureCallback onFailure);
  void RequestLocalPurchase(std::optional<std::string> productKey, int32_t count, int32_t dramaId, int32_t episodeId,
                            int32_t chapterId, ResultCallback<LocalPurchaseResponse> onResult, FailureCallback onFailure);
  void RequestExchange(int32_t assetId, int32_t assetNum, AssetGroup exchangeAssetGroup, int32_t exchangeAssetNum,
                       ResultCallback<ExchangeResponse> onResult, FailureCallback onFailure);
  void RequestVideoBonus(ResultCallback<VideoBonusResponse> onResult, FailureCallback onFailure);
  void RequestMinigameStart(ResultCallback<MinigameStartResponse> onResult, FailureCallback onFailure);
  void RequestMinigameAdBonus(ResultCallback<MinigameAdBonusResponse> onResult, FailureCallback onFailure);
  void SendErrorReport(std::optional<std::string> request, std::optional<std::string> error,
                       ResultCallback<ErrorReportResponse> onResult);

  // --- Operations nothing in the app calls ---
  void GetDramaManifest(int32_t dramaId, int32_t serial, ResultCallback<GetDramaManifestResponse> onResult,
                        FailureCallback onFailure);
  void RequestNextChapter(int32_t dramaId, int32_t episodeId, int32_t chapterId, int32_t saveSlot,
                          ResultCallback<NextChapterResponse> onResult, FailureCallback onFailure);
  void GetShopLists(ResultCallback<ShopProductsResponse> onResult, FailureCallback onFailure);
  void GetShopProduct(int32_t shopProductId, ResultCallback<ShopProductResponse> onResult, FailureCallback onFailure);
  void GetAssetAmount(int32_t assetId, int32_t assetNum, ResultCallback<AssetAmountResponse> onResult,
                      FailureCallback onFailure);
  void SendAuxA(ResultCallback<AuxAResponse> onResult, FailureCallback onFailure);
  void GetAuxList(ResultCallback<AuxListResponse> onResult, FailureCallback onFailure);
  void SendLogReport(std::optional<std::string> condition, std::optional<std::string> type,
                     std::optional<std::string> trace, ResultCallback<LogReportResponse> onResult,
                     FailureCallback onFailure);
  void SearchDramas(std::optional<std::string> keyword, ResultCallback<SearchDramasResponse> onResult,
                    FailureCallback onFailure);

 private:
  // The one shape of every operation: the endpoint's headers, its batch with the parameters that
  // `fill` sets, sent with the endpoint's retry rule.
  template <class Endpoint, class Fill>
  void Call(ResultCallback<typename Endpoint::Response> onResult, FailureCallback onFailure, Fill fill,
            const HeaderValues& values = {}) {
    static_assert(Endpoints::template kHas<Endpoint>, "an operation's endpoint is listed in ApiClient::Endpoints");
    auto headers = FillHeaders(std::span<const std::string_view>(Endpoint::requiredHeaders.data(), Endpoint::requiredHeaders.size()),
                               values.referrer, values.packageName, values.deviceName, values.countryCode);
    typename Endpoint::Request request;
    fill(request);
    SendRequest<typename Endpoint::Request, typename Endpoint::Response>(std::move(headers), std::move(request),
                                                                         std::move(onResult), std::move(onFailure),
                                                                         kRetryPolicyOf<Endpoint>);
  }
  template <class Endpoint>
  void Call(ResultCallback<typename Endpoint::Response> onResult, FailureCallback onFailure) {
    Call<Endpoint>(std::move(onResult), std::move(onFailure), [](typename Endpoint::Request&) {});
  }
  void HandleFailure(ApiStatus status, const std::string& error, const Runtime::HttpHeaders* replyHeaders,
                     const RequestHeaders& requestHeaders, const std::vector<uint8_t>& encodedRequest,
                     const FailureCallback& onFailure);
  void AfterReply(const RequestHeaders& requestHeaders, const Runtime::HttpHeaders& replyHeaders,
                  const TextList* acknowledged);

  std::string appVersion_;
  int32_t appType_ = 0;
  int32_t osType_ = 2;
  std::shared_ptr<IApiAnalyticsSource> analyticsSource_;
  std::shared_ptr<bool> analyticsPending_ = std::make_shared<bool>(false);
  std::shared_ptr<HttpTransport> transport_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 public:
  ~ApiClient() { *alive_ = false; }
};

template <class Request, class Response>
void ApiClient::SendRequest(RequestHeaders headers, Request request, ResultCallback<Response> onResult,
                            FailureCallback onFailure, RetryPolicy policy) {
  if constexpr (std::is_base_of_v<IAnalyticsRequest, Request>) {
    if (analyticsSource_ && !*analyticsPending_ && analyticsSource_->HasPendingEvents()) {
      *analyticsPending_ = true;
      request.AttachAnalytics(analyticsSource_->GetPendingEventsJson());
      headers.Set("X-analytics", "1");
    }
  }
  auto encoded = std::make_shared<std::vector<uint8_t>>(Encode(request));
  auto requestHeaders = std::make_shared<RequestHeaders>(headers);
  std::string body(encoded->begin(), encoded->end());
  std::weak_ptr<bool> alive = alive_;
  transport_->SendRequest(
      std::move(headers), std::move(body),
      [this, alive, encoded, requestHeaders, onResult, onFailure](std::string replyBody,
                                                                 const Runtime::HttpHeaders& replyHeaders) {
        if (alive.expired()) return;
        std::string error;
        std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(replyBody.data()), replyBody.size());
        std::optional<Response> reply = Decode<Response>(bytes, error);
        if (!reply) {
          HandleFailure(ApiStatus::InvalidResponse, "Error: unable to decode server response: " + error, &replyHeaders,
                        *requestHeaders, *encoded, onFailure);
          return;
        }
        const TextList* acknowledged = nullptr;
        if constexpr (std::is_base_of_v<IAnalyticsReply, Response>) acknowledged = &reply->GetAnalyticsIds();
        AfterReply(*requestHeaders, replyHeaders, acknowledged);
        if (onResult) onResult(std::move(*reply));
      },
      [this, alive, encoded, requestHeaders, onFailure](ApiStatus status, const std::string& message,
                                                        const Runtime::HttpHeaders* replyHeaders) {
        if (alive.expired()) return;
        HandleFailure(status, message, replyHeaders, *requestHeaders, *encoded, onFailure);
      },
      policy);
}

}  // namespace Scenara::Player::DramaApp
