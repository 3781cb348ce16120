// The content tool as a program against a loopback server: a bulk download with its progress
// lines and exit status, reading one resource back, a failed download, and a purge.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "support/FixtureFiles.h"
#include "tools/ToolRunFixture.h"

#include "content/ContentServer.h"

namespace {

namespace fs = std::filesystem;
using Scenara::Player::Testing::ContentServer;

class ContentCommandTest : public Scenara::Testing::ToolRunTest {
 protected:
  // Publishes the body on the server as a side effect and returns the JSON list entry carrying the
  // hash that Put gave. sizeKb is only declared, not measured: "AAA" is three bytes but may be
  // listed as 100 KB, which lets a test pick round progress numbers.
  std::string Entry(const std::string& path, const std::string& body, int sizeKb) {
    const std::string hash = server_.Put("/" + path, body);
    return "{\"path\":\"" + path + "\",\"hash\":\"" + hash + "\",\"url\":\"" + server_.Url("/" + path) +
           "\",\"sizeKb\":" + std::to_string(sizeKb) + "}";
  }
  // The temporary stream closes at the end of its statement, so the file is complete before a
  // command reads it.
  fs::path WriteList(const std::string& name, const std::string& json) {
    const fs::path p = dir_ / name;
    std::ofstream(p) << json;
    return p;
  }
  // GoogleTest builds a new fixture for each test, so request counts and published files do not
  // carry over.
  ContentServer server_;
};

TEST_F(ContentCommandTest, DownloadsWithProgressThenReadsAndPurgesTheCache) {
  const fs::path list = WriteList("list.json", "[" + Entry("a.bin", "AAA", 100) + "," + Entry("b.bin", "BBB", 200) +
                                                   "," + Entry("c.bin", "CCC", 300) + "]");
  const std::string cache = (dir_ / "cache").string();
  std::string out, err;
  ASSERT_EQ(Run("content download '" + list.string() + "' --cache '" + cache + "'", &out, &err), 0) << err;
  // Progress adds up the listed sizes in list order: 100, then 100 + 200 = 300, then 300 + 300 =
  // 600.
  EXPECT_EQ(out, "0/600 KB\n100/600 KB\n300/600 KB\n600/600 KB done\n");
  EXPECT_EQ(Run("content download '" + list.string() + "' --cache '" + cache + "'", &out), 0);
  EXPECT_EQ(out, "0/0 KB done\n");  // all cached: nothing fetched
  // One request per file over both runs.
  EXPECT_EQ(server_.TotalRequests(), 3);

  const fs::path copy = dir_ / "b.out";
  // Asks for b.bin in capitals, so the path must match regardless of case. The request count
  // staying at 3 shows that the bytes came from the cache.
  EXPECT_EQ(Run("content get '" + list.string() + "' B.BIN --cache '" + cache + "' -o '" + copy.string() + "'"), 0);
  EXPECT_EQ(Scenara::Testing::ReadText(copy), "BBB");
  EXPECT_EQ(server_.TotalRequests(), 3);

  // A file named in the form of a hash that no list entry carries, so purge has to remove it.
  std::ofstream(fs::path(cache) / "0123456789abcdef0123456789abcdef") << "stale";
  const fs::path shorter = WriteList("short.json", "[" + Entry("a.bin", "AAA", 100) + "]");
  EXPECT_EQ(Run("content purge '" + shorter.string() + "' --cache '" + cache + "'"), 0);
  // Only a.bin is still listed: b.bin, c.bin and the stale file must go, which leaves one
  // directory entry.
  EXPECT_EQ(std::distance(fs::directory_iterator(cache), fs::directory_iterator()), 1);
}

TEST_F(ContentCommandTest, AFileThatCannotBeHadFailsTheDownload) {
  // gone.bin is listed but never put on the server, so its request gets a 404 while a.bin
  // succeeds.
  const fs::path list = WriteList("list.json", "[" + Entry("a.bin", "AAA", 1) +
                                                   ",{\"path\":\"gone.bin\",\"hash\":\"0123456789abcdef0123456789abcdef\","
                                                   "\"url\":\"" + server_.Url("/gone.bin") + "?token=s3cret\",\"sizeKb\":5}]");
  std::string out, failure;
  EXPECT_EQ(Run("content download '" + list.string() + "' --cache '" + (dir_ / "cache").string() + "'", &out, &failure), 1);
  // The total is 1 + 5 = 6 KB; the failed file adds nothing, so the last line stays at 1.
  EXPECT_EQ(out, "0/6 KB\n1/6 KB\n1/6 KB failed\n");
  // The failure names the file and its address, without the query (it can carry a token).
  EXPECT_NE(failure.find("download of gone.bin failed: HTTP status 404 (" + server_.Url("/gone.bin") + ")\n"),
            std::string::npos) << failure;
  EXPECT_EQ(failure.find("s3cret"), std::string::npos) << failure;
  // This is valid JSON but an object, so the list is refused for its shape with status 1. A
  // missing action is a usage error and gives 2.
  const fs::path bad = WriteList("bad.json", "{\"not\":\"a list\"}");
  std::string err;
  EXPECT_EQ(Run("content download '" + bad.string() + "'", nullptr, &err), 1);
  EXPECT_NE(err.find("not a JSON array"), std::string::npos);
  EXPECT_EQ(Run("content"), 2);
  EXPECT_EQ(Run("content --help", &out), 0);
  EXPECT_NE(out.find("download"), std::string::npos);
}

}  // namespace
