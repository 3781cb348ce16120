/*
 * Lets a GameServerClient run its language choice and login in one process, with no network. The
 * fixture installs the fake server as the exchange's handler, so each API batch is decoded,
 * matched by the id of its first call and answered with an encoded record. Content goes another
 * way: the client hands its entries to the provider factory, and the provider finds the bytes by
 * URL in the server's file map. Answers come while the pump steps frames, so helpers start a call
 * and then pump until a flag is set. Replies, files and status are read at request time, so a test
 * may change them until then.
 */
#pragma once
// A scripted game server and content server for the facade tests: replies by the batch's first
// call code, a small story (three episodes) with its manifest and story data file, and an
// in-memory content provider that counts its loads.
#include <map>

#include "content/UserDataFiles.h"
#include "player/serialization/BinarySerializer.h"
#include "server/client/ClientTestKit.h"
#include "server/client/GameServerClient.h"

namespace Scenara::Player::DramaApp::Testing {

// Resolves a name in two steps, from entry path to URL and from URL to bytes. The file map and the
// counter are borrowed and must outlive the provider.
class MemoryProvider : public ResourceProvider {
 public:
  MemoryProvider(std::vector<ContentEntry> entries, std::map<std::string, std::string>* files, int* loads)
      : entries_(std::move(entries)), files_(files), loads_(loads) {}
  void LoadDataImplementation(const std::string& name, DataLoadedCallback onLoaded) override {
    // Counted before the lookup, so a load that finds nothing counts too.
    ++*loads_;
    for (const auto& e : entries_) {
      if (e.path == name) {
        auto it = files_->find(e.url);
        // Returning here keeps the callback to one run. An entry whose URL has no file does not
        // end the search; nullopt is reported only after the whole list has been tried.
        if (it != files_->end()) return onLoaded(Bytes(it->second.begin(), it->second.end()));
      }
    }
    onLoaded(std::nullopt);
  }

 private:
  std::vector<ContentEntry> entries_;
  std::map<std::string, std::string>* files_;
  int* loads_;
};

inline std::shared_ptr<Drama::DramaData> SampleStory() {
  auto drama = std::make_shared<Drama::DramaData>();
  drama->id = "drama-1";
  drama->episodes.emplace();
  // Declared outside the episode loop so chapter numbers run on through the story: e1 holds c1 and
  // c2, e2 holds c3 to c5, e3 holds c6.
  int chapter = 1;
  const int counts[] = {2, 3, 1};
  for (int e = 0; e < 3; ++e) {
    auto ep = std::make_shared<Drama::DramaData::Episode>();
    ep->id = "e" + std::to_string(e + 1);
    ep->chapters.emplace();
    for (int c = 0; c < counts[e]; ++c, ++chapter) {
      auto ch = std::make_shared<Drama::DramaData::Chapter>();
      ch->id = "c" + std::to_string(chapter);
      ch->path = "chapters/c" + std::to_string(chapter) + ".bin";
      ep->chapters->push_back(ch);
    }
    drama->episodes->push_back(ep);
  }
  return drama;
}

// The data attribute has to equal the path of a listed asset, because that asset's hash, DRAMA,
// leads to the story file. H1 is shared by two paths, so four paths give three distinct hashes.
// Only c1 carries metrics.
inline std::string SampleManifest() {
  return R"(<manifest data="drama.bin"><episodes>
    <episode><assets><asset hash="H1" path="a.png"/><asset hash="H1" path="b.png"/><asset hash="DRAMA" path="drama.bin"/></assets><chapters>
      <chapter path="chapters/c1.bin" canvas="c1.scene"><assets><asset hash="H2" path="c.ogg"/></assets>
        <metrics><m k="route" v="kind"/></metrics></chapter>
      <chapter path="chapters/c2.bin" canvas="c2.scene"/></chapters></episode>
    </episodes></manifest>)";
}

struct FakeGameServer {
  std::map<std::string, std::function<std::string(const nlohmann::ordered_json& batch)>> replies;
  std::vector<std::string> calls;  // first call code of every API request, in order
  std::map<std::string, std::string> files;  // content by URL
  int contentLoads = 0;

  // One record feeds the login, set-language and user-status replies, so a change made by a test
  // shows in all three.
  UserStatusRecord status{100, 5, 20, 1, 0, 0, std::nullopt, std::string("U42")};

  // Built afresh on each call, so a test can remove or change parts of its copy without touching
  // later replies. The manifest hash MHASH is what a cached story is compared with.
  LoginResponse LoginReply() const {
    LoginResponse r;
    r.loginBonus.emplace();
    r.loginBonus->bonus = LoginBonusAmountRecord{1, 2};
    r.adBanners.emplace();
    r.adBanners->dramas.emplace();
    r.dramaInfo.emplace();
    r.dramaInfo->drama_id = 12;
    r.dramaInfo->sex = Gender::Female;
    r.dramaInfo->episode_list.emplace();
    for (int id : {340, 341, 342}) {
      EpisodeInfoRecord e;
      e.episode_id = id;
      r.dramaInfo->episode_list->push_back(e);
    }
    r.dramaInfo->manifest_list.emplace();
    ManifestInfoRecord m;
    m.url = "http://cdn/manifest";
    m.hash = "MHASH";
    r.dramaInfo->manifest_list->push_back(m);
    r.languages.emplace();
    r.languages->push_back(LanguageInfoRecord{1, "English", "v1", "en"});
    r.languages->push_back(LanguageInfoRecord{6, "Russian", "v1", "ru"});
    r.exchanges.emplace();
    // The last offer, i = 2, has asset_id 12, asset_num 3 and ex_asset_num 15.
    for (int i = 0; i < 3; ++i) {
      ExchangeOfferRecord o;
      o.asset_id = 10 + i;
      o.asset_group_id = AssetGroup::Ticket;
      o.asset_num = 1 + i;
      o.ex_asset_group_id = AssetGroup::Ruby;
      o.ex_asset_num = 5 * (i + 1);
      r.exchanges->push_back(o);
    }
    r.userStatus = status;
    return r;
  }

