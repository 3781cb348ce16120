// The formatter registry, the resolver cache and the JSON views built on them.
#include <set>

#include <gtest/gtest.h>

#include "server/records/ApiCallCodes.h"
#include "server/records/ApiCodec.h"
#include "server/records/ApiEndpoints.h"
#include "server/records/ApiFormatterRegistry.h"
#include "server/records/ServerRecords.h"
#include "server/records/WireJson.h"
#include "server/records/WireTestUtil.h"

namespace Scenara::Player::DramaApp {
namespace {

using WireTest::Pack;

TEST(ApiFormatterRegistry, RowsInOrderWithTheirFormatters) {
  const auto& rows = ApiFormatterRegistry::Rows();
  ASSERT_EQ(rows.size(), 159u);
  std::set<std::string_view> names;
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(std::string(rows[i].name));
    EXPECT_EQ(rows[i].position, static_cast<int>(i));
    EXPECT_TRUE(names.insert(rows[i].name).second) << "duplicate row";
    if (!rows[i].type) continue;
    auto f = ApiFormatterRegistry::GetFormatter(*rows[i].type);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->TypeName(), rows[i].name);
    EXPECT_EQ(f->Type(), *rows[i].type);
  }
  EXPECT_EQ(rows[0].name, "list of text");
  EXPECT_EQ(rows[23].name, "UserStatusRecord");
  EXPECT_EQ(rows[158].name, "AuxAResponse");
  // The one row that no record defines gives no formatter.
  EXPECT_EQ(rows[55].name, "ChapterPositionRecord");
  EXPECT_FALSE(rows[55].type);
  EXPECT_FALSE(ApiFormatterRegistry::GetFormatter("ChapterPositionRecord"));
}

TEST(ApiFormatterRegistry, UnlistedTypesGetNone) {
  EXPECT_FALSE(ApiFormatterRegistry::GetFormatter<int>());
  EXPECT_FALSE(ApiFormatterRegistry::GetFormatter<std::string>());
  EXPECT_EQ(ApiFormatterResolver::Instance().GetFormatter<double>(), nullptr);
}

TEST(ApiFormatterResolver, OneFormatterPerTypeForTheProcess) {
  auto& resolver = ApiFormatterResolver::Instance();
  const ApiFormatter* a = resolver.GetFormatter<LoginResponse>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, resolver.GetFormatter<LoginResponse>());
  EXPECT_EQ(a, resolver.GetFormatter("LoginResponse"));
  // A registry request makes a new instance every time.
  EXPECT_NE(ApiFormatterRegistry::GetFormatter<LoginResponse>().get(), a);
}

TEST(ApiConstants, CodesHeadersAndEndpoints) {
  EXPECT_EQ(ApiCallCodes::kAll.size(), 59u);
  EXPECT_EQ(std::set<std::string_view>(ApiCallCodes::kAll.begin(), ApiCallCodes::kAll.end()).size(), 59u);
  EXPECT_EQ(ApiHeaderNames::kAll.size(), 17u);
  EXPECT_EQ(ApiEndpoint010001::requiredHeaders.size(), 10u);
  EXPECT_EQ(ApiEndpoint010001::requiredHeaders.front(), "X-versionCheck");
  EXPECT_EQ(ApiEndpoint020002::requiredHeaders.front(), "X-ignoreError");
  EXPECT_TRUE(ApiEndpoint012004::requiredHeaders.empty());
  EXPECT_EQ(ApiEndpoint050019::requiredHeaders.back(), "X-versionCheck");
}

TEST(WireJson, EncodesABatchLikeTheRecords) {
  LoginRequest r;
  r.SetAccountId("u1");
  r.SetPackageName("pkg");
  r.SetConstantsVersion("0");
  r.SetAppType(2);
  auto batch = Json::parse(R"([{"id":"010001","account_id":"u1"},{"id":"020001","package_name":"pkg"},
      {"id":"010004"},{"id":"010006","version":"0"},{"id":"050001"},{"id":"013003"},{"id":"070001","app_type_id":2},
      {"id":"060001"},{"id":"060002"},{"id":"010005","package_name":"pkg"},{"id":"010007"},null])");
  EXPECT_EQ(WireJson::EncodeRequest(batch), ApiCodec::Encode(r));
}

