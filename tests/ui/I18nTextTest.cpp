// Localised texts: the refresh of registered labels, the line-break escape, the fallbacks to the
// key, duplicate registrations, labels destroyed while registered, and filling "{0}".
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UiFactory.h"
#include "support/CaseName.h"
#include "ui/i18n/I18nText.h"
#include "ui/i18n/TextFormat.h"

namespace Scenara::Player::UI {
namespace {

using Runtime::UI::Text;

// Checks how I18nText ties labels to keys and how TextFormat fills in placeholders. A label's text
// at the moment of Register becomes its key, and each SetI18N then rewrites the registered labels
// from the new table. Tables and registrations belong to the current Runtime::World, so the
// fixture's own world keeps the tests apart. The amount tests need no world.
struct I18nFixture : ::testing::Test {
  // Comes before root, so that the world exists when root is created and is still there when root
  // is released.
  Runtime::World world;
  Runtime::ObjectPtr root = Runtime::UI::CreateUiObject("Root");
  // Puts the label under root unless a parent is given. The text passed in is what Register later
  // takes as the key.
  std::shared_ptr<Text> Label(const std::string& text, Runtime::Object* parent = nullptr) {
    return Runtime::UI::AddText(parent ? *parent : *root, "Label", text);
  }
};

struct RefreshCase {
  const char* name;
  std::vector<std::string> labels;          // design texts, registered in this order
  std::vector<I18nText::Table> tables;      // given to SetI18N in this order
  std::vector<std::string> expected;        // what the labels show afterwards
  // Makes a failing case print its name instead of the raw bytes of the struct.
  friend void PrintTo(const RefreshCase& c, std::ostream* os) { *os << c.name; }
};

class I18nRefresh : public I18nFixture, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(I18nRefresh, LabelsShowTheTextsOfTheLastTable) {
  std::vector<std::shared_ptr<Text>> labels;
  // All labels are registered before the first table is set, so their keys are the design texts.
  for (const auto& t : GetParam().labels) {
    labels.push_back(Label(t));
    I18nText::Register(labels.back());
  }
  for (const auto& table : GetParam().tables) I18nText::SetI18N(table);
  // Stops the test on unequal counts, as the loop below indexes expected by label.
  ASSERT_EQ(labels.size(), GetParam().expected.size());
  for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i]->GetText(), GetParam().expected[i]) << i;
}

const std::string kNone = "<none>";
// Together the cases show that a label keeps its key apart from the text it shows. With BUTTON_OK
// translated to "OK" and then a table holding only OTHER, the label returns to "BUTTON_OK" instead
// of keeping the old "OK". An entry without a text also shows the key, while an empty key is
// looked up like any other.
INSTANTIATE_TEST_SUITE_P(
    Cases, I18nRefresh,
    ::testing::Values(
        RefreshCase{"BeforeAnyTableKeysShow", {"BUTTON_OK", "TXT_CONFIRM_EXIT"}, {}, {"BUTTON_OK", "TXT_CONFIRM_EXIT"}},
        RefreshCase{"Translated", {"BUTTON_OK"}, {{{"BUTTON_OK", "OK"}}}, {"OK"}},
        RefreshCase{"LanguageChangeReachesBuiltLabels",
                    {"BUTTON_OK", "BUTTON_NO"},
                    {{{"BUTTON_OK", "OK"}, {"BUTTON_NO", "No"}}, {{"BUTTON_OK", "Хорошо"}, {"BUTTON_NO", "Нет"}}},
                    {"Хорошо", "Нет"}},
        RefreshCase{"KeyMissingFromTheNewTableShowsTheKey",
                    {"BUTTON_OK"}, {{{"BUTTON_OK", "OK"}}, {{"OTHER", "x"}}}, {"BUTTON_OK"}},
        RefreshCase{"NoneTextShowsTheKey", {"BUTTON_OK"}, {{{"BUTTON_OK", std::nullopt}}}, {"BUTTON_OK"}},
        RefreshCase{"LabelWithoutKeyTextStaysAsWritten", {"Version 1.0"}, {{{"BUTTON_OK", "OK"}}}, {"Version 1.0"}},
        RefreshCase{"EmptyLabelLooksUpTheEmptyKey", {""}, {{{"", "blank"}}}, {"blank"}}),
    Scenara::Testing::CaseName());

// delivered is the text as the table holds it, and shown is what GetText returns. In these
// literals "\\n" is two characters, a backslash and an n, while "\n" is one real line break.
struct EscapeCase {
  const char* name;
  std::string delivered, shown;
  friend void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }
};

