// The facade's reading-progress requests, stored-save conversion, economy, promotion and
// language operations against a scripted server.
#include <gtest/gtest.h>

#include <set>

#include "runtime/core/Log.h"
#include "server/client/FacadeTestKit.h"

namespace Scenara::Player::DramaApp {
namespace {

using Testing::Body;
using Testing::FacadeFixture;
using SavePtr = std::shared_ptr<SaveData>;

// Builds a save whose two variable maps differ: x is "1" in the current variables and "0" in the
// chapter's initial ones. A test can therefore tell from x alone which map an operation copied.
// Passing std::nullopt for vars gives a save with no current variables, a state NextChapter
// refuses.
SavePtr MakeSave(std::string episode, std::string chapter, std::optional<SaveData::Variables> vars = SaveData::Variables{{"x", "1"}}) {
  auto s = std::make_shared<SaveData>();
  s->nickName = "Ann";
  s->episodeId = std::move(episode);
  s->chapterId = std::move(chapter);
  s->commandId = "cmd-9";
  s->variables = vars;
  s->variablesInit = SaveData::Variables{{"x", "0"}};
  return s;
}

// Starts a test with a logged-in client. Tests that need a client before login, or that must
// script the login reply first, use FacadeFixture directly. The check is an EXPECT because a
// constructor cannot use ASSERT, so the test body still runs after a failed login.
struct Fixture : FacadeFixture {
  Fixture() { EXPECT_EQ(Login(), ""); }
};

// Stands in for the analytics hub and reports nothing pending, so the reported chapter positions
// are its only record. For the metrics it keeps whether a map was given, not what the map held.
class RecordingHub : public IGameServerAnalytics {
 public:
  bool HasPending() override { return false; }
  std::string GetPayload() override { return "[]"; }
  void Remove(const std::optional<std::set<std::string>>&) override {}
  void Disable() override {}
  void SetStoryContext(int32_t e, int32_t c, const std::optional<std::map<std::string, std::string>>& m) override {
    contexts.push_back({e, c, m.has_value()});
  }
  struct Context {
    int32_t e, c;
    bool metrics;
  };
  std::vector<Context> contexts;
};

// Positions are zero-based pairs of episode and chapter, so c4, the second chapter of the second
// episode, is (1, 1). An unknown chapter gives (-1, -1) from the position lookup but 0 from the
// server id lookup, so callers must test for different values.
TEST(GameServerProgressTest, ChapterPositionsAndServerEpisodes) {
  Fixture f;
  EXPECT_EQ(f.client->FindChapterPosition(std::string("c6")), std::make_pair(2, 0));
  EXPECT_EQ(f.client->FindChapterPosition(std::string("c4")), std::make_pair(1, 1));
  EXPECT_EQ(f.client->FindChapterPosition(std::string("nope")), std::make_pair(-1, -1));
  EXPECT_EQ(f.client->GetServerEpisodeId(std::string("c3")), 341);
  EXPECT_EQ(f.client->GetServerEpisodeId(std::string("nope")), 0);
  // The record is filled by position, so reordering its fields would silently change this test.
  // The distinct numbers show which field lands where: 2 comes out as the tickets, 5 as the video
  // bonus time stamp, and 9 is the language that must be dropped.
  UserStatusRecord r{1, 2, 3, 9, 4, 5, std::string("mail"), std::string("id")};
  auto s = f.client->ConvertUserStatus(r);
  EXPECT_FALSE(s->Language.has_value()) << "language 9 is not listed";
  EXPECT_EQ(s->Tickets, 2);
  EXPECT_EQ(s->VideoBonusTimeStamp, 5);
  // This client never logged in, so it has no story to search. The lookup must still answer (-1,
  // -1), even for c1, which is found after a login.
  FacadeFixture empty;
  EXPECT_EQ(empty.client->FindChapterPosition(std::string("c1")), std::make_pair(-1, -1));
}

TEST(GameServerProgressTest, LoadPicksTheSlotOfTheCurrentLanguageAndNumbersLaterSaves) {
  Fixture f;
  // Both slots made here hold the same stored save and differ only in language and command number.
  // The loaded chapter would look right whichever slot was picked; only the save sequence of 7,
  // and not 3, proves that the slot of language 1 was used.
  auto slot = [](int32_t language, int32_t command) {
    SaveSlotRecord s;
    s.drama_id = 12;
    s.episode_id = 341;
    s.story_id = 2;
    s.chapter_id = 2;
    s.language_id = language;
    s.command_id = command;
    s.save_slot = 1;
    SaveData d;
    d.episodeId = "e2";
    d.chapterId = "c4";
    d.commandId = "k7";
    s.data = d.ToJson();
    return s;
  };
  f.server.replies["050008"] = [&](const nlohmann::ordered_json& batch) {
    // Ids travel as strings. Episode e2 is sent under its server id 341, and since the caller
    // names no chapter, the request asks for chapter 1, counted from one.
    EXPECT_EQ(batch.at(0).at("episode_id"), "341");
    EXPECT_EQ(batch.at(0).at("chapter_id"), "1");
    LoadGameProgressResponse r;
    r.userStatus = f.server.status;
    r.saveSlots = Testing::ListOf<SaveSlotRecord>({slot(6, 3), slot(1, 7)});
    r.nicknames = Testing::ListOf<DramaNicknameRecord>({DramaNicknameRecord{12, std::string("Ann"), std::nullopt}});
    r.localPurchases.emplace();
    r.localPurchases->push_back(LocalPurchaseRecord{0, std::string("gown"), 0, 12, 341, 2, 5, 0, 0});
    return Body(r);
  };
  SavePtr loaded;
  f.client->LoadGameProgress(std::string("e2"), [&](SavePtr s) { loaded = s; }, nullptr);
  f.pump.Until([&] { return loaded != nullptr; });
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->chapterId, "c4");
  EXPECT_EQ(loaded->commandId, "k7");
  EXPECT_EQ(f.client->SaveSequence(), 7);
  ASSERT_TRUE(f.client->LocalProducts());
  EXPECT_EQ(f.client->LocalProducts()->at(0).EpisodeId, 341);
  std::vector<std::string> commandIds;
  // Numbering goes on from the loaded slot's command 7, so the two saves carry 8 and 9. Both are
  // started before the pump runs, which shows that each takes its own number and the second does
  // not wait for the first reply.
  f.server.replies["050004"] = [&](const nlohmann::ordered_json& batch) {
    commandIds.push_back(batch.at(0).at("command_id"));
    return Body(SaveGameProgressResponse{});
  };
  int saved = 0;
  f.client->SaveGameProgress(loaded, [&](SavePtr) { ++saved; }, nullptr);
  f.client->SaveGameProgress(loaded, [&](SavePtr) { ++saved; }, nullptr);
  f.pump.Until([&] { return saved == 2; });
  EXPECT_EQ(commandIds, std::vector<std::string>({"8", "9"}));