TEST(WireJson, SharedCodesAreSettledByTheirKeys) {
  EXPECT_EQ(WireJson::CallTypeOf(Json::parse(R"({"id":"020001","drama_id":"7"})")), "DramaInfoCall");
  EXPECT_EQ(WireJson::CallTypeOf(Json::parse(R"({"id":"020001","package_name":"p"})")), "PackageDramaInfoCall");
  EXPECT_EQ(WireJson::CallTypeOf(Json::parse(R"({"id":"050005","drama_id":"1","episode_id":"2"})")), "EpisodeSaveListCall");
  EXPECT_EQ(WireJson::CallTypeOf(Json::parse(R"({"id":"050005","drama_id":"1"})")), "SaveListCall");
  // The event report map keeps its entries in the order given.
  EXPECT_EQ(WireJson::EncodeRequest(Json::parse(R"([{"id":"011003","drama_id":"3","desc":""}])")),
            Pack(R"([{"id":"011003","drama_id":"3","desc":""}])"));
}

TEST(WireJson, RejectsUnknownCallsAndKeys) {
  EXPECT_THROW(WireJson::EncodeRequest(Json::parse(R"([{"id":"999999"}])")), Runtime::Error);
  EXPECT_THROW(WireJson::EncodeRequest(Json::parse(R"([{"id":"010001","acount_id":"x"}])")), Runtime::Error);
  EXPECT_THROW(WireJson::EncodeRequest(Json::parse(R"([{"id":"010001","account_id":true}])")), Runtime::Error);
  EXPECT_THROW(WireJson::EncodeRequest(Json::parse(R"({"id":"010001"})")), Runtime::Error);
  EXPECT_THROW(WireJson::EncodeRequest(Json::parse(R"([{"account_id":"x"}])")), Runtime::Error);
}

TEST(WireJson, DecodesAReplyResultByResult) {
  auto bytes = Pack(R"({"050001":{"point":5},"999999":{"x":[1]},"050018":true,"060001":[[1,2,"a"]]})");
  Json out = WireJson::DecodeReply(bytes);
  EXPECT_EQ(out["results"]["050001"]["point"], 5);
  EXPECT_EQ(out["results"]["050001"]["identifier"], nullptr);
  EXPECT_EQ(out["results"]["050018"], true);
  EXPECT_EQ(out["results"]["060001"][0]["asset_group"], 2);
  EXPECT_EQ(out["skipped"], Json::parse(R"(["999999"])"));
  EXPECT_THROW(WireJson::DecodeReply(Pack(R"({"050001":{"point":"5"}})")), Runtime::Error);
  Json raw = WireJson::Generic(WireTest::Hex("83 a1 61 c4 02 01 02 01 a1 78 a1 62 cb 3f f8 00 00 00 00 00 00"));
  EXPECT_EQ(raw.dump(), R"({"a":[1,2],"1":"x","b":1.5})");
  Json login = WireJson::DecodeAs(Pack(R"({"050001":{"ruby":1}})"), "LoginResponse");
  EXPECT_EQ(login["050001"]["ruby"], 1);
  EXPECT_EQ(login["011002"], nullptr);
}

// The JSON views of a reply whose map holds tens of thousands of entries: every entry in wire
// order, a repeated key replacing the value at its first position.
TEST(WireJson, MapsOfManyEntries) {
  const uint32_t entries = 1u << 16;
  msgpack::sbuffer buffer;
  msgpack::packer<msgpack::sbuffer> packer(buffer);
  packer.pack_map(1);
  packer.pack(std::string("010006"));
  packer.pack_map(entries);
  for (uint32_t i = 0; i + 1 < entries; ++i) {
    packer.pack(std::to_string(i));
    packer.pack(std::string("v"));
  }
  packer.pack(std::string("1"));
  packer.pack(std::string("again"));
  const auto* p = reinterpret_cast<const uint8_t*>(buffer.data());
  const std::vector<uint8_t> bytes(p, p + buffer.size());

  for (const Json& constants : {WireJson::DecodeReply(bytes)["results"]["010006"], WireJson::Generic(bytes)["010006"]}) {
    ASSERT_TRUE(constants.is_object());
    ASSERT_EQ(constants.size(), entries - 1u);
    auto it = constants.begin();
    EXPECT_EQ(it.key(), "0");
    ++it;
    EXPECT_EQ(it.key(), "1");
    EXPECT_EQ(it.value(), "again");
    EXPECT_EQ((--constants.end()).key(), std::to_string(entries - 2));
  }
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
