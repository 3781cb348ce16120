// The facade's login: the story data cache, constants, bonuses, package changes, the resources
// list, and failures for replies that lack what the login needs.
#include <gtest/gtest.h>

#include "runtime/core/Log.h"
#include "server/client/FacadeTestKit.h"

namespace Scenara::Player::DramaApp {
namespace {

using Testing::Body;
using Testing::FacadeFixture;

// Exactly what the callbacks delivered. After a failure only done and error are set and the other
// fields keep their defaults.
struct LoginResult {
  bool done = false;
  std::string error;
  std::shared_ptr<Drama::DramaData> drama;
  ServerConstants constants;
  LoginBonus bonus;
  UserStatus status;
};

// Starts the login and pumps frames until either callback has run. The package is a parameter so
// that a test can log in under another name than the one the client was made with.
LoginResult RunLogin(FacadeFixture& f, std::string package = "com.example.app") {
  LoginResult r;
  f.client->Login(
      "uuid-1", package, "ref",
      [&](std::shared_ptr<Drama::DramaData> d, ServerConstants c, LoginBonus b, UserStatus s) {
        r.done = true;
        r.drama = d;
        r.constants = c;
        r.bonus = b;
        r.status = s;
      },
      [&](const std::string& e) {
        r.done = true;
        r.error = e;
      });
  f.pump.Until([&] { return r.done; });
  return r;
}

// Has to run before a login, which otherwise fails with "Language not set before login". Both
// outcomes set the flag, so a failed step is not reported here and shows up only in what the test
// checks later. "English" is a name from the fake server's language list.
void ChooseLanguage(FacadeFixture& f) {
  bool done = false;
  f.client->DownloadLanguageList([&](std::vector<std::string>) { done = true; }, [&](const std::string&) { done = true; });
  f.pump.Until([&] { return done; });
  done = false;
  f.client->SetLanguage(std::string("English"), [&] { done = true; }, [&](const std::string&) { done = true; });
  f.pump.Until([&] { return done; });
}

TEST(GameServerLoginTest, DownloadsTheStoryOnceAndThenAnswersFromTheCache) {
  {
    FacadeFixture f;
    ChooseLanguage(f);
    // Drops the codes of the two language requests so that the list below holds only what the
    // login sends.
    f.server.calls.clear();
    auto r = RunLogin(f);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_TRUE(r.drama);
    EXPECT_EQ(r.drama->episodes->size(), 3u);
    EXPECT_EQ(f.server.calls, std::vector<std::string>({"010001", "020002"}));
    EXPECT_EQ(f.server.contentLoads, 2) << "the manifest and the story data file";
    EXPECT_EQ(r.status.Identifier, "U42");
    EXPECT_EQ(r.status.Language, "English");
    EXPECT_EQ(r.bonus.Tickets, 1);
    EXPECT_EQ(r.bonus.Rubies, 2);
    EXPECT_EQ(r.bonus.AdNetwork, "unityads") << "no 010007 result";
    EXPECT_EQ(r.bonus.VideoBonus, 0);
    EXPECT_EQ(f.client->DramaId(), 12);
    // The resources list asked for the distinct hashes and left out what the server lacks.
    const auto hashes = f.exchange->ApiRequests().back().Json().at(0).at("hash_list");
    // Four asset paths but three hashes, since a.png and b.png share H1. The login's last API
    // request is the resources list, which is why the hashes are read from back().
    EXPECT_EQ(hashes.size(), 3u);
    ASSERT_TRUE(f.client->ResourcesCache());
    std::string names;
    for (const auto& e : *f.client->ResourcesCache()) names += e.Name + ":" + e.Hash + " ";
    // The two entries the server returned become three names, because H1 maps back to both a.png
    // and b.png. c.ogg is absent as there is no entry for H2.
    EXPECT_EQ(names, "a.png:H1 b.png:H1 drama.bin:DRAMA ");
    const auto& metrics = f.client->StoryCache()->choiceMetrics;
    ASSERT_TRUE(metrics);
    ASSERT_TRUE(metrics->at("c1"));
    EXPECT_EQ(metrics->at("c1")->at("route"), "kind");
    // c2 has no metrics in the manifest and gets no entry, not an empty one.
    EXPECT_EQ(metrics->size(), 1u);
  }
  {
    // Same data folder content is gone with the fixture; make a new one and seed it with a login.
    FacadeFixture f;
    ChooseLanguage(f);
    ASSERT_TRUE(RunLogin(f).error.empty());
    // Throws away everything the first client held in memory but keeps the data folder, so the
    // story in the next login can only come from the file.
    f.Make();
    ChooseLanguage(f);
    f.server.calls.clear();
    // Both counters still include the first login and have to be cleared before the second one is
    // measured.
    f.server.contentLoads = 0;
    auto r = RunLogin(f);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(f.server.calls, std::vector<std::string>({"010001"})) << "one request";
    EXPECT_EQ(f.server.contentLoads, 0) << "no content download";
    EXPECT_TRUE(r.drama);
  }
}

TEST(GameServerLoginTest, CachedStoryWithoutAssetMapIsDownloadedAgain) {
  FacadeFixture f;
  Data::DramaData cache;
  // The hash equals the one in the login reply, so by hash alone this cache would be current.
  // Since its asset map is never filled in, the story must still be fetched, giving two loads:
  // manifest and story file.
  cache.hash = "MHASH";
  cache.drama = Testing::SampleStory();
  auto bytes = BinarySerializer::Serialize(cache);
  UserDataFiles::WriteFile("drama.dat", *bytes);
  ChooseLanguage(f);
  auto r = RunLogin(f);
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(f.server.contentLoads, 2);
}

TEST(GameServerLoginTest, ConstantsComeFromTheReplyOrTheCache) {
  FacadeFixture f;
  std::map<std::string, std::string> cached = {{"constants_version", "3"}, {"max_name_size", "12"}, {"download_limit", "x"}};
  // The client already exists when this file is written, yet its values are expected below, so the
  // constants file has to be read after construction.
  UserDataFiles::WriteFile("const.dat", *BinarySerializer::SerializeValue(std::optional(cached)));
  ChooseLanguage(f);
  auto r = RunLogin(f);
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.constants.max_name_size, 12);
  EXPECT_EQ(r.constants.download_limit, 0) << "a value that does not parse keeps the default";
  // This key is not in the cached map, so the built-in default applies.
  EXPECT_FLOAT_EQ(r.constants.app_open_timeout, 1.0f);
  bool sawVersion = false;
  for (const auto& req : f.exchange->ApiRequests()) {
    auto j = req.Json();
    // The language requests are in the list too, hence the check on the first id. The version is
    // looked for in the fourth call of the login batch, so a change to the order of calls in that
    // batch breaks this line.
    if (j.at(0).at("id") == "010001") sawVersion = j.at(3).at("version") == "3";
  }
  EXPECT_TRUE(sawVersion) << "the login sends the cached constants version";