class I18nEscapes : public I18nFixture, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(I18nEscapes, BackslashNBecomesALineBreakAndTheKeyIsUnchanged) {
  // The key has the escape too: keys are looked up exactly as written.
  const std::string key = "KEY_\\n";
  I18nText::SetI18N(std::map<std::string, std::string>{{key, GetParam().delivered}});
  EXPECT_EQ(I18nText::GetText(key), GetParam().shown);
  EXPECT_TRUE(I18nText::HasText(key));
  // Only texts are converted, never keys, so the key with a real line break is a different one and
  // is not found.
  EXPECT_FALSE(I18nText::HasText("KEY_\n"));
}

// A backslash does not escape another one. In DoubledBackslash the first backslash stays and the
// second joins the n, so a, \, \, n, b becomes a, \, line break, b. A backslash followed by
// anything but a small n is left alone.
INSTANTIATE_TEST_SUITE_P(Cases, I18nEscapes,
                         ::testing::Values(EscapeCase{"Middle", "Line one\\nLine two", "Line one\nLine two"},
                                           EscapeCase{"Repeated", "\\n\\n", "\n\n"},
                                           EscapeCase{"DoubledBackslash", "a\\\\nb", "a\\\nb"},
                                           EscapeCase{"TrailingBackslash", "end\\", "end\\"},
                                           EscapeCase{"UpperCaseN", "a\\Nb", "a\\Nb"},
                                           EscapeCase{"RealLineBreakKept", "a\nb", "a\nb"},
                                           EscapeCase{"Plain", "Привет 世界", "Привет 世界"}),
                         Scenara::Testing::CaseName());

TEST_F(I18nFixture, LookupsFallBackToTheKeyAndAMissingBinderGivesNothing) {
  EXPECT_FALSE(I18nText::HasText("BUTTON_OK"));
  EXPECT_EQ(I18nText::GetText("BUTTON_OK"), "BUTTON_OK");
  // No key at all gives an empty text, unlike an unknown key, which gives itself.
  EXPECT_EQ(I18nText::GetText(nullptr), "");
  EXPECT_EQ(I18nText::GetText(I18nText()), "");
  I18nText::SetI18N(I18nText::Table{{"BUTTON_OK", "OK"}, {"EMPTY", std::nullopt}});
  EXPECT_EQ(I18nText::GetText(I18nText("BUTTON_OK")), "OK");
  EXPECT_EQ(I18nText::GetText("MISSING"), "MISSING");
  // HasText tells whether the key is listed, not whether it has a text: EMPTY is listed without
  // one, so GetText still falls back to the key.
  EXPECT_TRUE(I18nText::HasText("EMPTY"));
  EXPECT_EQ(I18nText::GetText("EMPTY"), "EMPTY");
}

TEST_F(I18nFixture, TheTextsBelongToTheWorld) {
  I18nText::SetI18N(std::map<std::string, std::string>{{"BUTTON_OK", "OK"}});
  {
    // The new world becomes the current one and starts without texts. When it ends, the outer
    // world is current again with its table intact.
    Runtime::World other;
    EXPECT_FALSE(I18nText::HasText("BUTTON_OK"));
  }
  EXPECT_EQ(I18nText::GetText("BUTTON_OK"), "OK");
}

TEST_F(I18nFixture, RegisteringTwiceKeysTheSecondRegistrationByTheTranslatedText) {
  auto label = Label("BUTTON_OK");
  I18nText::SetI18N(std::map<std::string, std::string>{{"BUTTON_OK", "OK"}});
  // A table is already set, so registering translates at once: the label changes from "BUTTON_OK"
  // to "OK" here.
  I18nText::Register(label);
  I18nText::Register(label);  // its key is now "OK"
  EXPECT_EQ(I18nText::RegistrationCount(), 2u);
  // Refreshed in order: "Yes" from the first registration, then the key "OK" from the second.
  I18nText::SetI18N(std::map<std::string, std::string>{{"BUTTON_OK", "Yes"}});
  EXPECT_EQ(label->GetText(), "OK");
  // Unless the translated text is itself a key.
  I18nText::SetI18N(std::map<std::string, std::string>{{"BUTTON_OK", "Yes"}, {"OK", "Fine"}});
  // The first registration writes "Yes", then the second looks up its key "OK" and writes "Fine",
  // which stays because it comes last.
  EXPECT_EQ(label->GetText(), "Fine");
}

