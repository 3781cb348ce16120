// The menu layer's dialogs: what each one answers for its buttons and the back key, once, after
// it closed.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Texture.h"
#include "runtime/ui/Dropdown.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UiFactory.h"
#include "support/CaseName.h"
#include "ui/Theme.h"
#include "ui/i18n/I18nText.h"
#include "ui/modals/MenuModalUI.h"
#include "ui/modals/ModalScene.h"

namespace Scenara::Player::UI {
namespace {

using Runtime::Object;
using Runtime::UI::Button;

// Opens the dialogs of the menu's modal layer without a screen or scripted input, presses their
// buttons by path and compares what the callbacks received. MenuModals builds a canvas with the
// layer on it and sets the texts; Text(), Flag(), Number() and Done() make callbacks that append
// readable strings to one shared list. A table case runs a sequence of dialogs, after which the
// list must match and the layer must be closed. The layout tests step a frame first. The callbacks
// capture the fixture, so it has to stay in place while dialogs may answer.
struct MenuModals {
  Runtime::World world;
  Runtime::ObjectPtr root = Runtime::UI::CreateUiObject("Canvas");
  std::shared_ptr<MenuModalUI> layer = CreateMenuModalLayer(*root, Theme::Metrics(ScreenShape::Portrait));
  std::vector<std::string> results;  // what the callbacks got, in order

