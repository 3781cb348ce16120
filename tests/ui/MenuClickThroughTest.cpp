// The menus over the sample presenter, driven by taps and the back key as a player would, and
// the loading HUD taking every tap meant for the menus or the story while it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "player/engine/EngineComponent.h"
#include "runtime/ui/Dropdown.h"
#include "runtime/ui/Text.h"
#include "ui/MenuTestSupport.h"
#include "ui/menus/LoadingUI.h"
#include "ui/menus/MenuDemo.h"
#include "ui/menus/MenuUI.h"
#include "ui/modals/MenuModalUI.h"
#include "ui/modals/ModalMessage.h"

namespace Scenara::Player::UI {
namespace {

using namespace Testing;
using Runtime::Object;

// Drives the sample menus by scripted taps and keys on a 540 by 960 screen, then checks both what
// shows and which events the presenter logged. DemoRun builds the demo and takes the loading
// screen away; the tests find objects by path, tap them and compare Shown(), Dialog() and Heard().
// Its members initialise in declaration order, so the world exists before the demo is built in it,
// and the menu reference is bound last. The exit callback captures this, so a DemoRun has to stay
// where it was constructed.
struct DemoRun {
  TestScreen screen{540, 960};
  bool exited = false;
  MenuDemo demo = BuildMenuDemo(screen.world, 540, 960, [this] { exited = true; }, false);
  MenuUI& menu = *demo.menus.menu;

