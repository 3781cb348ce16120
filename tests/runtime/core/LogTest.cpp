#include <gtest/gtest.h>

#include "runtime/core/Log.h"

using namespace Scenara::Runtime;

TEST(LogTest, CapturingSinkSeesEveryLevelAndStopsWhenGone) {
  ScopedConsoleLog quiet(false);
  {
    CapturingLogSink sink;
    Log::Debug("quiet detail");
    Log::Warning("disk almost full");
    Log::Critical("broken");
    EXPECT_TRUE(sink.Contains(LogLevel::Debug, "quiet detail"));
    EXPECT_TRUE(sink.Contains(LogLevel::Warning, "disk almost full"));
    EXPECT_FALSE(sink.Contains(LogLevel::Error, "disk almost full"));
    EXPECT_EQ(sink.Count(LogLevel::Critical), 1u);
    // A critical entry carries the stack of the caller.
    EXPECT_NE(sink.Entries().back().message.find("at "), std::string::npos);
  }
  CapturingLogSink later;
  Log::Info("after");
  EXPECT_EQ(later.Entries().size(), 1u);
}

// Outside text cannot break a log line or reach the terminal as a control sequence: Printable
// escapes every control character, and the log escapes the rest (all but line break and tab)
// of whatever it is given.
TEST(LogTest, ControlCharactersAreEscaped) {
  struct Case {
    std::string text;
    std::string printable;
  } cases[] = {
      {"plain text, accents \xc3\xa9 and \\ stay", "plain text, accents \xc3\xa9 and \\ stay"},
      {"line\nbreak", "line\\nbreak"},
      {"cr\r\nlf", "cr\\r\\nlf"},
      {"tab\there", "tab\\there"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
  };
  for (const auto& c : cases) EXPECT_EQ(Log::Printable(c.text), c.printable) << c.printable;

  ScopedConsoleLog quiet(false);
  CapturingLogSink sink;
  Log::Warning("raw \x1b[2J from a reply\r with\ttab\nand a second line");
  ASSERT_EQ(sink.Entries().size(), 1u);
  EXPECT_EQ(sink.Entries()[0].message, "raw \\x1b[2J from a reply\\r with\ttab\nand a second line");
}
