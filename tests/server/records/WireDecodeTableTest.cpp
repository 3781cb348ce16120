// The strict reply reader: one table of decode cases (extra nested keys, missing keys, nil, short
// and long arrays, wrong types, truncated and hostile input), each through the typed decoder of
// the record the reply belongs to.
#include <functional>

#include <gtest/gtest.h>

#include "server/records/ApiCodec.h"
#include "server/records/ServerRecords.h"
#include "server/records/WireTestUtil.h"

namespace Scenara::Player::DramaApp {
namespace {

using WireTest::Hex;
using WireTest::Pack;
using Bytes = std::vector<uint8_t>;

// A complete user status as JSON text, put in wherever With finds its placeholder. Several rows
// check numbers from it (point 10, ruby 200, lang 2, identifier "u1"), so a changed value here has
// to be changed in those rows too.
constexpr const char* kStatus =
    R"({"point":10,"ticket":3,"ruby":200,"lang":2,"free_ticket_time_stamp":100,"video_bonus_time_stamp":200,"email":"e","identifier":"u1"})";

// The placeholder stands bare in the JSON, outside quotes, so that the inserted object becomes a
// map value: {"050001":STATUS} turns into {"050001":{"point":10,...}}. Text without the
// placeholder comes back unchanged.
std::string With(std::string json) {
  // Substitutes the user status for the placeholder STATUS.
  const std::string mark = "STATUS";
  // The search starts from the beginning after each replacement. It ends only because kStatus does
  // not contain the word STATUS itself; with that word in it the loop would run forever.
  for (size_t p = json.find(mark); p != std::string::npos; p = json.find(mark)) json.replace(p, mark.size(), kStatus);
  return json;
}

// One row of the table. Rows are filled by position in braces, so the order of these members must
// match the rows, and a row that stops after check leaves error null and thereby expects success.
struct DecodeCase {
  const char* name;
  // The document handed to check. Some checks pack further documents of their own for a variant of
  // the same rule.
  Bytes input;
  // The GoogleTest ASSERT macros need a function that returns void. A failed ASSERT leaves only
  // the lambda, so EveryCase still goes on to the next row.
  std::function<void(const Bytes&)> check;  // decodes and checks; throws on a decode failure
  const char* error = nullptr;               // when set, decoding must fail with this text
};

// Decodes R and turns a none result into an exception, so that a check can use the members without
// testing the optional first. A nil document therefore reaches EveryCase as the error "decoded
// none" and is reported against its row.
template <class R>
R Must(const Bytes& bytes) {
  std::optional<R> r = ApiCodec::Decode<R>(bytes);
  if (!r) throw Runtime::Error("decoded none");
  // Returned by value, so in an expression such as Must<X>(b).bonus->point the temporary lives
  // until the whole expression is done.
  return *r;
}

// Builds the check for a row that has an error text. It only decodes: the exception is left to
// EveryCase, which compares its text, and a decode that succeeds returns normally and is reported
// there as a failure.
template <class R>
std::function<void(const Bytes&)> Fails() {
  return [](const Bytes& b) { (void)ApiCodec::Decode<R>(b); };
}

// The table is built on the first call and kept until the program ends, so references into it stay
// valid. Building it already runs Hex, Pack and With for the inputs, outside the try blocks of
// EveryCase; an exception from those helpers would end the test instead of counting against one
// row.
const std::vector<DecodeCase>& Cases() {
  static const std::vector<DecodeCase> cases = {
      // Shape rules.
      {"empty map gives zero members and the call keeps its code", Hex("80"),
       [](const Bytes& b) {
         // The byte 80 is a map with no entries, so drama_id is none and the status equals
         // UserStatusRecord{}. The call code is a constant of the type and needs nothing from the
         // wire.
         auto c = Must<SaveListCall>(b);
         EXPECT_FALSE(c.drama_id);
         EXPECT_STREQ(SaveListCall::kCallCode, "050005");
         auto s = Must<UserStatusRecord>(b);
         EXPECT_EQ(s, UserStatusRecord{});
       }},
      {"nil gives none", Hex("c0"), [](const Bytes& b) { EXPECT_FALSE(ApiCodec::Decode<LoginResponse>(b)); }},
      {"received call id is dropped", Pack(R"({"id":"050001","drama_id":"3"})"),
       [](const Bytes& b) { EXPECT_EQ(Must<SaveListCall>(b).drama_id, "3"); }},
      {"nickname call drops its received id too", Pack(R"({"id":"050001","drama_id":"3","nickname":"N"})"),
       [](const Bytes& b) { EXPECT_EQ(Must<SaveNicknameCall>(b).nickname, "N"); }},
      {"drama groups call from a foreign id", Pack(R"({"id":"999999"})"),
       [](const Bytes& b) { EXPECT_EQ(Must<DramaGroupsCall>(b), DramaGroupsCall{}); }},
      {"extra nested keys are skipped and later keys still read",
       Pack(With(R"({"999999":{"a":[1,{"b":[[],{"c":null}]},"x"],"d":{"e":{"f":[true,false]}}},"050001":STATUS,"777777":[[[]]]})")),
       [](const Bytes& b) {
         // One unknown key stands before the status and one after it. Reading ruby 200 shows that
         // the nested value of the first was passed over to its last byte; otherwise the next key
         // would be read from the middle of that value.
         auto r = Must<GetUserStatusResponse>(b);
         ASSERT_TRUE(r.userStatus);
         EXPECT_EQ(r.userStatus->ruby, 200);
         EXPECT_EQ(r.userStatus->identifier, "u1");
       }},
      {"a repeated key keeps the later value", Hex("82 a6 7469636b6574 01 a6 7469636b6574 05"),
       [](const Bytes& b) { EXPECT_EQ(Must<ChapterBonusRecord>(b).ticket, 5); }},
      {"a positive value in a signed form is read", Hex("81 a5 706f696e74 d0 05"),
       [](const Bytes& b) { EXPECT_EQ(Must<MinigamePointsRecord>(b).point, 5); }},
      {"missing keys give zero, not constructor defaults", Pack(R"({"bonus":5})"),
       [](const Bytes& b) {
         // A freshly built record has a deeplink of its own, "unityads" in the encoding table. A
         // reply without the key must still give none, so the decoder may not leave a constructor
         // default standing.
         auto r = Must<VideoBonusInfoRecord>(b);
         EXPECT_EQ(r.bonus, 5);
         EXPECT_FALSE(r.deeplink);
       }},
      {"banner without placements has none, not empty", Pack(R"({"url":"u","image":"i","package_name":"p","weight":3})"),
       [](const Bytes& b) {
         // The same rule for a list: a fresh AdBannerRecord encodes an empty list under at, but a
         // reply without the key gives none. Code that reads at has to test it first.
         auto r = Must<AdBannerRecord>(b);
         EXPECT_EQ(r.weight, 3);
         EXPECT_FALSE(r.at);
       }},
      {"status without identifier or lang", Pack(R"({"point":1})"),
       [](const Bytes& b) {
         // A missing text becomes none, a missing integer 0. A lang of 0 can therefore mean that 0
         // was sent or that nothing was.
         auto r = Must<UserStatusRecord>(b);
         EXPECT_FALSE(r.identifier);
         EXPECT_EQ(r.lang, 0);
       }},
      {"purchase list nil is none, not empty", Pack(With(R"({"050001":STATUS,"080001":null})")),
       [](const Bytes& b) { EXPECT_FALSE(Must<LocalPurchaseResponse>(b).localPurchases); }},
      {"purchase batch of two has no status call", Pack(R"([{"id":"080002"},{"id":"080001","drama_id":"1"}])"),
       [](const Bytes& b) {
         // The elements of a batch belong to the calls by position: element 0 is
         // localPurchaseCall, element 1 localPurchaseListCall. With two elements the third
         // position is missing, and that call ends as none.
         auto r = Must<LocalPurchaseRequest>(b);
         EXPECT_TRUE(r.localPurchaseCall);
         EXPECT_EQ(r.localPurchaseListCall->drama_id, "1");
         EXPECT_FALSE(r.userStatusCall);
       }},
      {"empty array as a restart batch gives four none calls", Hex("90"),
       [](const Bytes& b) {
         // The request itself counts as decoded, or Must would throw; only the calls inside it are
         // none.
         auto r = Must<RestartChapterRequest>(b);
         EXPECT_FALSE(r.restartChapterCall || r.userStatusCall || r.saveListCall || r.nicknameListCall);
       }},
      {"i18n batch from three elements keeps the first", Pack(R"([{"id":"070002","language_id":"2"},1,{"x":[]}])"),
       [](const Bytes& b) { EXPECT_EQ(Must<DownloadI18NRequest>(b).i18nCall->language_id, "2"); }},
      {"purchase record of twelve elements skips the extra ones", Pack(R"([1,"key",2,3,4,5,6,7,8,{"x":1},[2],"y"])"),
       [](const Bytes& b) {
         // The record takes positions 0 to 8. The map, the array and the text at positions 9 to 11
         // are skipped, and ownedCount 8, the element at index 8, shows that they shift nothing.
         auto r = Must<LocalPurchaseRecord>(b);
         EXPECT_EQ(r.productKey, "key");
         EXPECT_EQ(r.ownedCount, 8);
       }},
      {"shop product from ten and from four elements", Pack(R"([1,2,"a","b","p","c",5,6,true,"tenth"])"),
       [](const Bytes& b) {
         auto r = Must<ShopProductRecord>(b);
         EXPECT_EQ(r.product_id, "p");
         EXPECT_TRUE(r.flag);
         // Four elements end at "b", so the members behind it get their zero value: none for a
         // text, 0 for an amount, false for the flag. The group number 7 is kept as sent.
         auto s = Must<ShopProductRecord>(Pack(R"([1,7,"a","b"])"));
         EXPECT_EQ(s.asset_group, AssetGroup{7});
         EXPECT_FALSE(s.product_id);
         EXPECT_EQ(s.first_amount, 0);
         EXPECT_FALSE(s.flag);
       }},
      {"i18n entry from one element", Pack(R"(["KEY"])"),
       [](const Bytes& b) {
         auto r = Must<I18nEntryRecord>(b);
         EXPECT_EQ(r.key, "KEY");
         EXPECT_FALSE(r.text);
       }},
      {"resource entry from six and from four elements", Pack(R"(["u","x","h","k",12,"sixth"])"),
       [](const Bytes& b) {
         // sizeKb is the fifth element. The longer entry gives 12 and ignores "sixth"; the shorter
         // one ends before that position and gives 0, the same as a size of 0 on the wire.
         EXPECT_EQ(Must<ResourceEntryRecord>(b).sizeKb, 12);
         EXPECT_EQ(Must<ResourceEntryRecord>(Pack(R"(["u","x","h","k"])")).sizeKb, 0);
       }},

      // Login and catalogue records.
      {"login reply without drama groups and with an extra key",
       Pack(With(R"({"010001":{"bonus":null},"010007":{"bonus":5},"050001":STATUS,"123456":{"deep":[{"x":1}]},
                  "010005":{"title":"t","referrer":{}},"013003":{"game":"slot","badge":true,"available_at":60},
                  "010006":{"constants_version":"4","a":"b"},"011002":["e1","e2"]})")),
       [](const Bytes& b) {
         // The keys arrive in another order than the encoder writes them, for example 010007
         // before 010005, and each still reaches its member, because a map is read by key. 020004,
         // the key of dramaGroups, is absent.
         auto r = Must<LoginResponse>(b);
         EXPECT_FALSE(r.dramaGroups);
         ASSERT_TRUE(r.loginBonus);
         // The record is present because its map arrived, but the bonus inside it was nil. Callers
         // have to test both levels.
         EXPECT_FALSE(r.loginBonus->bonus);
         ASSERT_TRUE(r.videoBonusInfo);
         EXPECT_EQ(r.videoBonusInfo->bonus, 5);
         EXPECT_FALSE(r.videoBonusInfo->deeplink);
         ASSERT_TRUE(r.loginNotice && r.loginNotice->referrer);
         // An empty map gives a present dictionary with no entries, which is different from none.
         EXPECT_EQ(r.loginNotice->referrer->Size(), 0u);
         ASSERT_TRUE(r.minigameStatus);
         EXPECT_TRUE(r.minigameStatus->badge);
         EXPECT_FALSE(r.minigameStatus->is_available);
         ASSERT_TRUE(r.constants);
         EXPECT_EQ(*r.constants->Find("constants_version"), "4");
         ASSERT_TRUE(r.GetAnalyticsIds());
         EXPECT_EQ(r.GetAnalyticsIds()->size(), 2u);
         EXPECT_EQ(r.userStatus->point, 10);
       }},
      {"drama entry without manifests, sex or episodes", Pack(R"({"drama_id":4,"episode_list":null,"serial":9})"),
       [](const Bytes& b) {
         // episode_list is sent as null and manifest_list not at all. Both end as none, so the two
         // situations look the same to a caller.
         auto r = Must<DramaInfoRecord>(b);
         EXPECT_EQ(r.drama_id, 4);
         EXPECT_FALSE(r.manifest_list);
         EXPECT_FALSE(r.episode_list);
         EXPECT_EQ(r.sex, Gender{0});
       }},
      {"drama entry with episodes, manifests and an unknown gender",
       Pack(R"({"sex":5,"episode_list":[{"episode_id":340},null],"manifest_list":[{"url":"u","hash":"h","key":"k","serial":2}]})"),
       [](const Bytes& b) {
         auto r = Must<DramaInfoRecord>(b);
         // The number is neither rejected nor mapped to a known value, so code that branches on
         // sex must cope with numbers it has no name for.
         EXPECT_EQ(r.sex, Gender{5});
         ASSERT_TRUE(r.episode_list);
         ASSERT_EQ(r.episode_list->size(), 2u);
         EXPECT_EQ((*r.episode_list)[0]->episode_id, 340);
         EXPECT_FALSE((*r.episode_list)[0]->title);
         // A nil element keeps its place as a none entry: the size stays 2 and the indexes match
         // the wire. A loop over the list has to test each element before using it.
         EXPECT_FALSE((*r.episode_list)[1]);
         EXPECT_EQ((*r.manifest_list)[0]->hash, "h");
       }},
      {"drama groups with banner dictionaries", Pack(R"({"drama_group":[{"name":"n","type":1,"banner_list":[{"a":1,"b":-2}]}],"dmd_list":[]})"),
       [](const Bytes& b) {
         auto r = Must<DramaGroupsRecord>(b);
         EXPECT_EQ(*(*(*r.drama_group)[0]->banner_list)[0]->Find("b"), -2);
         EXPECT_TRUE(r.dmd_list->empty());
       }},
      {"language entry with an extra key", Pack(R"({"id":3,"title":"English","extra":{"x":[1,2]},"version":"7","iso":"en"})"),
       [](const Bytes& b) {
         auto r = Must<LanguageInfoRecord>(b);
         EXPECT_EQ(r.id, 3);
         EXPECT_EQ(r.version, "7");
         EXPECT_EQ(r.iso, "en");
       }},
      {"language list nil and empty", Pack(R"({"070001":null})"),
       [](const Bytes& b) {
         // Nil and an empty array must stay apart: the first gives none, the second a present list
         // of size 0.
         EXPECT_FALSE(Must<DownloadLanguageListResponse>(b).languages);
         auto e = Must<DownloadLanguageListResponse>(Pack(R"({"070001":[]})"));
         ASSERT_TRUE(e.languages);
         EXPECT_TRUE(e.languages->empty());
       }},
      {"i18n reply with a repeated key keeps both entries in order",
       Pack(R"({"070002":{"language_id":1,"version":"3","i18n":[["A","x"],["A","y"]]}})"),
       [](const Bytes& b) {
         auto r = Must<DownloadI18NResponse>(b);
         ASSERT_TRUE(r.bundle && r.bundle->i18n);
         // The texts travel as an array of pairs, not as a map, so a second "A" replaces nothing
         // and "y" stands at index 1 behind "x".
         EXPECT_EQ((*r.bundle->i18n)[1]->text, "y");
       }},
      {"set-language reply holding other results", Pack(With(R"({"050007":true,"011002":null,"050001":STATUS})")),
       [](const Bytes& b) { EXPECT_EQ(Must<SetLanguageResponse>(b).userStatus->lang, 2); }},
      {"exchange offer with an extra key", Pack(R"({"asset_id":7,"asset_group_id":3,"zzz":[{"a":{}}],"asset_num":100,"ex_asset_group_id":4,"ex_asset_num":30})"),
       [](const Bytes& b) {
         auto r = Must<ExchangeOfferRecord>(b);
         EXPECT_EQ(r.asset_group_id, AssetGroup::Ticket);
         EXPECT_EQ(r.ex_asset_num, 30);
       }},
      {"shop lists with only exchanges", Pack(R"({"060002":[{"asset_id":1,"asset_group_id":0}]})"),
       [](const Bytes& b) {
         auto r = Must<ShopProductsResponse>(b);
         EXPECT_FALSE(r.products);
         EXPECT_EQ((*r.exchanges)[0]->asset_group_id, AssetGroup{0});
       }},

      // Bonus, minigame and progress replies.
      {"refill reply without its flag", Pack(With(R"({"050001":STATUS})")),
       [](const Bytes& b) {
         // A missing flag reads as false. Nil in the place of a flag fails the whole reply
         // instead, as the row with 050018 set to null shows.
         auto r = Must<TicketRefillResponse>(b);
         EXPECT_FALSE(r.refill);
         EXPECT_TRUE(r.userStatus);
       }},
      {"video bonus granted without status", Pack(R"({"050018":true,"050001":null})"),
       [](const Bytes& b) {
         auto r = Must<VideoBonusResponse>(b);
         EXPECT_TRUE(r.hasBonus);
         EXPECT_FALSE(r.userStatus);
       }},
      {"minigame ad bonus skips the analytics result", Pack(With(R"({"013002":{"point":250},"050001":STATUS,"011002":null})")),
       [](const Bytes& b) { EXPECT_EQ(Must<MinigameAdBonusResponse>(b).bonus->point, 250); }},
      {"minigame start reply with every member",
       Pack(With(R"({"013001":{"point":100,"prize":2,"ad":1,"adnetwork":null,"is_available":false,"available_at":120},"050001":STATUS})")),
       [](const Bytes& b) {
         auto r = Must<MinigameStartResponse>(b);
         EXPECT_EQ(r.result, (MinigameResultRecord{100, 2, 1, std::nullopt, false, 120}));
         // Only point is sent here: the negative number is kept, and the other five members take
         // their zero values.
         auto p = Must<MinigameResultRecord>(Pack(R"({"point":-5})"));
         EXPECT_EQ(p, (MinigameResultRecord{-5, 0, 0, std::nullopt, false, 0}));
         auto n = Must<MinigameStartResponse>(Pack(With(R"({"013001":null,"050001":STATUS})")));
         EXPECT_FALSE(n.result);
         EXPECT_TRUE(n.userStatus);
       }},
      {"end chapter reply without a result or without a bonus", Pack(With(R"({"050001":STATUS})")),
       [](const Bytes& b) {
         auto r = Must<EndChapterResponse>(b);
         EXPECT_FALSE(r.result);
         // The helper has to work without a result and then gives 0. The second document covers
         // the other gap, a result whose bonus is nil, and the third a real bonus of one ticket.
         EXPECT_EQ(r.BonusTickets(), 0);
         auto n = Must<EndChapterResponse>(Pack(With(R"({"050001":STATUS,"050017":{"bonus":null}})")));
         ASSERT_TRUE(n.result);
         EXPECT_FALSE(n.result->bonus);
         EXPECT_EQ(n.BonusRubies(), 0);
         auto g = Must<EndChapterResponse>(Pack(With(R"({"050001":STATUS,"050017":{"bonus":{"ticket":1,"ruby":0}}})")));
         EXPECT_EQ(g.BonusTickets(), 1);
         EXPECT_EQ(Must<ChapterBonusRecord>(Pack(R"({"ruby":5})")), (ChapterBonusRecord{0, 5}));
       }},
      {"save slot with few keys and an unknown thirteenth", Pack(R"({"drama_id":3,"data":"x","extra13":{"n":[1]}})"),
       [](const Bytes& b) {
         auto r = Must<SaveSlotRecord>(b);
         EXPECT_EQ(r.drama_id, 3);
         EXPECT_EQ(r.data, "x");
         EXPECT_EQ(r.serial, 0);
         EXPECT_FALSE(r.version);
       }},
      {"load progress reply with only the status", Pack(With(R"({"050001":STATUS})")),
       [](const Bytes& b) {
         auto r = Must<LoadGameProgressResponse>(b);
         EXPECT_TRUE(r.userStatus);
         EXPECT_FALSE(r.saveSlots || r.nicknames || r.localPurchases || r.dailyBonus);
       }},
      {"load progress reply with daily bonus, slots and nicknames",
       Pack(With(R"({"050008":{"ok":1},"050001":STATUS,"050005":[{"drama_id":1,"save_slot":1},{"drama_id":1,"save_slot":2}],
                  "050014":[{"drama_id":1,"nickname":"Ann"}],"040002":{"ruby":5,"day":3,"next_ts":0}})")),
       [](const Bytes& b) {
         auto r = Must<LoadGameProgressResponse>(b);
         ASSERT_EQ(r.saveSlots->size(), 2u);
         EXPECT_EQ((*r.saveSlots)[1]->save_slot, 2);
         EXPECT_EQ((*r.nicknames)[0]->nickname, "Ann");
         // The braces follow the member order: a flag this reply does not carry and so false, then
         // ruby 5, day 3 and next_ts 0.
         EXPECT_EQ(r.dailyBonus, (DailyBonusRecord{false, 5, 3, 0}));
       }},
      {"next chapter reply skips nicknames and daily bonus", Pack(With(R"({"050001":STATUS,"050005":[],"050014":[],"040002":{}})")),
       [](const Bytes& b) {
         auto r = Must<NextChapterResponse>(b);
         EXPECT_TRUE(r.saveSlots && r.saveSlots->empty());
       }},
      {"jump reply with an empty slot list", Pack(With(R"({"050019":true,"050001":STATUS,"050005":[]})")),
       [](const Bytes& b) {
         auto r = Must<JumpToChapterResponse>(b);
         EXPECT_TRUE(r.userStatus);
         EXPECT_TRUE(r.saveSlots && r.saveSlots->empty());
       }},

      // Member-less replies accept any map whole.
      {"member-less replies consume any map", Pack(R"({"011004":true,"011002":null,"x":{"y":[1,2,{"z":null}]}})"),
       [](const Bytes& b) {
         // These types have no members to check, so a present result is the whole proof. It also
         // means that the map was consumed to its end, since leftover bytes fail a decode.
         EXPECT_TRUE(ApiCodec::Decode<AuxAResponse>(b));
         EXPECT_TRUE(ApiCodec::Decode<ErrorReportResponse>(b));
         EXPECT_TRUE(ApiCodec::Decode<SaveGameProgressResponse>(b));
         EXPECT_TRUE(ApiCodec::Decode<ResetGameProgressResponse>(b));
         EXPECT_FALSE(ApiCodec::Decode<ErrorReportResponse>(Hex("c0")));
       }},
      {"search reply keeps nothing of any reply", Pack(R"({"020005":[{"drama_id":1}]})"),
       [](const Bytes& b) { EXPECT_FALSE(Must<SearchDramasResponse>(b).dramas); }},
      {"app address with extra keys in the record", Pack(R"({"010003":{"url":"https://x","other":{"a":1}}})"),
       [](const Bytes& b) { EXPECT_EQ(Must<GetAppUrlResponse>(b).appUrl->url, "https://x"); }},
      {"aux list nil and absent", Pack(R"({"012004":null})"),
       [](const Bytes& b) {
         EXPECT_FALSE(Must<AuxListResponse>(b).list);
         EXPECT_FALSE(Must<AuxListResponse>(Hex("80")).list);
       }},

      // Wrong types fail the whole reply with the path of the value.
      {"text where an integer is expected", Pack(With(R"({"050001":STATUS,"050005":[{"serial":"5"}]})")),
       Fails<LoadGameProgressResponse>(), "LoadGameProgressResponse at 050005[0].serial: expected an integer, found text"},
      {"map where a list is expected", Pack(R"({"050005":{"a":1}})"), Fails<NextChapterResponse>(), "expected an array, found a map"},
      {"integer wider than 32 bits", Hex("81 a5 706f696e74 cf 00 00 00 01 00 00 00 00"), Fails<MinigamePointsRecord>(),
       "does not fit 32 bits"},
      {"negative integer below 32 bits", Hex("81 a5 706f696e74 d3 ff ff ff fe ff ff ff ff"), Fails<MinigamePointsRecord>(),
       "does not fit 32 bits"},
      {"float where an integer is expected", Hex("81 a5 706f696e74 cb 3f f0 00 00 00 00 00 00"), Fails<MinigamePointsRecord>(),
       "found a float"},
      {"integer where a boolean is expected", Pack(R"({"badge":1})"), Fails<MinigameStatusRecord>(), "expected true or false"},
      {"nil where a boolean is expected", Pack(R"({"050018":null})"), Fails<VideoBonusResponse>(), "expected true or false"},
      {"binary where text is expected", Hex("81 a5 7469746c65 c4 02 41 42"), Fails<LanguageInfoRecord>(),
       "expected text, found binary data"},
      {"array where a record is expected", Pack(R"({"010004":[1]})"), Fails<LoginResponse>(), "LoginResponse at 010004: expected a map"},
      {"map where an array record is expected", Pack(R"({"060001":[{"a":1}]})"), Fails<ShopProductsResponse>(),
       "at 060001[0]: expected an array"},
      {"wrong type inside a nested dictionary", Pack(R"({"010006":{"a":1}})"), Fails<LoginResponse>(), "at 010006.a: expected text"},
      {"non-text key in a record map", Hex("81 01 02"), Fails<UserStatusRecord>(), "expected a text key"},
      {"a record that is not a map", Pack(R"("050001")"), Fails<GetUserStatusResponse>(), "expected a map, found text"},

      // Broken and hostile bytes.
      {"truncated map", Hex("82 a5 706f696e74 01"), Fails<UserStatusRecord>(), "truncated"},
      {"truncated string", Hex("81 a5 706f69"), Fails<UserStatusRecord>(), "truncated"},
      {"truncated integer", Hex("81 a5 706f696e74 cd 01"), Fails<UserStatusRecord>(), "truncated"},
      {"empty input", Bytes{}, Fails<UserStatusRecord>(), "empty document"},
      {"trailing bytes", Hex("80 80"), Fails<UserStatusRecord>(), "trailing bytes"},
      {"undefined format byte", Hex("81 a1 61 c1"), Fails<UserStatusRecord>(), "undefined format byte"},
      {"array32 count over the limit", Hex("dd ff ff ff ff 01"), Fails<LoginRequest>(), "over the limit"},
      {"map32 count over the limit", Hex("df 7f ff ff ff a1 61"), Fails<LoginResponse>(), "over the limit"},
      {"array16 count beyond the input", Hex("dc ff ff 01"), Fails<LoginRequest>(), "runs past the end"},
      {"map16 count beyond the input", Hex("de 10 00 a1 61 01"), Fails<LoginResponse>(), "runs past the end"},
      {"str32 length beyond the input", Hex("81 a5 7469746c65 db 7f ff ff ff 41"), Fails<LanguageInfoRecord>(), "over the limit"},
      {"bin32 length beyond the input", Hex("81 a1 61 c6 00 0f ff ff 41"), Fails<LanguageInfoRecord>(), "truncated"},
  };
  return cases;
}

// Only Runtime::Error is caught. An exception of another type would leave the loop, and the rows
// after it would not run.
TEST(WireDecodeTable, EveryCase) {
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    if (c.error) {
      try {
        c.check(c.input);
        // Reached only when the check did not throw. The failure is not fatal, so the remaining
        // rows still run.
        ADD_FAILURE() << c.name << ": decoded without error";
      } catch (const Runtime::Error& e) {
        // A search, not a comparison, so a row may give just the telling part of the message, such
        // as "truncated". The path of a value is checked only in rows whose text includes it.
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.name << ": " << e.what();
      }
    } else {
      try {
        c.check(c.input);
      } catch (const Runtime::Error& e) {
        ADD_FAILURE() << c.name << ": " << e.what();
      }
    }
  }
}

// The depth limit holds for values decoded into records. A value that no record reads is skipped
// whole however deeply it nests, without recursion, and reading goes on after it.
TEST(WireDecodeTable, NestingLimitHoldsForDecodedValuesOnly) {
  struct Case {
    const char* name;
    size_t levels;  // arrays and maps nested under the unknown key "x"
  };
  // Skipping with one function call per level could exhaust the stack at 100,000 levels, which is
  // what the last entry is there to show.
  const Case skipped[] = {{"within the limit", 30}, {"past the limit", 40}, {"100,000 levels", 100000}};
  for (const auto& c : skipped) {
    SCOPED_TRACE(c.name);
    // Opens a map of two entries and writes the key "x"; the loop builds its value.
    Bytes bytes = Hex("82 a1 78");
    for (size_t i = 0; i < c.levels; ++i) {
      // Even levels open an array of one element, odd levels a map with the single key "k". Each
      // container has one free slot, which the next level fills, and MessagePack has no closing
      // bytes: 30 levels are 15 arrays and 15 maps.
      if (i % 2 == 0) {
        bytes.push_back(0x91);
      } else {
        const Bytes map = Hex("81 a1 6b");
        bytes.insert(bytes.end(), map.begin(), map.end());
      }
    }
    // Nil fills the innermost slot. Without it the key "point" would be taken as that value.
    bytes.push_back(0xc0);
    const Bytes point = Hex("a5 706f696e74 07");  // "point": 7
    bytes.insert(bytes.end(), point.begin(), point.end());
    auto r = ApiCodec::Decode<UserStatusRecord>(bytes);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->point, 7);
  }