  DemoRun() {
    screen.Step();
    LoadingUI::SetScreenVisible(false);  // loading done
    screen.Step();
  }
  // Paths start below the menu's own object. A wrong path throws with the path in the message, so
  // the test fails there and not at a later null access.
  Object& Find(const std::string& path) {
    auto o = menu.GetObject()->FindChild(path);
    if (!o) throw std::runtime_error("no " + path);
    return *o;
  }
  // Only direct children of the menu root are looked at, and the last active one wins; "-" means
  // that no screen shows.
  std::string Shown() {
    std::string shown = "-";
    for (const auto& child : menu._menuRoot.Lock()->Children())
      if (child->ActiveSelf()) shown = child->Name();
    return shown;
  }
  // Null when no view of the modal layer is active, so callers assert on the result before they
  // look inside the dialog.
  Object* Dialog() {
    for (const auto& child : menu.GetModal()->GetObject()->Children())
      if (child->ActiveSelf()) return child.get();
    return nullptr;
  }
  bool Heard(const std::string& event) {
    const auto& e = demo.state->events;
    return std::find(e.begin(), e.end(), event) != e.end();
  }
};

TEST(MenuClickThrough, SeasonsSettingsAndTheBackKeyToTheExitQuestion) {
  DemoRun r;
  ASSERT_TRUE(r.demo.ShowTourStep("in-story"));
  r.screen.Step();
  TapOn(r.screen, r.Find("Story buttons/Menu"));
  EXPECT_EQ(r.Shown(), "Main menu");

  TapOn(r.screen, r.Find("Screens/Main menu/Card/Body/Buttons/BtnSeasons"));
  EXPECT_EQ(r.Shown(), "Season selection");
  auto& seasons = *r.menu._seasonSelection.Lock();
  EXPECT_TRUE(seasons._backBtn.Lock()->ActiveSelf());  // opened from the main menu
  // Index 2 is the third entry, which the presenter logs as "season s3".
  TapOn(r.screen, *seasons.Items()[2].item.Lock()->GetObject());
  EXPECT_TRUE(r.Heard("season s3"));
  EXPECT_TRUE(seasons.Items()[2].item.Lock()->IsSelected());
  TapOn(r.screen, *seasons._backBtn.Lock());
  EXPECT_EQ(r.Shown(), "Main menu");

  TapOn(r.screen, r.Find("Screens/Main menu/Card/Body/Buttons/BtnSettings"));
  EXPECT_EQ(r.Shown(), "General settings");
  TapOn(r.screen, r.Find("Screens/General settings/Card/Title row/Close"));
  EXPECT_EQ(r.Shown(), "Main menu");  // settings return home

  // The first Escape closes the menu, since the main menu has no screen to return to. The second
  // finds nothing open and so raises the exit question.
  PressKey(r.screen, Runtime::Key::Escape);
  EXPECT_EQ(r.Shown(), "-");
  EXPECT_TRUE(r.Heard("closed"));
  EXPECT_TRUE(r.Find("Story buttons").ActiveSelf());

  PressKey(r.screen, Runtime::Key::Escape);
  Object* question = r.Dialog();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->FindChild("Message")->GetComponent<Runtime::UI::Text>()->GetText(), "Leave the story for now?");
  TapOn(r.screen, *question->FindChild("Buttons/Confirm"));
  EXPECT_TRUE(r.exited);
}

TEST(MenuClickThrough, ASettingsSliderAndALanguageChangeReachThePresenter) {
  DemoRun r;
  r.menu.OnHomeBtn();
  r.screen.Step();
  TapOn(r.screen, r.Find("Screens/Main menu/Card/Body/Buttons/BtnSettings"));
  Object& slider = r.Find("Screens/General settings/Card/Body/Column/Game settings/Rows/Row MainVolume/SliderMainVolume");
  const Runtime::Vector2 centre = ScreenCentre(slider);
  // Only the side is checked: a tap left of the centre must give less than 0.5, whatever the width
  // of the track.
  TapAt(r.screen, {centre.x - 100, centre.y});  // left of the middle of the track
  EXPECT_TRUE(r.Heard("slider MainVolume"));
  EXPECT_LT(r.demo.state->sliders["MainVolume"], 0.5f);

  TapOn(r.screen, r.Find("Screens/General settings/Card/Body/Column/Rows/BtnLanguage"));
  Object* list = r.Dialog();
  ASSERT_NE(list, nullptr);
  // The position is set on the dropdown itself; the presenter hears of the language only when OK
  // is tapped.
  r.menu.GetModal()->_list.Lock()->_dropDown.Lock()->SetValue(1);
  TapOn(r.screen, *list->FindChild("Buttons/OK"));
  EXPECT_TRUE(r.Heard("language Русский"));
  EXPECT_EQ(r.Shown(), "-");  // the presenter closes the menu after a language change
  r.menu.OnHomeBtn();
  EXPECT_EQ(r.Find("Screens/Main menu/Card/Body/Buttons/BtnShop/Text").GetComponent<Runtime::UI::Text>()->GetText(), "Магазин");
}

TEST(LoadingHudOverTheMenus, TapsOnTheMenuAndTheStoryStopAndADialogOverItCloses) {
  DemoRun r;
  r.menu.OpenShop(ShopTab::Rubies);
  r.screen.Steps(2);
  auto& shop = *r.menu._shop.Lock();
  TapOn(r.screen, *shop.ListedItems()[0]->GetObject());  // a purchase starts: the HUD shows
  ASSERT_TRUE(r.Heard("buy 10 rubies"));
  ASSERT_TRUE(r.demo.loading.hudCanvas->GetObject()->ActiveSelf());
  // With so much time left the purchase stays pending, so the HUD remains up through the steps
  // below until the test hides it.
  r.demo.state->purchaseLeft = 1e9f;  // the reply does not come

  // Both taps aim at live targets: the second item would log "buy 55 rubies" and Close would leave
  // the shop. Neither may happen under the HUD.
  TapOn(r.screen, *shop.ListedItems()[1]->GetObject());
  TapOn(r.screen, r.Find("Screens/Shop/Card/Title row/Close"));
  EXPECT_EQ(std::count(r.demo.state->events.begin(), r.demo.state->events.end(), "buy 55 rubies"), 0);
  EXPECT_EQ(r.Shown(), "Shop");

  // The tap is scripted for the next frame, so a single Step brings it up and the pointer has to
  // be read before more frames pass.
  r.screen.script.Tap(r.screen.frame + 1, {20, 20});
  r.screen.Step();
  EXPECT_TRUE(EngineComponent::ReadPointer().overUi) << "a tap on the story would reach it";
  r.screen.Steps(2);

  // A network error while the HUD stays up, on the loading layer and on the menu layer.
  int closed = 0;
  LoadingUI::ShowMessage("Error", "The connection failed.", [&] { ++closed; });
  r.screen.Steps(2);
  TapOn(r.screen, *r.demo.loading.loading->_modal.Lock()->MessageView()->GetObject()->FindChild("Buttons/OK"));
  r.menu.GetModal()->ShowMessage(std::nullopt, "Try again later.", [&] { ++closed; });
  r.screen.Steps(2);
  TapOn(r.screen, *r.Dialog()->FindChild("Buttons/OK"));
  EXPECT_EQ(closed, 2);
  EXPECT_TRUE(r.demo.loading.hudCanvas->GetObject()->ActiveSelf());

  // The same Close tap that had no effect before now works, which shows that the HUD was what held
  // it back.
  LoadingUI::SetHudVisible(false);
  r.screen.Step();
  TapOn(r.screen, r.Find("Screens/Shop/Card/Title row/Close"));
  EXPECT_EQ(r.Shown(), "-");
}

}  // namespace
}  // namespace Scenara::Player::UI
