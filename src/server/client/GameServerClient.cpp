/*
 * Runs the game-server session: requests go out through one ApiClient, reply records are turned
 * into the values the app works with, and the parts that later calls depend on are kept. The
 * expected order is language list, SetLanguage, Login, LoadGameProgress, then the chapter and
 * purchase calls. Login fills the story cache, which turns chapter ids into the positions the
 * server counts by; LoadGameProgress fills the local products and the save sequence number. Story
 * data, constants and language texts are also written to local files for later runs. Login's
 * downloads check a liveness token before they touch the client.
 */
#include "server/client/GameServerClient.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "content/UserDataFiles.h"
#include "player/data/StoryDataLoader.h"
#include "player/serialization/BinarySerializer.h"
#include "runtime/core/JsonNesting.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"

#ifndef SCENARA_GAME_SERVER_API_URL
#define SCENARA_GAME_SERVER_API_URL "http://127.0.0.1:8780/api"
#endif
#ifndef SCENARA_GAME_SERVER_TOKEN_URL
#define SCENARA_GAME_SERVER_TOKEN_URL "http://127.0.0.1:8780/oauth/token"
#endif
#ifndef SCENARA_GAME_SERVER_CLIENT_SECRET
#define SCENARA_GAME_SERVER_CLIENT_SECRET "scenara-local-client-secret"
#endif
#ifndef SCENARA_APP_VERSION
#define SCENARA_APP_VERSION "1.0.0"
#endif