  // A slot of another language is ignored: a new save at the episode's first chapter.
  f.server.replies["050008"] = [&](const nlohmann::ordered_json&) {
    LoadGameProgressResponse r;
    r.userStatus = f.server.status;
    r.saveSlots = Testing::ListOf<SaveSlotRecord>({slot(6, 3)});
    r.nicknames = Testing::ListOf<DramaNicknameRecord>({DramaNicknameRecord{12, std::string("Ann"), std::nullopt}});
    return Body(r);
  };
  // The wait below ends as soon as loaded is set. Without this reset it would end at once on the
  // save from the first load, and the checks would read that one.
  loaded = nullptr;
  f.client->LoadGameProgress(std::string("unknown"), [&](SavePtr s) { loaded = s; }, nullptr);
  f.pump.Until([&] { return loaded != nullptr; });
  EXPECT_EQ(loaded->episodeId, "e1") << "an unknown episode opens the first";
  EXPECT_EQ(loaded->chapterId, "c1");
  EXPECT_EQ(loaded->nickName, "Ann");
  EXPECT_FALSE(loaded->commandId);
  // With no usable slot the numbering falls back from 9 to 0, so a new save does not continue the
  // sequence of the one loaded before.
  EXPECT_EQ(f.client->SaveSequence(), 0);
}

// Runs stored slots through the conversion, which has two forms. If the slot's data names an
// episode and a chapter, that save is used, provided it agrees with the slot's numbers; otherwise
// the one-based story and chapter numbers place the save and its command is translated through the
// chapter's remap file.
TEST(GameServerProgressTest, ConvertSaveDataTable) {
  Fixture f;
  // c2 of the story has a ".remap" file: old command numbers 1, 10 and 20.
  std::map<int32_t, std::string> remap = {{1, "first"}, {10, "tenth"}, {20, "twentieth"}};
  auto remapBytes = BinarySerializer::SerializeValue(std::optional(remap));
  f.server.files["http://cdn/REMAP"] = std::string(remapBytes->begin(), remapBytes->end());
  // Links the two halves of the remap setup: the story's assets give the file's hash H1, and this
  // list turns H1 into the address the scripted server holds the bytes under. The conversion needs
  // both to find the file.
  f.server.replies["020002"] = [](const nlohmann::ordered_json&) {
    DownloadResourcesListResponse r;
    r.resources.emplace();
    r.resources->push_back(ResourceEntryRecord{"http://cdn/REMAP", std::nullopt, "H1", std::nullopt, 1});
    return Body(r);
  };
  // Make "chapters/c2.bin.remap" one of the story's assets, under the hash H1.
  (*f.client->StoryCache()->assets)["chapters/c2.bin.remap"] = "H1";
  // Drops the resource list the client may already hold, so the lookup has to fetch the one
  // scripted above, which knows H1. The accessor returns a const reference, hence the cast.
  const_cast<std::optional<std::vector<ResourceEntry>>&>(f.client->ResourcesCache()).reset();

  auto json = [](const char* e, const char* c, const char* cmd) {
    SaveData d;
    d.episodeId = e ? std::optional<std::string>(e) : std::nullopt;
    d.chapterId = c ? std::optional<std::string>(c) : std::nullopt;
    d.commandId = cmd;
    return d.ToJson();
  };
  struct Case {
    const char* name;
    int32_t story, chapter, command;
    std::string data;
    const char* episode;  // expected; nullptr: no save
    const char* chapterId;
    std::optional<std::string> commandId;
    std::map<std::string, std::string> vars;
  };
  // Slot 2/3 is c5 and matches its data, so command k1 survives; slot 2/2 is c4, so the slot's
  // numbers win and k1, which belongs to c5, is dropped. For old slots, command 15 lies between
  // keys 10 and 20 and takes the next one up, "twentieth", while 25 has no key above it and gives
  // no command. Story 4 is past the last episode and chapter 0 is below the one-based range, so
  // neither yields a save.
  const Case cases[] = {
      {"new-style slot where it should be", 2, 3, 4, json("e2", "c5", "k1"), "e2", "c5", "k1", {}},
      {"new-style slot moved to the slot's position", 2, 2, 4, json("e2", "c5", "k1"), "e2", "c4", std::nullopt, {}},
      {"new-style slot without chapter falls back to the old form", 1, 1, 1, json("e1", nullptr, "k"), "e1", "c1",
       std::nullopt, {}},
      {"old slot with a remapped command", 1, 2, 15, "", "e1", "c2", "twentieth", {}},
      {"old slot past the last remapped command", 1, 2, 25, "", "e1", "c2", std::nullopt, {}},
      {"old slot at command 1 loads no remap", 1, 2, 1, "", "e1", "c2", std::nullopt, {}},
      {"old slot with variables", 1, 1, 0, R"({"fvar":{"hp":2.5,"n":2.0},"svar":{"name":"Kai"}})", "e1", "c1",
       std::nullopt, {{"hp", "2.5"}, {"n", "2"}, {"name", "Kai"}}},
      {"old slot outside the story", 4, 1, 0, "", nullptr, nullptr, std::nullopt, {}},
      {"old slot with chapter 0", 1, 0, 0, "", nullptr, nullptr, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveSlotRecord slot;
    slot.story_id = c.story;
    slot.chapter_id = c.chapter;
    slot.command_id = c.command;
    if (!c.data.empty()) slot.data = c.data;
    // A separate flag is needed because a null save is a valid answer here. Waiting on out alone
    // could not tell "converted to nothing" from "not answered yet".
    bool done = false;
    SavePtr out;
    f.client->ConvertSaveData(&slot, std::string("Nick"), [&](SavePtr s) { out = s, done = true; });
    f.pump.Until([&] { return done; }, 200);
    ASSERT_TRUE(done);
    if (!c.episode) {
      EXPECT_FALSE(out);
      continue;
    }
    ASSERT_TRUE(out);
    EXPECT_EQ(out->episodeId, c.episode);
    EXPECT_EQ(out->chapterId, c.chapterId);
    EXPECT_EQ(out->commandId, c.commandId);
    if (!c.vars.empty()) {
      EXPECT_EQ(*out->variables, c.vars);
      // Old slots store a single set of values, so it must fill both maps; a later jump or restart
      // then has initial variables to start from.
      EXPECT_EQ(*out->variablesInit, c.vars);
    }
  }
  bool done = false;
  // A null slot is answered inside the call itself, since the flag is checked without running the
  // pump. The flag turns true only if the callback ran and received null.
  f.client->ConvertSaveData(nullptr, std::nullopt, [&](SavePtr s) { done = s == nullptr; });
  EXPECT_TRUE(done);

  // A stored save nested deeper than any save holds no data: the slot's numbers place it, with
  // none of its variables, and the log says why.
  Runtime::CapturingLogSink log;
  SaveSlotRecord deep;
  deep.story_id = 1;
  deep.chapter_id = 1;
  // The brackets are balanced, so depth alone is the reason for refusal. The name comes before the
  // deep part on purpose: a reader that kept what it had parsed before giving up would let "Kai"
  // through, and the check for empty variables would catch it.
  deep.data = R"({"svar":{"name":"Kai"},"x":)" + std::string(5000, '[') + std::string(5000, ']') + "}";
  SavePtr out;
  f.client->ConvertSaveData(&deep, std::string("Nick"), [&](SavePtr s) { out = s; });
  ASSERT_TRUE(out);
  EXPECT_EQ(out->chapterId, "c1");
  EXPECT_TRUE(out->variables && out->variables->empty()) << "the deep save's variables were read";
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Warning, "nested too deeply"));
}

