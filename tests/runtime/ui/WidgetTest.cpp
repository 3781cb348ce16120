// Input fields and dropdowns driven by input scripts.
#include <gtest/gtest.h>

#include "runtime/ui/Clipboard.h"
#include "runtime/ui/Dropdown.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UiTestSupport.h"

namespace Scenara::Runtime::UI {
namespace {

using namespace Testing;

// A 240 x 40 field at (100, 500).
struct FieldScene : UiScene {
  std::shared_ptr<InputField> field;
  std::vector<std::string> changes, ends;
  FieldScene() : UiScene(540, 960) {
    field = CreateInputField(Root(), "Name", "Your name", {240, 40});
    Place(*field->GetObject()->GetRectTransform(), {0, 0}, {0, 0}, {100, 500}, {240, 40});
    field->OnValueChanged().AddListener([this](const std::string& t) { changes.push_back(t); });
    field->OnEndEdit().AddListener([this](const std::string& t) { ends.push_back(t); });
  }
  void Key(int64_t frame, Runtime::Key k) { script.KeyTap(frame, k); }
};

TEST(InputFieldTest, TypingNeedsFocusAndPassesTheFilterAndTheLimit) {
  FieldScene s;
  // Letters and digits only, at most 10 (the name rule of the profile dialog).
  s.field->SetCharacterLimit(10);
  s.field->SetFilter([](const std::u32string&, int, char32_t c) -> char32_t {
    const bool latin = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
    const bool cyrillic = c >= 0x0400 && c <= 0x04FF;
    return latin || cyrillic ? c : 0;
  });
  s.script.Text(2, "ignored");  // not focused yet
  s.script.Tap(3, {150, 520});
  s.script.Text(5, "Ann a-1");
  s.script.Text(6, "\xD0\xB8\xFF\xD1\x8F\xE2\x82");  // "и", a stray byte, "я", a cut sequence
  s.script.Text(7, "xyz123");  // over the limit
  s.Steps(8);
  EXPECT_TRUE(s.field->IsFocused());
  EXPECT_EQ(s.field->GetText(), "Anna1\xD0\xB8\xD1\x8Fxyz");
  EXPECT_EQ(s.field->CaretPosition(), 10);
  EXPECT_FALSE(s.field->GetObject()->FindChild("Placeholder")->GetComponent<Graphic>()->IsEnabled());
  ASSERT_FALSE(s.changes.empty());
  EXPECT_EQ(s.changes.back(), s.field->GetText());

  // Backspace, caret moves, Delete.
  s.Key(9, Key::Backspace);
  s.Key(10, Key::Home);
  s.Key(11, Key::Delete);
  s.Steps(4);
  EXPECT_EQ(s.field->GetText(), "nna1\xD0\xB8\xD1\x8Fxy");
  EXPECT_EQ(s.field->CaretPosition(), 0);
  // Return ends editing once; typing then goes nowhere.
  s.Key(13, Key::Return);
  s.script.Text(15, "more");
  s.Steps(4);
  EXPECT_FALSE(s.field->IsFocused());
  EXPECT_EQ(s.ends, std::vector<std::string>{"nna1\xD0\xB8\xD1\x8Fxy"});
  EXPECT_EQ(s.field->GetText(), "nna1\xD0\xB8\xD1\x8Fxy");
}

TEST(InputFieldTest, SelectionCopyCutPasteAndOneLine) {
  FieldScene s;
  s.field->SetText("hello world");
  s.field->Activate();
  s.Step();
  s.field->SetSelection(0, 5);
  EXPECT_EQ(s.field->SelectedText(), "hello");
  // Shortcut keys with no text typed in the frame (a headless script has no modifier keys).
  s.Key(2, Key::C);
  s.Key(4, Key::End);
  s.Key(6, Key::V);
  s.Steps(7);
  EXPECT_EQ(Clipboard::GetText(), "hello");
  EXPECT_EQ(s.field->GetText(), "hello worldhello");
  s.field->SelectAll();
  s.field->Cut();
  EXPECT_EQ(s.field->GetText(), "");
  EXPECT_EQ(Clipboard::GetText(), "hello worldhello");
  // A one-line field drops line breaks from pasted text; typing replaces a selection.
  Clipboard::SetText("one\ntwo");
  s.field->Paste();
  EXPECT_EQ(s.field->GetText(), "onetwo");
  s.field->SetSelection(3, 6);
  s.field->Type("\xE6\x97\xA5\xE6\x9C\xAC");  // typed through an IME
  EXPECT_EQ(s.field->GetText(), "one\xE6\x97\xA5\xE6\x9C\xAC");
  s.Step();
  // The selection boxes and the caret are drawn while focused and gone after.
  EXPECT_NE(s.field->GetObject()->FindChild("Text/Caret"), nullptr);
  s.field->Deactivate();
  s.Steps(2);
  EXPECT_EQ(s.field->GetObject()->FindChild("Text/Caret"), nullptr);
}

TEST(InputFieldTest, PressPlacesTheCaretUnderThePointer) {
  FieldScene s;
  s.field->SetText("abcdef");
  s.Step();
  s.script.Tap(2, {101, 520});  // left of the first character
  s.Steps(3);
  EXPECT_TRUE(s.field->IsFocused());
  EXPECT_EQ(s.field->CaretPosition(), 0);
  s.script.Tap(5, {330, 520});  // right of the last
  s.Steps(3);
  EXPECT_EQ(s.field->CaretPosition(), 6);
  // A press elsewhere ends editing.
  s.script.Tap(8, {400, 100});
  s.Steps(3);
  EXPECT_FALSE(s.field->IsFocused());
  EXPECT_EQ(s.ends.size(), 1u);
}

TEST(DropdownTest, ChoosingAnOptionReportsOnceAndTheBlockerCloses) {
  UiScene s(540, 960);
  auto dropdown = CreateDropdown(s.Root(), "Language", {"English", "Deutsch", "Русский", "日本語"}, {200, 40});
  Place(*dropdown->GetObject()->GetRectTransform(), {0, 0}, {0, 0}, {100, 600}, {200, 40});
  std::vector<int> changes;
  dropdown->OnValueChanged().AddListener([&](int v) { changes.push_back(v); });
  auto caption = dropdown->GetObject()->FindChild("Label")->GetComponent<Text>();
  EXPECT_EQ(caption->GetText(), "English");
  s.script.Tap(2, {150, 620});
  s.Steps(3);
  ASSERT_TRUE(dropdown->IsExpanded());
  auto items = dropdown->Items();
  ASSERT_EQ(items.size(), 4u);
  // The list opens under the widget: item 2 is the third row of 40 below y = 600.
  s.script.Tap(5, {150, 600 - 40 * 2 - 20});
  s.Steps(3);
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(changes, std::vector<int>{2});
  EXPECT_EQ(caption->GetText(), "Русский");
  // Open again and click outside: closed, nothing chosen, and the click did not reach below.
  s.script.Tap(8, {150, 620});
  s.script.Tap(11, {450, 100});
  s.Steps(6);
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(changes.size(), 1u);
  // New options keep the index; clearing goes back to 0 without a report.
  dropdown->SetOptions({"a", "b", "c", "d", "e"});
  EXPECT_EQ(dropdown->Value(), 2);
  EXPECT_EQ(caption->GetText(), "c");
  dropdown->ClearOptions();
  EXPECT_EQ(dropdown->Value(), 0);
  EXPECT_EQ(caption->GetText(), "");
  EXPECT_EQ(changes.size(), 1u);
}

}  // namespace
}  // namespace Scenara::Runtime::UI
