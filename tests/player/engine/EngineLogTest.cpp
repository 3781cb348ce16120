/*
 * Checks what the logging helpers send to the runtime log, and the arithmetic that depends on the
 * default player settings. LogCritical remembers the formats it has reported in static state, so
 * the test clears that memory before and after itself.
 */
#include "player/engine/EngineLog.h"

#include <gtest/gtest.h>

#include "runtime/core/Log.h"
#include "player/engine/PlayerSettings.h"

namespace Scenara::Player {
namespace {

TEST(EngineLogTest, CriticalReportsEachFormatOnce) {
  ::Scenara::Runtime::ScopedConsoleLog quiet(false);
  Platform::ResetReported();
  ::Scenara::Runtime::CapturingLogSink sink;
  Platform::LogCritical(nullptr, "Unable to load {0} from {1}", {"a.png", "web"});
  // Same format with other arguments: it counts as already reported, so the sink ends up with two
  // entries, not three.
  Platform::LogCritical(nullptr, "Unable to load {0} from {1}", {"b.png", "zip"});
  std::runtime_error error("boom");
  // Doubled braces give single ones, the N2 specifier leaves the string x as it is, and {5} has no
  // argument and stays in the text.
  Platform::LogCritical(&error, "Other {{literal}} {0:N2} {5}", {"x"});
  const auto entries = sink.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].level, ::Scenara::Runtime::LogLevel::Error);
  EXPECT_EQ(entries[0].message.rfind("Critical error: Unable to load a.png from web\n", 0), 0u);
  EXPECT_EQ(entries[0].message.substr(entries[0].message.size() - 3), "End");
  EXPECT_EQ(entries[1].message.rfind("Critical error: Other {literal} x {5}\n", 0), 0u);
  Platform::LogWarning("careful");
  Platform::Log("ignored {0}", {"x"});
  EXPECT_TRUE(sink.Contains(::Scenara::Runtime::LogLevel::Warning, "careful"));
  EXPECT_FALSE(sink.Contains("ignored"));
  Platform::ResetReported();
}

TEST(PlayerSettingsTest, Defaults) {
  const PlayerSettings s;
  EXPECT_EQ(s.mainVolume, 1.0f);
  EXPECT_EQ(s.textBackgroundAlpha, 0.6f);
  EXPECT_EQ(s.autoModeSpeed, 0.5f);
  EXPECT_TRUE(s.textAnimation);
  // What the dialogue module derives from the defaults: 2 s minimum, 0.03 s per character.
  EXPECT_FLOAT_EQ(3.0f - 2.0f * s.autoModeSpeed, 2.0f);
  EXPECT_FLOAT_EQ(0.05f - 0.04f * s.autoModeSpeed, 0.03f);
}

}  // namespace
}  // namespace Scenara::Player