// Next and jump both open another chapter but take their variables from different maps. Going from
// c3 to c4 carries the current x of "1" into both maps, while jumping to c6 starts again from the
// initial x of "0". NextChapter also sends exactly one save, already at the new position: story 2,
// chapter 2.
TEST(GameServerProgressTest, MovingThePositionSavesTheNewPosition) {
  Fixture f;
  auto slots = [&](const nlohmann::ordered_json&) {
    LoadGameProgressResponse r;
    r.userStatus = f.server.status;
    return Body(r);
  };
  f.server.replies["050008"] = slots;
  f.server.replies["050019"] = [&](const nlohmann::ordered_json&) { return Body(JumpToChapterResponse{f.server.status, std::nullopt}); };
  std::vector<nlohmann::ordered_json> saves;
  f.server.replies["050004"] = [&](const nlohmann::ordered_json& b) {
    saves.push_back(b);
    return Body(SaveGameProgressResponse{});
  };
  SavePtr next;
  f.client->NextChapter(MakeSave("e2", "c3"), [&](SavePtr s, UserStatus) { next = s; }, nullptr);
  f.pump.Until([&] { return next != nullptr; });
  ASSERT_TRUE(next);
  EXPECT_EQ(next->chapterId, "c4");
  EXPECT_FALSE(next->commandId);
  EXPECT_EQ(next->variablesInit->at("x"), "1") << "both maps are the current variables";
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].at(0).at("chapter_id"), "2");
  EXPECT_EQ(saves[0].at(0).at("story_id"), "2");

  SavePtr jumped;
  f.client->JumpToChapter("c6", MakeSave("e2", "c3"), [&](SavePtr s, UserStatus) { jumped = s; }, nullptr);
  f.pump.Until([&] { return jumped != nullptr; });
  EXPECT_EQ(jumped->chapterId, "c6");
  EXPECT_EQ(jumped->variables->at("x"), "0") << "a jump starts from the chapter's initial variables";

  // One refused call. The callable receives the client and the failure callback, and the success
  // callback is null in each row because it must not be reached.
  struct Case {
    const char* name;
    std::function<void(GameServerClient&, GameServerClient::Failure)> call;
    std::string message;
  };
  // Chapter c2 is the last of e1 although c3 follows it in e2, so the first row shows that
  // NextChapter does not cross into the next episode. The message also depends on which check
  // fails, so the texts are compared in full.
  const Case failures[] = {
      {"next chapter at an episode's end",
       [](GameServerClient& c, auto fail) { c.NextChapter(MakeSave("e1", "c2"), nullptr, fail); },
       "Chapter c2 is the last chapter of its episode"},
      {"next chapter of an unknown chapter",
       [](GameServerClient& c, auto fail) { c.NextChapter(MakeSave("e1", "zz"), nullptr, fail); }, "Chapter zz not found"},
      {"next chapter without variables",
       [](GameServerClient& c, auto fail) { c.NextChapter(MakeSave("e1", "c1", std::nullopt), nullptr, fail); },
       "Unable to open the next chapter: the save has no variables"},
      {"jump to an unknown chapter",
       [](GameServerClient& c, auto fail) { c.JumpToChapter("zz", MakeSave("e1", "c1"), nullptr, fail); },
       "Chapter zz not found"},
      {"reset of an unknown episode",
       [](GameServerClient& c, auto fail) { c.ResetGameProgress(MakeSave("e9", "c1"), nullptr, fail); },
       "Unable to reset game progress: episode e9 not found"},
      {"save without data", [](GameServerClient& c, auto fail) { c.SaveGameProgress(nullptr, nullptr, fail); }, "data is null"},
      {"end chapter without data", [](GameServerClient& c, auto fail) { c.EndChapter(nullptr, nullptr, fail); }, "data is null"},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.name);
    // The request count is taken per row and compared afterwards, which proves the refusal comes
    // from the client's own checks and not from a reply.
    const size_t before = f.server.calls.size();
    EXPECT_EQ(f.Error([&](auto fail) { c.call(*f.client, fail); }), c.message);
    EXPECT_EQ(f.server.calls.size(), before) << "nothing was sent";
  }
}

