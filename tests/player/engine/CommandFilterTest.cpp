#include "player/engine/detail/CommandFilter.h"

#include <gtest/gtest.h>

#include "player/data/commands/FlowCommands.h"
#include "player/data/commands/Scene2DCommands.h"
#include "player/data/commands/UICommands.h"

namespace Scenara::Player {
namespace {

namespace UI = Commands::UI;

std::shared_ptr<Commands::Content> Line(const std::string& id, float t, const std::string& speaker,
                                        const std::string& text) {
  auto c = std::make_shared<Commands::Content>();
  c->id = id;
  c->startTime = t;
  c->speaker = speaker;
  c->text = text;
  return c;
}

TEST(CommandFilterTest, LegacyLinesBecomeTextAndWait) {
  auto a = Line("A", 1.0f, "Ann", "first");
  auto b = Line("B", 2.0f, "Bob", "second");
  const CommandFilter::List input{a, b};
  const auto out = CommandFilter::Filter(input, std::string("S"));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(input.size(), 2u);  // the input list is untouched

  auto textA = std::dynamic_pointer_cast<UI::Text>(out[0]);
  auto waitA = std::dynamic_pointer_cast<UI::WaitInput>(out[1]);
  auto textB = std::dynamic_pointer_cast<UI::Text>(out[2]);
  auto waitB = std::dynamic_pointer_cast<UI::WaitInput>(out[3]);
  ASSERT_TRUE(textA && waitA && textB && waitB);
  EXPECT_EQ(textA->speaker, "Ann");
  EXPECT_EQ(textA->text, "first");
  EXPECT_FALSE(textA->disableTyping);
  EXPECT_EQ(textA->startTime, 1.0f);
  ASSERT_TRUE(textA->id);
  EXPECT_EQ(textA->id->size(), 36u);  // a fresh id
  EXPECT_EQ(waitA->id, "A");
  EXPECT_EQ(waitA->startTime, 1.0f);
  EXPECT_EQ(waitA->nextID, "B");  // the command that followed the line
  EXPECT_EQ(textB->startTime, 2.0f);  // the page moved behind the first wait
  EXPECT_EQ(waitB->id, "B");
  EXPECT_EQ(waitB->nextID, "S");  // the last line continues into the next state
  EXPECT_NE(textA->id, textB->id);
}

TEST(CommandFilterTest, TextGoesToTheStartOfItsPage) {
  auto show = std::make_shared<UI::HideText>();
  show->id = "h";
  show->startTime = 0.5f;
  auto choice = std::make_shared<UI::Choice>();
  choice->id = "ch";
  choice->startTime = 0.7f;
  auto after = std::make_shared<UI::HideText>();
  after->id = "x";
  after->startTime = 0.9f;
  auto line = Line("L", 3.0f, "", "line");
  const auto out = CommandFilter::Filter(CommandFilter::List{show, choice, after, line, nullptr}, std::nullopt);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0], show);
  EXPECT_EQ(out[1], choice);
  auto text = std::dynamic_pointer_cast<UI::Text>(out[2]);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->startTime, 0.9f);  // the start time of the page's first command
  EXPECT_EQ(out[3], after);
  auto wait = std::dynamic_pointer_cast<UI::WaitInput>(out[4]);
  ASSERT_TRUE(wait);
  EXPECT_EQ(wait->nextID, std::nullopt);  // followed by an absent entry
  EXPECT_EQ(out[5], nullptr);

  // The last line of the last state waits for a tap that leads nowhere.
  const auto last = CommandFilter::Filter(CommandFilter::List{Line("Z", 0, "", "z")}, std::nullopt);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(std::dynamic_pointer_cast<UI::WaitInput>(last[1])->nextID, std::nullopt);
}

TEST(CommandFilterTest, LegacyRecordsAreFixedInPlaceAndAbsentListStaysAbsent) {
  EXPECT_EQ(CommandFilter::Filter(std::optional<CommandFilter::List>(), std::string("S")), std::nullopt);
  using Transition = Commands::Scene2D::ObjectTransition;
  auto transition = std::make_shared<Transition>();
  transition->type = Transition::Type::FadeOut;
  const auto out = CommandFilter::Filter(CommandFilter::List{transition}, std::nullopt);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], transition);  // the list keeps the object it held, upgraded in place
  EXPECT_EQ(transition->type, Transition::Type::Fade);
  EXPECT_TRUE(transition->outTransition);
}

}  // namespace
}  // namespace Scenara::Player