  WireLimits tight;
  tight.maxDepth = 2;
  const Bytes decoded = Pack(R"({"070001":[{"id":1}]})");  // reply map, list, record: three levels
  try {
    (void)ApiCodec::Decode<LoginResponse>(decoded, tight);
    ADD_FAILURE() << "decoded";
  } catch (const Runtime::Error& e) {
    // The message names the configured limit, 2, not the depth of the document, 3.
    EXPECT_NE(std::string(e.what()).find("nested deeper than 2"), std::string::npos) << e.what();
  }
  // The reply map and the list are two levels and the nil opens none, so a depth equal to the
  // limit is accepted.
  EXPECT_TRUE(ApiCodec::Decode<LoginResponse>(Pack(R"({"070001":[null]})"), tight));
  // Nesting where a record is expected is a wrong type, whatever its depth.
  Bytes deep(40, 0x91);
  // The nil completes the innermost array, so the document is well formed and truncation cannot be
  // the cause of the error.
  deep.push_back(0xc0);
  EXPECT_THROW((void)ApiCodec::Decode<LoginResponse>(deep), Runtime::Error);
}

TEST(WireDecodeTable, LimitsAreConfigurable) {
  WireLimits tight;
  // The key "url" has 3 bytes and passes; its value has 15 and does not. The same bytes decode
  // under the default limits two lines below.
  tight.maxStringBytes = 4;
  Bytes bytes = Pack(R"({"url":"https://example"})");
  EXPECT_THROW((void)ApiCodec::Decode<AppUrlRecord>(bytes, tight), Runtime::Error);
  EXPECT_TRUE(ApiCodec::Decode<AppUrlRecord>(bytes));
  // Back to the defaults, so that one limit is tested at a time. A string limit of 4 left in place
  // would already refuse the six-byte key 070001.
  tight = WireLimits();
  // Items count across containers: the first document has the reply entry, one list element and
  // the entry "id", three in all. The second has two and passes, so the limit itself is allowed.
  tight.maxTotalItems = 2;
  EXPECT_THROW((void)ApiCodec::Decode<LoginResponse>(Pack(R"({"070001":[{"id":1}]})"), tight), Runtime::Error);
  EXPECT_TRUE(ApiCodec::Decode<LoginResponse>(Pack(R"({"070001":[null]})"), tight));
  tight = WireLimits();
  tight.maxDocumentBytes = 3;
  EXPECT_THROW((void)ApiCodec::Decode<AppUrlRecord>(bytes, tight), Runtime::Error);
}

// A dictionary as large as the entry limit allows (server constants are one) decodes whole: every
// entry kept in wire order, a repeated key replacing the value at its first position.
TEST(WireDecodeTable, DictionaryAtTheEntryLimit) {
  const uint32_t entries = WireLimits().maxMapEntries;
  msgpack::sbuffer buffer;
  msgpack::packer<msgpack::sbuffer> packer(buffer);
  packer.pack_map(1);
  packer.pack(std::string("010006"));
  packer.pack_map(entries);
  // Writes the keys "0" to entries - 2. Together with the repeated key below that makes exactly
  // the number announced by pack_map, which the packer does not check.
  for (uint32_t i = 0; i + 1 < entries; ++i) {
    packer.pack(std::to_string(i));
    packer.pack(std::string("v"));
  }
  packer.pack(std::string("0"));  // the first key once more, as the last entry
  packer.pack(std::string("last"));
  const auto* p = reinterpret_cast<const uint8_t*>(buffer.data());
  const Bytes bytes(p, p + buffer.size());

  auto r = ApiCodec::Decode<LoginResponse>(bytes);
  ASSERT_TRUE(r && r->constants);
  const auto& got = r->constants->entries;
  // One fewer than on the wire, because the repeated "0" took over the first slot instead of
  // adding one.
  ASSERT_EQ(got.size(), entries - 1u);
  EXPECT_EQ(got.front().first, "0");
  EXPECT_EQ(got.front().second, "last");
  EXPECT_EQ(got[1].first, "1");
  // If the repeated key had moved to the end, "0" would stand here.
  EXPECT_EQ(got.back().first, std::to_string(entries - 2));
  EXPECT_EQ(got.back().second, "v");

  // One entry more than the limit is refused before anything is read.
  msgpack::sbuffer over;
  msgpack::packer<msgpack::sbuffer> overPacker(over);
  overPacker.pack_map(1);
  overPacker.pack(std::string("010006"));
  overPacker.pack_map(entries + 1);
  // Writes entries + 1 pairs, as many as the header announces, so nothing but the size is wrong
  // with this document.
  for (uint32_t i = 0; i <= entries; ++i) {
    overPacker.pack(std::to_string(i));
    overPacker.pack_nil();
  }
  const auto* q = reinterpret_cast<const uint8_t*>(over.data());
  EXPECT_THROW((void)ApiCodec::Decode<LoginResponse>(Bytes(q, q + over.size())), Runtime::Error);
}

// Each nil element of a list costs one byte on the wire but a whole record slot once decoded, so
// the items of all containers of a document together are bounded, not only those of each one.
TEST(WireDecodeTable, ItemsOfTheWholeDocumentAreBounded) {
  const uint32_t total = WireLimits().maxTotalItems;
  // Two lists of this length hold at least total + 1 elements, over the limit of the document,
  // while one alone must stay within the array limit. The assertion below guards that should the
  // defaults change.
  const uint32_t half = total / 2 + 1;  // each list within the limit of one array
  ASSERT_LE(half, WireLimits().maxArrayElements);
  // Builds a reply with two lists of perList nils, under the keys of languages and products. The
  // bytes are copied because the buffer ends with the call.
  auto reply = [](uint32_t perList) {
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> packer(buffer);
    packer.pack_map(2);
    for (const char* code : {"070001", "060001"}) {
      packer.pack(std::string(code));
      packer.pack_array(perList);
      for (uint32_t i = 0; i < perList; ++i) packer.pack_nil();
    }
    const auto* p = reinterpret_cast<const uint8_t*>(buffer.data());
    return Bytes(p, p + buffer.size());
  };
  try {
    (void)ApiCodec::Decode<LoginResponse>(reply(half));
    ADD_FAILURE() << "decoded a document over the item limit";
  } catch (const Runtime::Error& e) {
    // Other limits throw the same exception type, so the text decides whether the right one was
    // hit.
    EXPECT_NE(std::string(e.what()).find("array elements and map entries is over the limit"), std::string::npos)
        << e.what();
  }
  // Up to the limit (the two lists and the two entries of the reply map) the document decodes.
  auto r = ApiCodec::Decode<LoginResponse>(reply(total / 2 - 1));
  // For an even total the count is exact: 2 * (total / 2 - 1) elements plus 2 map entries make
  // total, which is still accepted.
  ASSERT_TRUE(r && r->languages && r->products);
  EXPECT_EQ(r->languages->size(), total / 2 - 1);
}

// DecodeFirst reads one value, reports its length and leaves the rest, where Decode would fail on
// trailing bytes.
TEST(WireDecodeTable, BytesConsumedByOneRecord) {
  size_t consumed = 0;
  Bytes nilThenMore = Hex("c0 81 a1 61 01");
  EXPECT_FALSE(ApiCodec::DecodeFirst<AuxAResponse>(nilThenMore, consumed));
  // The count is set for a none result too, so a caller can step over a nil and go on with the
  // next value.
  EXPECT_EQ(consumed, 1u);
  Bytes mapThenMore = Pack(R"({"a":{"b":[1,2,3]},"c":"d"})");
  // Taken before the extra byte is added, since consumed must not include it.
  const size_t mapSize = mapThenMore.size();
  mapThenMore.push_back(0xc0);
  EXPECT_TRUE(ApiCodec::DecodeFirst<AuxAResponse>(mapThenMore, consumed));
  EXPECT_EQ(consumed, mapSize);
}

// Every reply record survives a round trip through its own encoding.
template <class R>
void RoundTrip(const R& record) {
  // The comparison uses the == of the record, so a member left out of that operator could be lost
  // here unnoticed.
  auto back = ApiCodec::Decode<R>(ApiCodec::Encode(record));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, record) << WireRecord<R>::kName;
}

TEST(WireDecodeTable, RepliesRoundTrip) {
  LoginResponse login;
  // The numbers differ from each other, so a value that comes back in another member shows up.
  login.userStatus = UserStatusRecord{1, 2, 3, 4, 5, 6, std::string("e"), std::string("id")};
  // The record has to exist before the lines below reach into it through the optional.
  login.dramaInfo.emplace();
  login.dramaInfo->drama_id = 12;
  login.dramaInfo->episode_list = WireList<EpisodeInfoRecord>{{EpisodeInfoRecord{340, "k", "t", "d", 1, 2, 3, 12}}};
  login.constants = TextDict{WireDict<std::optional<std::string>>{{{"constants_version", std::string("3")}}}};
  login.products = WireList<ShopProductRecord>{{ShopProductRecord{1, AssetGroup::Ruby, "a", "b", "p", "c", 100, 0, true}}};
  // The none entry checks that a gap inside a list comes back as a gap and does not shorten the
  // list.
  login.analyticsIds = TextList{{std::string("x"), std::nullopt}};
  RoundTrip(login);
  LoadGameProgressResponse load;
  load.saveSlots = WireList<SaveSlotRecord>{{SaveSlotRecord{1, 2, 3, 4, 5, 6, 7, 8, "t", 9, "v", "{}"}}};
  load.dailyBonus = DailyBonusRecord{true, 5, 3, -1};
  RoundTrip(load);
  RoundTrip(MinigameStartResponse{MinigameResultRecord{1, 2, 3, "net", true, 4}, std::nullopt});

  // A reply within the limits whose re-encoding (every key of every record written) is not: 95,000
  // empty drama records. It reads back the same once the reply limits are lifted.
  msgpack::sbuffer buffer;
  msgpack::packer<msgpack::sbuffer> packer(buffer);
  packer.pack_map(1);
  packer.pack(std::string("020004"));
  packer.pack_map(1);
  packer.pack(std::string("dmd_list"));
  // On the wire an empty record is one byte, and the document holds 95,002 items: the elements and
  // two map entries.
  packer.pack_array(95000);
  for (int i = 0; i < 95000; ++i) packer.pack_map(0);
  const auto* p = reinterpret_cast<const uint8_t*>(buffer.data());
  const auto many = ApiCodec::Decode<LoginResponse>(Bytes(p, p + buffer.size()));
  ASSERT_TRUE(many && many->dramaGroups && many->dramaGroups->dmd_list && many->dramaGroups->dmd_list->size() == 95000);
  const Bytes again = ApiCodec::Encode(many);
  // Encode wrote the larger document without applying the reply limits; it is Decode with its
  // defaults that refuses it. Whoever reads back a re-encoded reply has to pass limits that fit.
  EXPECT_THROW((void)ApiCodec::Decode<LoginResponse>(again), Runtime::Error);
  WireLimits unbounded;
  // Only the two limits on the whole document are lifted. Those for depth, strings and single
  // containers keep their defaults.
  unbounded.maxDocumentBytes = SIZE_MAX;
  unbounded.maxTotalItems = UINT32_MAX;
  EXPECT_EQ(ApiCodec::Decode<LoginResponse>(again, unbounded), many);
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
