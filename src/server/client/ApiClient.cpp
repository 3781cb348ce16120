#include "server/client/ApiClient.h"

#include <charconv>

#include "server/records/ApiHeaderNames.h"

namespace Scenara::Player::DramaApp {
namespace {

using H = ApiHeaderNames;

int32_t AppTypeOf(int appKind) {
  switch (appKind) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    default: return 0;
  }
}

std::optional<int32_t> ParseInt32(const std::string& text) {
  int32_t value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

ApiClient::ApiClient(std::string packageName, std::string apiUrl, std::string tokenUrl, std::string clientId,
                     std::string clientSecret, std::string userName, std::string password, std::string appVersion,
                     std::shared_ptr<IApiAnalyticsSource> analyticsSource, int appKind, TransportOptions transport)
    : appVersion_(std::move(appVersion)),
      appType_(AppTypeOf(appKind)),
      analyticsSource_(std::move(analyticsSource)) {
  transport_ = std::make_shared<HttpTransport>(std::move(packageName), std::move(apiUrl), std::move(tokenUrl),
                                               std::move(clientId), std::move(clientSecret), std::move(userName),
                                               std::move(password), appType_, std::move(transport));
}

RequestHeaders ApiClient::FillHeaders(std::span<const std::string_view> requiredHeaders,
                                      const std::optional<std::string>& referrer,
                                      const std::optional<std::string>& packageName,
                                      const std::optional<std::string>& deviceName,
                                      const std::optional<std::string>& countryCode) const {
  RequestHeaders headers;
  auto setRequired = [&](std::string_view name, const std::optional<std::string>& value) {
    if (!value) Runtime::Log::Error("Header " + std::string(name) + " was not set while was required");
    headers.Set(std::string(name), value.value_or(""));
  };
  for (std::string_view name : requiredHeaders) {
    if (name == H::kAppVersion) setRequired(name, appVersion_);
    else if (name == H::kDeviceName) setRequired(name, deviceName);
    else if (name == H::kPackageName) setRequired(name, packageName);
    else if (name == H::kCountryCode) setRequired(name, countryCode);
    else if (name == H::kReferrer) headers.Set(std::string(name), referrer.value_or(""));
    else if (name == H::kOsType) headers.Set(std::string(name), std::to_string(osType_));
    else if (name == H::kAppType) headers.Set(std::string(name), std::to_string(appType_));
    else if (name == H::kVersionCheck || name == H::kReport || name == H::kIgnoreError) headers.Set(std::string(name), "1");
    else if (name == H::kAdid || name == H::kAnalytics) continue;
    else Runtime::Log::Error("Header " + std::string(name) + " was not set while was required");
  }
  return headers;
}

void ApiClient::AfterReply(const RequestHeaders& requestHeaders, const Runtime::HttpHeaders& replyHeaders,
                           const TextList* acknowledged) {
  if (!analyticsSource_) return;
  if (requestHeaders.Has(H::kAnalytics)) {
    if (acknowledged) analyticsSource_->ConfirmEvents(*acknowledged);
    *analyticsPending_ = false;
  }
  if (auto v = replyHeaders.Get(H::kAnalytics); v && *v == "0") analyticsSource_->DisableUpload();
}

void ApiClient::HandleFailure(ApiStatus status, const std::string& error, const Runtime::HttpHeaders* replyHeaders,
                              const RequestHeaders& requestHeaders, const std::vector<uint8_t>& encodedRequest,
                              const FailureCallback& onFailure) {
  if (status == ApiStatus::Maintenance && onMaintenance) {
    std::optional<int32_t> till;
    if (replyHeaders) {
      if (auto t = replyHeaders->Get(H::kMaintenanceTill)) till = ParseInt32(*t);
    }
    if (till) {
      onMaintenance(*till, replyHeaders->Get(H::kMaintenanceFb), replyHeaders->Get(H::kMaintenanceVk));
    } else {
      onMaintenance(0, std::nullopt, std::nullopt);
    }
  } else if (status == ApiStatus::UpdateRequired && onUpdateRequired) {
    onUpdateRequired();
  } else if (onFailure) {
    onFailure(error);
  }
  if (requestHeaders.Has(H::kAnalytics)) *analyticsPending_ = false;
  if (status == ApiStatus::ServerError) {
    const std::string* report = requestHeaders.Find(H::kReport);
    if (report && *report == "1") return;
    try {
      std::string json = WireJson::Generic(encodedRequest).dump();
      SendErrorReport(json, error, [](ErrorReportResponse) {});
      // The request body holds no token or password (they travel in headers); it is cut short
      // so that a large save does not flood the log.
      constexpr size_t kLogLimit = 4096;
      std::string shown = json.size() > kLogLimit ? json.substr(0, kLogLimit) + "..." : json;
      Runtime::Log::Error("Request error: " + error + "\nwith request:\n" + shown);
    } catch (const std::exception&) {
      Runtime::Log::Error("Request error: " + error + "\n");
    }
  }
}

// ---- operations ------------------------------------------------------------------------------

void ApiClient::Login(std::optional<std::string> userName, std::optional<std::string> packageName,
                      std::optional<std::string> referrer, std::optional<std::string> constantsVersion,
                      std::optional<std::string> deviceName, std::optional<std::string> countryCode,
                      ResultCallback<LoginResponse> onResult, FailureCallback onFailure) {
  auto headers = Headers<ApiEndpoint010001>(referrer, packageName, deviceName, countryCode);
  LoginRequest request;
  request.SetAccountId(std::move(userName));
  request.SetPackageName(packageName);
  request.SetConstantsVersion(std::move(constantsVersion));
  request.SetAppType(appType_);
  Send<ApiEndpoint010001>(std::move(headers), std::move(request), std::move(onResult), std::move(onFailure));
}

void ApiClient::GetUserStatus(ResultCallback<GetUserStatusResponse> onResult, FailureCallback onFailure) {
  Send<ApiEndpoint050001>(Headers<ApiEndpoint050001>(), GetUserStatusRequest{}, std::move(onResult), std::move(onFailure));
}

void ApiClient::RequestTicketRefill(ResultCallback<TicketRefillResponse> onResult, FailureCallback onFailure) {
  Send<ApiEndpoint050011>(Headers<ApiEndpoint050011>(), TicketRefillRequest{}, std::move(onResult), std::move(onFailure));
}

void ApiClient::DownloadLanguageList(std::optional<std::string> packageName,
                                     ResultCallback<DownloadLanguageListResponse> onResult, FailureCallback onFailure) {
  auto headers = Headers<ApiEndpoint070001>(std::nullopt, packageName);
  DownloadLanguageListRequest request;
  request.SetAppType(appType_);
  Send<ApiEndpoint070001>(std::move(headers), std::move(request), std::move(onResult), std::move(onFailure));
}

void ApiClient::SetLanguage(int32_t languageId, ResultCallback<SetLanguageResponse> onResult, FailureCallback onFailure) {
  SetLanguageRequest request;
  request.SetLanguageId(languageId);
  Send<ApiEndpoint050007>(Headers<ApiEndpoint050007>(), std::move(request), std::move(onResult), std::move(onFailure));
}

void ApiClient::DownloadI18N(int32_t languageId, ResultCallback<DownloadI18NResponse> onResult, FailureCallback onFailure) {
  DownloadI18NRequest request;
  request.SetLanguageId(languageId);
  Send<ApiEndpoint070002>(Headers<ApiEndpoint070002>(), std::move(request), std::move(onResult), std::move(onFailure));
}

void ApiClient::DownloadResourcesList(int32_t dramaId, std::optional<std::string> packageName, TextList hashList,
                                      ResultCallback<DownloadResourcesListResponse> onResult, FailureCallback onFailure) {
  DownloadResourcesListRequest request;
  request.SetDramaId(dramaId);
  request.SetPackageName(std::move(packageName));
  request.SetHashList(std::move(hashList));
  Send<ApiEndpoint020002>(Headers<ApiEndpoint020002>(), std::move(request), std::move(onResult), std::move(onFailure));
}

void ApiClient::LoadGameProgress(int32_t dramaId, int32_t episodeId, int32_t chapterId, int32_t saveSlot,
                                 ResultCallback<LoadGameProgressResponse> onResult, FailureCallback onFailure) {
  LoadGameProgressRequest request;
  request.SetDramaId(dramaId);
  request.SetEpisodeId(episodeId);
  request.SetChapterId(chapterId);
  request.SetSaveSlot(saveSlot);
  Send<ApiEndpoint080001>(Headers<ApiEndpoint080001>(), std::move(request), std::move(onResult), std::move(onFailure));
}

void ApiClient::SaveGameProgress(const SavePosition& position, std::optional<std::string> nickname, float systemVolume,
                                 float appVolume, ResultCallback<SaveGameProgressResponse> onResult,
                                 FailureCallback onFailure) {
  SaveGameProgressRequest request;
  request.SetDramaId(position.dramaId);
  request.SetEpisodeId(position.episodeId);
  request.SetChapterId(position.chapterId);
  request.SetStoryId(position.storyId);
  request.SetCommandId(position.commandId);
  request.SetSaveSlot(position.saveSlot);
  request.SetData(position.data);
  request.SetNickname(std::move(nickname));
  request.SetSystemVolume(systemVolume);
  request.SetAppVolume(appVolume);
  Send<ApiEndpoint011006>(Headers<ApiEndpoint011006>(), std::move(request), std::move(onResult), std::move(onFailure));
}

void ApiClient::ResetGameProgress(int32_t dramaId, int32_t episodeId, int32_t saveSlot,
                                  ResultCallback<ResetGameProgressResponse> onResult, FailureCallback onFailure) {
  ResetGameProgressRequest request;
  request.SetDramaId(dramaId);
  request.SetEpisodeId(episodeId);
  request.SetSaveSlot(saveSlot);
  Send<ApiEndpoint050006>(Headers<ApiEndpoint050006>(), std::move(request), std::move(onResult), std::move(onFailure));
}

void ApiClient::EndChapter(const SavePosition& position, ResultCallback<EndChapterResponse> onResult,
                           FailureCallback onFailure) {
  EndChapterRequest request;
  request.SetDramaId(position.dramaId);
  request.SetEpisodeId(position.episodeId);
  request.SetChapterId(position.chapterId);
  request.SetStoryId(position.storyId);
  request.SetCommandId(position.commandId);
  request.SetSaveSlot(position.saveSlot);
  request.SetData(position.data);
  Send<ApiEndpoint050017>(Headers<ApiEndpoint050017>(), std::move(request), std::move(onResult), std::move(onFailure));
}

void ApiClient::JumpToChapter(int32_t dramaId, int32_t episodeId, int32_t chapterId, int32_t saveSlot,
                              ResultCallback<JumpToChapterResponse> onResult, FailureCallback onFailure) {
  JumpToChapterRequest request;
  request.SetDramaId(dramaId);
  request.SetEpisodeId(episodeId);
  request.SetChapterId(chapterId);
  request.SetSaveSlot(saveSlot);
  Send<ApiEndpoint050019>(Headers<ApiEndpoint050019>(), std::move(request), std::move(onResult), std::move(onFailure));
}

void ApiClient::RestartChapter(int32_t dramaId, int32_t episodeId, int32_t chapterId, int32_t saveSlot,
                               ResultCallback<RestartChapterResponse> onResult, FailureCallback onFailure) {
  RestartChapterRequest request;
  request.SetDramaId(dramaId);
  request.SetEpisodeId(episodeId);
  request.SetChapterId(chapterId);
  request.SetSaveSlot(saveSlot);
  // A restart is paid with a ticket.
  Send<ApiEndpoint050009>(Headers<ApiEndpoint050009>(), std::move(request), std::move(onResult), std::move(onFailure),
                          RetryPolicy::OnlyWhenNotSent);
}

void ApiClient::RequestLocalPurchase(std::optional<std::string> productKey, int32_t count, int32_t dramaId,
                                     int32_t episodeId, int32_t chapterId, ResultCallback<LocalPurchaseResponse> onResult,
                                     FailureCallback onFailure) {
  LocalPurchaseRequest request;
  request.SetProductKey(std::move(productKey));
  request.SetProductCount(count);
  request.SetDramaId(dramaId);
  request.SetEpisodeId(episodeId);
  request.SetChapterId(chapterId);
  Send<ApiEndpoint080002>(Headers<ApiEndpoint080002>(), std::move(request), std::move(onResult), std::move(onFailure),
                          RetryPolicy::OnlyWhenNotSent);
}

void ApiClient::RequestExchange(int32_t assetId, int32_t assetNum, AssetGroup exchangeAssetGroup,
                                int32_t exchangeAssetNum, ResultCallback<ExchangeResponse> onResult,
                                FailureCallback onFailure) {
  ExchangeRequest request;
  request.SetAssetId(assetId);
  request.SetAssetNum(assetNum);
  request.SetExchangeAssetGroup(exchangeAssetGroup);
  request.SetExchangeAssetNum(exchangeAssetNum);
  Send<ApiEndpoint060004>(Headers<ApiEndpoint060004>(), std::move(request), std::move(onResult), std::move(onFailure),
                          RetryPolicy::OnlyWhenNotSent);
}

void ApiClient::RequestVideoBonus(ResultCallback<VideoBonusResponse> onResult, FailureCallback onFailure) {
  Send<ApiEndpoint050018>(Headers<ApiEndpoint050018>(), VideoBonusRequest{}, std::move(onResult), std::move(onFailure),
                          RetryPolicy::OnlyWhenNotSent);
}

void ApiClient::RequestMinigameStart(ResultCallback<MinigameStartResponse> onResult, FailureCallback onFailure) {
  Send<ApiEndpoint013001>(Headers<ApiEndpoint013001>(), MinigameStartRequest{}, std::move(onResult),
                          std::move(onFailure), RetryPolicy::OnlyWhenNotSent);
}

void ApiClient::RequestMinigameAdBonus(ResultCallback<MinigameAdBonusResponse> onResult, FailureCallback onFailure) {
  Send<ApiEndpoint013002>(Headers<ApiEndpoint013002>(), MinigameAdBonusRequest{}, std::move(onResult),
                          std::move(onFailure), RetryPolicy::OnlyWhenNotSent);
}

void ApiClient::SendErrorReport(std::optional<std::string> request, std::optional<std::string> error,
                                ResultCallback<ErrorReportResponse> onResult) {
  ErrorReportRequest batch;
  batch.SetRequest(std::move(request));
  batch.SetResponse(std::move(error));
  Send<ApiEndpoint011004>(Headers<ApiEndpoint011004>(), std::move(batch), std::move(onResult), nullptr);
}

void ApiClient::GetDramaManifest(int32_t dramaId, int32_t serial, ResultCallback<GetDramaManifestResponse> onResult,
                                 FailureCallback onFailure) {
  GetDramaManifestRequest request;
  request.SetDramaId(dramaId);
  request.SetSerial(serial);
  Send<ApiEndpoint020007>(Headers<ApiEndpoint020007>(), std::move(request), std::move(onResult), std::move(onFailure));
}

void ApiClient::RequestNextChapter(int32_t dramaId, int32_t episodeId, int32_t chapterId, int32_t saveSlot,
                                   ResultCallback<NextChapterResponse> onResult, FailureCallback onFailure) {
  NextChapterRequest request;
  request.SetDramaId(dramaId);
  request.SetEpisodeId(episodeId);
  request.SetChapterId(chapterId);
  request.SetSaveSlot(saveSlot);
  Send<ApiEndpoint050008>(Headers<ApiEndpoint050008>(), std::move(request), std::move(onResult), std::move(onFailure));
}

void ApiClient::GetShopLists(ResultCallback<ShopProductsResponse> onResult, FailureCallback onFailure) {
  Send<ApiEndpoint060001>(Headers<ApiEndpoint060001>(), ShopProductsRequest{}, std::move(onResult), std::move(onFailure));
}

void ApiClient::GetShopProduct(int32_t shopProductId, ResultCallback<ShopProductResponse> onResult,
                               FailureCallback onFailure) {
  ShopProductRequest request;
  request.SetShopProductId(shopProductId);
  Send<ApiEndpoint060003>(Headers<ApiEndpoint060003>(), std::move(request), std::move(onResult), std::move(onFailure));
}

void ApiClient::GetAssetAmount(int32_t assetId, int32_t assetNum, ResultCallback<AssetAmountResponse> onResult,
                               FailureCallback onFailure) {
  AssetAmountRequest request;
  request.SetAssetId(assetId);
  request.SetAssetNum(assetNum);
  Send<ApiEndpoint012003>(Headers<ApiEndpoint012003>(), std::move(request), std::move(onResult), std::move(onFailure));
}

void ApiClient::SendAuxA(ResultCallback<AuxAResponse> onResult, FailureCallback onFailure) {
  Send<ApiEndpoint012001>(Headers<ApiEndpoint012001>(), AuxARequest{}, std::move(onResult), std::move(onFailure));
}

void ApiClient::GetAuxList(ResultCallback<AuxListResponse> onResult, FailureCallback onFailure) {
  Send<ApiEndpoint012004>(Headers<ApiEndpoint012004>(), AuxListRequest{}, std::move(onResult), std::move(onFailure));
}

void ApiClient::SendLogReport(std::optional<std::string> condition, std::optional<std::string> type,
                              std::optional<std::string> trace, ResultCallback<LogReportResponse> onResult,
                              FailureCallback onFailure) {
  LogReportRequest request;
  request.SetCondition(std::move(condition));
  request.SetType(std::move(type));
  request.SetTrace(std::move(trace));
  Send<ApiEndpoint011005>(Headers<ApiEndpoint011005>(), std::move(request), std::move(onResult), std::move(onFailure));
}

void ApiClient::SearchDramas(std::optional<std::string> keyword, ResultCallback<SearchDramasResponse> onResult,
                             FailureCallback onFailure) {
  SearchDramasRequest request;
  request.SetKeyword(std::move(keyword));
  Send<ApiEndpoint020005>(Headers<ApiEndpoint020005>(), std::move(request), std::move(onResult), std::move(onFailure));
}

}  // namespace Scenara::Player::DramaApp
