/*
 * Maps wire types and their names to formatters that are chosen at run time. A fixed table of rows
 * is built once; each row holds a position, a name, a type key and a factory with the concrete
 * type compiled in. The registry scans that table and makes a new formatter for each successful
 * lookup, which the caller then owns. The resolver sits on top and keeps one shared formatter per
 * type behind a mutex, handing out pointers that it continues to own. Lookups by name in the
 * resolver are turned into lookups by type, so both ways reach the same instance.
 */
#include "server/records/ApiFormatterRegistry.h"

#include <map>
#include <mutex>

#include "server/records/ServerRecords.h"

namespace Scenara::Player::DramaApp {

namespace {

// Row for a value registered under its own type: lists, dictionaries and enums. The key and the
// formatter's value type are both V.
template <class V>
ApiFormatterRow Row(int position, std::string_view name) {
  return ApiFormatterRow{position, name, std::type_index(typeid(V)),
                         [](std::string_view rowName) -> std::unique_ptr<ApiFormatter> {
                           // The formatter stores only a view of the name, so the text behind it
                           // must outlive the formatter; the names given to Row are string
                           // literals.
                           return std::make_unique<TypedApiFormatter<V>>(rowName);
                         }};
}

// Row for a record, named by its wire traits. The key is the record type R itself, but the
// formatter works on std::optional<R>, because a record may be nil on the wire. Asking for
// typeid(LoginCall) therefore finds a row, while typeid(std::optional<LoginCall>) does not.
template <class R>
ApiFormatterRow Record(int position) {
  return ApiFormatterRow{position, WireRecord<R>::kName, std::type_index(typeid(R)),
                         [](std::string_view rowName) -> std::unique_ptr<ApiFormatter> {
                           return std::make_unique<TypedApiFormatter<std::optional<R>, R>>(rowName);
                         }};
}

// Lists the rows in position order, 0 to 158: first 19 lists, dictionaries and enums, then the
// records. Positions are written by hand and not checked against the index, so an inserted row
// means renumbering those after it. Row 55 keeps its place and name but has neither type nor
// factory, and lookups have to allow for that.
std::vector<ApiFormatterRow> BuildRows() {
  std::vector<ApiFormatterRow> rows;
  // 159 is the number of rows below, so the vector does not reallocate while it is filled; another
  // count would still work.
  rows.reserve(159);
  for (auto& row : std::initializer_list<ApiFormatterRow>{
      Row<TextList>(0, "list of text"),
      Row<WireList<LocalPurchaseRecord>>(1, "list of LocalPurchaseRecord"),
      Row<WireList<AdBannerRecord>>(2, "list of AdBannerRecord"),
      Row<IntDict>(3, "dictionary text to integer"),
      Row<WireList<WireDict<int32_t>>>(4, "list of dictionaries text to integer"),
      Row<WireList<DramaGroupRecord>>(5, "list of DramaGroupRecord"),
      Row<WireList<EpisodeInfoRecord>>(6, "list of EpisodeInfoRecord"),
      Row<WireList<ManifestInfoRecord>>(7, "list of ManifestInfoRecord"),
      Row<WireList<DramaInfoRecord>>(8, "list of DramaInfoRecord"),
      Row<TextDict>(9, "dictionary text to text"),
      Row<WireList<LanguageInfoRecord>>(10, "list of LanguageInfoRecord"),
      Row<WireList<ShopProductRecord>>(11, "list of ShopProductRecord"),
      Row<WireList<ExchangeOfferRecord>>(12, "list of ExchangeOfferRecord"),
      Row<WireList<SaveSlotRecord>>(13, "list of SaveSlotRecord"),
      Row<WireList<ResourceEntryRecord>>(14, "list of ResourceEntryRecord"),
      Row<WireList<DramaNicknameRecord>>(15, "list of DramaNicknameRecord"),
      Row<WireList<I18nEntryRecord>>(16, "list of I18nEntryRecord"),
      Row<Gender>(17, "Gender"),
      Row<AssetGroup>(18, "AssetGroup"),
      Record<LocalPurchaseCall>(19),
      Record<LocalPurchaseListCall>(20),
      Record<UserStatusCall>(21),
      Record<LocalPurchaseRequest>(22),
      Record<UserStatusRecord>(23),
      Record<LocalPurchaseRecord>(24),
      Record<LocalPurchaseResponse>(25),
      Record<LoginCall>(26),
      Record<PackageDramaInfoCall>(27),
      Record<AdBannerListCall>(28),
      Record<ServerConstantsCall>(29),
      Record<MinigameStatusCall>(30),
      Record<LanguageListCall>(31),
      Record<ProductListCall>(32),
      Record<ExchangeListCall>(33),
      Record<LoginNoticeCall>(34),
      Record<VideoBonusInfoCall>(35),
      Record<AnalyticsCall>(36),
      Record<LoginRequest>(37),
      Record<DramaGroupsCall>(38),
      Record<LoginBonusAmountRecord>(39),
      Record<LoginBonusRecord>(40),
      Record<AdBannerRecord>(41),
      Record<AdBannerListRecord>(42),
      Record<DramaGroupRecord>(43),
      Record<EpisodeInfoRecord>(44),
      Record<ManifestInfoRecord>(45),
      Record<DramaInfoRecord>(46),
      Record<DramaGroupsRecord>(47),
      Record<LoginNoticeRecord>(48),
      Record<MinigameStatusRecord>(49),
      Record<VideoBonusInfoRecord>(50),
      Record<LanguageInfoRecord>(51),
      Record<ShopProductRecord>(52),
      Record<ExchangeOfferRecord>(53),
      Record<LoginResponse>(54),
      ApiFormatterRow{55, "ChapterPositionRecord", std::nullopt, nullptr},  // no record defines it
      Record<GetUserStatusRequest>(56),
      Record<GetUserStatusResponse>(57),
      Record<ExchangeCall>(58),
      Record<ExchangeRequest>(59),
      Record<ExchangeResponse>(60),
      Record<EndChapterCall>(61),
      Record<SaveProgressCall>(62),
      Record<EndChapterRequest>(63),
      Record<EpisodeSaveListCall>(64),
      Record<ChapterBonusRecord>(65),
      Record<EndChapterResultRecord>(66),
      Record<EndChapterResponse>(67),
      Record<DramaInfoCall>(68),
      Record<GetDramaInfoRequest>(69),
      Record<GetDramaInfoResponse>(70),
      Record<SaveNicknameCall>(71),
      Record<VolumeReportCall>(72),
      Record<SaveGameProgressRequest>(73),
      Record<SaveGameProgressResponse>(74),
      Record<SaveSlotRecord>(75),
      Record<AppUrlCall>(76),
      Record<GetAppUrlRequest>(77),
      Record<AppUrlRecord>(78),
      Record<GetAppUrlResponse>(79),
      Record<VideoBonusCall>(80),
      Record<VideoBonusRequest>(81),
      Record<VideoBonusResponse>(82),
      Record<ShopProductsRequest>(83),
      Record<ShopProductsResponse>(84),
      Record<EventReportRequest>(85),
      Record<EventReportResponse>(86),
      Record<AuxListCall>(87),
      Record<AuxListRequest>(88),
      Record<AuxListResponse>(89),
      Record<ErrorReportCall>(90),
      Record<ErrorReportRequest>(91),
      Record<ErrorReportResponse>(92),
      Record<ApiResponseBase>(93),
      Record<ResetProgressCall>(94),
      Record<ResetGameProgressRequest>(95),
      Record<ResetGameProgressResponse>(96),
      Record<DramaSearchCall>(97),
      Record<SearchDramasRequest>(98),
      Record<SearchDramasResponse>(99),
      Record<DramaSummaryRecord>(100),
      Record<NextChapterCall>(101),
      Record<SaveListCall>(102),
      Record<NicknameListCall>(103),
      Record<NextChapterRequest>(104),
      Record<NextChapterResponse>(105),
      Record<MinigameAdBonusCall>(106),
      Record<MinigameAdBonusRequest>(107),
      Record<MinigamePointsRecord>(108),
      Record<MinigameAdBonusResponse>(109),
      Record<DramaManifestCall>(110),
      Record<GetDramaManifestRequest>(111),
      Record<GetDramaManifestResponse>(112),
      Record<ShopProductCall>(113),
      Record<ShopProductRequest>(114),
      Record<ShopProductResponse>(115),
      Record<ResourcesListCall>(116),
      Record<DownloadResourcesListRequest>(117),
      Record<ResourceEntryRecord>(118),
      Record<DownloadResourcesListResponse>(119),
      Record<JumpToChapterCall>(120),
      Record<JumpToChapterRequest>(121),
      Record<JumpToChapterResponse>(122),
      Record<AssetAmountCall>(123),
      Record<AssetAmountRequest>(124),
      Record<AssetAmountResponse>(125),
      Record<DownloadLanguageListRequest>(126),
      Record<DownloadLanguageListResponse>(127),
      Record<SetLanguageCall>(128),
      Record<SetLanguageRequest>(129),
      Record<SetLanguageResponse>(130),
      Record<AuxBCall>(131),
      Record<AuxBRequest>(132),
      Record<AuxBResponse>(133),
      Record<TicketRefillCall>(134),
      Record<TicketRefillRequest>(135),
      Record<TicketRefillResponse>(136),
      Record<LogReportCall>(137),
      Record<LogReportRequest>(138),
      Record<LogReportResponse>(139),
      Record<LoadGameProgressRequest>(140),
      Record<DramaNicknameRecord>(141),
      Record<DailyBonusRecord>(142),
      Record<LoadGameProgressResponse>(143),
      Record<RestartChapterCall>(144),
      Record<RestartChapterRequest>(145),
      Record<RestartChapterResponse>(146),
      Record<MinigameStartCall>(147),
      Record<MinigameStartRequest>(148),
      Record<MinigameResultRecord>(149),
      Record<MinigameStartResponse>(150),
      Record<I18nCall>(151),
      Record<DownloadI18NRequest>(152),
      Record<I18nEntryRecord>(153),
      Record<I18nBundleRecord>(154),
      Record<DownloadI18NResponse>(155),
      Record<AuxACall>(156),
      Record<AuxARequest>(157),
      Record<AuxAResponse>(158),
       }) {
    // Elements of an initializer list are const, so each row is copied and not moved.
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

const std::vector<ApiFormatterRow>& ApiFormatterRegistry::Rows() {
  // Built on the first call; the language makes this initialization happen once even when several
  // threads arrive together. Later calls only read the vector, so they need no lock.
  static const std::vector<ApiFormatterRow> rows = BuildRows();
  return rows;
}

std::unique_ptr<ApiFormatter> ApiFormatterRegistry::GetFormatter(std::type_index type) {
  for (const auto& row : Rows()) {
    // The type is tested before it is dereferenced because it is empty in row 55. If two rows
    // shared a type, the one listed first would win.
    if (row.type && *row.type == type && row.make) return row.make(row.name);
  }
  return nullptr;
}

std::unique_ptr<ApiFormatter> ApiFormatterRegistry::GetFormatter(std::string_view name) {
  for (const auto& row : Rows()) {
    // Passes the row's own name and not the argument, since the formatter keeps just a view and
    // the caller's text may be short-lived. For "ChapterPositionRecord" the missing factory makes
    // the search run on and end in null.
    if (row.name == name && row.make) return row.make(row.name);
  }
  return nullptr;
}

// The cache behind the resolver. The formatters are held by pointer and entries are not removed,
// so an address handed out stays valid while the map grows, until the statics are destroyed at
// exit.
struct ApiFormatterResolver::State {
  std::mutex mutex;
  std::map<std::type_index, std::unique_ptr<ApiFormatter>> byType;
};

ApiFormatterResolver& ApiFormatterResolver::Instance() {
  static ApiFormatterResolver resolver;
  return resolver;
}

ApiFormatterResolver::State& ApiFormatterResolver::Cache() {
  static State state;
  return state;
}

// Returns a borrowed pointer that the caller must not delete, or null for a type without a row.
const ApiFormatter* ApiFormatterResolver::GetFormatter(std::type_index type) {
  State& state = Cache();
  // Held through both the search and the insertion, so two threads asking for the same new type
  // cannot each create a formatter.
  std::lock_guard<std::mutex> lock(state.mutex);
  auto it = state.byType.find(type);
  // A null result is stored as well, so an unknown type costs one scan of the table and is
  // answered from the map afterwards.
  if (it == state.byType.end()) it = state.byType.emplace(type, ApiFormatterRegistry::GetFormatter(type)).first;
  return it->second.get();
}

// Translates the name to a type and leaves the caching to the other overload. It takes no lock
// itself: the mutex is not recursive, and holding it during that call would deadlock.
const ApiFormatter* ApiFormatterResolver::GetFormatter(std::string_view name) {
  for (const auto& row : ApiFormatterRegistry::Rows()) {
    // A known name without a type, such as row 55, gives null just as an unknown name does.
    if (row.name == name) return row.type ? GetFormatter(*row.type) : nullptr;
  }
  return nullptr;
}

}  // namespace Scenara::Player::DramaApp
