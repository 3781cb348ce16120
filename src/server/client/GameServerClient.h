#pragma once
// GameServerClient: the one object through which the app talks to the game server. Every
// operation is callback style: it answers at once (a failure found before sending, or held data)
// or issues one request through the API client and answers when the reply or the failure
// arrives, exactly once. Replies become the small records of GameServerRecords.h; the facade
// keeps what later requests need (story id, server episodes, languages, constants, language
// texts, the story data cache, premium products) and caches constants, story data and language
// texts in the user-data files "const.dat", "drama.dat" and "lang.dat".
//
// A reply that lacks a record the operation needs fails through the failure callback with a
// message naming the record. The maintenance and update-required answers go to the hooks.
// Owned by the app controller for the app's lifetime. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "player/storage/SaveData.h"
#include "player/data/DramaData.h"
#include "player/data/ServiceRecords.h"
#include "runtime/core/Random.h"
#include "server/client/ApiClient.h"
#include "server/client/ContentSource.h"
#include "server/client/DramaManifestDocument.h"
#include "server/client/GameServerRecords.h"

namespace Scenara::Player::DramaApp {

// What the facade needs of the analytics hub.
class IGameServerAnalytics {
 public:
  virtual ~IGameServerAnalytics() = default;
  virtual bool HasPending() = 0;
  virtual std::string GetPayload() = 0;
  virtual void Remove(const std::optional<std::set<std::string>>& ids) = 0;
  virtual void Disable() = 0;
  virtual void SetStoryContext(int32_t episode, int32_t chapter,
                               const std::optional<std::map<std::string, std::string>>& metrics) = 0;
};

// The analytics source the API client asks, forwarding to the hub.
class ServerContextAdapter : public IApiAnalyticsSource {
 public:
  explicit ServerContextAdapter(std::shared_ptr<IGameServerAnalytics> hub) : hub_(std::move(hub)) {}
  bool HasPendingEvents() override { return hub_->HasPending(); }
  std::string GetPendingEventsJson() override { return hub_->GetPayload(); }
  void ConfirmEvents(const TextList& ids) override;
  void DisableUpload() override { hub_->Disable(); }

 private:
  std::shared_ptr<IGameServerAnalytics> hub_;
};

// Links of the more-stories and community buttons (values of the build).
struct SocialLinkConfig {
  std::string facebookMaleUrl = "https://www.facebook.com/scenara.stories.him";
  std::string facebookMalePageId = "100000000000001";
  std::string facebookFemaleUrl = "https://www.facebook.com/scenara.stories";
  std::string facebookFemalePageId = "100000000000002";
  std::string instagramMaleUrl = "https://www.instagram.com/scenara.him/";
  std::string instagramMaleAppUrl = "instagram://user?username=scenara.him";
  std::string instagramFemaleUrl = "https://www.instagram.com/scenara.stories/";
  std::string twitterMaleUrl = "https://twitter.com/scenara_him";
  std::string twitterMaleAppUrl = "twitter://user?screen_name=scenara_him";
  std::string twitterFemaleUrl = "https://twitter.com/scenara_stories";
  std::string vkUrl = "https://vk.com/scenara.stories";
  std::string storeUrlPrefix = "https://play.google.com/store/apps/details?id=";
};

struct GameServerConfig {
  // Build configuration values (the local game server unless the build sets others).
  std::string apiUrl = DefaultApiUrl();
  std::string tokenUrl = DefaultTokenUrl();
  std::string clientSecret = DefaultClientSecret();
  // Device information.
  std::string appVersion = DefaultAppVersion();
  std::optional<std::string> deviceName = std::string("linux");
  std::optional<std::string> countryCode = DefaultCountryCode();
  SocialLinkConfig social;
  TransportOptions transport;
  ContentProviderFactory contentProviders;           // none: UrlContentProvider over the transport's exchange
  // Picks which of a prize's two symbols a minigame result shows (seeded in tests and scripted
  // runs); none: a source seeded from the secure one for each pick.
  std::shared_ptr<Runtime::Random> minigameSymbolRandom;
  std::function<void(const std::string&)> logUserId;  // the crash-report metadata's user id