TEST_F(I18nFixture, DestroyedLabelsArePassedOverAndTheOthersKeepTheirOrder) {
  auto first = Label("A");
  auto gone = Label("B");
  auto last = Label("C");
  // No table is set yet, so both registrations of first take the key "A" and agree on the result.
  for (const auto& l : {first, gone, last, first}) I18nText::Register(l);
  // The test still holds a pointer to the label, so a registration has to notice the destroyed
  // object and cannot rely on the pointer expiring.
  gone->GetObject()->DestroyImmediate();
  I18nText::SetI18N(std::map<std::string, std::string>{{"A", "a"}, {"B", "b"}, {"C", "c"}});
  EXPECT_EQ(first->GetText(), "a");
  EXPECT_EQ(last->GetText(), "c");
  // Four registrations less the destroyed label's one; the double registration of first still
  // counts as two.
  EXPECT_EQ(I18nText::RegistrationCount(), 3u);
  // A registration of none does nothing.
  I18nText::Register(nullptr);
  EXPECT_EQ(I18nText::RegistrationCount(), 3u);
}

TEST_F(I18nFixture, UnregisterRemovesEveryLabelBelowAndKeepsTheirTexts) {
  auto panel = Runtime::UI::CreateUiObject("Panel", root.get());
  // One level further down, so that removal has to reach all descendants and not just direct
  // children.
  auto inner = Runtime::UI::CreateUiObject("Inner", panel.get());
  auto a = Label("BUTTON_OK", panel.get());
  auto b = Label("BUTTON_NO", inner.get());
  auto outside = Label("BUTTON_YES");
  // b is registered twice and both entries must go: of the four registrations only the one for
  // outside remains.
  for (const auto& l : {a, b, outside, b}) I18nText::Register(l);
  I18nText::SetI18N(std::map<std::string, std::string>{{"BUTTON_OK", "OK"}, {"BUTTON_NO", "No"}, {"BUTTON_YES", "Yes"}});
  I18nText::Unregister(panel.get());
  // Null removes nothing; it does not mean every label.
  I18nText::Unregister(nullptr);
  EXPECT_EQ(I18nText::RegistrationCount(), 1u);
  // The new texts reach only outside. a and b keep what they showed when they were unregistered.
  I18nText::SetI18N(std::map<std::string, std::string>{{"BUTTON_OK", "Ok!"}, {"BUTTON_NO", "No!"}, {"BUTTON_YES", "Yes!"}});
  EXPECT_EQ(a->GetText(), "OK");
  EXPECT_EQ(b->GetText(), "No");
  EXPECT_EQ(outside->GetText(), "Yes!");
}

struct AmountCase {
  const char* name;
  std::string text;
  int64_t amount;
  std::string expected;
  friend void PrintTo(const AmountCase& c, std::ostream* os) { *os << c.name; }
};

class AmountText : public ::testing::TestWithParam<AmountCase> {};

// Only the exact characters {0} are replaced, at every place they occur.
TEST_P(AmountText, EveryPlaceholderIsReplacedLiterally) {
  EXPECT_EQ(TextFormat::WithAmount(GetParam().text, GetParam().amount), GetParam().expected);
}

// The surroundings of a placeholder do not matter. In StrayBraces the inner {0} becomes 2 and the
// other braces stay, so "{ {{0}} }" gives "{ {2} }"; doubled braces are no escape. {0:D2} and an
// unclosed {0 are not placeholders and pass through. The two INT64 limits check that the full
// range is written out, sign included.
INSTANTIATE_TEST_SUITE_P(
    Cases, AmountText,
    ::testing::Values(AmountCase{"Plural", "You got {0} rubies!", 5, "You got 5 rubies!"},
                      AmountCase{"Zero", "{0} rubies", 0, "0 rubies"},
                      AmountCase{"Negative", "{0}", -12, "-12"},
                      AmountCase{"Largest", "{0}", INT64_MAX, "9223372036854775807"},
                      AmountCase{"Smallest", "{0}", INT64_MIN, "-9223372036854775808"},
                      AmountCase{"Twice", "{0} + {0}", 3, "3 + 3"},
                      AmountCase{"OtherPlaceholdersStay", "{1} and {0}", 7, "{1} and 7"},
                      AmountCase{"FormatSpecifierIsNoPlaceholder", "{0:D2}", 7, "{0:D2}"},
                      AmountCase{"StrayBraces", "{ {{0}} }", 2, "{ {2} }"},
                      AmountCase{"PrintfDirectivesStay", "%s%n%d {0}", 1, "%s%n%d 1"},
                      AmountCase{"UnclosedBrace", "{0", 1, "{0"},
                      AmountCase{"NoPlaceholder", "Rubies", 9, "Rubies"},
                      AmountCase{"Empty", "", 9, ""}),
    Scenara::Testing::CaseName());

// The inserted argument is not scanned again: its own {0} stays, and %s is plain text. Replacing
// until no {0} is left would never end with this argument.
TEST(TextFormatTest, AnArgumentIsInsertedAsItIs) {
  EXPECT_EQ(TextFormat::WithArgument("Hello {0}!", "{0}%s"), "Hello {0}%s!");
}

}  // namespace
}  // namespace Scenara::Player::UI
