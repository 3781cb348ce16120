// The services command as a program: a launch deep link sets the referrer, every placeholder ad
// finishes, the identity and the queue carry over to the next run, and the crash-report
// metadata file is written at exit.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "runtime/gfx/GfxTestDevice.h"
#include "support/FixtureFiles.h"

namespace {

namespace fs = std::filesystem;

// Runs the services command through the shell and checks its printed report, its exit status and
// the files it leaves. Each test has its own temporary folder, and every Run in a test uses the
// same data folder below it, which is how a second run can find the identity and the queued events
// of the first.
class ServicesCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("scenara_services_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Only standard output is captured, and the next run overwrites that file. args reaches the
  // shell as written, so callers quote their own paths and links; out must not be null.
  int Run(const std::string& args, std::string* out) {
    const fs::path o = dir_ / "stdout";
    // No session bus: the notification is recorded, never sent to the desktop of whoever runs this.
    const std::string command = "env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR '" + std::string(SCENARA_BIN) +
                                "' services --data-dir '" + (dir_ / "data").string() + "' " + args + " >'" +
                                o.string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    *out = Scenara::Testing::ReadText(o);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path dir_;
};

TEST_F(ServicesCommandTest, StartsEveryServiceAndKeepsStateAcrossRuns) {
  std::string out;
  const auto crash = dir_ / "crash.json";
  // The link carries the space as %20, and the report must show it decoded.
  ASSERT_EQ(Run("--deeplink 'scenara://referrer?referrer=spring%20sale' --notify 0 --crash-report '" + crash.string() + "'",
                &out),
            0);
  EXPECT_NE(out.find("referrer 'spring sale'"), std::string::npos) << out;
  // The spaces in the pattern allow for column padding. "ad" must stand right before the kind, so
  // the "segmented interstitial" line cannot pass for "interstitial".
  for (const char* kind : {"rewarded video", "offer-wall video", "interstitial", "segmented interstitial"})
    EXPECT_TRUE(std::regex_search(out, std::regex(std::string("ad +") + kind + " +done"))) << kind << "\n" << out;
  EXPECT_NE(out.find("notify     10001: recorded: no session bus"), std::string::npos) << out;
  std::smatch ids;
  // The match results point into out, so out has to stay unchanged while ids is in use; the second
  // run therefore fills again.
  ASSERT_TRUE(std::regex_search(out, ids, std::regex("uuid ([0-9a-f]{32}), guid ([0-9a-f]{32})")));
  const std::string report = Scenara::Testing::ReadText(crash);
  EXPECT_NE(report.find("\"ui\":\"services\""), std::string::npos) << report;

  std::string again;
  ASSERT_EQ(Run("", &again), 0);
  // ids[0] is the whole match, so one search compares both the uuid and the guid.
  EXPECT_NE(again.find(ids[0].str()), std::string::npos);
  EXPECT_NE(again.find("4 queued event(s) from earlier runs"), std::string::npos) << again;
  // Wrong usage gives status 2: a value that is not accepted, an option without its value, and an
  // unknown option.
  EXPECT_EQ(Run("--notify 99", &again), 2);
  EXPECT_EQ(Run("--deeplink", &again), 2);
  EXPECT_EQ(Run("--bogus", &again), 2);
}

TEST_F(ServicesCommandTest, ScreenshotOfThePlaceholderAd) {
  std::string out;
  const auto shots = dir_ / "shots";
  const int status = Run("--screenshot '" + shots.string() + "'", &out);
  // Only a failure before any interstitial line was printed counts as missing GL. A run that got
  // further and then failed goes on to the checks below.
  if (status != 0 && out.find("interstitial") == std::string::npos) SCENARA_NO_GL("scenara services --screenshot failed");
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("interstitial           done"), std::string::npos) << out;
  EXPECT_GT(fs::file_size(shots / "ad-placeholder.png"), 1000u);
}

}  // namespace
