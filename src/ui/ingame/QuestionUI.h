#pragma once
// The choice list of a story choice point: a column of buttons made from two templates, a free
// one and a paid one that shows its price (rubies). The in-game controller adds the choices one
// by one as the content module offers them, with the price the host gives, and clears the list
// when the story moves on; pressing a button runs its action and leaves it in place (a paid choice
// whose purchase failed can be pressed again). In Japanese mode choice texts are wrapped at
// _jpCharsPerLine characters with no-break spaces.
// Both owned by their objects in the in-game view; main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/ui/UiRef.h"

namespace Scenara::Runtime::UI {
class Text;
}

namespace Scenara::Player::UI {

class QuestionChoiceUI : public Runtime::ClonableComponent<QuestionChoiceUI> {
 public:
  QuestionChoiceUI() = default;
  QuestionChoiceUI(const QuestionChoiceUI& other);

  Runtime::UI::UiRef<Runtime::UI::Text> _priceText;   // may be absent (the free template)
  Runtime::UI::UiRef<Runtime::UI::Text> _choiceText;
  std::function<void()> clickAction;

  // Shows the text and activates the button.
  void SetText(const std::string& text);
  // The button's handler: runs clickAction when set.
  void OnClick();

  std::shared_ptr<Runtime::UI::Text> PriceText() const;
  std::shared_ptr<Runtime::UI::Text> ChoiceText() const;
};

class QuestionUI : public Runtime::ClonableComponent<QuestionUI> {
 public:
  QuestionUI() = default;
  QuestionUI(const QuestionUI& other);

  Runtime::UI::UiRef<Runtime::Object> _content;  // parent of the buttons; its layout arranges them
  Runtime::UI::UiRef<QuestionChoiceUI> _choicePrefab;
  Runtime::UI::UiRef<QuestionChoiceUI> _premiumChoicePrefab;
  int _jpCharsPerLine = 18;
  bool japaneseWrap = false;

  void SetVisible(bool visible);
  bool IsVisible() const;
  // Deactivates and destroys every button added since the last Clear, then hides the list.
  void Clear();
  // A button for the text: the free template below a price of 1, else the paid one showing the
  // price; its tap runs action. Buttons keep the order they were added in.
  std::shared_ptr<QuestionChoiceUI> AddChoice(const std::string& text, int price, std::function<void()> action);

  const std::vector<std::shared_ptr<QuestionChoiceUI>>& Choices() const { return choices_; }

 private:
  std::vector<std::shared_ptr<QuestionChoiceUI>> choices_;
};

}  // namespace Scenara::Player::UI
