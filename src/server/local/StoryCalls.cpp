// Story and content: the drama's entry and manifest, languages and their texts, the resources
// list of the content files, and the (empty) drama search.
#include "server/local/ServerCalls.h"

namespace Scenara::Player::DramaApp::Local {
namespace {

// Builds the manifest entry shared by the full drama record and the manifest call; the URL is
// derived from the same hash that is sent beside it, so the two cannot drift apart.
ManifestInfoRecord ManifestOf(const DemoDrama& d, const CallServices& server) {
  ManifestInfoRecord m;
  m.drama_id = d.dramaId;
  m.url = server.ContentUrl(d.manifestHash);
  m.hash = d.manifestHash;
  m.version = d.version;
  m.serial = d.serial;
  return m;
}

}  // namespace

// Assembles the full drama record with its episodes and exactly one manifest. It sits outside the
// unnamed namespace, so other sources can link to it.
DramaInfoRecord DramaInfoOf(const DemoDrama& d, const CallServices& server) {
  DramaInfoRecord info;
  info.drama_id = d.dramaId;
  info.version = d.version;
  info.serial = d.serial;
  info.title = d.title;
  info.package_name = d.packageName;
  info.sex = d.gender;
  // The list is optional and starts out absent; it must be created before the loop dereferences
  // it, and a drama without episodes then yields an empty list.
  info.episode_list.emplace();
  for (const auto& e : d.episodes) {
    EpisodeInfoRecord rec;
    // An episode carries two identifiers: the server's id goes into episode_id and the content's
    // own id into key.
    rec.episode_id = e.serverId;
    rec.key = e.id;
    rec.chapter_num = e.chapterCount;
    rec.drama_id = d.dramaId;
    info.episode_list->push_back(rec);
  }
  info.manifest_list.emplace();
  info.manifest_list->push_back(ManifestOf(d, server));
  return info;
}

WireList<LanguageInfoRecord> LanguagesOf(const DemoDrama& d) {
  // in_place creates a present, empty list, so push_back is valid and a drama without languages
  // still sends a list.
  WireList<LanguageInfoRecord> list(std::in_place);
  for (const auto& l : d.languages) list->push_back(l.info);
  return list;
}

void AddStoryCalls(CallTable& table) {
  table.Add<ApiEndpoint070001>(Access::Read, [](const DownloadLanguageListRequest&, CallContext& ctx) {
    return DownloadLanguageListResponse{LanguagesOf(ctx.drama)};
  });
  table.Add<ApiEndpoint070002>(Access::Read, [](const DownloadI18NRequest& r, CallContext& ctx) {
    // A request without its call part is treated like one whose language_id is missing.
    const DemoLanguage* l = ctx.drama.FindLanguage(ParseId(r.i18nCall ? r.i18nCall->language_id : std::nullopt, "language_id"));
    if (!l) throw Refusal("unknown language");
    I18nBundleRecord bundle;
    bundle.language_id = l->info.id;
    bundle.version = l->info.version;
    bundle.i18n.emplace();
    for (const auto& entry : l->texts) bundle.i18n->push_back(I18nEntryRecord{entry.first, entry.second});
    return DownloadI18NResponse{bundle};
  });
  // The files of the hashes asked for that the server holds; others are left out.
  table.Add<ApiEndpoint020002>(Access::Read, [](const DownloadResourcesListRequest& r, CallContext& ctx) {
    DownloadResourcesListResponse reply;
    reply.resources.emplace();
    // Without a hash list the reply still holds an empty resources list.
    if (r.resourcesListCall && r.resourcesListCall->hash_list) {
      for (const auto& h : *r.resourcesListCall->hash_list) {
        // Elements of the list may themselves be absent. A hash asked for twice is answered twice.
        if (!h) continue;
        auto it = ctx.drama.files.find(*h);
        if (it == ctx.drama.files.end()) continue;
        // The size is sent in units of 1024 bytes, rounded up: 1 byte gives 1, 1024 give 1, 1025
        // give 2, and an empty file gives 0.
        reply.resources->push_back(ResourceEntryRecord{ctx.server.ContentUrl(*h), std::nullopt, *h, std::nullopt,
                                                       static_cast<int32_t>((it->second.size() + 1023) / 1024)});
      }
    }
    return reply;
  });
  table.Add<ApiEndpoint020001>(Access::Read, [](const GetDramaInfoRequest&, CallContext& ctx) {
    // Only the id, title and package name are filled here; episodes and manifests are left to
    // DramaInfoOf.
    GetDramaInfoResponse reply;
    reply.dramaInfo.emplace();
    reply.dramaInfo->drama_id = ctx.drama.dramaId;
    reply.dramaInfo->title = ctx.drama.title;
    reply.dramaInfo->package_name = ctx.drama.packageName;
    return reply;
  });
  table.Add<ApiEndpoint020007>(Access::Read, [](const GetDramaManifestRequest& r, CallContext& ctx) {
    const int32_t drama = ParseId(r.dramaManifestCall ? r.dramaManifestCall->drama_id : std::nullopt, "drama_id");
    GetDramaManifestResponse reply;
    reply.manifests.emplace();
    // Another drama's id is no error: the reply then carries an empty list.
    if (drama == ctx.drama.dramaId) reply.manifests->push_back(ManifestOf(ctx.drama, ctx.server));
    return reply;
  });
  // One story is served: there are no others to find.
  table.Add<ApiEndpoint020005>(Access::Read, [](const SearchDramasRequest&, CallContext&) { return SearchDramasResponse{}; });
  table.Add<ApiEndpoint010003>(Access::Read, [](const GetAppUrlRequest&, CallContext&) { return GetAppUrlResponse{}; });
}

}  // namespace Scenara::Player::DramaApp::Local
