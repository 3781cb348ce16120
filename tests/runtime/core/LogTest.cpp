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
