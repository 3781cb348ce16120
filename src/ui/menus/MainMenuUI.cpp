/*
 * Binds the main menu's buttons by object name and passes labels that look like localisation keys
 * to I18nText. Awake scans the column once; SetButton builds a name from the id, leaves the
 * binding to ScreenParts and then sets the badge.
 */
#include "ui/menus/MainMenuUI.h"

#include "runtime/core/Object.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "ui/i18n/I18nText.h"
#include "ui/menus/ScreenParts.h"

namespace Scenara::Player::UI {

using Runtime::Object;
using Runtime::UI::Text;

const char* MainMenuUI::Name(ButtonID id) {
  // Indexed by the enum value, so the order must match ButtonID. The names also select the scene
  // objects: Shop leads SetButton to "BtnShop".
  static constexpr const char* kNames[kButtonCount] = {"Restart",  "Seasons",     "Shop",     "Profile",
                                                       "Settings", "Minigame",    "MoreStories", "Facebook",
                                                       "Twitter",  "Instagram",   "VKGroup"};
  const auto i = static_cast<int32_t>(id);
  return i >= 0 && i < kButtonCount ? kNames[i] : "";
}

namespace {

// The first active label in a subtree, depth first. Activity is judged within the subtree (the
// screen itself may be in the middle of its first activation).
std::shared_ptr<Text> FirstActiveLabel(const Object& o) {
  if (!o.ActiveSelf()) return nullptr;
  if (auto t = o.GetComponent<Text>(); t && t->IsEnabled()) return t;
  for (const auto& child : o.Children())
    if (auto t = FirstActiveLabel(*child)) return t;
  return nullptr;
}

}  // namespace

void MainMenuUI::Awake() {
  auto content = _content.Lock();
  if (!content) return;
  // Only the first active label of each child is tested; if it has no underscore, a second label
  // further down is not tried.
  for (const auto& child : content->Children())
    if (auto label = FirstActiveLabel(*child); label && label->GetText().find('_') != std::string::npos)
      I18nText::Register(label);
}

void MainMenuUI::SetButton(ButtonID id, std::function<void()> action, bool badge) {
  // Read before the std::move below, after which action can no longer tell whether it was set.
  const bool bound = static_cast<bool>(action);
  auto button = ScreenParts::BindButton(_content.Lock().get(), std::string("Btn") + Name(id), std::move(action));
  if (!button || !bound) return;
  if (auto mark = button->FindChild("Badge")) mark->SetActive(badge);
}

void MainMenuUI::SetVisible(bool visible) {
  if (Object* o = GetObject(); o && o->ActiveSelf() != visible) o->SetActive(visible);
}

bool MainMenuUI::IsVisible() const { return GetObject() && GetObject()->ActiveSelf(); }

}  // namespace Scenara::Player::UI