  // The reply functions capture this object's address, so it has to stay where it was constructed.
  FakeGameServer() {
    auto story = BinarySerializer::Serialize(*SampleStory());
    files["http://cdn/manifest"] = SampleManifest();
    files["http://cdn/DRAMA"] = std::string(story->begin(), story->end());
    replies["010001"] = [this](const nlohmann::ordered_json&) { return Body(LoginReply()); };
    replies["070001"] = [this](const nlohmann::ordered_json&) {
      DownloadLanguageListResponse r;
      r.languages = LoginReply().languages;
      return Body(r);
    };
    replies["050007"] = [this](const nlohmann::ordered_json&) { return Body(SetLanguageResponse{status}); };
    replies["020002"] = [](const nlohmann::ordered_json& batch) {
      DownloadResourcesListResponse r;
      r.resources.emplace();
      // Answers in the order asked: H1, H2 and DRAMA in the request give entries for H1 and DRAMA.
      for (const auto& h : batch.at(0).at("hash_list")) {
        const std::string hash = h.get<std::string>();
        if (hash == "H2") continue;  // the server lacks this one
        r.resources->push_back(ResourceEntryRecord{"http://cdn/" + hash, std::nullopt, hash, std::nullopt, 3});
      }
      return Body(r);
    };
    replies["050004"] = [](const nlohmann::ordered_json&) { return Body(SaveGameProgressResponse{}); };
    replies["050001"] = [this](const nlohmann::ordered_json&) { return Body(GetUserStatusResponse{status}); };
  }

  void Install(FakeExchange& exchange) {
    exchange.handler = [this](const SentRequest& r) {
      auto json = r.Json();
      const std::string code = json.at(0).at("id").get<std::string>();
      // Recorded before the lookup, so a code without a reply still appears in calls.
      calls.push_back(code);
      auto it = replies.find(code);
      if (it == replies.end()) return Reply("", {{"X-Status", "2"}});
      return Reply(it->second(json));
    };
  }
  // Every provider made here shares this server's files and counter, so loads add up across
  // providers and an erased file is gone for all of them.
  ContentProviderFactory Factory() {
    return [this](std::vector<ContentEntry> entries) -> std::shared_ptr<ResourceProvider> {
      return std::make_shared<MemoryProvider>(std::move(entries), &files, &contentLoads);
    };
  }
};

// The manifest's asset map: a.png and b.png (H1), drama.bin (DRAMA, the story data file) and
// c.ogg (H2, which the resources list lacks).
struct FacadeFixture {
  // Member order matters. The exchange is built from the pump's clock, and the client, declared
  // after folder, pump and server, is destroyed before them.
  TempDataFolder folder;
  Pump pump;
  std::shared_ptr<FakeExchange> exchange = std::make_shared<FakeExchange>(pump.clock);
  FakeGameServer server;
  std::unique_ptr<GameServerClient> client;
  std::shared_ptr<Runtime::Random> symbolRandom;  // for the client made next

  FacadeFixture() {
    server.Install(*exchange);
    Make();
  }
  // Replaces only the client. Server, exchange and data folder stay, so the new client starts with
  // no memory of a login but finds the files an earlier one wrote. symbolRandom is read here and
  // must be set before the call.
  void Make(std::string packageName = "com.example.app") {
    GameServerConfig config;
    config.transport = TransportOptions{exchange, pump.clock};
    config.contentProviders = server.Factory();
    config.minigameSymbolRandom = symbolRandom;
    client = std::make_unique<GameServerClient>(std::move(packageName), "uuid-1", "guid-1", nullptr, std::move(config));
  }
  // The failure text of a call (empty when it succeeded or never answered).
  std::string Error(const std::function<void(GameServerClient::Failure)>& call) {
    std::string error;
    bool done = false;
    call([&](const std::string& e) { error = e, done = true; });
    // 200 frames at the pump's default of 0.5 seconds come to 100 seconds on the stepped clock.
    pump.Until([&] { return done; }, 200);
    return error;
  }
  // Runs until the callback flag is set.
  void Wait(const bool& flag) { ASSERT_TRUE(pump.Until([&] { return flag; })) << "no answer"; }

  // Language list, language, login. Returns the failure text, empty on success.
  std::string Login(std::string language = "English") {
    bool done = false;
    std::string error;
    client->DownloadLanguageList([&](std::vector<std::string>) { done = true; }, [&](const std::string& e) { error = e, done = true; });
    pump.Until([&] { return done; });
    done = false;
    client->SetLanguage(language, [&] { done = true; }, [&](const std::string& e) { error = e, done = true; });
    pump.Until([&] { return done; });
    // Checked once for both language steps, so no login is sent after either has failed.
    if (!error.empty()) return error;
    done = false;
    client->Login("uuid-1", "com.example.app", "", [&](auto, ServerConstants, LoginBonus, UserStatus) { done = true; },
                  [&](const std::string& e) { error = e, done = true; });
    pump.Until([&] { return done; });
    return error;
  }
};

}  // namespace Scenara::Player::DramaApp::Testing