// The fallback from restart to reset applies to the story's first chapter, not to the first
// chapter of every episode. c1 is turned into a reset and succeeds, but c3, which opens e2, passes
// the server's refusal on to the caller.
TEST(GameServerProgressTest, RefusedRestartOfTheFirstChapterResets) {
  Fixture f;
  f.server.replies.erase("050009");  // the server refuses restarts
  f.server.replies["050006"] = [](const nlohmann::ordered_json&) { return Body(ResetGameProgressResponse{}); };
  bool done = false;
  SavePtr save;
  // Starts out holding a value, so finding it empty later proves that the callback delivered an
  // empty status.
  std::optional<UserStatus> status{UserStatus{}};
  f.client->RestartChapter(MakeSave("e1", "c1"), [&](SavePtr s, std::optional<UserStatus> st) { save = s, status = st, done = true; }, nullptr);
  f.pump.Until([&] { return done; });
  ASSERT_TRUE(save);
  EXPECT_EQ(save->chapterId, "c1");
  EXPECT_FALSE(status.has_value()) << "a reset carries no user status";
  EXPECT_EQ(f.Error([&](auto fail) { f.client->RestartChapter(MakeSave("e2", "c3"), nullptr, fail); }),
            "X_RESPONSE_STATUS: ServerError");
}

