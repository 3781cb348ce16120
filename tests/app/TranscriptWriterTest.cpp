// The app's transcript: what the emitters record, stamped with the frame clock, and the JSON line
// each event becomes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/TranscriptWriter.h"
#include "runtime/core/AppTranscript.h"
#include "runtime/core/World.h"
#include "support/CaseName.h"

namespace Scenara::Player::DramaApp {
namespace {

using Runtime::AppEvent;
using Runtime::AppTranscript;

struct LineCase {
  const char* name;
  AppEvent event;
  const char* line;
};

// Each row pairs an event with the exact line it must become, without a line break; the line break
// is checked in the stream test below.
class TranscriptLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(TranscriptLineTest, Formats) { EXPECT_EQ(TranscriptWriter::Format(GetParam().event), GetParam().line); }

// The rows cover one rule each. With no value of its own (monostate), an event's fields are
// gathered into one object under the kind. In TextNotUtf8 the byte C3 opens a two-byte sequence
// that never completes, so it becomes U+FFFD, the bytes EF BF BD. In the last row the fields modal
// and ms would repeat keys already written, so both are dropped and only ok stays.
INSTANTIATE_TEST_SUITE_P(
    Table, TranscriptLineTest,
    ::testing::Values(
        LineCase{"Screen", {33, "screen", std::string("SeasonSelection"), {}}, R"({"ms":33,"screen":"SeasonSelection"})"},
        LineCase{"Request",
                 {100, "request", std::string("011001"), {{"outcome", std::string("ok")}}},
                 R"({"ms":100,"request":"011001","outcome":"ok"})"},
        LineCase{"StatusIsOneObject",
                 {0, "status", std::monostate{}, {{"points", int64_t{4}}, {"tickets", int64_t{5}}, {"rubies", int64_t{10}}}},
                 R"({"ms":0,"status":{"points":4,"tickets":5,"rubies":10}})"},
        LineCase{"TextNotUtf8",
                 {7, "text", std::string("caf\xC3"), {{"speaker", std::string("Mira")}}},
                 "{\"ms\":7,\"text\":\"caf\xEF\xBF\xBD\",\"speaker\":\"Mira\"}"},
        LineCase{"FieldsCannotShadowTheKind",
                 {1, "modal", std::string("A"), {{"modal", std::string("B")}, {"ms", int64_t{9}}, {"ok", true}}},
                 R"({"ms":1,"modal":"A","ok":true})"}),
    Testing::CaseName());

TEST(AppTranscript, HelpersStampTheFrameClockAndNameTheFields) {
  Runtime::World world;
  std::vector<std::string> lines;
  // The sink holds lines by reference, so it has to be removed before lines goes out of scope.
  AppTranscript::SetSink([&](const AppEvent& e) { lines.push_back(TranscriptWriter::Format(e)); });
  AppTranscript::Screen("Main");
  // Three steps of 1/30 s bring the frame clock to 0.1 s, so every event below carries 100 ms
  // while the screen before them stays at 0.
  for (int i = 0; i < 3; ++i) world.Step(1.0 / 30);
  AppTranscript::Modal("NETWORK_DEFAULT_ERROR");
  AppTranscript::Request("011001", "NetworkError");
  AppTranscript::Status(1, 2, 3);
  // A speaker of nullopt leaves its field out instead of writing null; the command of a save
  // follows the same rule.
  AppTranscript::Text("Hello.", std::nullopt);
  AppTranscript::Text("Hi!", std::string("Ann"));
  AppTranscript::Save("upload", "1", "e1", "c1", std::nullopt);
  AppTranscript::Save("local", "1", "e1", "c1", std::string("42"));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       R"({"ms":0,"screen":"Main"})",
                       R"({"ms":100,"modal":"NETWORK_DEFAULT_ERROR"})",
                       R"({"ms":100,"request":"011001","outcome":"NetworkError"})",
                       R"({"ms":100,"status":{"points":1,"tickets":2,"rubies":3}})",
                       R"({"ms":100,"text":"Hello."})",
                       R"({"ms":100,"text":"Hi!","speaker":"Ann"})",
                       R"({"ms":100,"save":"upload","drama":"1","episode":"e1","chapter":"c1"})",
                       R"({"ms":100,"save":"local","drama":"1","episode":"e1","chapter":"c1","command":"42"})",
                   }));
  // Without a sink recording stops although the world is still alive, so the Shop screen must not
  // become a ninth line.
  AppTranscript::SetSink(nullptr);
  EXPECT_FALSE(AppTranscript::IsRecording());
  AppTranscript::Screen("Shop");
  EXPECT_EQ(lines.size(), 8u);
}

TEST(AppTranscript, NothingIsRecordedWithoutAWorld) {
  EXPECT_FALSE(AppTranscript::IsRecording());
  AppTranscript::SetSink([](const AppEvent&) { FAIL() << "no world, no sink"; });
  AppTranscript::Screen("Main");
}

TEST(TranscriptWriter, WritesWholeLinesAndReportsAClosedStream) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  TranscriptWriter writer(file);
  writer.Write({5, "screen", std::string("Main"), {}});
  writer.Write({6, "modal", std::string("K"), {}});
  EXPECT_EQ(writer.Lines(), 2);
  // A stream open for both reading and writing needs a positioning call between the two; rewind
  // also flushes what was written.
  std::rewind(file);
  char buffer[256] = {};
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
  EXPECT_EQ(std::string(buffer, n), "{\"ms\":5,\"screen\":\"Main\"}\n{\"ms\":6,\"modal\":\"K\"}\n");
  std::fclose(file);

  // Writes to /dev/full fail for lack of space, but buffered output meets that only when flushed.
  // The failure must therefore be known as soon as Write returns, and the lost line must not be
  // counted.
  std::FILE* full = std::fopen("/dev/full", "w");
  if (!full) GTEST_SKIP() << "no /dev/full";
  TranscriptWriter failing(full);
  failing.Write({0, "screen", std::string("Main"), {}});
  EXPECT_TRUE(failing.Failed());
  EXPECT_EQ(failing.Lines(), 0);
  std::fclose(full);
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
