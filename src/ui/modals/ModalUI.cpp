/*
 * Keeps the open dialogs in a queue whose last entry is the one on screen. Pushing and closing
 * change the queue and then call UpdateVisible, which hides the entry shown before, shows the new
 * last one and switches the layer off when nothing is left. Requests run outside code that may
 * come back into these methods, so flags are set before the calls and entries are looked up again
 * after them.
 */
#include "ui/modals/ModalUI.h"

#include <algorithm>
#include <exception>

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Layout.h"
#include "ui/modals/ModalMessage.h"

namespace Scenara::Player::UI {

using Runtime::Log;

void ModalEntry::SetShown(bool shown) {
  // Set before the request runs, so a call back into the layer already sees the new state.
  shown_ = shown;
  if (shown) request_->Show();
  else request_->Hide();
}

void ModalEntry::Back() { request_->Back(); }

ModalEntryPtr ModalUI::Push(std::unique_ptr<IModalRequest> request) {
  if (!request) {
    Log::Error("Modal layer: a dialog request without content was not queued");
    return nullptr;
  }
  auto entry = std::make_shared<ModalEntry>(std::move(request));
  queue_.push_back(entry);
  UpdateVisible();
  return entry;
}

void ModalUI::CloseModal(const ModalEntryPtr& entry) {
  auto it = std::find(queue_.begin(), queue_.end(), entry);
  if (!entry || it == queue_.end()) return;
  // Only the entry that is shown owns its view right now; a lower entry of the same kind shares
  // the view with the top one, which must stay shown.
  if (entry->Shown()) entry->SetShown(false);
  it = std::find(queue_.begin(), queue_.end(), entry);  // hiding runs outside code
  if (it != queue_.end()) queue_.erase(it);
  UpdateVisible();
}

void ModalUI::UpdateVisible() {
  SetVisible(!queue_.empty());
  if (queue_.empty()) return;
  auto shown = std::find_if(queue_.begin(), queue_.end(), [](const ModalEntryPtr& e) { return e->Shown(); });
  const ModalEntryPtr top = queue_.back();
  // The top is already showing; a second Show would only repeat its setup.
  if (shown != queue_.end() && *shown == top) return;
  if (shown != queue_.end()) {
    const ModalEntryPtr previous = *shown;
    // Cleared first, so a nested UpdateVisible does not find this entry and hide it twice.
    previous->ClearShown();
    try {
      previous->Request().Hide();
    } catch (const std::exception& e) {
      // The new dialog shows regardless.
      Log::Warning(std::string("Modal layer: hiding the previous dialog failed: ") + e.what());
    }
  }
  top->SetShown(true);
  // Comes after Show, so the layout is computed with the new dialog's texts.
  RebuildLayout();
}

bool ModalUI::TryCloseTopmost() {
  if (queue_.empty()) return false;
  const ModalEntryPtr top = queue_.back();
  top->Back();
  // True when the top entry changed. A callback that leaves its dialog open gives false.
  return queue_.empty() || queue_.back() != top;
}

void ModalUI::CloseAll() {
  if (queue_.empty()) return;
  // Walks a copy, because Hide may alter the queue. Back is not called, so no answer is sent from
  // here.
  const auto entries = queue_;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    (*it)->ClearShown();
    (*it)->Request().Hide();
    auto at = std::find(queue_.begin(), queue_.end(), *it);
    if (at != queue_.end()) queue_.erase(at);
  }
  SetVisible(false);
  RebuildLayout();
}

ModalEntryPtr ModalUI::ShowMessage(const std::optional<std::string>& caption, const std::optional<std::string>& message,
                                   std::function<void()> onOk) {
  return PushWithResult(std::move(onOk), [&](std::function<void()> done) {
    return std::make_unique<ModalMessageRequest>(_messagePrefab, caption, message, std::move(done));
  });
}

void ModalUI::RebuildLayout() {
  Runtime::Object* o = GetObject();
  if (!o) return;
  try {
    Runtime::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(*o);
  } catch (const std::exception& e) {
    Log::Error(std::string("Modal layer: layout failed: ") + e.what());
  }
}

void ModalUI::SetVisible(bool visible) {
  if (Runtime::Object* o = GetObject(); o && o->ActiveSelf() != visible) o->SetActive(visible);
}

void ModalUI::SetMessageView(const std::shared_ptr<ModalMessage>& view) { _messagePrefab = view; }

std::shared_ptr<ModalMessage> ModalUI::MessageView() const { return _messagePrefab.Lock(); }

}  // namespace Scenara::Player::UI
