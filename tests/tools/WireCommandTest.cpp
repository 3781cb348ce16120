// The wire tool as a program: encode a login batch from JSON, decode a login reply to JSON, and
// fail with a clear message and exit status on bad input.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tools/ToolRunFixture.h"

#include "server/records/ApiCodec.h"
#include "server/records/LoginRecords.h"
#include "support/FixtureFiles.h"

namespace {

namespace fs = std::filesystem;
using Scenara::Player::DramaApp::ApiCodec;
using Scenara::Player::DramaApp::Json;
using Scenara::Player::DramaApp::LoginRequest;

// Runs the wire command on fixture files and on small files written by the tests, then compares
// its output with the in-process codec or with known fields of the reply. The base fixture gives
// each test a fresh folder and captures both output streams. The tests tell two kinds of failure
// apart: status 2 for wrong usage and 1 for input that cannot be processed.
const std::string kFixtures = std::string(SCENARA_FIXTURES_DIR) + "/wire/";

class WireCommandTest : public Scenara::Testing::ToolRunTest {};

TEST_F(WireCommandTest, HelpNamesBothActions) {
  std::string out;
  EXPECT_EQ(Run("wire --help", &out), 0);
  EXPECT_NE(out.find("encode-request"), std::string::npos);
  EXPECT_NE(out.find("decode-reply"), std::string::npos);
  // Neither a missing action nor an unknown one falls back to the help, which returns 0.
  EXPECT_EQ(Run("wire"), 2);
  EXPECT_EQ(Run("wire frobnicate x"), 2);
}

TEST_F(WireCommandTest, EncodesTheLoginBatchAsTheClientDoes) {
  // These values must match login_batch.json, since the expected bytes are encoded from this
  // object and the tool's bytes from that file.
  LoginRequest r;
  r.SetAccountId("u1");
  r.SetPackageName("com.example.story");
  r.SetConstantsVersion("0");
  r.SetAppType(2);
  const auto expected = ApiCodec::Encode(r);
  const fs::path outFile = dir_ / "login.msgpack";
  ASSERT_EQ(Run("wire encode-request '" + kFixtures + "login_batch.json' -o '" + outFile.string() + "'"), 0);
  const std::string bytes = Scenara::Testing::ReadText(outFile);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);
  // Without -o the bytes go to standard output.
  std::string out;
  ASSERT_EQ(Run("wire encode-request '" + kFixtures + "login_batch.json'", &out), 0);
  // An exact comparison, so the tool may print nothing besides the encoded bytes on standard
  // output.
  EXPECT_EQ(out, bytes);
}

TEST_F(WireCommandTest, DecodesTheLoginReplyByCallCode) {
  std::string out;
  ASSERT_EQ(Run("wire decode-reply '" + kFixtures + "login_reply.msgpack'", &out), 0);
  Json json = Json::parse(out);
  EXPECT_EQ(json["results"]["050001"]["identifier"], "u-00000000-1111");
  EXPECT_EQ(json["results"]["020001"]["episode_list"][1]["episode_id"], 341);
  EXPECT_EQ(json["results"]["060001"][1]["product_id"], "rubies_large");
  // A call code the tool does not know is listed under "skipped", and the command still succeeds.
  EXPECT_EQ(json["skipped"], Json::parse(R"(["999999"])"));
  // With --as the codes stand at the top level of the JSON, without the "results" object around
  // them.
  ASSERT_EQ(Run("wire decode-reply --as LoginResponse '" + kFixtures + "login_reply.msgpack'", &out), 0);
  EXPECT_EQ(Json::parse(out)["011002"][1], "ev-2");
}

TEST_F(WireCommandTest, BadInputFailsWithAMessage) {
  const std::string whole = Scenara::Testing::ReadText(kFixtures + "login_reply.msgpack");
  const fs::path cut = dir_ / "cut.msgpack";
  // The unnamed stream closes at the end of this statement, so the half file is complete on disk
  // before the tool reads it.
  std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.size() / 2);
  std::string err;
  EXPECT_EQ(Run("wire decode-reply '" + cut.string() + "'", nullptr, &err), 1);
  EXPECT_NE(err.find("truncated"), std::string::npos) << err;
  const fs::path bad = dir_ / "bad.json";
  // The misspelt acount_id is deliberate: an unknown field must be refused by name, not dropped.
  std::ofstream(bad) << R"([{"id":"010001","acount_id":"u1"}])";
  EXPECT_EQ(Run("wire encode-request '" + bad.string() + "'", nullptr, &err), 1);
  EXPECT_NE(err.find("acount_id"), std::string::npos) << err;
  // err is refilled by each run, so the check below sees only this run's message.
  EXPECT_EQ(Run("wire decode-reply '" + (dir_ / "missing").string() + "'", nullptr, &err), 1);
  EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
}

}  // namespace
