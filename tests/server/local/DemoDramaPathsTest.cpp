// The demo story's descriptor names its files by paths inside the story folder: a path that would
// lead out of it, plainly or percent-encoded, and a descriptor nested too deeply are refused with
// a message that says so.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/core/Error.h"
#include "server/local/DemoDrama.h"

namespace Scenara::Player::DramaApp::Local {
namespace {

namespace fs = std::filesystem;

class DemoDramaPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("scenara-demo-paths-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "server");
    fs::create_directories(folder_ / "chapters");
    std::ofstream(folder_ / "chapters" / "c1.json") << R"({"$type": "Scenara.Player.Chapter", "id": "c1"})";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Loads a descriptor whose one chapter has the script path; the error's message, or "" when it loads.
  std::string LoadWithScript(const std::string& script) {
    const nlohmann::json chapter = {{"id", "c1"}, {"script", script}};
    const nlohmann::json episode = {{"id", "e1"}, {"serverId", 1}, {"chapters", {chapter}}};
    const nlohmann::json drama = {{"package", "p"},
                                  {"dramaId", 1},
                                  {"languages", {{{"id", 1}, {"title", "English"}}}},
                                  {"episodes", {episode}}};
    std::ofstream(folder_ / "server" / "drama.json") << drama.dump();
    try {
      DemoDrama::Load(folder_);
      return "";
    } catch (const Runtime::Error& e) {
      return e.what();
    }
  }

  fs::path folder_;
};

TEST_F(DemoDramaPaths, PathsOutOfTheFolderAreRefused) {
  EXPECT_EQ(LoadWithScript("chapters/c1.json"), "");
  for (const std::string bad : {"../outside.json", "chapters/../../outside.json", "%2e%2e/outside.json",
                                "/etc/hostname", "chapters\\c1.json"}) {
    EXPECT_NE(LoadWithScript(bad).find("names a file outside the story folder: " + bad), std::string::npos) << bad;
  }
}

TEST_F(DemoDramaPaths, ADescriptorNestedTooDeeplyIsRefused) {
  std::ofstream(folder_ / "server" / "drama.json") << R"({"package": "p", "x": )" << std::string(100000, '[')
                                                   << std::string(100000, ']') << "}";
  try {
    DemoDrama::Load(folder_);
    ADD_FAILURE() << "loaded";
  } catch (const Runtime::Error& e) {
    EXPECT_NE(std::string(e.what()).find("nested too deeply"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace Scenara::Player::DramaApp::Local