  MenuModals() {
    // The text map is static and SetI18N replaces it whole, so every fixture starts from these
    // entries whatever an earlier test had set.
    I18nText::SetI18N(std::map<std::string, std::string>{
        {"LOGIN_BONUS_TITLE", "Welcome back"},
        {"LOGIN_BONUS_RUBY_MESSAGE", "You get a ruby."},
        {"LOGIN_BONUS_RUBIES_MESSAGE", "You get {0} rubies."},
        {"CHAPTER_COMPLETE_BONUS_TITLE", "Chapter complete"},
        {"CHAPTER_COMPLETE_BONUS_RUBY_MESSAGE", "A ruby for you."},
        {"CHAPTER_COMPLETE_BONUS_RUBIES_MESSAGE", "{0} rubies for you."},
        {"MS_NOT_ENOUGH_RUBY", "Not enough rubies."},
        {"GET_TICKET_NOW", "Get tickets now?"}});
  }
  void Step() { world.Step(1.0 / 30); }
  TextResult Text() {
    // Quotes keep an empty answer, logged as "", apart from no answer at all, logged as none.
    return [this](std::optional<std::string> t) { results.push_back(t ? "\"" + *t + "\"" : "none"); };
  }
  std::function<void(bool)> Flag() {
    return [this](bool b) { results.push_back(b ? "true" : "false"); };
  }
  std::function<void(int)> Number() {
    return [this](int n) { results.push_back(std::to_string(n)); };
  }
  std::function<void()> Done() {
    return [this] { results.push_back("ok"); };
  }
  // The shown view of the layer.
  Object& Shown() {
    // Returns the first active child and throws if there is none, so the helpers below work only
    // while a dialog is open; a label has to be read before the button that closes its dialog.
    for (const auto& child : layer->GetObject()->Children())
      if (child->ActiveSelf()) return *child;
    throw std::runtime_error("no dialog shows");
  }
  void Press(const std::string& path) {
    auto o = Shown().FindChild(path);
    ASSERT_NE(o, nullptr) << path << " in " << Shown().Name();
    // Checks the parents too, so a button under a hidden row fails here and its press is not
    // silently lost. The assertion leaves only this helper; the case itself goes on.
    ASSERT_TRUE(o->ActiveInHierarchy()) << path;
    o->GetComponent<Button>()->Press();
  }
  std::string Label(const std::string& path) { return Shown().FindChild(path)->GetComponent<Runtime::UI::Text>()->GetText(); }
  Runtime::UI::InputField& Field() { return *Shown().FindChild("Body/Field")->GetComponent<Runtime::UI::InputField>(); }
  // Flips the toggle as a tap would: it reads the present state and sets the opposite, so a second
  // call for the same star turns it off.
  void Star(int i) { Shown().FindChild("Body/Stars/Star" + std::to_string(i))->GetComponent<Runtime::UI::Toggle>()->SetIsOn(
      !Shown().FindChild("Body/Stars/Star" + std::to_string(i))->GetComponent<Runtime::UI::Toggle>()->IsOn()); }
};

struct DialogCase {
  const char* name;
  std::function<void(MenuModals&)> run;
  std::vector<std::string> expected;
  friend void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }
};

class MenuModalResults : public ::testing::TestWithParam<DialogCase> {};

TEST_P(MenuModalResults, AnswerOnceAfterClosing) {
  MenuModals m;
  GetParam().run(m);
  // Comparing the full list catches a callback that ran twice as well as one that did not run.
  EXPECT_EQ(m.results, GetParam().expected);
  EXPECT_FALSE(m.layer->IsAnyOpen());
  // Closing the last dialog must also switch off the layer's own object, not just the view.
  EXPECT_FALSE(m.layer->GetObject()->ActiveSelf());
}

// Each call makes a new texture of the given size. Its content does not matter here, only its
// proportions and when it is destroyed.
std::shared_ptr<Runtime::Texture> Picture(int w, int h) {
  auto t = Runtime::Texture::Create(w, h, Runtime::TextureFormat::RGBA32);
  t->Apply();
  return t;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuModalResults,
    ::testing::Values(
        DialogCase{"ListOk",
                   [](MenuModals& m) {
                     m.layer->ShowList("Language", {"English", "Deutsch"}, m.Text());
                     m.Shown().FindChild("Body/Dropdown")->GetComponent<Runtime::UI::Dropdown>()->SetValue(1);
                     m.Press("Buttons/OK");
                     m.layer->_list.Lock()->OnOK();  // the view, hidden now, forgot the result action
                   },
                   {"\"Deutsch\""}},
        DialogCase{"ListKeepsTheChosenPositionForNewOptions",
                   [](MenuModals& m) {
                     // The chosen position outlasts the dialog: 2 gives "c", then "z" from the
                     // next list with nothing picked there. With a single option it points past
                     // the end, and OK answers none.
                     m.layer->ShowList("", {"a", "b", "c"}, m.Text());
                     m.Shown().FindChild("Body/Dropdown")->GetComponent<Runtime::UI::Dropdown>()->SetValue(2);
                     m.Press("Buttons/OK");
                     m.layer->ShowList("", {"x", "y", "z"}, m.Text());
                     m.Press("Buttons/OK");
                     m.layer->ShowList("", {"only"}, m.Text());  // position 2 lies outside
                     m.Press("Buttons/OK");
                   },
                   {"\"c\"", "\"z\"", "none"}},
        DialogCase{"ListCloseAndBack",
                   [](MenuModals& m) {
                     // The three ways out, the corner button, Back and the back key, all give the
                     // same empty answer, even though an option was available.
                     m.layer->ShowList("", {"a"}, m.Text());
                     m.Press("Close");
                     m.layer->ShowList("", {"a"}, m.Text());
                     m.Press("Buttons/Back");
                     m.layer->ShowList("", {"a"}, m.Text());
                     m.layer->CloseTopmost();
                   },
                   {"none", "none", "none"}},
        DialogCase{"NameInputKeepsLettersAndDigits",
                   [](MenuModals& m) {
                     // The filter drops the space, hyphen and exclamation mark, so "Ann a-1!"
                     // becomes "Anna1". Letters are not limited to Latin: Cyrillic and Japanese
                     // ones stay, while the underscore goes.
                     m.layer->ShowNameInput("Name", "", 10, true, m.Text());
                     m.Field().Type("Ann a-1!");
                     m.Press("Buttons/OK");
                     m.layer->ShowNameInput("Name", "", 10, true, m.Text());
                     m.Field().Type("Жан 2_あ");
                     m.Press("Buttons/OK");
                   },
                   {"\"Anna1\"", "\"Жан2あ\""}},
        DialogCase{"NameInputStopsAtTheMaximumLength",
                   [](MenuModals& m) {
                     // The text given at the start counts towards the limit: "Bo" uses two of the
                     // four places, so only "b" and "c" of the typed letters fit.
                     m.layer->ShowNameInput("Name", "Bo", 4, true, m.Text());
                     m.Field().Type("bcdefg");
                     m.Press("Buttons/OK");
                   },
                   {"\"Bobc\""}},
        DialogCase{"NameInputThatCannotBeClosed",
                   [](MenuModals& m) {
                     m.layer->ShowNameInput("Name", "Kim", 10, false, m.Text());
                     EXPECT_FALSE(m.Shown().FindChild("Close")->ActiveSelf());
                     EXPECT_FALSE(m.Shown().FindChild("Buttons/Back")->ActiveSelf());
                     // Closing is refused and reported as false. The dialog must still be up
                     // afterwards, or the press on OK below would find no view.
                     EXPECT_FALSE(m.layer->TryCloseTopmost());
                     m.Press("Buttons/OK");
                   },
                   {"\"Kim\""}},
        DialogCase{"ConfirmYesNoBack",
                   [](MenuModals& m) {
                     m.layer->ShowConfirm("Exit", "Sure?", m.Flag());
                     m.Press("Buttons/Confirm");
                     m.layer->ShowConfirm("Exit", "Sure?", m.Flag());
                     m.Press("Buttons/Cancel");
                     m.layer->ShowConfirm(std::nullopt, "Sure?", m.Flag());
                     // Back on a confirmation counts as a refusal, the same answer as Cancel. This
                     // dialog has no caption, which must make no difference.
                     m.layer->CloseTopmost();
                   },
                   {"true", "false", "false"}},
        DialogCase{"LoginBonusSingularAndPlural",
                   [](MenuModals& m) {
                     // Only 1 takes the singular text; 0 and 5 take the plural one with the number
                     // put in for {0}.
                     for (int amount : {1, 0, 5}) {
                       m.layer->ShowLoginBonus(amount, m.Done());
                       // Read before the press, while the dialog still shows, so each text comes
                       // ahead of its "ok" in the list.
                       m.results.push_back(m.Label("Caption") + " / " + m.Label("Message"));
                       m.Press("Buttons/OK");
                     }
                     m.layer->ShowEpisodeBonus(12, m.Done());
                     m.results.push_back(m.Label("Caption") + " / " + m.Label("Message"));
                     m.layer->CloseTopmost();  // back acts as OK
                   },
                   {"Welcome back / You get a ruby.", "ok", "Welcome back / You get 0 rubies.", "ok",
                    "Welcome back / You get 5 rubies.", "ok", "Chapter complete / 12 rubies for you.", "ok"}},
        DialogCase{"NotEnoughNotices",
                   [](MenuModals& m) {
                     // Without a message of its own the notice falls back to the localised text; a
                     // given one replaces it. OK answers true, while back and Close answer false.
                     m.layer->ShowNotEnoughRuby(std::nullopt, m.Flag());
                     m.results.push_back(m.Label("Message"));
                     m.Press("Buttons/OK");
                     m.layer->ShowNotEnoughRuby("Costs 3 rubies.", m.Flag());
                     m.results.push_back(m.Label("Message"));
                     m.layer->CloseTopmost();
                     m.layer->ShowNotEnoughTicket(std::nullopt, m.Flag());
                     m.results.push_back(m.Label("Message"));
                     m.Press("Close");
                   },
                   {"Not enough rubies.", "true", "Costs 3 rubies.", "false", "Get tickets now?", "false"}},
        DialogCase{"ReviewStars",
                   [](MenuModals& m) {
                     m.layer->ShowReview(m.Number());
                     // A frame is needed here so that the view has started before the first answer
                     // is taken; with no star touched, the rating is 0.
                     m.Step();  // the view starts: no star set
                     m.Press("Buttons/Submit");
                     m.layer->ShowReview(m.Number());
                     m.Star(3);
                     m.Press("Buttons/Submit");
                     m.layer->ShowReview(m.Number());  // the stars were reset when it hid
                     m.Star(1);
                     m.Star(1);  // touching it again turns it off, and the rating stays one star
                     m.Press("Buttons/Submit");
                     m.layer->ShowReview(m.Number());
                     // Leaving by Cancel or by back answers 0 whatever was set, so the five stars
                     // here and the two below are dropped.
                     m.Star(5);
                     m.Press("Buttons/Cancel");
                     m.layer->ShowReview(m.Number());
                     m.Star(2);
                     m.layer->CloseTopmost();
                   },
                   {"0", "3", "1", "0", "0"}},
        DialogCase{"AdWithoutPictureAnswersAtOnce",
                   [](MenuModals& m) { EXPECT_EQ(m.layer->ShowAd(nullptr, m.Flag()), nullptr); }, {"false"}},
        DialogCase{"AdOkAndClose",
                   [](MenuModals& m) {
                     auto picture = Picture(40, 20);
                     // The lambda shares ownership of the picture, so the object can still be
                     // asked for its state after the dialog is gone. Destruction must therefore
                     // come from an explicit act and not from the last reference going away, and
                     // it has to follow the callback: "true" without " gone", then "destroyed".
                     m.layer->ShowAd(picture, [&m, picture](bool clicked) {
                       // The picture lives until the result is delivered.
                       m.results.push_back(std::string(clicked ? "true" : "false") + (picture->IsDestroyed() ? " gone" : ""));
                     });
                     m.Press("Buttons/OK");
                     m.results.push_back(picture->IsDestroyed() ? "destroyed" : "kept");
                     m.layer->ShowAd(Picture(10, 10), m.Flag());
                     m.Press("Close");
                   },
                   {"true", "destroyed", "false"}}),
    Scenara::Testing::CaseName());

// A 400 by 100 picture is four times as wide as it is high, so the height must be a quarter of the
// area's width. The check for a positive width matters, because with no layout done zero sizes
// would satisfy the other two.
TEST(MenuModalLayout, TheAdvertKeepsThePictureAspectAtTheAreaWidth) {
  MenuModals m;
  m.layer->ShowAd(Picture(400, 100), nullptr);
  m.Step();
  auto image = m.Shown().FindChild("Body/Area/Image")->GetRectTransform();
  const float width = m.Shown().FindChild("Body/Area")->GetRectTransform()->Rect().width;
  EXPECT_GT(width, 0);
  EXPECT_FLOAT_EQ(image->Rect().width, width);
  EXPECT_FLOAT_EQ(image->Rect().height, width / 4);
}

TEST(MenuModalLayout, ButtonLabelsAreLocalisedWhenAViewStarts) {
  MenuModals m;
  // Replaces the fixture's texts before the dialog opens, so the labels can only come from this
  // map.
  I18nText::SetI18N(std::map<std::string, std::string>{{"BUTTON_YES", "Oui"}, {"BUTTON_NO", "Non"}});
  m.layer->ShowConfirm("Quitter", "Vraiment ?", nullptr);
  // The labels are localised when the view starts, which takes a frame; showing the dialog alone
  // is not enough.
  m.Step();
  EXPECT_EQ(m.Label("Buttons/Confirm/Text"), "Oui");
  EXPECT_EQ(m.Label("Buttons/Cancel/Text"), "Non");
  // The open dialog follows the new map at once. It has no entry for BUTTON_NO, so that label
  // falls back to the key itself and does not keep the old "Non".
  I18nText::SetI18N(std::map<std::string, std::string>{{"BUTTON_YES", "Ja"}});
  EXPECT_EQ(m.Label("Buttons/Confirm/Text"), "Ja");
  EXPECT_EQ(m.Label("Buttons/Cancel/Text"), "BUTTON_NO");
}

}  // namespace
}  // namespace Scenara::Player::UI