// Ending a chapter succeeds with or without a bonus in the reply; a missing result counts as zero
// tickets and zero rubies. Unlike NextChapter, it also accepts a chapter it cannot find: position
// -1 becomes 0 when counted from one, and the request is still sent.
TEST(GameServerProgressTest, EndChapterBonus) {
  Fixture f;
  auto hub = std::make_shared<RecordingHub>();
  std::vector<std::string> chapters;
  f.server.replies["050017"] = [&](const nlohmann::ordered_json& b) {
    // The chapter is in the second entry of the batch, so the order in which the client packs its
    // requests matters here.
    chapters.push_back(b.at(1).at("chapter_id"));
    return Body(EndChapterResponse{f.server.status, std::nullopt});
  };
  bool done = false;
  LoginBonus bonus;
  // Nines make the zeros below meaningful, because a bonus that was never overwritten would fail
  // the check.
  bonus.Tickets = bonus.Rubies = 9;
  f.client->EndChapter(MakeSave("e1", "c2"), [&](LoginBonus b, UserStatus) { bonus = b, done = true; }, nullptr);
  f.pump.Until([&] { return done; });
  EXPECT_EQ(bonus.Tickets, 0);
  EXPECT_EQ(bonus.Rubies, 0);
  f.server.replies["050017"] = [&](const nlohmann::ordered_json& b) {
    chapters.push_back(b.at(1).at("chapter_id"));
    EndChapterResponse r{f.server.status, EndChapterResultRecord{ChapterBonusRecord{1, 3}}};
    return Body(r);
  };
  done = false;
  f.client->EndChapter(MakeSave("e1", "zz"), [&](LoginBonus b, UserStatus) { bonus = b, done = true; }, nullptr);
  f.pump.Until([&] { return done; });
  EXPECT_EQ(bonus.Rubies, 3);
  EXPECT_EQ(chapters, std::vector<std::string>({"2", "0"})) << "a chapter outside the index is sent as position 0";
}

// An offer's id is its position in the product list written as text, so "2" is the third offer and
// is sent as asset 12 with amount 15. The ids are valid only for the list they came from.
TEST(GameServerEconomyTest, ExchangeOffersAreFoundByPosition) {
  Fixture f;
  std::vector<std::string> sent;
  f.server.replies["060004"] = [&](const nlohmann::ordered_json& b) {
    sent.push_back(b.at(0).at("asset_id").get<std::string>() + "/" + b.at(0).at("exchange_asset_num").get<std::string>());
    return Body(ExchangeResponse{f.server.status});
  };
  std::optional<std::vector<ExchangeProduct>> products;
  f.client->GetShopProducts([&](auto p) { products = p; }, nullptr);
  ASSERT_TRUE(products);
  ASSERT_EQ(products->size(), 3u);
  EXPECT_EQ(products->at(2).Id, "2");
  EXPECT_EQ(products->at(2).Currency, Currency::Ticket);
  EXPECT_EQ(products->at(2).ExchangeCurrency, Currency::Ruby);
  bool ok = false;
  f.client->RequestExchange("2", [&](UserStatus) { ok = true; }, nullptr);
  f.pump.Until([&] { return ok; });
  EXPECT_EQ(sent, std::vector<std::string>({"12/15"}));
  // "3" is one past the last of the three offers. "1x" begins with a valid position, so it shows
  // that the whole text must be a number and not just its start.
  for (const char* id : {"3", "-1", "word", "", "1x"}) {
    EXPECT_EQ(f.Error([&](auto fail) { f.client->RequestExchange(id, nullptr, fail); }),
              std::string("Product with id ") + id + " not Found");
  }
  EXPECT_EQ(ConvertCurrency(AssetGroup::NotCurrency), Currency::None);
}

