/*
 * Manages the objects that menu screens build their lists and buttons from: it empties holders,
 * stores templates out of sight and rebinds buttons by name.
 */
#include "ui/menus/ScreenParts.h"

#include "runtime/core/Log.h"
#include "runtime/ui/Selectable.h"

namespace Scenara::Player::UI::ScreenParts {

using Runtime::Object;

void ClearChildren(Object* holder) {
  if (!holder) return;
  const auto children = holder->Children();
  // Destruction waits for the end of the frame, so deactivating first takes the old items off the
  // screen at once.
  for (const auto& child : children) child->SetActive(false);
  for (const auto& child : children) child->Destroy();
}

Runtime::ObjectPtr MakePrototypeRoot(Object& screen, const std::vector<Object*>& templates) {
  auto root = Object::Create("prototype root", screen.ParentRaw());
  root->UseRectTransform();
  // Switched off before the templates arrive, so activating them below sets only their own flag
  // and they stay hidden.
  root->SetActive(false);
  for (Object* t : templates)
    if (t) {
      t->SetParent(root.get(), false);
      t->SetActive(true);
    }
  return root;
}

Runtime::ObjectPtr BindButton(Object* content, const std::string& name, std::function<void()> action) {
  Runtime::ObjectPtr button;
  if (content)
    for (const auto& child : content->Children())
      if (child->Name() == name) {
        button = child;
        break;
      }
  if (!button) {
    Runtime::Log::Warning("Button " + name + " not found");
    return nullptr;
  }
  if (!action) {
    button->SetActive(false);
    return button;
  }
  button->SetActive(true);
  if (auto b = button->GetComponent<Runtime::UI::Button>()) {
    // Binding the same button again replaces its action instead of adding a second one.
    b->OnClick().RemoveAllListeners();
    b->OnClick().AddListener(std::move(action));
  }
  return button;
}

}  // namespace Scenara::Player::UI::ScreenParts