namespace Scenara::Player::DramaApp {
namespace {

using Drama::DramaData;
using StringMap = std::map<std::string, std::string>;

constexpr const char* kClientId = "2";

std::string Missing(const char* what, const char* code) {
  return std::string("Reply from the game server lacks ") + what + " (" + code + ")";
}

SerializeOptions Deflate() {
  SerializeOptions o;
  o.compression = SerializerCompression::CompressionDeflate;
  return o;
}

// An exception is logged and swallowed, so a failed cache write does not fail the operation that
// caused it. Nothing is written when the serializer returns no bytes.
template <class T>
void WriteRecordFile(const char* name, const T& record) {
  try {
    auto bytes = BinarySerializer::Serialize(record, Deflate());
    if (bytes) UserDataFiles::WriteFile(name, *bytes);
  } catch (const std::exception& e) {
    Runtime::Log::Error(std::string("Unable to write ") + name + ": " + e.what());
  }
}

// A missing, damaged or empty file gives none without a log entry; Login then sends constants
// version "0".
std::optional<StringMap> ReadConstantsFile() {
  try {
    auto bytes = UserDataFiles::ReadFile(GameServerClient::kConstantsFile);
    if (!bytes) return std::nullopt;
    auto map = BinarySerializer::DeserializeValue<std::optional<StringMap>>(*bytes);
    if (!map) return std::nullopt;
    return *map;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Null for a missing file, without a log entry, and for an unreadable one, which is logged.
// Callers treat both as an empty cache and ask the server.
template <class T>
std::shared_ptr<T> ReadRecordFile(const char* name) {
  try {
    auto bytes = UserDataFiles::ReadFile(name);
    if (!bytes) return nullptr;
    DeserializeOptions options;
    options.typeFactory = &StoryDataLoader::ChapterTypeFactory;
    return BinarySerializer::Deserialize<T>(*bytes, options);
  } catch (const std::exception& e) {
    Runtime::Log::Error(std::string("Unable to read ") + name + ": " + e.what());
    return nullptr;
  }
}

// Checks the cache, its story and the episode list in one place. A non-null result points at an
// optional that holds a value, which is why callers dereference it twice. The pointer reaches into
// the cache object and must not be kept after that object is replaced.
std::optional<std::vector<std::shared_ptr<DramaData::Episode>>>* EpisodesOf(const std::shared_ptr<Data::DramaData>& cache) {
  if (!cache || !cache->drama || !cache->drama->episodes) return nullptr;
  return &cache->drama->episodes;
}

// The invariant-culture general text of a float: "2.5", "2", "-0.125".
std::string GeneralFloatText(double value) {
  char buffer[64];
  // The value is narrowed to float first so that the shortest text of the float is produced: a
  // float 0.1 widened to double would otherwise print as 0.10000000149011612.
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value), std::chars_format::general);
  if (ec != std::errc()) return std::to_string(value);
  return std::string(buffer, ptr);
}


// Stored maps may hold absent values; the app sees texts.
using StoredMap = std::map<std::string, std::optional<std::string>>;
// An absent value and an empty text become the same thing here, so the difference cannot be
// recovered from the result.
StringMap Flatten(const StoredMap& stored) {
  StringMap out;
  for (const auto& [k, v] : stored) out[k] = v.value_or("");
  return out;
}
// The values in the result are all present, including empty texts.
StoredMap Lift(const StringMap& map) {
  StoredMap out;
  for (const auto& [k, v] : map) out[k] = v;
  return out;
}

}  // namespace

// ---- configuration ---------------------------------------------------------------------------

std::string GameServerConfig::DefaultApiUrl() { return SCENARA_GAME_SERVER_API_URL; }
std::string GameServerConfig::DefaultTokenUrl() { return SCENARA_GAME_SERVER_TOKEN_URL; }
std::string GameServerConfig::DefaultClientSecret() { return SCENARA_GAME_SERVER_CLIENT_SECRET; }
std::string GameServerConfig::DefaultAppVersion() { return SCENARA_APP_VERSION; }
std::string GameServerConfig::DefaultCountryCode() {
  // "en_GB.UTF-8" gives "GB".
  const char* lang = std::getenv("LANG");
  if (lang) {
    const char* underscore = std::strchr(lang, '_');
    // Counting the underscore, three characters guarantee that the two letters read next exist.
    // For "en_GB.UTF-8" the rest is "_GB.UTF-8" and the code "GB"; "C" has no underscore and
    // "en_gb" fails the upper-case test, so both give "US".
    if (underscore && std::strlen(underscore) >= 3) {
      std::string code(underscore + 1, 2);
      if (std::isupper(static_cast<unsigned char>(code[0])) && std::isupper(static_cast<unsigned char>(code[1]))) return code;
    }
  }
  return "US";
}

// An absent list and an empty list are different requests: the first is passed on as none, the
// second as an empty set. Absent ids inside the list are skipped and repeated ones collapse.
void ServerContextAdapter::ConfirmEvents(const TextList& ids) {
  if (!ids) {
    hub_->Remove(std::nullopt);
    return;
  }
  std::set<std::string> set;
  for (const auto& id : *ids) {
    if (id) set.insert(*id);
  }
  hub_->Remove(set);
}

// ---- construction and shared helpers ---------------------------------------------------------

GameServerClient::GameServerClient(std::string packageName, std::string deviceUuid, std::string deviceGuid,
                                   std::shared_ptr<IGameServerAnalytics> analyticsHub, GameServerConfig config)
    : config_(std::move(config)), analyticsHub_(std::move(analyticsHub)), packageName_(std::move(packageName)) {
  // Stays null without an analytics hub, so the API client is then built without an analytics
  // source.
  std::shared_ptr<IApiAnalyticsSource> source;
  if (analyticsHub_) source = std::make_shared<ServerContextAdapter>(analyticsHub_);
  // This must come before the content provider factory and the API client are made: both take the
  // exchange from the configuration, and this way content downloads and API requests share one.
  if (!config_.transport.exchange) config_.transport.exchange = std::make_shared<CurlHttpExchange>();
  if (!config_.contentProviders) config_.contentProviders = UrlContentProvider::Factory(config_.transport.exchange);
  // Reads packageName_ and config_, not the constructor's parameters, because those have already
  // been moved from.
  api_ = std::make_unique<ApiClient>(packageName_, config_.apiUrl, config_.tokenUrl, kClientId, config_.clientSecret,
                                     std::move(deviceUuid), std::move(deviceGuid), config_.appVersion, std::move(source),
                                     0, config_.transport);
}

// Clearing the flag comes before the members are destroyed, so a check made during their
// destruction already answers false.
GameServerClient::~GameServerClient() { *alive_ = false; }

// The returned check holds a weak pointer, so it neither keeps the flag alive nor touches the
// client. Callbacks that may run after a download call it before they use "this".
std::function<bool()> GameServerClient::Alive() const {
  std::weak_ptr<bool> w = alive_;
  return [w] {
    auto p = w.lock();
    return p && *p;
  };
}

void GameServerClient::OnMaintenance(MaintenanceHandler handler) {
  // The wrapper is installed even for an empty handler, and the test inside makes that case do
  // nothing.
  api_->onMaintenance = [handler = std::move(handler)](int32_t till, std::optional<std::string> link,
                                                       std::optional<std::string> linkRu) {
    if (handler) handler(till, std::move(link), std::move(linkRu));
  };
}

void GameServerClient::OnUpdateRequired(std::function<void()> handler) { api_->onUpdateRequired = std::move(handler); }

// The pointer reaches into languages_, so it is valid just until that list is replaced, which a
// login reply or a language list reply does. Copy what is needed before waiting for a reply.
const LanguageInfoRecord* GameServerClient::FindLanguageByTitle(const std::optional<std::string>& title) const {
  if (!title || !languages_) return nullptr;
  for (const auto& l : *languages_) {
    if (l && l->title && *l->title == *title) return &*l;
  }
  return nullptr;
}

const LanguageInfoRecord* GameServerClient::FindLanguageById(int32_t id) const {
  if (!languages_) return nullptr;
  for (const auto& l : *languages_) {
    if (l && l->id == id) return &*l;
  }
  return nullptr;
}

// None when the record is absent, which most callers report as a failure. The record carries a
// language id and the app wants a title, so languages_ must be filled first; an id not in the list
// leaves Language unset.
std::optional<UserStatus> GameServerClient::ConvertUserStatus(const std::optional<UserStatusRecord>& record) const {
  if (!record) return std::nullopt;
  UserStatus s;
  s.Identifier = record->identifier;
  if (const LanguageInfoRecord* l = FindLanguageById(record->lang)) s.Language = l->title;
  s.Points = record->point;
  s.Tickets = record->ticket;
  s.Rubies = record->ruby;
  s.FreeTicketTimeStamp = record->free_ticket_time_stamp;
  s.VideoBonusTimeStamp = record->video_bonus_time_stamp;
  return s;
}

// True for a loaded story with an empty episode list too; it promises that the list exists, not
// that it has entries.
bool GameServerClient::HasStoryIndex() const { return EpisodesOf(storyCache_) != nullptr; }

// Gives zero-based indexes, or -1 for both when the id is absent or unknown. The server counts
// from 1, so callers add one: the third chapter of the first episode is {0, 2} here and 1, 3 in a
// request, while an unknown chapter becomes 0, 0. Empty entries are skipped but still counted, so
// the indexes fit the stored lists.
std::pair<int32_t, int32_t> GameServerClient::FindChapterPosition(const std::optional<std::string>& chapterId) const {
  auto* episodes = EpisodesOf(storyCache_);
  if (!episodes || !chapterId) return {-1, -1};
  for (size_t e = 0; e < (*episodes)->size(); ++e) {
    const auto& episode = (**episodes)[e];
    if (!episode || !episode->chapters) continue;
    for (size_t c = 0; c < episode->chapters->size(); ++c) {
      const auto& chapter = (*episode->chapters)[c];
      if (chapter && chapter->id == chapterId) return {static_cast<int32_t>(e), static_cast<int32_t>(c)};
    }
  }
  return {-1, -1};
}

// Null for a position outside the story and also for an empty entry inside it. Negative indexes
// are refused before the casts to size_t, which would turn them into huge values. Callers can
// therefore pass a server number minus one without checking it.
const DramaData::Chapter* GameServerClient::ChapterAt(int32_t e, int32_t c) const {
  auto* episodes = EpisodesOf(storyCache_);
  if (!episodes || e < 0 || c < 0 || static_cast<size_t>(e) >= (*episodes)->size()) return nullptr;
  const auto& episode = (**episodes)[e];
  if (!episode || !episode->chapters || static_cast<size_t>(c) >= episode->chapters->size()) return nullptr;
  return (*episode->chapters)[c].get();
}

// The server's episode list is matched to the story by position, not by id: a chapter in the
// story's second episode takes the second entry of serverEpisodes_. The result is 0 when the
// chapter, the list or the entry is missing.
int32_t GameServerClient::GetServerEpisodeId(const std::optional<std::string>& chapterId) const {
  if (!serverEpisodes_) return 0;
  auto [e, c] = FindChapterPosition(chapterId);
  (void)c;
  if (e < 0 || static_cast<size_t>(e) >= serverEpisodes_->size()) return 0;
  const auto& entry = (*serverEpisodes_)[e];
  return entry ? entry->episode_id : 0;
}

void GameServerClient::ReportCurrentChapter(const SaveData* save) const {
  if (!save || !analyticsHub_) return;
  std::optional<StringMap> metrics;
  if (storyCache_ && storyCache_->choiceMetrics && save->chapterId) {
    auto it = storyCache_->choiceMetrics->find(*save->chapterId);
    // Metrics stay none when the chapter has no stored entry, which is different from an empty
    // map.
    if (it != storyCache_->choiceMetrics->end() && it->second) metrics = Flatten(*it->second);
  }
  auto [e, c] = FindChapterPosition(save->chapterId);
  // A chapter that is not in the story is reported as 0, 0, since the lookup gives -1 for both.
  analyticsHub_->SetStoryContext(e + 1, c + 1, metrics);
}

// Each call uses up a sequence number, whether or not the request that carries it succeeds, so
// build the position once per request.
SavePosition GameServerClient::BuildSavePosition(const SaveData& data) {
  auto [e, c] = FindChapterPosition(data.chapterId);
  SavePosition p;
  p.dramaId = dramaId_;
  p.episodeId = GetServerEpisodeId(data.chapterId);
  p.storyId = e + 1;
  p.chapterId = c + 1;
  // Continues from the number that LoadGameProgress took from the server's slot: after loading 7
  // the next request carries 8, and without a stored slot the first carries 1.
  p.commandId = ++saveSequence_;
  p.saveSlot = 1;
  p.data = data.ToJson();
  return p;
}

// An absent list stays none, which GetLocalProducts reports as a failure, while an empty list is a
// valid answer. Empty records are dropped.
std::optional<std::vector<LocalProductEntry>> GameServerClient::ConvertLocalProducts(
    const WireList<LocalPurchaseRecord>& list) {
  if (!list) return std::nullopt;
  std::vector<LocalProductEntry> out;
  out.reserve(list->size());
  for (const auto& r : *list) {
    if (!r) continue;
    LocalProductEntry e;
    e.Key = r->productKey;
    e.RubyPrice = r->rubyPrice;
    e.TicketPrice = r->ticketPrice;
    e.PurchasedCount = r->ownedCount;
    e.DramaId = r->dramaId;
    e.EpisodeId = r->episodeId;
    e.ChapterId = r->chapterId;
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<LocalProduct> GameServerClient::ConvertLocalProducts(const std::optional<std::vector<LocalProductEntry>>& list) {
  std::vector<LocalProduct> out;
  if (!list) return out;
  // Copies just the LocalProduct part; what LocalProductEntry adds stays inside the client, where
  // RequestLocalPurchase looks it up by key.
  for (const auto& e : *list) out.push_back(static_cast<const LocalProduct&>(e));
  return out;
}

std::shared_ptr<ResourceProvider> GameServerClient::MakeProvider(std::vector<ContentEntry> entries) const {
  return config_.contentProviders(std::move(entries));
}

// ---- login and the story data cache ----------------------------------------------------------

struct GameServerClient::LoginArgs {
  // The state of one login, shared by the callbacks of its successive requests. A shared pointer
  // keeps it alive until the last of them has run.
  std::optional<std::string> userName, packageName, referrer;
  std::function<void(DramaPtr, ServerConstants, LoginBonus, UserStatus)> onFinished;
  Failure onFailure;
  ServerConstants constants;
  LoginBonus bonus;
  std::optional<UserStatusRecord> status;
  ManifestInfoRecord manifest;
  std::string storyFileName;
  void Fail(const std::string& message) const {
    if (onFailure) onFailure(message);
  }
};

// The steps are: the login request, then the cached story if its hash fits, or else manifest text,
// resource list and story bytes, and in both cases FinishLogin. Each step either starts the next
// or reports one failure. Values already taken from the reply stay in the client when a later step
// fails.
void GameServerClient::Login(std::optional<std::string> userName, std::optional<std::string> packageName,
                             std::optional<std::string> referrer,
                             std::function<void(DramaPtr, ServerConstants, LoginBonus, UserStatus)> onFinished,
                             Failure onFailure) {
  if (!currentLanguage_) {
    if (onFailure) onFailure("Language not set before login");
    return;
  }
  // A change of package sends the language again before logging in. packageName_ is updated first,
  // so the nested Login finds the names equal and goes on instead of looping here.
  if (packageName_ != packageName.value_or("")) {
    packageName_ = packageName.value_or("");
    SetLanguage(
        currentLanguage_,
        [this, userName, packageName, referrer, onFinished, onFailure] {
          Login(userName, packageName, referrer, onFinished, onFailure);
        },
        onFailure);
    return;
  }
  // The list belongs to the previous login's story; kept, it would be returned for the new one
  // without a request.
  resourcesCache_.reset();
  if (!constants_) constants_ = ReadConstantsFile();
  // Sent when no constants are known or they carry no version entry.
  std::string version = "0";
  if (constants_) {
    auto it = constants_->find("constants_version");
    if (it != constants_->end()) version = it->second;
  }
  auto args = std::make_shared<LoginArgs>();
  args->userName = userName;
  args->packageName = packageName;
  args->referrer = referrer;
  args->onFinished = std::move(onFinished);
  args->onFailure = onFailure;
  api_->Login(
      userName, packageName, referrer, version, config_.deviceName, config_.countryCode,
      [this, args](LoginResponse reply) {
        userIdentifier_ = reply.userStatus ? reply.userStatus->identifier : std::nullopt;
        if (config_.logUserId) config_.logUserId(userIdentifier_.value_or(""));
        packageName_ = args->packageName.value_or("");
        if (!reply.dramaInfo) return args->Fail(Missing("the drama info", "020001"));
        dramaId_ = reply.dramaInfo->drama_id;
        serverEpisodes_ = reply.dramaInfo->episode_list;
        gender_ = reply.dramaInfo->sex;
        exchangeOffers_ = reply.exchanges;
        if (!reply.adBanners) return args->Fail(Missing("the banner list", "010004"));
        bannerRecords_ = reply.adBanners->dramas;
        languages_ = reply.languages;
        // Just the first manifest is used; an empty list and an empty first entry are treated like
        // a missing list.
        const auto& manifests = reply.dramaInfo->manifest_list;
        if (!manifests || manifests->empty() || !manifests->front()) {
          return args->Fail(Missing("a content manifest", "020001 manifest_list"));
        }
        args->manifest = *manifests->front();
        if (!reply.loginBonus) return args->Fail(Missing("the login result", "010001"));
        LoginBonus& bonus = args->bonus;
        if (reply.loginBonus->bonus) {
          bonus.Tickets = reply.loginBonus->bonus->ticket;
          bonus.Rubies = reply.loginBonus->bonus->ruby;
        }
        bonus.VideoBonus = reply.videoBonusInfo ? reply.videoBonusInfo->bonus : 0;
        // Without a deeplink in the reply the network name falls back to "unityads".
        bonus.AdNetwork = reply.videoBonusInfo && reply.videoBonusInfo->deeplink ? *reply.videoBonusInfo->deeplink
                                                                                 : std::string("unityads");
        if (reply.minigameStatus) {
          bonus.MinigameBadge = reply.minigameStatus->badge ? 1 : 0;
          bonus.MinigameName = reply.minigameStatus->game;
          bonus.MinigameAvailable = reply.minigameStatus->is_available;
          bonus.MinigameAvailableAt = reply.minigameStatus->available_at;
        }
        // A reply without constants leaves the stored ones in use. Entries without a value are
        // dropped, and a reply with constants replaces the whole map instead of merging into it.
        if (reply.constants) {
          StringMap map;
          for (const auto& [k, v] : reply.constants->entries) {
            if (v) map[k] = *v;
          }
          constants_ = std::move(map);
          // Constants without a version are used for this session but not written, because the
          // file is read back at the next start to tell the server which version is held.
          if (constants_->count("constants_version")) {
            try {
              auto bytes = BinarySerializer::SerializeValue(std::optional<StringMap>(*constants_), Deflate());
              if (bytes) UserDataFiles::WriteFile(kConstantsFile, *bytes);
            } catch (const std::exception& e) {
              Runtime::Log::Error(std::string("Unable to write const.dat: ") + e.what());
            }
          }
        }
        args->constants = ServerConstants::From(constants_ ? &*constants_ : nullptr);
        args->status = reply.userStatus;
        // Tested before the story is loaded, so a login that cannot finish does not start
        // downloads.
        if (!args->status) return args->Fail(Missing("the user status", "050001"));

        auto cached = ReadRecordFile<Data::DramaData>(kDramaFile);
        // The cached story is used when its hash equals the one the server announced. The asset
        // map is required as well, because DownloadResourcesList builds its request from it.
        if (cached && cached->hash == args->manifest.hash && cached->assets) {
          storyCache_ = cached;
          return FinishLogin(args);
        }
        ContentEntry entry;
        // The manifest's hash doubles as its file name: the provider gets this single entry, and
        // the load below asks for the same name.
        entry.path = args->manifest.hash.value_or("");
        entry.hash = entry.path;
        entry.url = args->manifest.url.value_or("");
        entry.key = args->manifest.key.value_or("");
        auto provider = MakeProvider({entry});
        auto alive = Alive();
        ResourceProvider::LoadText(provider, entry.path, [this, alive, args](std::optional<std::string> text) {
          if (alive()) OnManifestText(args, std::move(text));
        });
      },
      onFailure);
}

// Both login paths end here. The conversion needs languages_, which the login reply has set by
// now, to give the status its language title.
void GameServerClient::FinishLogin(std::shared_ptr<LoginArgs> args) {
  auto status = ConvertUserStatus(args->status);
  if (!status) return args->Fail(Missing("the user status", "050001"));
  if (args->onFinished) args->onFinished(storyCache_ ? storyCache_->drama : nullptr, args->constants, args->bonus, *status);
}

// Starts a new story cache that has assets but no story yet. Until OnStoryBytes adds the story,
// HasStoryIndex is false and the progress calls that test it report that nothing is loaded.
void GameServerClient::OnManifestText(std::shared_ptr<LoginArgs> args, std::optional<std::string> text) {
  if (!text || text->empty()) return args->Fail("CDN_ERROR");
  auto parsed = DramaManifestDocument::Parse(*text);
  if (!parsed) return args->Fail("Unable to parse manifest");
  auto manifest = std::make_shared<DramaManifestDocument>(std::move(*parsed));
  storyCache_ = std::make_shared<Data::DramaData>();
  storyCache_->hash = args->manifest.hash;
  storyCache_->assets.emplace();
  for (const auto& a : manifest->CollectAssets()) (*storyCache_->assets)[a.path.value_or("")] = a.hash.value_or("");
  storyCache_->choiceMetrics.emplace();
  const std::string pkg = args->packageName.value_or("");
  // For these packages the metrics map is removed, which also makes OnStoryBytes skip the
  // manifest's metrics.
  if (pkg == "studio.Corvel.Pellow" || pkg == "com.Corvel.Hartlyn" || pkg == "studio.Corvel.Drisk") {
    storyCache_->choiceMetrics.reset();
  }
  if (!manifest->data || manifest->data->empty()) return args->Fail("Drama data must be converted first.");
  args->storyFileName = *manifest->data;
  auto alive = Alive();
  // Must follow the filling of storyCache_->assets, from which the request is built. The story
  // file is then found in the answer by its path, as it is an asset like the others.
  DownloadResourcesList(
      [this, alive, args, manifest](std::vector<ResourceEntry> list) {
        if (!alive()) return;
        const ResourceEntry* story = nullptr;
        for (const auto& e : list) {
          if (e.Name == args->storyFileName) {
            story = &e;
            break;
          }
        }
        if (!story) return args->Fail("Unable to find drama data asset.");
        ContentEntry entry{story->Name, story->Hash, story->Url.value_or(""), story->Key.value_or(""), story->Size};
        auto provider = MakeProvider({entry});
        ResourceProvider::LoadDataFrom(provider, entry.path,
                                       [this, alive, args, manifest](Bytes* data, size_t size, std::function<void()> dispose) {
                                         if (!alive()) {
                                           // The buffer has to be released even when the client is
                                           // gone, so dispose runs before the early return. In the
                                           // normal case that duty passes to OnStoryBytes.
                                           if (dispose) dispose();
                                           return;
                                         }
                                         OnStoryBytes(args, manifest, data, size, std::move(dispose));
                                       });
      },
      args->onFailure);
}

// Takes over dispose and runs it once on each path. The bytes are borrowed, so deserializing has
// to end before dispose is called.
void GameServerClient::OnStoryBytes(std::shared_ptr<LoginArgs> args, std::shared_ptr<DramaManifestDocument> manifest,
                                    Bytes* data, size_t size, std::function<void()> dispose) {
  if (!data) {
    if (dispose) dispose();
    return args->Fail("CDN_ERROR");
  }
  DramaPtr drama;
  try {
    DeserializeOptions options;
    options.typeFactory = &StoryDataLoader::ChapterTypeFactory;
    // The length is capped at the buffer's real size, so a larger reported size cannot make the
    // parser read past the end.
    drama = BinarySerializer::Deserialize<DramaData>(std::span<const uint8_t>(data->data(), std::min(size, data->size())),
                                                     options);
  } catch (const std::exception& e) {
    Runtime::Log::Error(std::string("Story data: ") + e.what());
    drama = nullptr;
  }
  if (dispose) dispose();
  storyCache_->drama = drama;
  if (!drama) return args->Fail("Unable to parse drama data");
  // Fills in the player name when the story has none. A package name starting with "Mirel" takes
  // the male name whatever gender_ says; otherwise gender_ decides. If the language texts lack the
  // key, the name becomes none.
  if ((!drama->defaultPlayerName || drama->defaultPlayerName->empty()) && languageTexts_ && languageTexts_->data) {
    const std::string pkg = args->packageName.value_or("");
    const char* key = pkg.rfind("Mirel", 0) == 0 || gender_ == Gender::Male ? "DEFAULT_MALE_NAME" : "DEFAULT_FEMALE_NAME";
    auto it = languageTexts_->data->find(key);
    drama->defaultPlayerName = it != languageTexts_->data->end() ? std::optional<std::string>(it->second) : std::nullopt;
  }
  // Manifest and story are matched by position: chapter j of manifest episode i gives its metrics
  // to chapter j of story episode i. They are stored under the story chapter's id, the key that
  // ReportCurrentChapter looks up.
  if (storyCache_->choiceMetrics && manifest->episodes && drama->episodes) {
    const auto& storyEpisodes = *drama->episodes;
    for (size_t i = 0; i < manifest->episodes->size() && i < storyEpisodes.size(); ++i) {
      const auto& me = (*manifest->episodes)[i];
      const auto& se = storyEpisodes[i];
      if (!me.chapters || !se || !se->chapters) continue;
      bool pastEnd = false;
      for (size_t j = 0; j < me.chapters->size(); ++j) {
        if (j >= se->chapters->size()) {
          // A manifest episode with more chapters than the story's ends the matching altogether.
          // With 3 chapters against 2, the first two are still matched, but later episodes get no
          // metrics.
          pastEnd = true;
          break;
        }
        const auto& mc = (*me.chapters)[j];
        const auto& sc = (*se->chapters)[j];
        if (!mc.metrics || !sc || !sc->id) continue;
        StringMap m;
        for (const auto& metric : *mc.metrics) m[metric.k.value_or("")] = metric.v.value_or("");
        (*storyCache_->choiceMetrics)[*sc->id] = Lift(m);
      }
      if (pastEnd) break;
    }
  }
  // Written after the default name and the metrics are in place, because a later login with the
  // same hash takes the cache as it is and does not run these steps again.
  WriteRecordFile(kDramaFile, *storyCache_);
  FinishLogin(args);
}

void GameServerClient::DownloadResourcesList(std::function<void(std::vector<ResourceEntry>)> onFinished,
                                             Failure onFailure) {
  // Answered at once from the last result; SetLanguage and Login clear it, which forces a new
  // request.
  if (resourcesCache_) {
    if (onFinished) onFinished(*resourcesCache_);
    return;
  }
  if (!storyCache_ || !storyCache_->assets) {
    if (onFailure) onFailure("Unable to download resources list: drama data is not loaded");
    return;
  }
  TextList hashes(std::in_place);
  std::set<std::string> seen;
  for (const auto& [path, hash] : *storyCache_->assets) {
    // Several paths can share one content hash, and each hash is asked for once.
    if (hash && seen.insert(*hash).second) hashes->push_back(*hash);
  }
  // The reply is joined with the very asset map the request was made from, even if storyCache_ has
  // been replaced in the meantime.
  auto cache = storyCache_;
  api_->DownloadResourcesList(
      dramaId_, packageName_, std::move(hashes),
      [this, cache, onFinished](DownloadResourcesListResponse reply) {
        // Holds pointers into the reply, so the list below has to be complete before this callback
        // returns.
        std::unordered_map<std::string, const ResourceEntryRecord*> byHash;
        if (reply.resources) {
          for (const auto& r : *reply.resources) {
            if (r && r->hash) byHash.emplace(*r->hash, &*r);  // the first record of a hash wins
          }
        }
        std::vector<ResourceEntry> list;
        if (cache->assets) {
          // Walks the paths, not the records, so one record can serve several files: if a and b
          // both have hash h1, one hash is sent and two entries come out. An asset the server gave
          // no record for is left out.
          for (const auto& [path, hash] : *cache->assets) {
            if (!hash) continue;
            auto it = byHash.find(*hash);
            if (it == byHash.end()) continue;
            list.push_back({path, *hash, it->second->url, it->second->key, it->second->sizeKb});
          }
        }
        resourcesCache_ = list;
        if (onFinished) onFinished(std::move(list));
      },
      onFailure);
}

// ---- reading progress ------------------------------------------------------------------------

void GameServerClient::LoadGameProgress(std::optional<std::string> episodeId, std::function<void(SavePtr)> onFinished,
                                        Failure onFailure) {
  if (!storyCache_ || !HasStoryIndex()) {
    if (onFailure) onFailure("Unable to load game progress: drama data is not loaded");
    return;
  }
  if (!serverEpisodes_) {
    if (onFailure) onFailure("Unable to load game progress: episode data is not loaded");
    return;
  }
  const auto& episodes = *storyCache_->drama->episodes;
  std::shared_ptr<DramaData::Episode> episode;
  for (const auto& e : episodes) {
    if (e && e->id == episodeId) {
      episode = e;
      break;
    }
  }
  // An unknown episode id falls back to the first episode. The id is replaced as well, so that a
  // new save made below names the episode actually opened.
  if (!episode) {
    episode = episodes.empty() ? nullptr : episodes.front();
    if (episode) episodeId = episode->id;
  }
  if (!episode || !episode->chapters || episode->chapters->empty() || !episode->chapters->front()) {
    if (onFailure) onFailure("Unable to load game progress: the episode has no chapters");
    return;
  }
  const std::optional<std::string> chapterId = episode->chapters->front()->id;
  // The server's number is the index plus one, so index 0 is sent as 1. A chapter without an id is
  // not found and is sent as 0.
  const int32_t chapterNumber = FindChapterPosition(chapterId).second + 1;
  const int32_t serverEpisode = GetServerEpisodeId(chapterId);
  api_->LoadGameProgress(
      dramaId_, serverEpisode, chapterNumber, 1,
      [this, episodeId, chapterId, serverEpisode, onFinished](LoadGameProgressResponse reply) {
        std::optional<std::string> nickname;
        if (reply.nicknames) {
          for (const auto& n : *reply.nicknames) {
            if (n && n->drama_id == dramaId_) {
              nickname = n->nickname;
              break;
            }
          }
        }
        const SaveSlotRecord* slot = nullptr;
        if (reply.saveSlots) {
          for (const auto& s : *reply.saveSlots) {
            // The reply may hold slots of other stories, episodes and languages. Save slot 1 is
            // the one BuildSavePosition writes.
            if (!s || s->drama_id != dramaId_ || s->episode_id != serverEpisode || s->save_slot != 1) continue;
            const LanguageInfoRecord* lang = FindLanguageById(s->language_id);
            std::optional<std::string> title = lang ? lang->title : std::nullopt;
            // The slot names its language by id while currentLanguage_ holds a title, hence the
            // detour over the language list. A slot in another language is passed over, and with
            // no match reading starts fresh.
            if (title == currentLanguage_) {
              slot = &*s;
              break;
            }
          }
        }
        auto products = std::make_shared<WireList<LocalPurchaseRecord>>(reply.localPurchases);
        // Both branches below end here, the stored one possibly after a further download. A null
        // save means there is nothing to resume: a new one is made at the episode's first chapter,
        // with the nickname the server knows.
        auto finish = [this, episodeId, chapterId, nickname, products, onFinished](SavePtr save) {
          if (!save) {
            save = std::make_shared<SaveData>();
            save->nickName = nickname;
            save->episodeId = episodeId;
            save->chapterId = chapterId;
          }
          localProducts_ = ConvertLocalProducts(*products);
          ReportCurrentChapter(save.get());
          if (onFinished) onFinished(save);
        };
        if (slot) {
          // Set before the save is converted, so the next save continues the server's numbering.
          // Without a slot it restarts at 0 and the first save carries 1.
          saveSequence_ = slot->command_id;
          ConvertSaveData(slot, nickname, finish);
        } else {
          saveSequence_ = 0;
          finish(nullptr);
        }
      },
      onFailure);
}

// On success the callback gets the same object that was passed in; nothing from the reply is used.
// Callers that need a user status must therefore bring it from an earlier reply, as
// SaveOpenedChapter does.
void GameServerClient::SaveGameProgress(SavePtr data, std::function<void(SavePtr)> onFinished, Failure onFailure) {
  if (!data) {
    if (onFailure) onFailure("data is null");
    return;
  }
  if (!HasStoryIndex()) {
    if (onFailure) onFailure("Unable to save game progress: drama data is not loaded");
    return;
  }
  // Reported before sending, so the analytics context already names this chapter when the request
  // is built.
  ReportCurrentChapter(data.get());
  api_->SaveGameProgress(
      BuildSavePosition(*data), data->nickName, 1.0f, 1.0f,
      [data, onFinished](SaveGameProgressResponse) {
        if (onFinished) onFinished(data);
      },
      onFailure);
}

void GameServerClient::EndChapter(SavePtr data, std::function<void(LoginBonus, UserStatus)> onFinished,
                                  Failure onFailure) {
  if (!data) {
    if (onFailure) onFailure("data is null");
    return;
  }
  api_->EndChapter(
      BuildSavePosition(*data),
      [this, data, onFinished, onFailure](EndChapterResponse reply) {
        // The context is set again when the reply arrives, since another chapter may have been
        // reported while the request was under way.
        ReportCurrentChapter(data.get());
        LoginBonus bonus;
        bonus.Tickets = reply.BonusTickets();
        bonus.Rubies = reply.BonusRubies();
        auto status = ConvertUserStatus(reply.userStatus);
        if (!status) {
          if (onFailure) onFailure(Missing("the user status", "050001"));
          return;
        }
        if (onFinished) onFinished(bonus, *status);
      },
      onFailure);
}

// Opens the chapter after the saved one in the same episode: ask the server for that position,
// then save a fresh start there. It does not move on to the next episode; the last chapter is
// reported as a failure.
void GameServerClient::NextChapter(SavePtr data, std::function<void(SavePtr, UserStatus)> onFinished, Failure onFailure) {
  // Captures by reference and so may be used just during this call; the request callbacks below
  // copy onFailure instead.
  auto fail = [&](const std::string& m) {
    if (onFailure) onFailure(m);
  };
  if (!data) return fail("data is null");
  if (!HasStoryIndex()) return fail("Unable to open the next chapter: drama data is not loaded");
  auto [e, c] = FindChapterPosition(data->chapterId);
  if (e < 0) return fail("Chapter " + data->chapterId.value_or("") + " not found");
  const DramaData::Chapter* next = ChapterAt(e, c + 1);
  if (!next) return fail("Chapter " + data->chapterId.value_or("") + " is the last chapter of its episode");
  // The variables at the end of this chapter become the starting values of the next, so a save
  // without them cannot be carried over.
  if (!data->variables) return fail("Unable to open the next chapter: the save has no variables");
  // Copied because "next" points into the story cache, which may be replaced before the reply
  // arrives.
  const std::optional<std::string> nextId = next->id;
  // c is the zero-based index of the current chapter, so the next one is number c + 2: from index
  // 0 the request names chapter 2.
  api_->LoadGameProgress(
      dramaId_, GetServerEpisodeId(nextId), c + 2, 1,
      [this, data, nextId, onFinished, onFailure](LoadGameProgressResponse reply) {
        // Just the user status is taken from this reply. The save comes from the caller's data,
        // not from the slots the server returned.
        SaveOpenedChapter(ChapterStartSave(*data, nextId, data->variables), std::move(reply.userStatus), onFinished,
                          onFailure);
      },
      onFailure);
}

// The same values go into variables and variablesInit, so the chapter's starting state survives
// while variables change during reading. If a chapter starts with gold = 5 and play lowers it to
// 2, a restart built from variablesInit begins with 5 again. commandId stays unset, so the save
// names no command inside the chapter.
GameServerClient::SavePtr GameServerClient::ChapterStartSave(const SaveData& data, std::optional<std::string> chapterId,
                                           const std::optional<SaveData::Variables>& variables) {
  auto save = std::make_shared<SaveData>();
  save->nickName = data.nickName;
  save->episodeId = data.episodeId;
  save->chapterId = std::move(chapterId);
  save->variables = variables;
  save->variablesInit = variables;
  return save;
}

// The status comes from the reply that opened the chapter and is held here while the save is sent,
// because SaveGameProgress hands back just the save. If it is missing, the failure is reported
// after the save has gone through.
void GameServerClient::SaveOpenedChapter(SavePtr save, std::optional<UserStatusRecord> status,
                                         std::function<void(SavePtr, UserStatus)> onFinished, Failure onFailure) {
  auto held = std::make_shared<std::optional<UserStatusRecord>>(std::move(status));
  SaveGameProgress(
      std::move(save),
      [this, held, onFinished, onFailure](SavePtr saved) {
        ReportCurrentChapter(saved.get());
        auto s = ConvertUserStatus(*held);
        if (!s) {
          if (onFailure) onFailure(Missing("the user status", "050001"));
          return;
        }
        if (onFinished) onFinished(saved, *s);
      },
      onFailure);
}

void GameServerClient::JumpToChapter(std::string chapterId, SavePtr data,
                                     std::function<void(SavePtr, UserStatus)> onFinished, Failure onFailure) {
  auto [e, c] = FindChapterPosition(chapterId);
  if (e < 0) {
    if (onFailure) onFailure("Chapter " + chapterId + " not found");
    return;
  }
  if (!data) {
    if (onFailure) onFailure("data is null");
    return;
  }
  api_->JumpToChapter(
      dramaId_, GetServerEpisodeId(chapterId), c + 1, 1,
      [this, chapterId, data, onFinished, onFailure](JumpToChapterResponse reply) {
        // Starts from variablesInit, the values with which the caller's current chapter began, so
        // changes made while reading that chapter are dropped.
        SaveOpenedChapter(ChapterStartSave(*data, chapterId, data->variablesInit), std::move(reply.userStatus),
                          onFinished, onFailure);
      },
      onFailure);
}

void GameServerClient::RestartChapter(SavePtr data, std::function<void(SavePtr, std::optional<UserStatus>)> onFinished,
                                      Failure onFailure) {
  if (!data) {
    if (onFailure) onFailure("data is null");
    return;
  }
  auto [e, c] = FindChapterPosition(data->chapterId);
  (void)e;
  // When the server refuses the restart of the story's very first chapter, a full reset takes its
  // place and succeeds without a user status. For other chapters the server's error is passed on.
  auto onRestartFailed = [this, data, onFinished, onFailure](const std::string& error) {
    const DramaData::Chapter* first = ChapterAt(0, 0);
    // The test that an id exists keeps two absent ids from comparing equal and causing a reset.
    if (first && first->id && first->id == data->chapterId) {
      ResetGameProgress(
          data,
          [onFinished](SavePtr save) {
            if (onFinished) onFinished(save, std::nullopt);
          },
          onFailure);
      return;
    }
    if (onFailure) onFailure(error);
  };
  api_->RestartChapter(
      dramaId_, GetServerEpisodeId(data->chapterId), c + 1, 1,
      [this, data, onFinished, onFailure](RestartChapterResponse reply) {
        auto save = ChapterStartSave(*data, data->chapterId, data->variablesInit);
        // A missing status is no failure here, unlike in the other chapter calls: it is passed on
        // as none, and the callback accepts that.
        auto status = ConvertUserStatus(reply.userStatus);
        SaveGameProgress(
            save,
            [this, status, onFinished](SavePtr saved) {
              ReportCurrentChapter(saved.get());
              if (onFinished) onFinished(saved, status);
            },
            onFailure);
      },
      onRestartFailed);
}

void GameServerClient::ResetGameProgress(SavePtr data, std::function<void(SavePtr)> onFinished, Failure onFailure) {
  if (!data) {
    if (onFailure) onFailure("data is null");
    return;
  }
  // The episode is looked up before the server resets anything, so an unknown episode leaves the
  // server's position untouched.
  std::optional<std::string> firstChapter;
  bool found = false;
  if (auto* episodes = EpisodesOf(storyCache_)) {
    for (const auto& ep : **episodes) {
      if (ep && ep->id == data->episodeId) {
        found = true;
        if (ep->chapters && !ep->chapters->empty() && ep->chapters->front()) firstChapter = ep->chapters->front()->id;
        break;
      }
    }
  }
  // An episode that exists but has no usable first chapter fails here too, with the same message,
  // since the new save would have no chapter to point to.
  if (!found || !firstChapter) {
    if (onFailure) onFailure("Unable to reset game progress: episode " + data->episodeId.value_or("") + " not found");
    return;
  }
  api_->ResetGameProgress(
      dramaId_, GetServerEpisodeId(data->chapterId), 1,
      [this, data, firstChapter, onFinished](ResetGameProgressResponse) {
        // The new save keeps the nickname and the episode but has no variables. It is handed to
        // the caller without being sent to the server.
        auto save = std::make_shared<SaveData>();
        save->nickName = data->nickName;
        save->episodeId = data->episodeId;
        save->chapterId = firstChapter;
        ReportCurrentChapter(save.get());
        if (onFinished) onFinished(save);
      },
      onFailure);
}

// Turns a server slot into a save in three stages: a save in the current JSON form, then older
// data that holds just variables, then, for an older position, a table lookup for the command. The
// result is null when the slot's position is not in the loaded story, or when the resource list
// needed for the lookup cannot be had.
void GameServerClient::ConvertSaveData(const SaveSlotRecord* slot, std::optional<std::string> nickName,
                                       std::function<void(SavePtr)> onResult) {
  if (!slot) return onResult(nullptr);
  // The stored save is outside input: one nested deeper than any save is read as holding no data,
  // so the position comes from the slot's own numbers.
  std::optional<std::string> data = slot->data;
  // Measured before parsing, because the JSON readers below would otherwise have to work through
  // the whole nesting.
  if (data && Runtime::JsonNestingDepth(*data, SaveData::kMaxJsonDepth) > SaveData::kMaxJsonDepth) {
    Runtime::Log::Warning("the stored save of episode " + std::to_string(slot->story_id) + ", chapter " +
                          std::to_string(slot->chapter_id) + " is nested too deeply; its data is ignored");
    data.reset();
  }
  if (data && !data->empty()) {
    SavePtr save;
    try {
      save = SaveData::FromJson(*data);
    } catch (const std::exception&) {
      save = nullptr;
    }
    // Text that parses but lacks an episode or chapter id is not accepted as a current save and
    // falls through to the older form.
    if (save && save->episodeId && !save->episodeId->empty() && save->chapterId && !save->chapterId->empty()) {
      auto [e, c] = FindChapterPosition(save->chapterId);
      // The slot's numbers agree with the position of the saved chapter, so the save is taken
      // unchanged, commandId included.
      if (slot->story_id == e + 1 && slot->chapter_id == c + 1) return onResult(save);
      // On a disagreement the slot's numbers win. If the save's chapter is found at 1, 2 but the
      // slot says 1, 3, the save is moved to the chapter at indexes 0, 2. Its variables stay,
      // while commandId is cleared because it named a command of the other chapter.
      const DramaData::Chapter* moved = ChapterAt(slot->story_id - 1, slot->chapter_id - 1);
      if (moved) {
        auto* episodes = EpisodesOf(storyCache_);
        save->episodeId = (**episodes)[slot->story_id - 1]->id;
        save->chapterId = moved->id;
        save->commandId.reset();
        return onResult(save);
      }
    }
  }
  // Reached without usable current data. A slot that points outside the story gives null, which
  // makes LoadGameProgress start a new save.
  const DramaData::Chapter* chapter = ChapterAt(slot->story_id - 1, slot->chapter_id - 1);
  if (!chapter) return onResult(nullptr);
  auto save = std::make_shared<SaveData>();
  save->nickName = nickName;
  save->episodeId = (**EpisodesOf(storyCache_))[slot->story_id - 1]->id;
  save->chapterId = chapter->id;
  // Both maps exist even when no variable is found below, so NextChapter, which refuses a save
  // without variables, accepts this one.
  save->variables.emplace();
  save->variablesInit.emplace();
  if (data && !data->empty()) {
    try {
      // Called so that a syntax error gives a discarded value instead of an exception; the save
      // then keeps its position and has no variables.
      nlohmann::json json = nlohmann::json::parse(*data, nullptr, false);
      if (!json.is_discarded()) {
        if (auto legacy = Data::LegacyVarsData::FromJson(json)) {
          if (legacy->svar) {
            // The text variables are copied first, so a number with the same name replaces the
            // text. Entries without a value are skipped.
            for (const auto& [k, v] : *legacy->svar) {
              if (!v) continue;
              (*save->variables)[k] = *v;
              (*save->variablesInit)[k] = *v;
            }
          }
          if (legacy->fvar) {
            for (const auto& [k, v] : *legacy->fvar) {
              (*save->variables)[k] = GeneralFloatText(v);
              (*save->variablesInit)[k] = GeneralFloatText(v);
            }
          }
        }
      }
    } catch (const std::exception&) {
      // What was copied stays.
    }
  }
  // Older slots count commands by number while a save names them by text, so a number above 1 has
  // to be translated. With 1 or less commandId stays unset and no download is made.
  if (slot->command_id > 1) {
    ConvertLegacyRemap(save, chapter->path.value_or(""), slot->command_id, std::move(onResult));
    return;
  }
  onResult(save);
}

// The chapter path is taken by value because the caller's chapter pointer reaches into the story
// cache, which may change while the list is loading. A missing or unreadable table still gives the
// save, just without a commandId.
void GameServerClient::ConvertLegacyRemap(SavePtr save, std::string chapterPath, int32_t commandId,
                                          std::function<void(SavePtr)> onResult) {
  auto alive = Alive();
  DownloadResourcesList(
      [this, alive, save, chapterPath, commandId, onResult](std::vector<ResourceEntry> list) {
        if (!alive()) return;
        std::vector<ContentEntry> entries;
        // The whole list is handed over, and the provider finds the chapter's ".remap" file by
        // name; if it is not listed, the load gives none.
        for (const auto& r : list) entries.push_back({r.Name, r.Hash, r.Url.value_or(""), r.Key.value_or(""), r.Size});
        auto provider = MakeProvider(std::move(entries));
        ResourceProvider::LoadData(provider, chapterPath + ".remap", [save, commandId, onResult](std::optional<Bytes> bytes) {
          if (bytes) {
            try {
              auto map = BinarySerializer::DeserializeValue<std::optional<std::map<int32_t, std::string>>>(*bytes);
              if (map && *map) {
                // Takes the first key not below the stored number. With keys 3 and 8, number 5
                // gives the text of 8; number 9 lies past the last key, so commandId stays unset.
                auto it = (*map)->lower_bound(commandId);
                if (it != (*map)->end() && it->first > 0) save->commandId = it->second;
              }
            } catch (const std::exception&) {
              save->commandId.reset();
            }
          }
          onResult(save);
        });
      },
      [onResult](const std::string&) { onResult(nullptr); });
}

// ---- currencies, products, minigame and promotion --------------------------------------------

void GameServerClient::GetUserStatus(std::function<void(UserStatus)> onFinished, Failure onFailure) {
  api_->GetUserStatus(
      [this, onFinished, onFailure](GetUserStatusResponse reply) {
        auto s = ConvertUserStatus(reply.userStatus);
        if (!s) return onFailure ? onFailure(Missing("the user status", "050001")) : void();
        if (onFinished) onFinished(*s);
      },
      onFailure);
}

void GameServerClient::RequestTicketRefill(std::function<void(bool, UserStatus)> onFinished, Failure onFailure) {
  api_->RequestTicketRefill(
      [this, onFinished, onFailure](TicketRefillResponse reply) {
        auto s = ConvertUserStatus(reply.userStatus);
        if (!s) return onFailure ? onFailure(Missing("the user status", "050001")) : void();
        // The flag is passed on as the server sent it: a reply with refill false still arrives
        // through onFinished, not as a failure.
        if (onFinished) onFinished(reply.refill, *s);
      },
      onFailure);
}

void GameServerClient::RequestVideoBonus(std::function<void(bool, UserStatus)> onFinished, Failure onFailure) {
  api_->RequestVideoBonus(
      [this, onFinished, onFailure](VideoBonusResponse reply) {
        auto s = ConvertUserStatus(reply.userStatus);
        if (!s) return onFailure ? onFailure(Missing("the user status", "050001")) : void();
        // As with the ticket refill, a false hasBonus is a normal answer, so callers must look at
        // the flag.
        if (onFinished) onFinished(reply.hasBonus, *s);
      },
      onFailure);
}

// Answers from the products kept by LoadGameProgress or the last purchase, without a request, and
// fails until one of them has supplied a list.
void GameServerClient::GetLocalProducts(std::function<void(std::vector<LocalProduct>)> onFinished, Failure onFailure) {
  if (!localProducts_) {
    if (onFailure) onFailure("Unable to get local products");
    return;
  }
  if (onFinished) onFinished(ConvertLocalProducts(localProducts_));
}

void GameServerClient::RequestLocalPurchase(std::optional<std::string> key, int32_t count,
                                            std::function<void(std::vector<LocalProduct>, UserStatus)> onFinished,
                                            Failure onFailure) {
  if (!key) {
    if (onFailure) onFailure("Invalid local product");
    return;
  }
  // The caller knows a product just by its key; the story, episode and chapter ids that the
  // request needs come from the stored entry.
  const LocalProductEntry* entry = nullptr;
  if (localProducts_) {
    for (const auto& e : *localProducts_) {
      if (e.Key == key) {
        entry = &e;
        break;
      }
    }
  }
  if (!entry) {
    if (onFailure) onFailure("Local product not found");
    return;
  }
  api_->RequestLocalPurchase(
      key, count, entry->DramaId, entry->EpisodeId, entry->ChapterId,
      [this, onFinished, onFailure](LocalPurchaseResponse reply) {
        // Stored before the status is tested, so the products reflect the purchase even when a
        // missing status turns the call into a failure.
        localProducts_ = ConvertLocalProducts(reply.localPurchases);
        auto s = ConvertUserStatus(reply.userStatus);
        if (!s) return onFailure ? onFailure(Missing("the user status", "050001")) : void();
        if (onFinished) onFinished(ConvertLocalProducts(localProducts_), *s);
      },
      onFailure);
}

void GameServerClient::GetShopProducts(std::function<void(std::optional<std::vector<ExchangeProduct>>)> onFinished,
                                       Failure) {
  if (!exchangeOffers_) {
    if (onFinished) onFinished(std::nullopt);
    return;
  }
  std::vector<ExchangeProduct> out;
  for (size_t i = 0; i < exchangeOffers_->size(); ++i) {
    const auto& o = (*exchangeOffers_)[i];
    ExchangeProduct p;
    // The id is the offer's index in exchangeOffers_, which RequestExchange parses back. Ids
    // therefore lose their meaning when a new login replaces the offers.
    p.Id = std::to_string(i);
    // An empty record still yields a product with just an id, so later ids keep matching their
    // index: offers A, empty, C get "0", "1", "2". RequestExchange refuses the empty one.
    if (o) {
      p.Currency = ConvertCurrency(o->asset_group_id);
      p.Amount = o->asset_num;
      p.ExchangeCurrency = ConvertCurrency(o->ex_asset_group_id);
      p.ExchangeAmount = o->ex_asset_num;
      p.Title = o->title;
      p.Description = o->desc;
    }
    out.push_back(std::move(p));
  }
  if (onFinished) onFinished(std::move(out));
}

void GameServerClient::RequestExchange(std::string productId, std::function<void(UserStatus)> onFinished,
                                       Failure onFailure) {
  int64_t i = -1;
  const char* b = productId.data();
  const char* e = b + productId.size();
  auto [p, ec] = std::from_chars(b, e, i);
  // The whole text has to be a number: "2" passes, while "", "2x" and "+2" do not. "-1" parses and
  // is refused by the range test that follows.
  const bool parsed = ec == std::errc() && p == e && b != e;
  if (!parsed || i < 0 || !exchangeOffers_ || static_cast<size_t>(i) >= exchangeOffers_->size() ||
      !(*exchangeOffers_)[static_cast<size_t>(i)]) {
    if (onFailure) onFailure("Product with id " + productId + " not Found");
    return;
  }
  const ExchangeOfferRecord& offer = *(*exchangeOffers_)[static_cast<size_t>(i)];
  api_->RequestExchange(
      offer.asset_id, offer.asset_num, offer.ex_asset_group_id, offer.ex_asset_num,
      [this, onFinished, onFailure](ExchangeResponse reply) {
        auto s = ConvertUserStatus(reply.userStatus);
        if (!s) return onFailure ? onFailure(Missing("the user status", "050001")) : void();
        if (onFinished) onFinished(*s);
      },
      onFailure);
}

// Indexed by the prize number of the reply. Entry 0 has no symbol, and an entry with two leaves
// the choice to RequestMinigameStart, so the order of the rows must match the server's numbering.
const std::vector<std::vector<std::string>>& GameServerClient::MinigamePrizeSymbols() {
  static const std::vector<std::vector<std::string>> symbols = {
      {}, {"cherry", "heart"}, {"lemon", "rabbit"}, {"Corvel"}, {"kun", "chan"}, {"seven"}};
  return symbols;
}

void GameServerClient::RequestMinigameStart(std::function<void(MinigameResult, UserStatus)> onFinished,
                                            Failure onFailure) {
  api_->RequestMinigameStart(
      [this, onFinished, onFailure](MinigameStartResponse reply) {
        if (!reply.result) return onFailure ? onFailure(Missing("the minigame result", "013001")) : void();
        auto s = ConvertUserStatus(reply.userStatus);
        if (!s) return onFailure ? onFailure(Missing("the user status", "050001")) : void();
        const MinigameResultRecord& r = *reply.result;
        MinigameResult result;
        const std::vector<std::string>* symbols = nullptr;
        // The prize number comes from the server and is checked against the table before it is
        // used as an index; an unlisted one leaves Symbol at its initial value.
        if (r.prize >= 0 && static_cast<size_t>(r.prize) < MinigamePrizeSymbols().size())
          symbols = &MinigamePrizeSymbols()[static_cast<size_t>(r.prize)];
        if (symbols && symbols->size() == 1) result.Symbol = symbols->front();
        if (symbols && symbols->size() == 2) {
          // A generator supplied by the configuration makes the choice repeatable; otherwise a new
          // one is seeded from the secure source for this call. Prize 2, for example, shows
          // "lemon" on a 0 and "rabbit" on anything else.
          std::shared_ptr<Runtime::Random> random = config_.minigameSymbolRandom;
          if (!random) random = std::make_shared<Runtime::Random>(Runtime::SecureRandom::UInt64());
          result.Symbol = (*symbols)[random->Range(0, 2) == 0 ? 0 : 1];
        }
        result.Points = r.point < 0 ? 0 : r.point;
        result.Ad = r.ad;
        result.AdNetwork = r.adnetwork;
        result.Available = r.is_available;
        result.AvailableAt = r.available_at;
        if (onFinished) onFinished(result, *s);
      },
      onFailure);
}

void GameServerClient::RequestMinigameAdBonus(std::function<void(UserStatus)> onFinished, Failure onFailure) {
  api_->RequestMinigameAdBonus(
      [this, onFinished, onFailure](MinigameAdBonusResponse reply) {
        auto s = ConvertUserStatus(reply.userStatus);
        if (!s) return onFailure ? onFailure(Missing("the user status", "050001")) : void();
        if (onFinished) onFinished(*s);
      },
      onFailure);
}

// Works from the records of the last login, without a request. None means that no list was
// received; an empty list means that no banner remains after filtering.
void GameServerClient::GetAdBanners(std::function<void(std::optional<std::vector<AdBanner>>)> onFinished, Failure) {
  if (!bannerRecords_) {
    if (onFinished) onFinished(std::nullopt);
    return;
  }
  std::vector<AdBanner> out;
  for (const auto& r : *bannerRecords_) {
    // Leaves out the banner that advertises the running app itself.
    if (!r || r->package_name == std::optional<std::string>(packageName_)) continue;
    AdBanner b;
    b.Url = r->url;
    b.Image = r->image;
    b.PackageName = r->package_name;
    b.Weight = r->weight;
    // Placements stay none when the record has no "at" list. If the list is there but names just
    // unknown placements, the result is an empty list, so the two cases remain distinguishable.
    if (r->at) {
      b.Placements.emplace();
      for (const auto& t : *r->at) {
        if (!t) continue;
        AdPlacement p = ConvertPlacement(*t);
        if (p != AdPlacement::Other) b.Placements->push_back(p);
      }
    }
    out.push_back(std::move(b));
  }
  if (onFinished) onFinished(std::move(out));
}

void GameServerClient::GetSocialUrls(std::function<void(SocialUrls)> onFinished, Failure) {
  SocialUrls u;
  const bool male = gender_ == Gender::Male;
  // May be null when no language is set or the list lacks it; the uses below allow for that.
  const LanguageInfoRecord* lang = FindLanguageByTitle(currentLanguage_);
  if (languageTexts_ && languageTexts_->data) {
    auto it = languageTexts_->data->find(male ? "APP_LIST_MALE_URL" : "APP_LIST_FEMALE_URL");
    if (it != languageTexts_->data->end()) {
      QueryStringBuilder q(it->second.value_or(""));
      q.Add(std::string("appname"), packageName_)
          .Add(std::string("userid"), userIdentifier_)
          .Add(std::string("lang"), lang ? std::optional<std::string>(std::to_string(lang->id)) : std::nullopt);
      u.AppListUrl = q.ToString();
    }
  }
  const SocialLinkConfig& s = config_.social;
  if (male) {
    u.FacebookUrl = s.facebookMaleUrl;
    u.FacebookAppUrl = "fb://page/" + s.facebookMalePageId;
    u.InstagramUrl = s.instagramMaleUrl;
    u.InstagramAppUrl = s.instagramMaleAppUrl;
    u.TwitterUrl = s.twitterMaleUrl;
    u.TwitterAppUrl = s.twitterMaleAppUrl;
  } else {
    u.FacebookUrl = s.facebookFemaleUrl;
    u.FacebookAppUrl = "fb://page/" + s.facebookFemalePageId;
    u.InstagramUrl = s.instagramFemaleUrl;
    u.TwitterUrl = s.twitterFemaleUrl;
  }
  // Language id 6 makes VK the community page. Otherwise the Facebook address is copied, so this
  // has to come after the gender branch that sets it.
  if (lang && lang->id == 6) {
    u.VkUrl = s.vkUrl;
    u.CommunityUrl = u.VkUrl;
  } else {
    u.CommunityUrl = u.FacebookUrl;
  }
  u.StoreUrl = s.storeUrlPrefix + packageName_;
  if (onFinished) onFinished(std::move(u));
}

// ---- languages -------------------------------------------------------------------------------

std::vector<std::string> GameServerClient::ConvertLanguageList(const WireList<LanguageInfoRecord>& list) {
  std::vector<std::string> out;
  if (!list) return out;
  // An entry without a title becomes an empty text instead of being dropped, so the result has the
  // same length and order as the server's list.
  for (const auto& l : *list) out.push_back(l && l->title ? *l->title : std::string());
  return out;
}

void GameServerClient::DownloadLanguageList(std::function<void(std::vector<std::string>)> onFinished, Failure onFailure) {
  // A list from a login or an earlier call is reused. An empty one counts as not loaded and is
  // requested again.
  if (languages_ && !languages_->empty()) {
    if (onFinished) onFinished(ConvertLanguageList(languages_));
    return;
  }
  api_->DownloadLanguageList(
      packageName_,
      [this, onFinished](DownloadLanguageListResponse reply) {
        languages_ = reply.languages;
        if (onFinished) onFinished(ConvertLanguageList(languages_));
      },
      onFailure);
}

void GameServerClient::SetLanguage(std::optional<std::string> language, std::function<void()> onFinished,
                                   Failure onFailure) {
  // Needs the language list first, from DownloadLanguageList or a login; without it every title is
  // reported as not found.
  const LanguageInfoRecord* entry = FindLanguageByTitle(language);
  if (!entry) {
    if (onFailure) onFailure("Language not found: " + language.value_or(""));
    return;
  }
  // Both changes are made before the request is sent and are not undone on failure, so
  // currentLanguage_ names the new language even if the server refuses it.
  resourcesCache_.reset();
  currentLanguage_ = language;
  api_->SetLanguage(
      entry->id,
      [onFinished](SetLanguageResponse) {
        if (onFinished) onFinished();
      },
      onFailure);
}

void GameServerClient::DownloadI18N(std::function<void(std::map<std::string, std::string>)> onFinished,
                                    Failure onFailure) {
  if (const LanguageInfoRecord* entry = FindLanguageByTitle(currentLanguage_)) {
    // The entry is copied into the argument, so a later replacement of languages_ does not affect
    // it.
    RequestI18N(entry->id, *entry, std::move(onFinished), std::move(onFailure));
    return;
  }
  // Without a known current language the server is set to language 1 and its texts are loaded.
  // currentLanguage_ is left alone, so Login still insists on a SetLanguage call.
  api_->SetLanguage(
      1,
      [this, onFinished, onFailure](SetLanguageResponse) { RequestI18N(1, std::nullopt, onFinished, onFailure); },
      onFailure);
}

void GameServerClient::RequestI18N(int32_t languageId, std::optional<LanguageInfoRecord> entry,
                                   std::function<void(std::map<std::string, std::string>)> onFinished,
                                   Failure onFailure) {
  // The file is read when no texts are in memory yet; once loaded, the copy in memory is the one
  // compared.
  if (!languageTexts_) languageTexts_ = ReadRecordFile<Data::I18NData>(kLanguageFile);
  // The stored texts are reused if language and version both fit the list entry. Version 3 in the
  // file against 4 in the list leads to a download, and so does a call without an entry, which has
  // no version to compare.
  if (languageTexts_ && languageTexts_->languageId == languageId && entry && languageTexts_->version == entry->version) {
    if (onFinished) onFinished(languageTexts_->data ? Flatten(*languageTexts_->data) : StringMap{});
    return;
  }
  api_->DownloadI18N(
      languageId,
      [this, onFinished, onFailure](DownloadI18NResponse reply) {
        if (!reply.bundle || !reply.bundle->i18n) {
          if (onFailure) onFailure("invalid response data");
          return;
        }
        auto texts = std::make_shared<Data::I18NData>();
        texts->languageId = reply.bundle->language_id;
        texts->version = reply.bundle->version;
        texts->data.emplace();
        for (const auto& pair : *reply.bundle->i18n) {
          // Pairs without a key are dropped, a missing text becomes empty, and for a repeated key
          // the last text wins.
          if (pair && pair->key) (*texts->data)[*pair->key] = pair->text.value_or("");
        }
        // Set before the file is written, so a failed write still leaves the new texts usable in
        // this session.
        languageTexts_ = texts;
        WriteRecordFile(kLanguageFile, *texts);
        if (onFinished) onFinished(Flatten(*texts->data));
      },
      onFailure);
}

// Gives the texts last loaded or stored, whatever their language, and does not contact the server.
// None means there are none in memory or in the file.
std::optional<std::map<std::string, std::string>> GameServerClient::GetI18nData() {
  if (!languageTexts_) languageTexts_ = ReadRecordFile<Data::I18NData>(kLanguageFile);
  if (!languageTexts_ || !languageTexts_->data) return std::nullopt;
  return Flatten(*languageTexts_->data);
}

}  // namespace Scenara::Player::DramaApp