// Local products exist only after progress has been loaded, so both calls fail before that. The
// load is for e1 while the gown belongs to episode 342 and chapter 7; the purchase must send the
// gown's own numbers and not the reader's position.
TEST(GameServerEconomyTest, LocalPurchaseUsesTheProductsOwnIds) {
  Fixture f;
  EXPECT_EQ(f.Error([&](auto fail) { f.client->GetLocalProducts(nullptr, fail); }), "Unable to get local products");
  EXPECT_EQ(f.Error([&](auto fail) { f.client->RequestLocalPurchase("gown", 1, nullptr, fail); }), "Local product not found");
  f.server.replies["050008"] = [&](const nlohmann::ordered_json&) {
    LoadGameProgressResponse r;
    r.userStatus = f.server.status;
    r.localPurchases.emplace();
    r.localPurchases->push_back(LocalPurchaseRecord{0, std::string("gown"), 0, 12, 342, 7, 5, 0, 0});
    return Body(r);
  };
  bool loaded = false;
  f.client->LoadGameProgress(std::string("e1"), [&](SavePtr) { loaded = true; }, nullptr);
  f.pump.Until([&] { return loaded; });
  nlohmann::ordered_json sent;
  f.server.replies["080002"] = [&](const nlohmann::ordered_json& b) {
    sent = b.at(0);
    LocalPurchaseResponse r;
    r.userStatus = f.server.status;
    r.localPurchases.emplace();
    r.localPurchases->push_back(LocalPurchaseRecord{0, std::string("gown"), 0, 12, 342, 7, 5, 0, 1});
    return Body(r);
  };
  std::vector<LocalProduct> after;
  f.client->RequestLocalPurchase("gown", 1, [&](std::vector<LocalProduct> p, UserStatus) { after = p; }, nullptr);
  f.pump.Until([&] { return !after.empty(); });
  EXPECT_EQ(sent.at("episode_id"), "342");
  EXPECT_EQ(sent.at("chapter_id"), "7");
  EXPECT_EQ(after.at(0).PurchasedCount, 1);
  EXPECT_EQ(f.Error([&](auto fail) { f.client->RequestLocalPurchase(std::nullopt, 1, nullptr, fail); }), "Invalid local product");
}

// Prize 2 has two possible symbols, so the client draws one. Two clients given the same seed must
// draw the same twelve symbols, and both symbols must turn up among them, which rules out a fixed
// choice.
TEST(GameServerEconomyTest, TheSymbolOfATwoSymbolPrizeComesFromTheGivenRandomSource) {
  std::vector<std::string> picks[2];
  for (auto& seen : picks) {
    Fixture f;
    f.symbolRandom = std::make_shared<Runtime::Random>(11);
    // The random source is set after the fixture has built and logged in its client, so the client
    // has to be built again to receive it. The new client has no session, hence the second login.
    f.Make();
    ASSERT_EQ(f.Login(), "");
    f.server.replies["013001"] = [&](const nlohmann::ordered_json&) {
      MinigameStartResponse r;
      r.result = MinigameResultRecord{5, 2, 1, std::string("net"), true, 0};
      r.userStatus = f.server.status;
      return Body(r);
    };
    for (int i = 0; i < 12; ++i) {
      std::optional<MinigameResult> result;
      f.client->RequestMinigameStart([&](MinigameResult m, UserStatus) { result = m; }, nullptr);
      f.pump.Until([&] { return result.has_value(); });
      ASSERT_TRUE(result && result->Symbol);
      seen.push_back(*result->Symbol);
    }
  }
  EXPECT_EQ(picks[0], picks[1]);
  EXPECT_EQ(std::set<std::string>(picks[0].begin(), picks[0].end()), (std::set<std::string>{"lemon", "rabbit"}));
}

TEST(GameServerEconomyTest, MinigameSymbolsPointsAndMissingResult) {
  Fixture f;
  struct Case {
    int32_t prize, point;
    std::set<std::string> symbols;  // empty: none
    int32_t points;
  };
  // Each row gives prize, points sent, allowed symbols and points expected. For two-symbol prizes
  // either one passes, as the draw is random. Points of -5 come back as 0, and the unlisted prize
  // 9 keeps its 3 points but has no symbol.
  const Case cases[] = {{3, 10, {"Corvel"}, 10}, {2, 1, {"lemon", "rabbit"}, 1}, {1, 1, {"cherry", "heart"}, 1},
                        {4, 1, {"kun", "chan"}, 1}, {5, 1, {"seven"}, 1}, {0, -5, {}, 0}, {9, 3, {}, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prize);
    // The handler captures the row by reference, so it is installed again on each pass and must
    // not be called after its own pass ends.
    f.server.replies["013001"] = [&](const nlohmann::ordered_json&) {
      MinigameStartResponse r;
      r.result = MinigameResultRecord{c.point, c.prize, 1, std::string("net"), true, 77};
      r.userStatus = f.server.status;
      return Body(r);
    };
    std::optional<MinigameResult> result;
    f.client->RequestMinigameStart([&](MinigameResult m, UserStatus) { result = m; }, nullptr);
    f.pump.Until([&] { return result.has_value(); });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Points, c.points);
    if (c.symbols.empty()) EXPECT_FALSE(result->Symbol);
    else EXPECT_TRUE(c.symbols.count(result->Symbol.value_or("")));
    EXPECT_EQ(result->AvailableAt, 77);
  }
  f.server.replies["013001"] = [&](const nlohmann::ordered_json&) { return Body(MinigameStartResponse{std::nullopt, f.server.status}); };
  EXPECT_EQ(f.Error([&](auto fail) { f.client->RequestMinigameStart(nullptr, fail); }),
            "Reply from the game server lacks the minigame result (013001)");
  // A refill marked as successful still fails without the user status, because the caller's
  // callback has to be given one.
  f.server.replies["050011"] = [&](const nlohmann::ordered_json&) { return Body(TicketRefillResponse{true, std::nullopt}); };
  EXPECT_EQ(f.Error([&](auto fail) { f.client->RequestTicketRefill(nullptr, fail); }),
            "Reply from the game server lacks the user status (050001)");
}