  // A reply map without a version serves this run only.
  f.server.replies["010001"] = [&](const nlohmann::ordered_json&) {
    auto reply = f.server.LoginReply();
    reply.constants.emplace();
    reply.constants->Set("download_limit", std::string("5"));
    return Body(reply);
  };
  r = RunLogin(f);
  EXPECT_EQ(r.constants.download_limit, 5);
  // The reply's map replaces the cached one and is not merged with it: the file says 12, the reply
  // does not name the key, and the result is the default 10.
  EXPECT_EQ(r.constants.max_name_size, 10);
  // Read back from disk to show that the values used for this run were not saved.
  auto file = BinarySerializer::DeserializeValue<std::optional<std::map<std::string, std::string>>>(
      *UserDataFiles::ReadFile("const.dat"));
  EXPECT_EQ((*file)->at("max_name_size"), "12") << "const.dat unchanged";
}

TEST(GameServerLoginTest, VideoBonusAndMinigameSwitches) {
  FacadeFixture f;
  f.server.replies["010001"] = [&](const nlohmann::ordered_json&) {
    auto reply = f.server.LoginReply();
    reply.videoBonusInfo.emplace();
    reply.videoBonusInfo->bonus = 3;
    // Without a deeplink the ad network stays at "unityads", while the bonus amount of 3 is still
    // taken over.
    reply.videoBonusInfo->deeplink.reset();
    reply.minigameStatus = MinigameStatusRecord{"slot", true, true, 99};
    return Body(reply);
  };
  ChooseLanguage(f);
  auto r = RunLogin(f);
  EXPECT_EQ(r.bonus.AdNetwork, "unityads");
  EXPECT_EQ(r.bonus.VideoBonus, 3);
  EXPECT_EQ(r.bonus.MinigameBadge, 1);
  EXPECT_EQ(r.bonus.MinigameName, "slot");
  EXPECT_TRUE(r.bonus.MinigameAvailable);
  EXPECT_EQ(r.bonus.MinigameAvailableAt, 99);
}

// The fixture made its client for com.example.app, so logging in as com.other.app is a change of
// package.
TEST(GameServerLoginTest, AnotherPackageNameSendsTheLanguageFirst) {
  FacadeFixture f;
  ChooseLanguage(f);
  // Needed because choosing the language has already sent one 050007, which would otherwise be
  // taken for the repeated one.
  f.server.calls.clear();
  auto r = RunLogin(f, "com.other.app");
  ASSERT_TRUE(r.error.empty()) << r.error;
  // Guards the two index reads. It is a lower bound because further requests, such as the
  // resources list, may follow the login.
  ASSERT_GE(f.server.calls.size(), 2u);
  EXPECT_EQ(f.server.calls[0], "050007");
  EXPECT_EQ(f.server.calls[1], "010001");
  // The package change must not lead to a second login request.
  EXPECT_EQ(std::count(f.server.calls.begin(), f.server.calls.end(), "010001"), 1);
}

TEST(GameServerLoginTest, FailuresOfTheLoginChain) {
  struct Case {
    const char* name;
    std::function<void(Testing::FakeGameServer&)> setup;
    const char* message;
  };
  // Turns a small edit of the login reply into a setup function. The edit is captured by value
  // because it runs long after this call has returned; the server is captured by reference and is
  // the one in that case's fixture. A fresh reply is edited for each request.
  auto editLogin = [](std::function<void(LoginResponse&)> edit) {
    return [edit](Testing::FakeGameServer& s) {
      s.replies["010001"] = [&s, edit](const nlohmann::ordered_json&) {
        auto reply = s.LoginReply();
        edit(reply);
        return Body(reply);
      };
    };
  };
  // The rows follow the login chain: parts taken out of the login reply, then a manifest that is
  // absent, unreadable or incomplete, then the story file. In "story file not listed" the data
  // attribute names other.bin but no asset has that path, so no hash can be found for it. None of
  // the setups touch the language replies, so choosing the language still works.
  const Case cases[] = {
      {"no drama info", editLogin([](LoginResponse& r) { r.dramaInfo.reset(); }),
       "Reply from the game server lacks the drama info (020001)"},
      {"no banner list", editLogin([](LoginResponse& r) { r.adBanners.reset(); }),
       "Reply from the game server lacks the banner list (010004)"},
      {"no login result", editLogin([](LoginResponse& r) { r.loginBonus.reset(); }),
       "Reply from the game server lacks the login result (010001)"},
      {"empty manifest list", editLogin([](LoginResponse& r) { r.dramaInfo->manifest_list->clear(); }),
       "Reply from the game server lacks a content manifest (020001 manifest_list)"},
      {"no user status", editLogin([](LoginResponse& r) { r.userStatus.reset(); }),
       "Reply from the game server lacks the user status (050001)"},
      {"manifest missing", [](Testing::FakeGameServer& s) { s.files.erase("http://cdn/manifest"); }, "CDN_ERROR"},
      {"manifest not XML", [](Testing::FakeGameServer& s) { s.files["http://cdn/manifest"] = "{json}"; },
       "Unable to parse manifest"},
      {"manifest without data", [](Testing::FakeGameServer& s) { s.files["http://cdn/manifest"] = "<manifest><episodes/></manifest>"; },
       "Drama data must be converted first."},
      {"story file not listed",
       [](Testing::FakeGameServer& s) { s.files["http://cdn/manifest"] = "<manifest data='other.bin'><episodes/></manifest>"; },
       "Unable to find drama data asset."},
      {"story file missing", [](Testing::FakeGameServer& s) { s.files.erase("http://cdn/DRAMA"); }, "CDN_ERROR"},
      {"story file garbage", [](Testing::FakeGameServer& s) { s.files["http://cdn/DRAMA"] = "TBSD\x02\x02garbage bytes"; },
       "Unable to parse drama data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case brings an empty data folder, so the check for drama.dat cannot
    // be met by a file from an earlier row.
    FacadeFixture f;
    c.setup(f.server);
    ChooseLanguage(f);
    auto r = RunLogin(f);
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.error, c.message);
    EXPECT_FALSE(UserDataFiles::ReadFile("drama.dat")) << "nothing cached after a failed download";
  }
  // No language is chosen here, on purpose.
  FacadeFixture f;
  auto r = RunLogin(f);
  EXPECT_EQ(r.error, "Language not set before login");
}

TEST(GameServerLoginTest, StoryBytesAreReleasedWhenTheyDoNotParse) {
  FacadeFixture f;
  int released = 0;
  // Lends its own buffer instead of handing over a copy, and counts how often the release callback
  // runs. The buffer is a member so the bytes stay valid after the load function returns.
  class Lending : public ResourceProvider {
   public:
    explicit Lending(int* released) : released_(released) {}
    // Finds nothing, so the login can get as far as the parse error only through the sized
    // overload below.
    void LoadDataImplementation(const std::string&, DataLoadedCallback cb) override { cb(std::nullopt); }
    void LoadDataImplementation(const std::string& name, SizedDataLoadedCallback cb) override {
      if (name == "MHASH") {
        std::string m = Testing::SampleManifest();
        buffer_ = Bytes(m.begin(), m.end());
        // The manifest is lent without a release callback, so the counter covers the story bytes
        // alone.
        return cb(&buffer_, buffer_.size(), nullptr);
      }
      // Any other name gets 64 bytes that do not parse as a story.
      buffer_ = Bytes(64, 0xAB);
      cb(&buffer_, buffer_.size(), [this] { ++*released_; });
    }

   private:
    Bytes buffer_;
    int* released_;
  };
  GameServerConfig config;
  config.transport = TransportOptions{f.exchange, f.pump.clock};
  config.contentProviders = [&](std::vector<ContentEntry>) { return std::make_shared<Lending>(&released); };
  f.client = std::make_unique<GameServerClient>("com.example.app", "u", "g", nullptr, config);
  ChooseLanguage(f);
  auto r = RunLogin(f);
  EXPECT_EQ(r.error, "Unable to parse drama data");
  // Exactly one: 0 would mean the failure path kept the buffer, 2 that it was given back twice.
  EXPECT_EQ(released, 1);
}

TEST(GameServerLoginTest, ResourcesListIsHeldUntilTheNextLogin) {
  FacadeFixture f;
  bool done = false;
  std::string error;
  f.client->DownloadResourcesList([&](std::vector<ResourceEntry>) { done = true; }, [&](const std::string& e) { error = e, done = true; });
  // Checked without pumping a frame, so the failure callback has to run inside the call itself.
  EXPECT_EQ(error, "Unable to download resources list: drama data is not loaded");
  ChooseLanguage(f);
  ASSERT_TRUE(RunLogin(f).error.empty());
  f.server.calls.clear();
  // The failed call above set the flag as well, so it must be cleared for the next check to mean
  // anything.
  done = false;
  // The flag becomes true only for a list with entries, so an empty answer would fail the test
  // too.
  f.client->DownloadResourcesList([&](std::vector<ResourceEntry> list) { done = !list.empty(); }, nullptr);
  EXPECT_TRUE(done) << "answered at once from the held list";
  EXPECT_TRUE(f.server.calls.empty());
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
