// Every worked byte sequence of the game-server records, built through the records and their
// setters exactly as the client builds them. Expected bytes are either the hex given for the case
// or the JSON document of the case packed by an independent MessagePack writer.
#include <functional>

#include <gtest/gtest.h>

#include "server/records/ApiCodec.h"
#include "server/records/ServerRecords.h"
#include "server/records/WireTestUtil.h"

namespace Scenara::Player::DramaApp {
namespace {

using WireTest::Hex;
using WireTest::Pack;
using WireTest::ToHex;
using Bytes = std::vector<uint8_t>;

// A single value written as a map value, to check the integer and enumeration forms.
template <class V>
Bytes Value(const V& v) {
  // Writes through WireValue directly, with no record, key or array around the value, so the
  // expected bytes show nothing but the form of the number. ApiCodec takes no part here; the rows
  // with records cover the way through it.
  msgpack::sbuffer buffer;
  WireWriter w(buffer);
  WireValue<V>::Write(w, v);
  // The buffer hands out char while Bytes holds uint8_t. The constructor on the next line copies
  // the range, so the result outlives the buffer.
  const auto* p = reinterpret_cast<const uint8_t*>(buffer.data());
  return Bytes(p, p + buffer.size());
}

// One row of the table. The expected bytes are computed while the table is built, but encode runs
// only when the test reaches the row, so building the record and encoding it both fall under the
// trace with the name of that row.
struct EncodeCase {
  const char* name;
  // Builds its record afresh on each call and captures nothing, so no row can influence another.
  std::function<Bytes()> encode;
  Bytes expected;
};

// Makes texts that cross a length step of MessagePack: 40 characters exceed the 31 of the shortest
// string form and need str8, 300 exceed the 255 of str8 and need str16.
std::string Repeat(char c, size_t n) { return std::string(n, c); }

// Results are compared byte for byte, so the order of the keys in a JSON text is part of the
// expectation, and so is the difference between a null and a key left out. Whoever adds a member
// to a record has to add its key at the matching place in these rows. Integers are expected in
// their shortest form, non-negative ones in the unsigned formats: 127 takes one byte, 128 becomes
// cc 80, and -33 is the first negative number to need d0.
const std::vector<EncodeCase>& Cases() {
  static const std::vector<EncodeCase> cases = {
      // Integers and values.
      {"int 127 is positive fixint", [] { return Value<int32_t>(127); }, Hex("7f")},
      {"int 128 is uint8", [] { return Value<int32_t>(128); }, Hex("cc 80")},
      {"int 200 is uint8", [] { return Value<int32_t>(200); }, Hex("cc c8")},
      {"int 255 is uint8", [] { return Value<int32_t>(255); }, Hex("cc ff")},
      {"int 256 is uint16", [] { return Value<int32_t>(256); }, Hex("cd 01 00")},
      {"int 65535 is uint16", [] { return Value<int32_t>(65535); }, Hex("cd ff ff")},
      {"int 65536 is uint32", [] { return Value<int32_t>(65536); }, Hex("ce 00 01 00 00")},
      {"int -1 is negative fixint", [] { return Value<int32_t>(-1); }, Hex("ff")},
      {"int -32 is negative fixint", [] { return Value<int32_t>(-32); }, Hex("e0")},
      {"int -33 is int8", [] { return Value<int32_t>(-33); }, Hex("d0 df")},
      {"int -129 is int16", [] { return Value<int32_t>(-129); }, Hex("d1 ff 7f")},
      {"int -32769 is int32", [] { return Value<int32_t>(-32769); }, Hex("d2 ff ff 7f ff")},
      {"Gender 2 as a map value", [] { return Value(Gender::Male); }, Hex("02")},
      {"AssetGroup 4 as a map value", [] { return Value(AssetGroup::Point); }, Hex("04")},
      {"MinigamePointsRecord point -1", [] { MinigamePointsRecord r; r.point = -1; return ApiCodec::Encode(r); },
       Hex("81 a5 706f696e74 ff")},
      {"none record is nil", [] { return ApiCodec::Encode(std::optional<UserStatusRecord>()); }, Hex("c0")},

      // Calls.
      {"AdBannerListCall", [] { return ApiCodec::Encode(AdBannerListCall{}); }, Hex("81 a2 6964 a6 303130303034")},
      {"batch of AdBannerListCall alone", [] { return ApiCodec::Encode(WireList<AdBannerListCall>{{AdBannerListCall{}}}); },
       Hex("91 81 a2 6964 a6 303130303034")},
      {"LoginCall u1", [] { LoginCall c; c.account_id = "u1"; return ApiCodec::Encode(c); },
       Hex("82 a2 6964 a6 303130303031 aa 6163636f756e745f6964 a2 7531")},
      {"LoginCall without user name", [] { return ApiCodec::Encode(LoginCall{}); },
       Hex("82 a2 6964 a6 303130303031 aa 6163636f756e745f6964 c0")},
      {"UserStatusCall (19 bytes)", [] { return ApiCodec::Encode(UserStatusCall{}); },
       Hex("82 a2 69 64 a6 30 35 30 30 30 31 a6 30 31 31 30 30 32 c0")},
      {"DramaInfoCall drama 7", [] { GetDramaInfoRequest r; r.SetDramaId(7); return ApiCodec::Encode(r.dramaInfoCall); },
       Hex("82 a2 69 64 a6 30 32 30 30 30 31 a8 64 72 61 6d 61 5f 69 64 a1 37")},
      {"SaveListCall drama 12 (23 bytes)", [] { SaveListCall c; c.drama_id = "12"; return ApiCodec::Encode(c); },
       Hex("82 a2 69 64 a6 30 35 30 30 30 35 a8 64 72 61 6d 61 5f 69 64 a2 31 32")},
      {"NextChapterCall without save slot", [] { NextChapterCall c; c.drama_id = "1"; c.episode_id = "2"; c.chapter_id = "3"; return ApiCodec::Encode(c); },
       Pack(R"({"id":"050008","drama_id":"1","episode_id":"2","chapter_id":"3","save_slot":null})")},
      {"ServerConstantsCall without cached constants", [] { LoginRequest r; r.SetConstantsVersion("0"); return ApiCodec::Encode(r.serverConstantsCall); },
       Pack(R"({"id":"010006","version":"0"})")},
      {"ErrorReportCall with both texts none", [] { return ApiCodec::Encode(ErrorReportCall{}); },
       Hex("83 a2 69 64 a6 30 31 31 30 30 34 a7 72 65 71 75 65 73 74 c0 a8 72 65 73 70 6f 6e 73 65 c0")},
      {"ErrorReportCall long text is str16", [] { ErrorReportRequest r; r.SetRequest(Repeat('x', 300)); r.SetResponse("e"); return ApiCodec::Encode(r.errorReportCall); },
       Pack(R"({"id":"011004","request":")" + Repeat('x', 300) + R"(","response":"e"})")},
      {"I18nEntryRecord BUTTON_OK", [] { I18nEntryRecord e; e.key = "BUTTON_OK"; e.text = "OK"; return ApiCodec::Encode(e); },
       Hex("92 a9 42 55 54 54 4f 4e 5f 4f 4b a2 4f 4b")},
      {"LocalPurchaseRecord key over 31 bytes is str8", [] { LocalPurchaseRecord r; r.productKey = Repeat('k', 40); r.dramaId = 12; r.rubyPrice = 300; return ApiCodec::Encode(r); },
       Pack(R"([0,")" + Repeat('k', 40) + R"(",0,12,0,0,300,0,0])")},

      // Batches.
      {"AuxARequest", [] { return ApiCodec::Encode(AuxARequest{}); }, Hex("91 81 a2 69 64 a6 30 31 32 30 30 31")},
      {"AuxAResponse", [] { return ApiCodec::Encode(AuxAResponse{}); }, Hex("80")},
      {"fresh GetUserStatusRequest (21 bytes)", [] { return ApiCodec::Encode(GetUserStatusRequest{}); },
       Hex("92 82 a2 69 64 a6 30 35 30 30 30 31 a6 30 31 31 30 30 32 c0 c0")},
      {"GetUserStatusRequest with analytics", [] { GetUserStatusRequest r; r.AttachAnalytics("[]"); return ApiCodec::Encode(r); },
       Pack(R"([{"id":"050001","011002":null},{"id":"011002","json":"[]"}])")},
      {"LoginRequest with the four setters", [] {
         // The batch has twelve places. SetPackageName fills two of them, 020001 and 010005, while
         // the other three setters fill one each. The last member was not set and is written as
         // nil rather than left out, so the array keeps its length.
         LoginRequest r;
         r.SetAccountId("uuid-1");
         r.SetPackageName("com.example.story");
         r.SetConstantsVersion("0");
         // The number goes out as the text "2". Ids and counts in these calls are sent as text,
         // with the drama id of the resources list as an exception.
         r.SetAppType(2);
         return ApiCodec::Encode(r);
       },
       Pack(R"([{"id":"010001","account_id":"uuid-1"},{"id":"020001","package_name":"com.example.story"},
               {"id":"010004"},{"id":"010006","version":"0"},{"id":"050001","011002":null},{"id":"013003"},
               {"id":"070001","app_type_id":"2"},{"id":"060001"},{"id":"060002"},
               {"id":"010005","package_name":"com.example.story"},{"id":"010007"},null])")},
      {"LocalPurchaseRequest", [] {
         // One setter can serve several calls: the drama and episode ids appear in both 080002 and
         // 080001, the product key, count and chapter only in 080002. The status call takes
         // nothing from the setters.
         LocalPurchaseRequest r;
         r.SetProductKey("p1");
         r.SetProductCount(1);
         r.SetDramaId(12);
         r.SetEpisodeId(340);
         r.SetChapterId(2);
         return ApiCodec::Encode(r);
       },
       Pack(R"([{"id":"080002","product_key":"p1","drama_id":"12","episode_id":"340","chapter_id":"2","product_num":"1"},
               {"id":"080001","drama_id":"12","episode_id":"340"},{"id":"050001","011002":null}])")},
      {"resources list sends the drama id as an integer", [] {
         // This call keeps the drama id as the integer 7, where the manifest request further down
         // sends "3" as text. Bringing the two into line would change the bytes on the wire.
         DownloadResourcesListRequest r;
         r.SetDramaId(7);
         r.SetPackageName("pkg");
         r.SetHashList(TextList{{std::string("h1"), std::string("h2")}});
         return ApiCodec::Encode(r);
       },
       Pack(R"([{"id":"020002","drama_id":7,"package_name":"pkg","hash_list":["h1","h2"]}])")},
      {"GetDramaManifestRequest", [] { GetDramaManifestRequest r; r.SetDramaId(3); r.SetSerial(9); return ApiCodec::Encode(r); },
       Pack(R"([{"id":"020007","drama_id":"3","serial":"9"}])")},
      {"SearchDramasRequest sea", [] { SearchDramasRequest r; r.SetKeyword("sea"); return ApiCodec::Encode(r); },
       Pack(R"([{"id":"020005","keyword":"sea"}])")},
      {"SearchDramasResponse is an empty array", [] { return ApiCodec::Encode(SearchDramasResponse{}); }, Hex("90")},
      {"GetAppUrlRequest", [] { GetAppUrlRequest r; r.SetPackageName("pkg"); return ApiCodec::Encode(r); },
       Pack(R"([{"id":"010003","package_name":"pkg"}])")},
      {"DownloadLanguageListRequest app type 2", [] { DownloadLanguageListRequest r; r.SetAppType(2); return ApiCodec::Encode(r); },
       Pack(R"([{"id":"070001","app_type_id":"2"}])")},
      {"SetLanguageRequest language 1", [] { SetLanguageRequest r; r.SetLanguageId(1); return ApiCodec::Encode(r); },
       Pack(R"([{"id":"050007","language_id":"1"},{"id":"050001","011002":null}])")},
      {"SetLanguageRequest language -5", [] { SetLanguageRequest r; r.SetLanguageId(-5); return ApiCodec::Encode(r.setLanguageCall); },
       Pack(R"({"id":"050007","language_id":"-5"})")},
      {"SetLanguageRequest never set", [] { return ApiCodec::Encode(SetLanguageRequest{}.setLanguageCall); },
       Pack(R"({"id":"050007","language_id":null})")},
      {"DownloadI18NRequest", [] { DownloadI18NRequest r; r.SetLanguageId(3); return ApiCodec::Encode(r); },
       Pack(R"([{"id":"070002","language_id":"3"}])")},
      {"TicketRefillRequest", [] { return ApiCodec::Encode(TicketRefillRequest{}); },
       Pack(R"([{"id":"050011"},{"id":"050001","011002":null}])")},
      {"VideoBonusRequest", [] { return ApiCodec::Encode(VideoBonusRequest{}); },
       Pack(R"([{"id":"050018"},{"id":"050001","011002":null}])")},
      {"MinigameAdBonusRequest", [] { return ApiCodec::Encode(MinigameAdBonusRequest{}); },
       Pack(R"([{"id":"013002"},{"id":"050001","011002":null}])")},
      {"ShopProductsRequest", [] { return ApiCodec::Encode(ShopProductsRequest{}); },
       Pack(R"([{"id":"060001"},{"id":"060002"}])")},
      {"ShopProductRequest 12", [] { ShopProductRequest r; r.SetShopProductId(12); return ApiCodec::Encode(r); },
       Pack(R"([{"id":"060003","shop_product_id":"12"},{"id":"050001","011002":null}])")},
      {"ExchangeRequest 100 tickets for 30 points", [] {
         ExchangeRequest r;
         r.SetAssetId(7);
         r.SetAssetNum(100);
         // The enumeration goes out as its number in text form, "4" for Point, and not as the
         // plain integer that AssetGroup gives when it is written as a map value.
         r.SetExchangeAssetGroup(AssetGroup::Point);
         r.SetExchangeAssetNum(30);
         return ApiCodec::Encode(r);
       },
       Pack(R"([{"id":"060004","asset_id":"7","asset_num":"100","exchange_asset_group_id":"4","exchange_asset_num":"30"},
               {"id":"050001","011002":null}])")},
      {"new EventReportRequest", [] { return ApiCodec::Encode(EventReportRequest{}); }, Pack(R"([{"id":"011003"}])")},
      {"EventReportRequest with setters and parameters", [] {
         // The parameters of this call form an open set behind its code. The expected map has each
         // name once: "id" keeps the call code although a parameter of the same name with the
         // value 5 is added, and chapter_id, which no setter wrote, comes at the end as the text
         // "2".
         EventReportRequest r;
         r.SetDramaId(3);
         r.SetEpisodeId(1);
         // An empty description is still sent, as "" and not as nil.
         r.SetDescription("");
         r.AddParameters(IntDict{WireDict<int32_t>{{{"drama_id", 9}, {"chapter_id", 2}}}});
         r.AddParameters(IntDict{WireDict<int32_t>{{{"id", 5}}}});
         // Sets drama_id again after the parameters carried a 9 for it. The value is "3" and the
         // key keeps its first position, so a repeated set replaces the value and does not append
         // a second entry.
         r.SetDramaId(3);
         return ApiCodec::Encode(r);
       },
       Pack(R"([{"id":"011003","drama_id":"3","episode_id":"1","desc":"","chapter_id":"2"}])")},
      {"LogReportRequest never set", [] { return ApiCodec::Encode(LogReportRequest{}); },
       Pack(R"([{"id":"011005","condition":null,"type":null,"trace":null}])")},
      {"AssetAmountRequest 4 and 10", [] { AssetAmountRequest r; r.SetAssetId(4); r.SetAssetNum(10); return ApiCodec::Encode(r); },
       Pack(R"([{"id":"012003","asset_id":"4","asset_num":"10"},{"id":"050001","011002":null}])")},
      {"AuxBRequest", [] { return ApiCodec::Encode(AuxBRequest{}); }, Pack(R"([{"id":"012002"},{"id":"050001","011002":null}])")},
      {"AuxListRequest", [] { return ApiCodec::Encode(AuxListRequest{}); }, Pack(R"([{"id":"012004"}])")},
      {"SaveGameProgressRequest", [] {
         // The setters spread their values over three calls: the drama id goes into 050004, 050015
         // and 011006, the episode and chapter ids into 050004 and 011006, and the story, command,
         // slot and data into 050004 alone.
         SaveGameProgressRequest r;
         r.SetDramaId(12);
         r.SetEpisodeId(340);
         // Also sets point, which has no setter call here: it is the chapter minus one, so chapter
         // 2 gives "1". The rows below follow it down to chapter 1 with "0" and chapter 0 with
         // "-1"; nothing is clamped at zero.
         r.SetChapterId(2);
         r.SetStoryId(1);
         r.SetCommandId(7);
         r.SetSaveSlot(1);
         r.SetData("{}");
         // None is written as nil under its key; the nickname call stays in the batch.
         r.SetNickname(std::nullopt);
         // A volume is sent as text without a trailing fraction, so 1.0 becomes "1" and 0.5
         // becomes "0.5".
         r.SetSystemVolume(1.0f);
         r.SetAppVolume(1.0f);
         return ApiCodec::Encode(r);
       },
       Pack(R"([{"id":"050004","drama_id":"12","episode_id":"340","story_id":"1","chapter_id":"2","command_id":"7","point":"1","save_slot":"1","data":"{}"},
               {"id":"050015","drama_id":"12","nickname":null},
               {"id":"011006","drama_id":"12","episode_id":"340","chapter_id":"2","systemvol":"1","appvol":"1"}])")},
      {"SetChapterId 1 gives point 0", [] { SaveGameProgressRequest r; r.SetChapterId(1); return ApiCodec::Encode(r.saveProgressCall); },
       Pack(R"({"id":"050004","drama_id":null,"episode_id":null,"story_id":null,"chapter_id":"1","command_id":null,"point":"0","save_slot":null,"data":null})")},
      {"SetChapterId 0 gives point -1 and volume 0.5", [] { SaveGameProgressRequest r; r.SetChapterId(0); r.SetSystemVolume(0.5f); return ApiCodec::Encode(r); },
       Pack(R"([{"id":"050004","drama_id":null,"episode_id":null,"story_id":null,"chapter_id":"0","command_id":null,"point":"-1","save_slot":null,"data":null},
               {"id":"050015","drama_id":null,"nickname":null},
               {"id":"011006","drama_id":null,"episode_id":null,"chapter_id":"0","systemvol":"0.5","appvol":null}])")},
      {"SaveGameProgressResponse", [] { return ApiCodec::Encode(SaveGameProgressResponse{}); }, Hex("80")},
      {"LoadGameProgressRequest", [] {
         // The drama id reaches four of the five calls; the status call has no place for it. The
         // chapter and the slot go into 050008 only.
         LoadGameProgressRequest r;
         r.SetDramaId(12);
         // Changes the episode in 050008 but not in 080001, which goes on asking for episode "0".
         // The next row checks the same with episode 7, so a setter that wrote to both calls would
         // fail there.
         r.SetEpisodeId(340);
         r.SetChapterId(1);
         r.SetSaveSlot(1);
         return ApiCodec::Encode(r);
       },
       Pack(R"([{"id":"050008","drama_id":"12","episode_id":"340","chapter_id":"1","save_slot":"1"},
               {"id":"050001","011002":null},{"id":"080001","drama_id":"12","episode_id":"0"},
               {"id":"050005","drama_id":"12"},{"id":"050014","drama_id":"12"}])")},
      {"LoadGameProgressRequest episode 7 still asks purchases of episode 0", [] { LoadGameProgressRequest r; r.SetEpisodeId(7); return ApiCodec::Encode(r.localPurchaseListCall); },
       Pack(R"({"id":"080001","drama_id":null,"episode_id":"0"})")},
      {"NextChapterRequest", [] { NextChapterRequest r; r.SetDramaId(12); r.SetEpisodeId(340); r.SetChapterId(2); r.SetSaveSlot(1); return ApiCodec::Encode(r); },
       Pack(R"([{"id":"050008","drama_id":"12","episode_id":"340","chapter_id":"2","save_slot":"1"},
               {"id":"050001","011002":null},{"id":"050005","drama_id":"12"},{"id":"050014","drama_id":"12"}])")},
      {"EndChapterRequest", [] {
         // Chapter 3 goes into 050017 and 050004, where it also gives point "2".
         EndChapterRequest r;
         r.SetDramaId(12);
         r.SetEpisodeId(340);
         r.SetChapterId(3);
         // Called after SetChapterId, yet story_id stands before chapter_id in the expected map.
         // The keys follow the order declared by the record, not the order of the setter calls.
         r.SetStoryId(2);
         r.SetCommandId(9);
         r.SetSaveSlot(1);
         r.SetData("{}");
         return ApiCodec::Encode(r);
       },
       Pack(R"([{"id":"050017","drama_id":"12","episode_id":"340","chapter_id":"3"},
               {"id":"050004","drama_id":"12","episode_id":"340","story_id":"2","chapter_id":"3","command_id":"9","point":"2","save_slot":"1","data":"{}"},
               {"id":"050001","011002":null}])")},
      {"EndChapterRequest setters skip the save call left out", [] {
         EndChapterRequest r;
         // Takes the save call out before the setters run, so they have to test for it instead of
         // writing through an empty optional. The call keeps its place as nil, which leaves the
         // status call as the third element; the receiver finds calls by position.
         r.saveProgressCall.reset();
         r.SetDramaId(12);
         r.SetChapterId(3);
         // In this request data belongs to the save call alone, so here the setter has nowhere to
         // store its value and does nothing.
         r.SetData("{}");
         return ApiCodec::Encode(r);
       },
       Pack(R"([{"id":"050017","drama_id":"12","episode_id":null,"chapter_id":"3"},null,{"id":"050001","011002":null}])")},
      {"JumpToChapterRequest", [] { JumpToChapterRequest r; r.SetDramaId(12); r.SetEpisodeId(341); r.SetChapterId(4); r.SetSaveSlot(1); return ApiCodec::Encode(r); },
       Pack(R"([{"id":"050019","drama_id":"12","episode_id":"341","chapter_id":"4","save_slot":"1"},
               {"id":"050001","011002":null},{"id":"050005","drama_id":"12","episode_id":"341"},{"id":"050014","drama_id":"12"}])")},
      {"RestartChapterRequest", [] { RestartChapterRequest r; r.SetDramaId(12); r.SetEpisodeId(340); r.SetChapterId(2); r.SetSaveSlot(1); return ApiCodec::Encode(r); },
       Pack(R"([{"id":"050009","drama_id":"12","episode_id":"340","chapter_id":"2","save_slot":"1"},
               {"id":"050001","011002":null},{"id":"050005","drama_id":"12"},{"id":"050014","drama_id":"12"}])")},
      {"ResetGameProgressRequest", [] { ResetGameProgressRequest r; r.SetDramaId(12); r.SetEpisodeId(340); r.SetSaveSlot(1); return ApiCodec::Encode(r); },
       Pack(R"([{"id":"050006","drama_id":"12","episode_id":"340","save_slot":"1"}])")},
      {"MinigameStartRequest", [] { return ApiCodec::Encode(MinigameStartRequest{}); },
       Pack(R"([{"id":"013001"},{"id":"050001","011002":null}])")},

      // Data records and replies, in their declared key order.
      {"UserStatusRecord", [] { UserStatusRecord r; r.point = 10; r.ticket = 3; r.ruby = 200; r.lang = 1; r.identifier = "u"; return ApiCodec::Encode(r); },
       Pack(R"({"point":10,"ticket":3,"ruby":200,"lang":1,"free_ticket_time_stamp":0,"video_bonus_time_stamp":0,"email":null,"identifier":"u"})")},
      {"ShopProductRecord is an array of nine", [] { ShopProductRecord r; r.asset_group = AssetGroup::Ruby; r.product_id = "pack1"; r.first_amount = 100; r.flag = true; return ApiCodec::Encode(r); },
       Pack(R"([0,2,null,null,"pack1",null,100,0,true])")},
      {"VideoBonusInfoRecord default deeplink", [] { VideoBonusInfoRecord r; r.bonus = 5; return ApiCodec::Encode(r); },
       Pack(R"({"bonus":5,"deeplink":"unityads"})")},
      {"AdBannerRecord default placements are empty", [] { return ApiCodec::Encode(AdBannerRecord{}); },
       Pack(R"({"url":null,"image":null,"package_name":null,"weight":0,"at":[]})")},
      {"EndChapterResponse", [] { EndChapterResponse r; r.result.emplace(); r.result->bonus = ChapterBonusRecord{1, 0}; return ApiCodec::Encode(r); },
       Pack(R"({"050001":null,"050017":{"bonus":{"ticket":1,"ruby":0}}})")},
      {"LoginResponse puts the analytics ids last", [] { LoginResponse r; r.analyticsIds = TextList{{std::string("a1")}}; return ApiCodec::Encode(r); },
       Pack(R"({"010001":null,"010004":null,"020004":null,"020001":null,"010005":null,"010006":null,"013003":null,
               "010007":null,"070001":null,"060001":null,"060002":null,"050001":null,"011002":["a1"]})")},
      {"DramaInfoRecord header 8b", [] { DramaInfoRecord r; r.drama_id = 5; r.sex = Gender::Male; r.episode_list.emplace(); return ApiCodec::Encode(r); },
       Pack(R"({"drama_id":5,"version":null,"serial":0,"title":null,"package_name":null,"comment":null,"desc":null,
               "drama_type_id":0,"sex":2,"episode_list":[],"manifest_list":null})")},
  };
  return cases;
}

// Runs the rows in table order. A mismatch is not fatal and the loop goes on, but an exception
// from a row would end the test, since nothing here catches it.
TEST(WireEncodeTable, EveryWorkedEncodingMatches) {
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    Bytes actual = c.encode();
    // Compared as hex text, so that a failure prints both byte sequences in the notation of the
    // table.
    EXPECT_EQ(ToHex(actual), ToHex(c.expected)) << c.name;
  }
}

TEST(WireEncodeTable, LoginBatchHeaderAndLastMember) {
  Bytes bytes = ApiCodec::Encode(LoginRequest{});
  // front and back are undefined on an empty vector, so the test has to stop here if nothing was
  // written.
  ASSERT_FALSE(bytes.empty());
  // A short array header is 0x90 plus the number of elements, and 12 gives 0x9c. A member added to
  // or taken from the batch changes this byte.
  EXPECT_EQ(bytes.front(), 0x9c);
  // The last member of a fresh request is none. It is written as nil, so the header counts it like
  // the others.
  EXPECT_EQ(bytes.back(), 0xc0);
}

TEST(WireEncodeTable, PackageNameGoesIntoBothCalls) {
  LoginRequest r;
  r.SetPackageName("a.b");
  // Neither call was created by hand: both must exist in a fresh request, or the setter would have
  // nowhere to put the name. The check also protects the two dereferences below.
  ASSERT_TRUE(r.packageDramaInfoCall && r.loginNoticeCall);
  EXPECT_EQ(r.packageDramaInfoCall->package_name, "a.b");
  EXPECT_EQ(r.loginNoticeCall->package_name, "a.b");
}

// The texts carry no suffix, no trailing zeros and, for whole numbers, no decimal point. The four
// values are exact in binary, so rounding plays no part in these checks.
TEST(WireEncodeTable, InvariantFloatText) {
  EXPECT_EQ(InvariantFloatText(1.0f), "1");
  EXPECT_EQ(InvariantFloatText(0.5f), "0.5");
  EXPECT_EQ(InvariantFloatText(0.0f), "0");
  EXPECT_EQ(InvariantFloatText(0.25f), "0.25");
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