TEST(GameServerEconomyTest, BannersAndSocialLinks) {
  FacadeFixture f;
  // The banners arrive in the login reply, so this handler must be in place before Login is
  // called. That is why the test starts from the plain FacadeFixture.
  f.server.replies["010001"] = [&](const nlohmann::ordered_json&) {
    auto r = f.server.LoginReply();
    AdBannerRecord own, a, b;
    own.package_name = "com.example.app";
    a.package_name = "com.a";
    a.at = TextList({"menu", "bogus", "slot"});
    b.package_name = "com.b";
    b.at.reset();
    // Three banners go in and two come out: the one advertising the app's own package is left out.
    // For com.a the unknown "bogus" is skipped and the order of the others kept. For com.b a
    // missing list stays missing and does not become an empty one.
    r.adBanners->dramas = Testing::ListOf<AdBannerRecord>({own, a, b});
    return Body(r);
  };
  ASSERT_EQ(f.Login("Russian"), "");
  std::optional<std::vector<AdBanner>> banners;
  f.client->GetAdBanners([&](auto list) { banners = list; }, nullptr);
  ASSERT_TRUE(banners);
  ASSERT_EQ(banners->size(), 2u);
  EXPECT_EQ(*banners->at(0).Placements, std::vector<AdPlacement>({AdPlacement::Menu, AdPlacement::Slot}));
  EXPECT_FALSE(banners->at(1).Placements);
  SocialUrls urls;
  f.client->GetSocialUrls([&](SocialUrls u) { urls = u; }, nullptr);
  EXPECT_TRUE(urls.VkUrl);
  EXPECT_EQ(urls.CommunityUrl, urls.VkUrl);
  EXPECT_FALSE(urls.AppListUrl) << "no language texts held";
  // Fifteen is the length of "com.example.app", so this compares the end of the store address with
  // the app's package name.
  EXPECT_EQ(urls.StoreUrl->substr(urls.StoreUrl->size() - 15), "com.example.app");
  QueryStringBuilder q("https://x.test/list?a=1");
  // A parameter without a value is left out entirely, name included. The address already has a
  // query, so the next one is joined with an ampersand, and the space and ampersand inside its
  // value are escaped.
  q.Add(std::string("lang"), std::nullopt).Add(std::string("appname"), std::string("a b&c"));
  EXPECT_EQ(q.ToString(), "https://x.test/list?a=1&appname=a%20b%26c");
}

