/*
 * Turns the app's calls into game-server batches and sorts out what comes back. An operation sets
 * its parameters in a lambda; Call, in the header, gets the headers from FillHeaders, and
 * SendRequest encodes the batch and hands it to the transport. A decoded reply passes through
 * AfterReply and then reaches the result callback, while a transport failure or an undecodable
 * reply goes to HandleFailure. Both paths share the analytics pending flag: SendRequest raises it
 * when it attaches events, and the end of that same request, good or bad, lowers it.
 */
#include "server/client/ApiClient.h"

#include <charconv>

#include "server/records/ApiHeaderNames.h"

namespace Scenara::Player::DramaApp {
namespace {

using H = ApiHeaderNames;

// Maps the constructor's zero-based kind to the one-based number sent to the server, so kind 2
// becomes 3. A kind outside 0 to 2 gives 0 rather than an error.
int32_t AppTypeOf(int appKind) {
  switch (appKind) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    default: return 0;
  }
}

// Accepts a decimal number only if it fills the whole text: "120" gives 120, while "120s", " 120",
// "+120", an empty text and "2147483648" (one above the int32_t maximum) give none. It does not
// throw, so a malformed reply header cannot break the failure handling that calls it.
std::optional<int32_t> ParseInt32(const std::string& text) {
  int32_t value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// The seven position parameters that the save and the chapter-end batches set alike.
template <class Request>
void SetPosition(Request& r, const SavePosition& position) {
  // Any batch type with these seven setters fits, which lets two different request types share the
  // code. The position is const, so its data text is passed on without being moved out of the
  // caller's object.
  r.SetDramaId(position.dramaId);
  r.SetEpisodeId(position.episodeId);
  r.SetChapterId(position.chapterId);
  r.SetStoryId(position.storyId);
  r.SetCommandId(position.commandId);
  r.SetSaveSlot(position.saveSlot);
  r.SetData(position.data);
}

}  // namespace

// analyticsSource may be null: SendRequest then attaches no events and AfterReply has nothing to
// do. The package name is moved into the transport and not kept here, so operations whose headers
// need it must supply it themselves.
ApiClient::ApiClient(std::string packageName, std::string apiUrl, std::string tokenUrl, std::string clientId,
                     std::string clientSecret, std::string userName, std::string password, std::string appVersion,
                     std::shared_ptr<IApiAnalyticsSource> analyticsSource, int appKind, TransportOptions transport)
    : appVersion_(std::move(appVersion)),
      appType_(AppTypeOf(appKind)),
      analyticsSource_(std::move(analyticsSource)) {
  // appType_ already has its value when the body runs, so the transport gets the same number that
  // FillHeaders and the batches send.
  transport_ = std::make_shared<HttpTransport>(std::move(packageName), std::move(apiUrl), std::move(tokenUrl),
                                               std::move(clientId), std::move(clientSecret), std::move(userName),
                                               std::move(password), appType_, std::move(transport));
}

// Builds the headers by walking the endpoint's own list, so a supplied value whose name is not
// listed is left out. A listed value that is missing is logged and set to an empty text; the
// request still goes out.
RequestHeaders ApiClient::FillHeaders(std::span<const std::string_view> requiredHeaders,
                                      const std::optional<std::string>& referrer,
                                      const std::optional<std::string>& packageName,
                                      const std::optional<std::string>& deviceName,
                                      const std::optional<std::string>& countryCode) const {
  RequestHeaders headers;
  // appVersion_ is a plain string and converts to a filled optional, so an empty version is sent
  // without a log line. The referrer bypasses this helper because its absence is normal and should
  // not be logged.
  auto setRequired = [&](std::string_view name, const std::optional<std::string>& value) {
    if (!value) Runtime::Log::Error("Header " + std::string(name) + " was not set while was required");
    headers.Set(std::string(name), value.value_or(""));
  };
  // The advertising and analytics names are skipped without a log line. SendRequest sets the
  // analytics header itself, and only when it has attached events; setting it here would make
  // AfterReply and HandleFailure treat a request without events as the carrier. The "1" written
  // for the report header is what HandleFailure later looks for.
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

// Runs after a reply has been decoded and before the operation's result callback. acknowledged
// points into that reply, which is moved away right afterwards, so the pointer must not be kept;
// it is null when the reply type carries no analytics ids.
void ApiClient::AfterReply(const RequestHeaders& requestHeaders, const Runtime::HttpHeaders& replyHeaders,
                           const TextList* acknowledged) {
  // Without a source no request can have raised the pending flag, so there is nothing to lower.
  if (!analyticsSource_) return;
  // Only the request that carried events may lower the flag. If another reply arriving in the
  // meantime did so, a second request could pick up the same unconfirmed events.
  if (requestHeaders.Has(H::kAnalytics)) {
    // The events are confirmed before the flag is lowered, so a new request cannot attach them
    // again in between.
    if (acknowledged) analyticsSource_->ConfirmEvents(*acknowledged);
    *analyticsPending_ = false;
  }
  // This is checked on replies to requests without events too. A missing header, or a value other
  // than "0", changes nothing.
  if (auto v = replyHeaders.Get(H::kAnalytics); v && *v == "0") analyticsSource_->DisableUpload();
}

// Reached from the transport's failure callback and from SendRequest when a reply cannot be
// decoded. replyHeaders may be null. When a hook handles the status, the operation's own onFailure
// is not called, so its caller hears nothing through that callback.
void ApiClient::HandleFailure(ApiStatus status, const std::string& error, const Runtime::HttpHeaders* replyHeaders,
                              const RequestHeaders& requestHeaders, const std::vector<uint8_t>& encodedRequest,
                              const FailureCallback& onFailure) {
  // The hook is part of the condition: with no hook set, a maintenance status falls through to
  // onFailure. The update-required branch works the same way.
  if (status == ApiStatus::Maintenance && onMaintenance) {
    std::optional<int32_t> till;
    if (replyHeaders) {
      if (auto t = replyHeaders->Get(H::kMaintenanceTill)) till = ParseInt32(*t);
    }
    // till can hold a value only if replyHeaders was not null, which is what allows the pointer to
    // be used here without another check.
    if (till) {
      onMaintenance(*till, replyHeaders->Get(H::kMaintenanceFb), replyHeaders->Get(H::kMaintenanceVk));
    } else {
      // A missing or unreadable time is reported as 0, and the links are then dropped even if the
      // reply had them.
      onMaintenance(0, std::nullopt, std::nullopt);
    }
  } else if (status == ApiStatus::UpdateRequired && onUpdateRequired) {
    onUpdateRequired();
  } else if (onFailure) {
    onFailure(error);
  }
  // The events were not confirmed, so a later login or status request may ask the source for them
  // again. The flag is lowered after the callbacks, so a request started inside one of them still
  // goes out without events.
  if (requestHeaders.Has(H::kAnalytics)) *analyticsPending_ = false;
  // An undecodable reply arrives as InvalidResponse and so sends no report.
  if (status == ApiStatus::ServerError) {
    // Stops a loop: a report goes through Call like any operation, and its own server error would
    // come back here and send another. The guard rests on the report endpoint listing the report
    // header, for which FillHeaders writes "1".
    const std::string* report = requestHeaders.Find(H::kReport);
    if (report && *report == "1") return;
    // Turning the encoded batch back into JSON can throw. The catch keeps that out of the
    // transport's callback and still logs the error text, without the request.
    try {
      std::string json = WireJson::Generic(encodedRequest).dump();
      // The report gets the whole JSON; only the log copy below is shortened.
      SendErrorReport(json, error, [](ErrorReportResponse) {});
      // The request body holds no token or password (they travel in headers); it is cut short
      // so that a large save does not flood the log.
      constexpr size_t kLogLimit = 4096;
      // A JSON text of 5000 bytes is logged as its first 4096 and "..."; one of exactly 4096 is
      // logged whole.
      std::string shown = json.size() > kLogLimit ? json.substr(0, kLogLimit) + "..." : json;
      Runtime::Log::Error("Request error: " + error + "\nwith request:\n" + shown);
    } catch (const std::exception&) {
      Runtime::Log::Error("Request error: " + error + "\n");
    }
  }
}

// ---- operations: each sets its batch's parameters; Call does the rest --------------------------

void ApiClient::Login(std::optional<std::string> userName, std::optional<std::string> packageName,
                      std::optional<std::string> referrer, std::optional<std::string> constantsVersion,
                      std::optional<std::string> deviceName, std::optional<std::string> countryCode,
                      ResultCallback<LoginResponse> onResult, FailureCallback onFailure) {
  // The values are copied before the lambda moves anything. The package name is needed twice, in
  // the headers and in the batch, while the referrer, device name and country code go to the
  // headers alone.
  const HeaderValues values{referrer, packageName, deviceName, countryCode};
  // Capturing by reference and moving from the parameters is sound in these operations because
  // Call runs the lambda once, before it returns. A fill that was stored and run later would read
  // dead parameters.
  Call<ApiEndpoint010001>(std::move(onResult), std::move(onFailure), [&](LoginRequest& r) {
    r.SetAccountId(std::move(userName));
    r.SetPackageName(packageName);
    r.SetConstantsVersion(std::move(constantsVersion));
    r.SetAppType(appType_);
  }, values);
}

void ApiClient::GetUserStatus(ResultCallback<GetUserStatusResponse> onResult, FailureCallback onFailure) {
  // This form of Call uses an empty fill, so the batch goes out as constructed, apart from any
  // analytics events that SendRequest adds.
  Call<ApiEndpoint050001>(std::move(onResult), std::move(onFailure));
}

void ApiClient::RequestTicketRefill(ResultCallback<TicketRefillResponse> onResult, FailureCallback onFailure) {
  Call<ApiEndpoint050011>(std::move(onResult), std::move(onFailure));
}

void ApiClient::DownloadLanguageList(std::optional<std::string> packageName,
                                     ResultCallback<DownloadLanguageListResponse> onResult, FailureCallback onFailure) {
  // The package name travels only as a header here; the batch itself gets the app type.
  Call<ApiEndpoint070001>(std::move(onResult), std::move(onFailure), [&](auto& r) { r.SetAppType(appType_); },
                          HeaderValues{std::nullopt, packageName, std::nullopt, std::nullopt});
}

void ApiClient::SetLanguage(int32_t languageId, ResultCallback<SetLanguageResponse> onResult, FailureCallback onFailure) {
  Call<ApiEndpoint050007>(std::move(onResult), std::move(onFailure), [&](auto& r) { r.SetLanguageId(languageId); });
}

void ApiClient::DownloadI18N(int32_t languageId, ResultCallback<DownloadI18NResponse> onResult, FailureCallback onFailure) {
  Call<ApiEndpoint070002>(std::move(onResult), std::move(onFailure), [&](auto& r) { r.SetLanguageId(languageId); });
}

void ApiClient::DownloadResourcesList(int32_t dramaId, std::optional<std::string> packageName, TextList hashList,
                                      ResultCallback<DownloadResourcesListResponse> onResult, FailureCallback onFailure) {
  // Unlike in DownloadLanguageList, the package name goes into the batch and no header values are
  // passed.
  Call<ApiEndpoint020002>(std::move(onResult), std::move(onFailure), [&](auto& r) {
    r.SetDramaId(dramaId);
    r.SetPackageName(std::move(packageName));
    r.SetHashList(std::move(hashList));
  });
}

void ApiClient::LoadGameProgress(int32_t dramaId, int32_t episodeId, int32_t chapterId, int32_t saveSlot,
                                 ResultCallback<LoadGameProgressResponse> onResult, FailureCallback onFailure) {
  Call<ApiEndpoint080001>(std::move(onResult), std::move(onFailure), [&](auto& r) {
    r.SetDramaId(dramaId);
    r.SetEpisodeId(episodeId);
    r.SetChapterId(chapterId);
    r.SetSaveSlot(saveSlot);
  });
}

void ApiClient::SaveGameProgress(const SavePosition& position, std::optional<std::string> nickname, float systemVolume,
                                 float appVolume, ResultCallback<SaveGameProgressResponse> onResult,
                                 FailureCallback onFailure) {
  Call<ApiEndpoint011006>(std::move(onResult), std::move(onFailure), [&](auto& r) {
    // The batch is encoded before SendRequest hands it to the transport, so the caller's position
    // is needed only while this call runs.
    SetPosition(r, position);
    r.SetNickname(std::move(nickname));
    r.SetSystemVolume(systemVolume);
    r.SetAppVolume(appVolume);
  });
}

void ApiClient::ResetGameProgress(int32_t dramaId, int32_t episodeId, int32_t saveSlot,
                                  ResultCallback<ResetGameProgressResponse> onResult, FailureCallback onFailure) {
  // No chapter is sent: the reset is addressed by drama, episode and slot.
  Call<ApiEndpoint050006>(std::move(onResult), std::move(onFailure), [&](auto& r) {
    r.SetDramaId(dramaId);
    r.SetEpisodeId(episodeId);
    r.SetSaveSlot(saveSlot);
  });
}

void ApiClient::EndChapter(const SavePosition& position, ResultCallback<EndChapterResponse> onResult,
                           FailureCallback onFailure) {
  Call<ApiEndpoint050017>(std::move(onResult), std::move(onFailure), [&](auto& r) { SetPosition(r, position); });
}

void ApiClient::JumpToChapter(int32_t dramaId, int32_t episodeId, int32_t chapterId, int32_t saveSlot,
                              ResultCallback<JumpToChapterResponse> onResult, FailureCallback onFailure) {
  // Sends the same four fields as RestartChapter, but keeps the default retry rule, so this
  // request may be repeated.
  Call<ApiEndpoint050019>(std::move(onResult), std::move(onFailure), [&](auto& r) {
    r.SetDramaId(dramaId);
    r.SetEpisodeId(episodeId);
    r.SetChapterId(chapterId);
    r.SetSaveSlot(saveSlot);
  });
}

void ApiClient::RestartChapter(int32_t dramaId, int32_t episodeId, int32_t chapterId, int32_t saveSlot,
                               ResultCallback<RestartChapterResponse> onResult, FailureCallback onFailure) {
  // The endpoint has the no-repeat rule, so moving this call to another endpoint also means
  // checking kRetryPolicyOf, whose default is to retry.
  Call<ApiEndpoint050009>(std::move(onResult), std::move(onFailure), [&](auto& r) {
    r.SetDramaId(dramaId);
    r.SetEpisodeId(episodeId);
    r.SetChapterId(chapterId);
    r.SetSaveSlot(saveSlot);
  });
}

void ApiClient::RequestLocalPurchase(std::optional<std::string> productKey, int32_t count, int32_t dramaId,
                                     int32_t episodeId, int32_t chapterId, ResultCallback<LocalPurchaseResponse> onResult,
                                     FailureCallback onFailure) {
  // Because an uncertain request is not repeated, onFailure does not prove that the purchase was
  // not made: the request may have arrived and only the reply been lost.
  Call<ApiEndpoint080002>(std::move(onResult), std::move(onFailure), [&](auto& r) {
    r.SetProductKey(std::move(productKey));
    r.SetProductCount(count);
    r.SetDramaId(dramaId);
    r.SetEpisodeId(episodeId);
    r.SetChapterId(chapterId);
  });
}

void ApiClient::RequestExchange(int32_t assetId, int32_t assetNum, AssetGroup exchangeAssetGroup,
                                int32_t exchangeAssetNum, ResultCallback<ExchangeResponse> onResult,
                                FailureCallback onFailure) {
  // The amounts are passed on unchecked, zero and negative ones included. The asset id and its
  // amount have the same type, so swapping them still compiles.
  Call<ApiEndpoint060004>(std::move(onResult), std::move(onFailure), [&](auto& r) {
    r.SetAssetId(assetId);
    r.SetAssetNum(assetNum);
    r.SetExchangeAssetGroup(exchangeAssetGroup);
    r.SetExchangeAssetNum(exchangeAssetNum);
  });
}

void ApiClient::RequestVideoBonus(ResultCallback<VideoBonusResponse> onResult, FailureCallback onFailure) {
  Call<ApiEndpoint050018>(std::move(onResult), std::move(onFailure));
}

void ApiClient::RequestMinigameStart(ResultCallback<MinigameStartResponse> onResult, FailureCallback onFailure) {
  Call<ApiEndpoint013001>(std::move(onResult), std::move(onFailure));
}

void ApiClient::RequestMinigameAdBonus(ResultCallback<MinigameAdBonusResponse> onResult, FailureCallback onFailure) {
  Call<ApiEndpoint013002>(std::move(onResult), std::move(onFailure));
}

void ApiClient::SendErrorReport(std::optional<std::string> request, std::optional<std::string> error,
                                ResultCallback<ErrorReportResponse> onResult) {
  // With no failure callback, HandleFailure drops a failed report quietly, but a maintenance or
  // update-required status still triggers the matching hook.
  Call<ApiEndpoint011004>(std::move(onResult), nullptr, [&](auto& r) {
    r.SetRequest(std::move(request));
    r.SetResponse(std::move(error));
  });
}

void ApiClient::GetDramaManifest(int32_t dramaId, int32_t serial, ResultCallback<GetDramaManifestResponse> onResult,
                                 FailureCallback onFailure) {
  Call<ApiEndpoint020007>(std::move(onResult), std::move(onFailure), [&](auto& r) {
    r.SetDramaId(dramaId);
    r.SetSerial(serial);
  });
}

void ApiClient::RequestNextChapter(int32_t dramaId, int32_t episodeId, int32_t chapterId, int32_t saveSlot,
                                   ResultCallback<NextChapterResponse> onResult, FailureCallback onFailure) {
  // Uses the default retry rule, unlike RestartChapter with the same four fields.
  Call<ApiEndpoint050008>(std::move(onResult), std::move(onFailure), [&](auto& r) {
    r.SetDramaId(dramaId);
    r.SetEpisodeId(episodeId);
    r.SetChapterId(chapterId);
    r.SetSaveSlot(saveSlot);
  });
}

void ApiClient::GetShopLists(ResultCallback<ShopProductsResponse> onResult, FailureCallback onFailure) {
  Call<ApiEndpoint060001>(std::move(onResult), std::move(onFailure));
}

void ApiClient::GetShopProduct(int32_t shopProductId, ResultCallback<ShopProductResponse> onResult,
                               FailureCallback onFailure) {
  Call<ApiEndpoint060003>(std::move(onResult), std::move(onFailure), [&](auto& r) { r.SetShopProductId(shopProductId); });
}

void ApiClient::GetAssetAmount(int32_t assetId, int32_t assetNum, ResultCallback<AssetAmountResponse> onResult,
                               FailureCallback onFailure) {
  Call<ApiEndpoint012003>(std::move(onResult), std::move(onFailure), [&](auto& r) {
    r.SetAssetId(assetId);
    r.SetAssetNum(assetNum);
  });
}

void ApiClient::SendAuxA(ResultCallback<AuxAResponse> onResult, FailureCallback onFailure) {
  Call<ApiEndpoint012001>(std::move(onResult), std::move(onFailure));
}

void ApiClient::GetAuxList(ResultCallback<AuxListResponse> onResult, FailureCallback onFailure) {
  Call<ApiEndpoint012004>(std::move(onResult), std::move(onFailure));
}

void ApiClient::SendLogReport(std::optional<std::string> condition, std::optional<std::string> type,
                              std::optional<std::string> trace, ResultCallback<LogReportResponse> onResult,
                              FailureCallback onFailure) {
  // This report is sent on request with the caller's own callbacks; HandleFailure uses
  // SendErrorReport instead.
  Call<ApiEndpoint011005>(std::move(onResult), std::move(onFailure), [&](auto& r) {
    r.SetCondition(std::move(condition));
    r.SetType(std::move(type));
    r.SetTrace(std::move(trace));
  });
}

void ApiClient::SearchDramas(std::optional<std::string> keyword, ResultCallback<SearchDramasResponse> onResult,
                             FailureCallback onFailure) {
  // The keyword is passed on as given, so an absent one is not replaced or rejected here.
  Call<ApiEndpoint020005>(std::move(onResult), std::move(onFailure), [&](auto& r) { r.SetKeyword(std::move(keyword)); });
}

}  // namespace Scenara::Player::DramaApp