  static std::string DefaultApiUrl();
  static std::string DefaultTokenUrl();
  static std::string DefaultClientSecret();
  static std::string DefaultAppVersion();
  static std::string DefaultCountryCode();
};

class GameServerClient {
 public:
  using Failure = std::function<void(const std::string& message)>;
  using SavePtr = std::shared_ptr<SaveData>;
  using DramaPtr = std::shared_ptr<Drama::DramaData>;
  using MaintenanceHandler = std::function<void(int32_t till, std::optional<std::string> link,
                                                std::optional<std::string> linkRu)>;

  static constexpr const char* kConstantsFile = "const.dat";
  static constexpr const char* kDramaFile = "drama.dat";
  static constexpr const char* kLanguageFile = "lang.dat";

  GameServerClient(std::string packageName, std::string deviceUuid, std::string deviceGuid,
                   std::shared_ptr<IGameServerAnalytics> analyticsHub, GameServerConfig config = {});
  ~GameServerClient();
  GameServerClient(const GameServerClient&) = delete;
  GameServerClient& operator=(const GameServerClient&) = delete;

  void OnMaintenance(MaintenanceHandler handler);
  void OnUpdateRequired(std::function<void()> handler);

  // Login and story data.
  void Login(std::optional<std::string> userName, std::optional<std::string> packageName,
             std::optional<std::string> referrer,
             std::function<void(DramaPtr, ServerConstants, LoginBonus, UserStatus)> onFinished, Failure onFailure);
  void DownloadResourcesList(std::function<void(std::vector<ResourceEntry>)> onFinished, Failure onFailure);

  // Reading progress.
  void LoadGameProgress(std::optional<std::string> episodeId, std::function<void(SavePtr)> onFinished, Failure onFailure);
  void SaveGameProgress(SavePtr data, std::function<void(SavePtr)> onFinished, Failure onFailure);
  void EndChapter(SavePtr data, std::function<void(LoginBonus, UserStatus)> onFinished, Failure onFailure);
  void NextChapter(SavePtr data, std::function<void(SavePtr, UserStatus)> onFinished, Failure onFailure);
  void JumpToChapter(std::string chapterId, SavePtr data, std::function<void(SavePtr, UserStatus)> onFinished,
                     Failure onFailure);
  void RestartChapter(SavePtr data, std::function<void(SavePtr, std::optional<UserStatus>)> onFinished,
                      Failure onFailure);
  void ResetGameProgress(SavePtr data, std::function<void(SavePtr)> onFinished, Failure onFailure);
  void ConvertSaveData(const SaveSlotRecord* slot, std::optional<std::string> nickName,
                       std::function<void(SavePtr)> onResult);

  // Currencies, premium products, minigame, promotion.
  void GetUserStatus(std::function<void(UserStatus)> onFinished, Failure onFailure);
  void RequestTicketRefill(std::function<void(bool, UserStatus)> onFinished, Failure onFailure);
  void RequestVideoBonus(std::function<void(bool, UserStatus)> onFinished, Failure onFailure);
  void GetLocalProducts(std::function<void(std::vector<LocalProduct>)> onFinished, Failure onFailure);
  void RequestLocalPurchase(std::optional<std::string> key, int32_t count,
                            std::function<void(std::vector<LocalProduct>, UserStatus)> onFinished, Failure onFailure);
  void GetShopProducts(std::function<void(std::optional<std::vector<ExchangeProduct>>)> onFinished, Failure onFailure);
  void RequestExchange(std::string productId, std::function<void(UserStatus)> onFinished, Failure onFailure);
  void RequestMinigameStart(std::function<void(MinigameResult, UserStatus)> onFinished, Failure onFailure);
  // The symbols a minigame result may show, by the server's prize code: none for 0 (a loss) and
  // for codes past the table, one of two picked at random where two are listed.
  static const std::vector<std::vector<std::string>>& MinigamePrizeSymbols();
  void RequestMinigameAdBonus(std::function<void(UserStatus)> onFinished, Failure onFailure);
  void GetAdBanners(std::function<void(std::optional<std::vector<AdBanner>>)> onFinished, Failure onFailure);
  void GetSocialUrls(std::function<void(SocialUrls)> onFinished, Failure onFailure);

  // Languages.
  void DownloadLanguageList(std::function<void(std::vector<std::string>)> onFinished, Failure onFailure);
  void SetLanguage(std::optional<std::string> language, std::function<void()> onFinished, Failure onFailure);
  void DownloadI18N(std::function<void(std::map<std::string, std::string>)> onFinished, Failure onFailure);
  std::optional<std::map<std::string, std::string>> GetI18nData();
  static std::vector<std::string> ConvertLanguageList(const WireList<LanguageInfoRecord>& list);

