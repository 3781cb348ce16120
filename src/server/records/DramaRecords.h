#pragma once
// Records that describe dramas and their content: the drama entry with its episodes and content
// manifests, drama groups, and the drama-info ("020001"), drama-manifest ("020007"),
// resources-list ("020002"), drama-search ("020005") and app-address ("010003") endpoints.
#include "server/records/UserStatusRecords.h"

namespace Scenara::Player::DramaApp {

struct EpisodeInfoRecord {
  int32_t episode_id = 0;  // the server's id of the episode (the only member the app reads)
  std::optional<std::string> key;
  std::optional<std::string> title;
  std::optional<std::string> desc;
  int32_t story_id = 0;
  int32_t episode_type = 0;
  int32_t chapter_num = 0;
  int32_t drama_id = 0;
  bool operator==(const EpisodeInfoRecord&) const = default;
};
SCENARA_WIRE_RECORD(EpisodeInfoRecord, Map, Field("episode_id", &EpisodeInfoRecord::episode_id),
                    Field("key", &EpisodeInfoRecord::key), Field("title", &EpisodeInfoRecord::title),
                    Field("desc", &EpisodeInfoRecord::desc), Field("story_id", &EpisodeInfoRecord::story_id),
                    Field("episode_type", &EpisodeInfoRecord::episode_type),
                    Field("chapter_num", &EpisodeInfoRecord::chapter_num),
                    Field("drama_id", &EpisodeInfoRecord::drama_id))

// Where a drama's content manifest lies. `key` is handed to the content download: keep it out of
// logs and reports.
struct ManifestInfoRecord {
  int32_t drama_id = 0;
  std::optional<std::string> url;
  std::optional<std::string> hash;
  std::optional<std::string> key;
  std::optional<std::string> version;
  int32_t serial = 0;
  bool operator==(const ManifestInfoRecord&) const = default;
};
SCENARA_WIRE_RECORD(ManifestInfoRecord, Map, Field("drama_id", &ManifestInfoRecord::drama_id),
                    Field("url", &ManifestInfoRecord::url), Field("hash", &ManifestInfoRecord::hash),
                    Field("key", &ManifestInfoRecord::key), Field("version", &ManifestInfoRecord::version),
                    Field("serial", &ManifestInfoRecord::serial))

struct DramaInfoRecord {
  int32_t drama_id = 0;
  std::optional<std::string> version;
  int32_t serial = 0;
  std::optional<std::string> title;
  std::optional<std::string> package_name;
  std::optional<std::string> comment;
  std::optional<std::string> desc;
  int32_t drama_type_id = 0;
  Gender sex = Gender{0};
  WireList<EpisodeInfoRecord> episode_list;
  WireList<ManifestInfoRecord> manifest_list;
  bool operator==(const DramaInfoRecord&) const = default;
};
SCENARA_WIRE_RECORD(DramaInfoRecord, Map, Field("drama_id", &DramaInfoRecord::drama_id),
                    Field("version", &DramaInfoRecord::version), Field("serial", &DramaInfoRecord::serial),
                    Field("title", &DramaInfoRecord::title), Field("package_name", &DramaInfoRecord::package_name),
                    Field("comment", &DramaInfoRecord::comment), Field("desc", &DramaInfoRecord::desc),
                    Field("drama_type_id", &DramaInfoRecord::drama_type_id), Field("sex", &DramaInfoRecord::sex),
                    Field("episode_list", &DramaInfoRecord::episode_list),
                    Field("manifest_list", &DramaInfoRecord::manifest_list))

struct DramaGroupRecord {
  std::optional<std::string> name;
  int32_t type = 0;
  WireList<WireDict<int32_t>> banner_list;
  bool operator==(const DramaGroupRecord&) const = default;
};
SCENARA_WIRE_RECORD(DramaGroupRecord, Map, Field("name", &DramaGroupRecord::name), Field("type", &DramaGroupRecord::type),
                    Field("banner_list", &DramaGroupRecord::banner_list))

struct DramaGroupsRecord {
  WireList<DramaGroupRecord> drama_group;
  WireList<DramaInfoRecord> dmd_list;
  bool operator==(const DramaGroupsRecord&) const = default;
};
SCENARA_WIRE_RECORD(DramaGroupsRecord, Map, Field("drama_group", &DramaGroupsRecord::drama_group),
                    Field("dmd_list", &DramaGroupsRecord::dmd_list))

// Call "020001" by drama id (the login batch asks by package name instead).
struct DramaInfoCall {
  static constexpr const char* kCallCode = "020001";
  std::optional<std::string> drama_id;
  bool operator==(const DramaInfoCall&) const = default;
};
SCENARA_WIRE_RECORD(DramaInfoCall, Map, CallId, Field("drama_id", &DramaInfoCall::drama_id))

struct GetDramaInfoRequest {
  std::optional<DramaInfoCall> dramaInfoCall{std::in_place};
  void SetDramaId(int32_t id) {
    if (dramaInfoCall) dramaInfoCall->drama_id = DecimalText(id);
  }
  bool operator==(const GetDramaInfoRequest&) const = default;
};
SCENARA_WIRE_RECORD(GetDramaInfoRequest, Batch, Field("dramaInfoCall", &GetDramaInfoRequest::dramaInfoCall))

struct GetDramaInfoResponse {
  std::optional<DramaInfoRecord> dramaInfo;
  bool operator==(const GetDramaInfoResponse&) const = default;
};
SCENARA_WIRE_RECORD(GetDramaInfoResponse, Map, Field("020001", &GetDramaInfoResponse::dramaInfo))

struct DramaManifestCall {
  static constexpr const char* kCallCode = "020007";
  std::optional<std::string> drama_id;
  std::optional<std::string> serial;
  bool operator==(const DramaManifestCall&) const = default;
};
SCENARA_WIRE_RECORD(DramaManifestCall, Map, CallId, Field("drama_id", &DramaManifestCall::drama_id),
                    Field("serial", &DramaManifestCall::serial))

struct GetDramaManifestRequest {
  std::optional<DramaManifestCall> dramaManifestCall{std::in_place};
  void SetDramaId(int32_t id) {
    if (dramaManifestCall) dramaManifestCall->drama_id = DecimalText(id);
  }
  void SetSerial(int32_t serial) {
    if (dramaManifestCall) dramaManifestCall->serial = DecimalText(serial);
  }
  bool operator==(const GetDramaManifestRequest&) const = default;
};
SCENARA_WIRE_RECORD(GetDramaManifestRequest, Batch,
                    Field("dramaManifestCall", &GetDramaManifestRequest::dramaManifestCall))

struct GetDramaManifestResponse {
  WireList<ManifestInfoRecord> manifests;
  bool operator==(const GetDramaManifestResponse&) const = default;
};
SCENARA_WIRE_RECORD(GetDramaManifestResponse, Map, Field("020007", &GetDramaManifestResponse::manifests))

// Call "020002": the one call whose parameters are not all text (integer drama id, list of hashes).
struct ResourcesListCall {
  static constexpr const char* kCallCode = "020002";
  int32_t drama_id = 0;
  std::optional<std::string> package_name;
  TextList hash_list;
  bool operator==(const ResourcesListCall&) const = default;
};
SCENARA_WIRE_RECORD(ResourcesListCall, Map, CallId, Field("drama_id", &ResourcesListCall::drama_id),
                    Field("package_name", &ResourcesListCall::package_name),
                    Field("hash_list", &ResourcesListCall::hash_list))

struct DownloadResourcesListRequest {
  std::optional<ResourcesListCall> resourcesListCall{std::in_place};
  void SetDramaId(int32_t id) {
    if (resourcesListCall) resourcesListCall->drama_id = id;
  }
  void SetPackageName(std::optional<std::string> name) {
    if (resourcesListCall) resourcesListCall->package_name = std::move(name);
  }
  void SetHashList(TextList hashes) {
    if (resourcesListCall) resourcesListCall->hash_list = std::move(hashes);
  }
  bool operator==(const DownloadResourcesListRequest&) const = default;
};
SCENARA_WIRE_RECORD(DownloadResourcesListRequest, Batch,
                    Field("resourcesListCall", &DownloadResourcesListRequest::resourcesListCall))

// One downloadable resource file (array of five).
struct ResourceEntryRecord {
  std::optional<std::string> url;
  std::optional<std::string> extraText;  // not read by the app
  std::optional<std::string> hash;
  std::optional<std::string> key;  // content key of the file: keep it out of logs
  int32_t sizeKb = 0;
  bool operator==(const ResourceEntryRecord&) const = default;
};
SCENARA_WIRE_RECORD(ResourceEntryRecord, Array, Field("url", &ResourceEntryRecord::url),
                    Field("extraText", &ResourceEntryRecord::extraText), Field("hash", &ResourceEntryRecord::hash),
                    Field("key", &ResourceEntryRecord::key), Field("sizeKb", &ResourceEntryRecord::sizeKb))

struct DownloadResourcesListResponse {
  WireList<ResourceEntryRecord> resources;
  bool operator==(const DownloadResourcesListResponse&) const = default;
};
SCENARA_WIRE_RECORD(DownloadResourcesListResponse, Map, Field("020002", &DownloadResourcesListResponse::resources))

struct DramaSearchCall {
  static constexpr const char* kCallCode = "020005";
  std::optional<std::string> keyword;
  bool operator==(const DramaSearchCall&) const = default;
};
SCENARA_WIRE_RECORD(DramaSearchCall, Map, CallId, Field("keyword", &DramaSearchCall::keyword))

struct SearchDramasRequest {
  std::optional<DramaSearchCall> dramaSearchCall{std::in_place};
  void SetKeyword(std::optional<std::string> keyword) {
    if (dramaSearchCall) dramaSearchCall->keyword = std::move(keyword);
  }
  bool operator==(const SearchDramasRequest&) const = default;
};
SCENARA_WIRE_RECORD(SearchDramasRequest, Batch, Field("dramaSearchCall", &SearchDramasRequest::dramaSearchCall))

struct DramaSummaryRecord {
  int32_t drama_id = 0;
  std::optional<std::string> title;
  std::optional<std::string> comment;
  int32_t new_flg = 0;
  std::optional<std::string> package_name;
  bool operator==(const DramaSummaryRecord&) const = default;
};
SCENARA_WIRE_RECORD(DramaSummaryRecord, Map, Field("drama_id", &DramaSummaryRecord::drama_id),
                    Field("title", &DramaSummaryRecord::title), Field("comment", &DramaSummaryRecord::comment),
                    Field("new_flg", &DramaSummaryRecord::new_flg),
                    Field("package_name", &DramaSummaryRecord::package_name))

// The search reply has no wire members: it is written as an empty array and reading keeps
// nothing of whatever the server sent, so `dramas` stays none.
struct SearchDramasResponse {
  WireList<DramaSummaryRecord> dramas;
  bool operator==(const SearchDramasResponse&) const = default;
};
SCENARA_WIRE_RECORD(SearchDramasResponse, Opaque)

struct AppUrlCall {
  static constexpr const char* kCallCode = "010003";
  std::optional<std::string> package_name;
  bool operator==(const AppUrlCall&) const = default;
};
SCENARA_WIRE_RECORD(AppUrlCall, Map, CallId, Field("package_name", &AppUrlCall::package_name))

struct GetAppUrlRequest {
  std::optional<AppUrlCall> appUrlCall{std::in_place};
  void SetPackageName(std::optional<std::string> name) {
    if (appUrlCall) appUrlCall->package_name = std::move(name);
  }
  bool operator==(const GetAppUrlRequest&) const = default;
};
SCENARA_WIRE_RECORD(GetAppUrlRequest, Batch, Field("appUrlCall", &GetAppUrlRequest::appUrlCall))

struct AppUrlRecord {
  std::optional<std::string> url;
  bool operator==(const AppUrlRecord&) const = default;
};
SCENARA_WIRE_RECORD(AppUrlRecord, Map, Field("url", &AppUrlRecord::url))

struct GetAppUrlResponse {
  std::optional<AppUrlRecord> appUrl;
  bool operator==(const GetAppUrlResponse&) const = default;
};
SCENARA_WIRE_RECORD(GetAppUrlResponse, Map, Field("010003", &GetAppUrlResponse::appUrl))

}  // namespace Scenara::Player::DramaApp