// Follows the download count through the cache rules. Two calls without a chosen language fetch
// twice, choosing English at the held version v1 adds none, and a new client that sees v2 fetches
// a third time.
TEST(GameServerLanguageTest, TextsAreCachedByLanguageAndVersion) {
  FacadeFixture f;
  int downloads = 0;
  std::string version = "v1";
  // The handlers hold version by reference, so assigning it later changes both the listed version
  // and the one in the bundle.
  f.server.replies["070001"] = [&](const nlohmann::ordered_json&) {
    DownloadLanguageListResponse r;
    r.languages = Testing::ListOf<LanguageInfoRecord>({LanguageInfoRecord{1, "English", version, "en"},
                                                               LanguageInfoRecord{2, "Deutsch", "v1", "de"}});
    return Body(r);
  };
  f.server.replies["070002"] = [&](const nlohmann::ordered_json& b) {
    ++downloads;
    I18nBundleRecord bundle;
    bundle.language_id = std::stoi(b.at(0).at("language_id").get<std::string>());
    bundle.version = version;
    // The key K occurs twice on purpose: the later entry must win, so the texts hold "second".
    bundle.i18n = Testing::ListOf<I18nEntryRecord>({I18nEntryRecord{"K", "first"}, I18nEntryRecord{"K", "second"}});
    return Body(DownloadI18NResponse{bundle});
  };
  auto texts = [&] {
    std::optional<std::map<std::string, std::string>> out;
    // On failure the result becomes an empty map, which lets the wait end. A lookup of K then
    // throws and fails the test instead of leaving it waiting.
    f.client->DownloadI18N([&](auto m) { out = m; }, [&](const std::string&) { out.emplace(); });
    f.pump.Until([&] { return out.has_value(); });
    return out.value_or(std::map<std::string, std::string>{});
  };
  // Before a language is chosen, language 1 is set on the server and its texts downloaded.
  f.server.calls.clear();
  EXPECT_EQ(texts().at("K"), "second");
  EXPECT_EQ(f.server.calls, std::vector<std::string>({"050007", "070002"}));
  texts();
  EXPECT_EQ(downloads, 2) << "without a chosen language the texts are always fetched";
  EXPECT_EQ(f.Error([&](auto fail) { f.client->SetLanguage(std::string("English"), nullptr, fail); }),
            "Language not found: English") << "no list held yet";
  bool listed = false;
  f.client->DownloadLanguageList([&](auto) { listed = true; }, nullptr);
  f.pump.Until([&] { return listed; });
  // Names are matched with their exact case, so "english" is not found although "English" is in
  // the list.
  EXPECT_EQ(f.Error([&](auto fail) { f.client->SetLanguage(std::string("english"), nullptr, fail); }),
            "Language not found: english");
  bool set = false;
  f.client->SetLanguage(std::string("English"), [&] { set = true; }, nullptr);
  f.pump.Until([&] { return set; });
  texts();
  EXPECT_EQ(downloads, 2) << "same id and version: answered from the held texts";
  version = "v2";
  // Destroying the client drops the texts held in memory, so what the new one knows can only come
  // from lang.dat. It must also fetch the list and choose the language again before versions can
  // be compared.
  f.client = nullptr;
  f.Make();
  listed = set = false;
  f.client->DownloadLanguageList([&](auto) { listed = true; }, nullptr);
  f.pump.Until([&] { return listed; });
  f.client->SetLanguage(std::string("English"), [&] { set = true; }, nullptr);
  f.pump.Until([&] { return set; });
  EXPECT_EQ(f.client->GetI18nData()->at("K"), "second") << "read back from lang.dat";
  texts();
  EXPECT_EQ(downloads, 3) << "a new version downloads again";
  // A reply without the bundle fails and keeps the file.
  f.server.replies["070002"] = [](const nlohmann::ordered_json&) { return Body(DownloadI18NResponse{}); };
  // A version newer than the held one is needed to force a download. With v2 the held texts would
  // answer and the empty reply would never be requested.
  version = "v3";
  f.client = nullptr;
  f.Make();
  listed = set = false;
  f.client->DownloadLanguageList([&](auto) { listed = true; }, nullptr);
  f.pump.Until([&] { return listed; });
  f.client->SetLanguage(std::string("English"), [&] { set = true; }, nullptr);
  f.pump.Until([&] { return set; });
  EXPECT_EQ(f.Error([&](auto fail) { f.client->DownloadI18N(nullptr, fail); }), "invalid response data");
  EXPECT_TRUE(UserDataFiles::ReadFile("lang.dat"));
}

TEST(GameServerLanguageTest, DamagedLanguageCacheCountsAsAbsent) {
  FacadeFixture f;
  // The file is written after the client exists, so the read happens when the texts are asked for.
  // Content that cannot be decoded must give an empty result, not an exception.
  UserDataFiles::WriteFile("lang.dat", Bytes{'T', 'B', 'S', 'D', 2, 2, 0xff, 0xff, 1, 2, 3});
  EXPECT_FALSE(f.client->GetI18nData());
}

TEST(GameServerProgressTest, ChapterReportsGoToTheAnalyticsHub) {
  FacadeFixture f;
  auto hub = std::make_shared<RecordingHub>();
  GameServerConfig config;
  config.transport = TransportOptions{f.exchange, f.pump.clock};
  config.contentProviders = f.server.Factory();
  // The client is built by hand because the hub is a constructor argument. It shares the fixture's
  // exchange, clock and scripted server, so Login and the pump work as usual.
  f.client = std::make_unique<GameServerClient>("com.example.app", "u", "g", hub, config);
  ASSERT_EQ(f.Login(), "");
  // The save is a temporary that dies at the end of this statement, so the client may not keep the
  // pointer. Positions are reported from one, so c1 is 1/1; the unknown zz is reported as 0/0
  // without metrics, and null reports nothing, which leaves two entries from three calls.
  f.client->ReportCurrentChapter(MakeSave("e1", "c1").get());
  f.client->ReportCurrentChapter(MakeSave("e1", "zz").get());
  f.client->ReportCurrentChapter(nullptr);
  ASSERT_EQ(hub->contexts.size(), 2u);
  EXPECT_EQ(hub->contexts[0].e, 1);
  EXPECT_EQ(hub->contexts[0].c, 1);
  EXPECT_TRUE(hub->contexts[0].metrics);
  EXPECT_EQ(hub->contexts[1].e, 0);
  EXPECT_EQ(hub->contexts[1].c, 0);
  EXPECT_FALSE(hub->contexts[1].metrics);
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
