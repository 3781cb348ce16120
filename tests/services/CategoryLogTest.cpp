// Category log: texts cut to 1024 code points (never inside a character), absent texts clear the
// entry, each writer uses its own category key.
#include <gtest/gtest.h>

#include <string>

#include "platform/CrashReportMetadata.h"
#include "services/AndroidDeviceInfo.h"
#include "services/CategoryLog.h"
#include "services/TextUnits.h"

namespace Scenara::Player::DramaApp {
namespace {

using Platform::CrashReportMetadata;

TEST(CategoryLog, CutsLongTextsAtCodePoints) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // one code point, two UTF-16 units, four bytes
  struct Case {
    const char* what;
    std::string text;
    std::string stored;
  };
  const std::vector<Case> cases = {
      {"1500 characters keep their first 1024", std::string(1500, 'a'), std::string(1024, 'a')},
      {"exactly 1024 are kept whole", std::string(1024, 'b'), std::string(1024, 'b')},
      {"multi-byte characters count once", [&] { std::string s; for (int i = 0; i < 1100; ++i) s += emoji; return s; }(),
       [&] { std::string s; for (int i = 0; i < 1024; ++i) s += emoji; return s; }()},
      {"a cut never splits a character", std::string(1023, 'c') + "\xD0\x96\xD0\x96",
       std::string(1023, 'c') + "\xD0\x96"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CategoryLog::Log("ui", c.text);
    EXPECT_EQ(CrashReportMetadata::Get("ui"), c.stored);
  }
}

TEST(CategoryLog, AbsentTextClearsTheEntry) {
  CategoryLog::LogAd("ua");
  EXPECT_EQ(CrashReportMetadata::Get("ad"), "ua");
  CategoryLog::LogAd(std::nullopt);
  EXPECT_EQ(CrashReportMetadata::Get("ad"), "");
}

TEST(CategoryLog, EachWriterHasItsKey) {
  CrashReportMetadata::Clear();
  CategoryLog::LogSuspend("p");
  CategoryLog::LogUserId("42");
  CategoryLog::LogAd("am");
  CategoryLog::LogGamesSignIn("in");
  CategoryLog::LogUi("mm");
  CategoryLog::LogPush("rd");
  const auto all = CrashReportMetadata::Snapshot();
  const std::map<std::string, std::string> expected = {{"suspend", "p"}, {"userID", "42"}, {"ad", "am"},
                                                       {"gpg", "in"},     {"ui", "mm"},     {"firebase", "rd"}};
  EXPECT_EQ(all, expected);
}

TEST(TextUnits, Utf16LengthOfDamagedText) {
  EXPECT_EQ(TextUnits::Utf16Length(""), 0u);
  EXPECT_EQ(TextUnits::Utf16Length("a\xF0\x9F\x98\x80"), 3u);
  // Each bad subsequence is one unit: a stray continuation byte, a truncated sequence (whole), and
  // an encoded surrogate (one per byte, as no well-formed sequence starts that way).
  EXPECT_EQ(TextUnits::Utf16Length("\x80"), 1u);
  EXPECT_EQ(TextUnits::Utf16Length("\xF0\x9F"), 1u);
  EXPECT_EQ(TextUnits::Utf16Length("\xED\xA0\x80"), 3u);
}

TEST(AndroidDeviceInfo, ValuesComeFromTheDevice) {
  EXPECT_FALSE(AndroidDeviceInfo::GetVersionName().empty());
  EXPECT_FALSE(AndroidDeviceInfo::GetDeviceName().empty());
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