  // Shared helpers.
  std::optional<UserStatus> ConvertUserStatus(const std::optional<UserStatusRecord>& record) const;
  std::pair<int32_t, int32_t> FindChapterPosition(const std::optional<std::string>& chapterId) const;
  int32_t GetServerEpisodeId(const std::optional<std::string>& chapterId) const;
  void ReportCurrentChapter(const SaveData* save) const;
  // A save at the start of chapterId: data's nickname and episode, with the variables given.
  static SavePtr ChapterStartSave(const SaveData& data, std::optional<std::string> chapterId,
                                  const std::optional<SaveData::Variables>& variables);
  // Saves save, reports its chapter, then hands it on with the user status of the reply that
  // opened the chapter (a failure when the reply had none).
  void SaveOpenedChapter(SavePtr save, std::optional<UserStatusRecord> status,
                         std::function<void(SavePtr, UserStatus)> onFinished, Failure onFailure);
  SavePosition BuildSavePosition(const SaveData& data);
  static std::optional<std::vector<LocalProductEntry>> ConvertLocalProducts(const WireList<LocalPurchaseRecord>& list);
  static std::vector<LocalProduct> ConvertLocalProducts(const std::optional<std::vector<LocalProductEntry>>& list);

  // State, for the app and for tests.
  ApiClient& Api() { return *api_; }
  int32_t DramaId() const { return dramaId_; }
  int32_t SaveSequence() const { return saveSequence_; }
  const std::optional<std::string>& CurrentLanguage() const { return currentLanguage_; }
  const std::shared_ptr<Data::DramaData>& StoryCache() const { return storyCache_; }
  const std::optional<std::string>& UserIdentifier() const { return userIdentifier_; }
  const std::optional<std::vector<LocalProductEntry>>& LocalProducts() const { return localProducts_; }
  const std::optional<std::vector<ResourceEntry>>& ResourcesCache() const { return resourcesCache_; }

 private:
  struct LoginArgs;
  void FinishLogin(std::shared_ptr<LoginArgs> args);
  void OnManifestText(std::shared_ptr<LoginArgs> args, std::optional<std::string> text);
  void OnStoryBytes(std::shared_ptr<LoginArgs> args, std::shared_ptr<DramaManifestDocument> manifest, Bytes* data,
                    size_t size, std::function<void()> dispose);
  void RequestI18N(int32_t languageId, std::optional<LanguageInfoRecord> entry,
                   std::function<void(std::map<std::string, std::string>)> onFinished, Failure onFailure);
  void ConvertLegacyRemap(SavePtr save, std::string chapterPath, int32_t commandId, std::function<void(SavePtr)> onResult);
  const LanguageInfoRecord* FindLanguageByTitle(const std::optional<std::string>& title) const;
  const LanguageInfoRecord* FindLanguageById(int32_t id) const;
  const Drama::DramaData::Chapter* ChapterAt(int32_t episode, int32_t chapter) const;
  bool HasStoryIndex() const;
  std::shared_ptr<ResourceProvider> MakeProvider(std::vector<ContentEntry> entries) const;
  std::function<bool()> Alive() const;

  std::unique_ptr<ApiClient> api_;
  GameServerConfig config_;
  std::shared_ptr<IGameServerAnalytics> analyticsHub_;
  std::string packageName_;
  std::optional<std::string> currentLanguage_;
  int32_t dramaId_ = -1;
  WireList<EpisodeInfoRecord> serverEpisodes_;
  Gender gender_ = Gender{0};
  WireList<ExchangeOfferRecord> exchangeOffers_;
  WireList<AdBannerRecord> bannerRecords_;
  WireList<LanguageInfoRecord> languages_;
  std::optional<std::map<std::string, std::string>> constants_;
  std::shared_ptr<Data::I18NData> languageTexts_;
  std::optional<std::string> userIdentifier_;
  std::shared_ptr<Data::DramaData> storyCache_;
  std::optional<std::vector<ResourceEntry>> resourcesCache_;
  std::optional<std::vector<LocalProductEntry>> localProducts_;
  int32_t saveSequence_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Scenara::Player::DramaApp
