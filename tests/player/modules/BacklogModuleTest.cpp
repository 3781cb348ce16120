/*
 * Checks that the backlog turns the Text commands of played states into readable lines, saves them
 * and reloads them within fixed limits. PlayState runs one state through the module; its lines
 * stay pending until the next state is prepared, and SaveBuffer writes only what has been
 * committed by then. The tests therefore play a further state before they expect lines in the
 * file. GetText and Entries include the pending lines.
 */
#include "player/modules/BacklogModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "content/AppDataFolder.h"
#include "content/ResourceSet.h"
#include "content/UserDataFiles.h"
#include "player/data/Commands.h"
#include "player/engine/Engine.h"
#include "player/engine/TimelineAnimator.h"
#include "runtime/core/World.h"

namespace Scenara::Player {
namespace {

// The data folder belongs to the test's world and goes with it.
class BacklogModuleTest : public ::testing::Test {
 protected:
  // Declared first, so it is built before the other members and destroyed after them.
  Runtime::World world_;
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("scenara-backlog-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left files here, and LoadBuffer would read them as
    // history.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    AppDataFolder::Set(dir_.string());
    backlog_ = std::make_shared<BacklogModule>();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Plays the Text commands of one state through the module the way the engine does.
  void PlayState(const std::vector<std::shared_ptr<Commands::UI::Text>>& lines) {
    CommandList commands(lines.begin(), lines.end());
    ResourceSet set;
    // Preparing a state is also what commits the lines of the previous one, so this call has to
    // come before the new lines are recorded.
    backlog_->CollectResources(commands, set);
    TimelineAnimator timeline;
    // Apply returns false for a Text command even though the module records it.
    for (const auto& c : commands) EXPECT_FALSE(backlog_->Apply(timeline, c, set));
    backlog_->OnTimelineStart(timeline, commands, set);
    // The lines are recorded when the timeline reaches them, so this must happen while the
    // commands and the resource set still exist.
    timeline.TimelineUpdate(10.0f);
  }

  static std::shared_ptr<Commands::UI::Text> Line(const std::string& speaker, const std::string& text,
                                                  bool instant = false) {
    auto t = std::make_shared<Commands::UI::Text>();
    t->speaker = speaker;
    t->text = text;
    t->disableTyping = instant;
    return t;
  }

  StoryEngine engine_;
  std::filesystem::path dir_;
  std::shared_ptr<BacklogModule> backlog_;
};

TEST_F(BacklogModuleTest, RecordsLinesAndKeepsPendingOutOfTheSavedFile) {
  backlog_->LoadBuffer("en/backlog");
  // A repeated line is dropped when it is shown instantly, as with "Same", but kept when it is
  // typed, as with "Twice". An empty speaker gets no "name: " prefix.
  PlayState({Line("Ann", "Hello"), Line("", "Rain."), Line("Ann", "Same", true), Line("Ann", "Same", true),
             Line("Ann", "Twice"), Line("Ann", "Twice")});
  EXPECT_EQ(backlog_->GetText(), "Ann: Hello\nRain.\nAnn: Same\nAnn: Twice\nAnn: Twice\n");
  backlog_->SaveBuffer();
  // The fallback text tells a missing file from an empty one: the file is written even though
  // nothing has been committed.
  EXPECT_EQ(UserDataFiles::ReadText("en/backlog").value_or("<none>"), "");  // history only

  PlayState({Line("Ben", "Next state.")});  // preparing it commits the previous state's lines
  backlog_->SaveBuffer();
  EXPECT_EQ(UserDataFiles::ReadText("en/backlog").value_or("<none>"), "Ann: Hello\nRain.\nAnn: Same\nAnn: Twice\nAnn: Twice\n");

  // The same lines as their parts, in order, the current state's last.
  std::vector<std::pair<std::string, std::string>> parts;
  for (const auto& e : backlog_->Entries()) parts.emplace_back(e.speaker, e.text);
  EXPECT_EQ(parts, (std::vector<std::pair<std::string, std::string>>{{"Ann", "Hello"},
                                                                    {"", "Rain."},
                                                                    {"Ann", "Same"},
                                                                    {"Ann", "Twice"},
                                                                    {"Ann", "Twice"},
                                                                    {"Ben", "Next state."}}));

  auto again = std::make_shared<BacklogModule>();
  again->LoadBuffer("en/backlog");
  // Both histories leave out Ben's line, which is still pending in the first module and so never
  // reached the file.
  EXPECT_EQ(again->History(), backlog_->History());
  again->ClearBuffers();
  EXPECT_EQ(again->GetText(), "");
  backlog_->ClearBuffers();
  EXPECT_TRUE(backlog_->Entries().empty());
}

TEST_F(BacklogModuleTest, SubstitutesVariablesAndStripsMarkupWhenAsked) {
  Engine::GetVariables()["name"] = "Mira";
  backlog_->stripMarkup = true;
  PlayState({Line("<variable name/>", "<b>Hi</b> there"),
             Line("", "あいうえおかきくけこさしすせそたちつてと。")});
  // The variable is replaced in the speaker's name as well. The long line has no spaces and is
  // broken after 18 characters, leaving three for the next row.
  EXPECT_EQ(backlog_->GetText(), "Mira: Hi there\nあいうえおかきくけこさしすせそたちつ\nてと。\n");
}

TEST_F(BacklogModuleTest, HistoryStaysBoundedAcrossPlaysAndResumes) {
  for (int play = 0; play < 30; ++play) {
    backlog_ = std::make_shared<BacklogModule>();
    backlog_->LoadBuffer("en/backlog3");
    std::vector<std::shared_ptr<Commands::UI::Text>> lines;
    for (int i = 0; i < 100; ++i) lines.push_back(Line("Ann", "play " + std::to_string(play) + " line " + std::to_string(i)));
    PlayState(lines);
    // An empty state is enough to commit the hundred lines before saving.
    PlayState({});
    backlog_->SaveBuffer();
  }
  EXPECT_EQ(backlog_->Entries().size(), 100u);  // this play's lines; the loaded ones are text only
  const auto saved = UserDataFiles::ReadText("en/backlog3").value_or("");
  const auto count = std::count(saved.begin(), saved.end(), '\n');
  // The 30 plays record 3000 lines in total, and trimming holds the file at exactly the limit.
  EXPECT_EQ(static_cast<size_t>(count), BacklogModule::kMaxLines);
  // The newest lines are kept, whole.
  EXPECT_NE(saved.find("Ann: play 29 line 99\n"), std::string::npos);
  EXPECT_EQ(saved.find("play 0 line"), std::string::npos);
  // Finding the prefix at position 0 shows that the cut fell between two lines and not inside one.
  EXPECT_EQ(saved.rfind("Ann: ", 0), 0u);
}

TEST(BacklogTrimTest, DropsWholeOldestLines) {
  std::string big;
  for (size_t i = 0; i < BacklogModule::kMaxLines + 5; ++i) big += "x" + std::to_string(i) + "\n";
  BacklogModule::TrimToLimits(big);
  // Five lines too many means that x0 to x4 go and x5 becomes the first.
  EXPECT_EQ(big.rfind("x5\n", 0), 0u);
  // This line alone exceeds the byte limit. It is removed whole, together with its line break, and
  // no shortened remainder stays behind.
  std::string wide(BacklogModule::kMaxBytes + 100, 'a');
  wide += "\nlast\n";
  BacklogModule::TrimToLimits(wide);
  EXPECT_EQ(wide, "last\n");
}

}  // namespace
}  // namespace Scenara::Player
