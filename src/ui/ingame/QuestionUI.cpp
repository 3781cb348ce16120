/*
 * Builds the choice list by cloning one of two template buttons per choice, and tracks the clones
 * in choices_ until Clear destroys them. A press travels from the clone's Button through a handle
 * to QuestionChoiceUI::OnClick, which runs the action given to AddChoice.
 */
#include "ui/ingame/QuestionUI.h"

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "player/modules/text/TextLineBreaker.h"
#include "player/modules/text/TypewriterText.h"
#include "ui/menus/NoBreakText.h"

namespace Scenara::Player::UI {

using namespace Scenara::Runtime;
namespace RUI = Scenara::Runtime::UI;

// The label references are copied relative to the source's object. clickAction is left out, so a
// clone has no action until AddChoice sets one.
QuestionChoiceUI::QuestionChoiceUI(const QuestionChoiceUI& other)
    : ClonableComponent(other),
      _priceText(other._priceText.CopyFor(other.GetObject())),
      _choiceText(other._choiceText.CopyFor(other.GetObject())) {}

std::shared_ptr<RUI::Text> QuestionChoiceUI::PriceText() const { return _priceText.Get(GetObject()); }
std::shared_ptr<RUI::Text> QuestionChoiceUI::ChoiceText() const { return _choiceText.Get(GetObject()); }

void QuestionChoiceUI::SetText(const std::string& text) {
  if (auto label = ChoiceText()) label->SetText(text);
  // A clone of an inactive template would otherwise stay hidden.
  if (Object* o = GetObject(); o && !o->ActiveSelf()) o->SetActive(true);
}

void QuestionChoiceUI::OnClick() {
  if (clickAction) {
    auto action = clickAction;  // the action may clear the list, and this button with it
    action();
  }
}

// choices_ and japaneseWrap are not copied: the copy starts with an empty list, so its Clear
// cannot destroy the source's buttons.
QuestionUI::QuestionUI(const QuestionUI& other)
    : ClonableComponent(other),
      _content(other._content.CopyFor(other.GetObject())),
      _choicePrefab(other._choicePrefab.CopyFor(other.GetObject())),
      _premiumChoicePrefab(other._premiumChoicePrefab.CopyFor(other.GetObject())),
      _jpCharsPerLine(other._jpCharsPerLine) {}

void QuestionUI::SetVisible(bool visible) {
  if (Object* o = GetObject(); o && o->ActiveSelf() != visible) o->SetActive(visible);
}

bool QuestionUI::IsVisible() const {
  const Object* o = GetObject();
  return o && o->ActiveSelf();
}

void QuestionUI::Clear() {
  // The buttons are moved out first, so the list already reads as empty while they are taken down.
  auto buttons = std::move(choices_);
  choices_.clear();
  for (const auto& choice : buttons) {
    Object* o = choice ? choice->GetObject() : nullptr;
    if (!o) continue;
    // Deactivating first hides the button without relying on when Destroy takes effect.
    o->SetActive(false);
    o->Destroy();
  }
  SetVisible(false);
}

std::shared_ptr<QuestionChoiceUI> QuestionUI::AddChoice(const std::string& text, int price, std::function<void()> action) {
  std::string shown = text;
  if (japaneseWrap && _jpCharsPerLine > 0) {
    // Line breaks are counted on the writer's visible text, not on the raw string, and that
    // visible text is what the label gets.
    Scene2DNodes::TypewriterText writer{std::string_view(text)};
    shown = NoBreakText::Apply(Scene2DNodes::TextLineBreaker::InsertLineBreaks(writer.GetVisibleTextUtf8(), _jpCharsPerLine));
  }
  // Price 0 takes the free template, 1 or more the paid one.
  auto prefab = price < 1 ? _choicePrefab.Get(GetObject()) : _premiumChoicePrefab.Get(GetObject());
  auto content = _content.Get(GetObject());
  if (!prefab || !prefab->GetObject() || !content) {
    Log::Error("QuestionUI: no choice template or no content to hold it; choice \"" + text + "\" not shown");
    return nullptr;
  }
  // The copy takes the list's layout (no world placement kept).
  auto object = Object::Instantiate(*prefab->GetObject(), content.get());
  auto choice = object ? object->GetComponent<QuestionChoiceUI>() : nullptr;
  if (!choice) return nullptr;
  choice->SetText(shown);
  choice->clickAction = std::move(action);
  choices_.push_back(choice);
  // A free template that does have a price label shows 0.
  if (auto label = choice->PriceText()) label->SetText(std::to_string(price));
  // The button's click reaches the copy's own handler.
  if (auto button = object->GetComponent<RUI::Button>()) {
    // The listener sits on the clone's own button, so it holds a handle instead of a shared
    // pointer that would keep the clone alive through itself.
    Handle<QuestionChoiceUI> weak(choice);
    button->OnClick().AddListener([weak] {
      if (auto c = weak.Lock()) c->OnClick();
    });
  }
  return choice;
}

}  // namespace Scenara::Player::UI
