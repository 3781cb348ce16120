#pragma once
// The modal stack of a dialog layer. Every dialog of the game is shown through a layer: a
// component derived from ModalUI that keeps a queue of dialog requests, oldest first, and shows
// only the newest one. Callers never show a dialog view directly: they push a request and keep
// the returned entry, which the request's result action closes before it passes the result on,
// once. Pushing a second request hides the first dialog and shows the second; closing the second
// shows the first again with its own content. The layer object is active exactly while the queue
// is not empty. Every layer can show the message dialog (ShowMessage).
//
// A request holds its view (one dialog component of the layer, reused by every request of that
// kind), the content to show and the result action. Closing an entry hides its view only when
// that entry is the one shown: entries of one kind share one view, and hiding on behalf of a lower
// entry would hide the dialog on top while the queue still counts it shown.
//
// Owned by its scene object; entries are shared with the callers that keep them. Main thread;
// dialog results arrive from button handlers and from the back key, between frames.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

namespace Scenara::Player::UI {

class ModalMessage;

// What a layer needs of a dialog request.
class IModalRequest {
 public:
  virtual ~IModalRequest() = default;
  // Puts the request's content and result action into its view and shows the view.
  virtual void Show() = 0;
  // Hides the view (the request stays queued).
  virtual void Hide() = 0;
  // The player pressed back while this request was topmost: the request closes itself through
  // its result action, or ignores it.
  virtual void Back() = 0;
};

// One queued request.
class ModalEntry {
 public:
  explicit ModalEntry(std::unique_ptr<IModalRequest> request) : request_(std::move(request)) {}
  bool Shown() const { return shown_; }
  // Sets the flag and shows (true) or hides (false) the request.
  void SetShown(bool shown);
  // Clears the flag without hiding.
  void ClearShown() { shown_ = false; }
  void Back();
  IModalRequest& Request() { return *request_; }

 private:
  bool shown_ = false;
  std::unique_ptr<IModalRequest> request_;
};

using ModalEntryPtr = std::shared_ptr<ModalEntry>;

class ModalUI : public Runtime::Component {
 public:
  // Queues a request (not shown yet) and shows the topmost; returns its entry.
  ModalEntryPtr Push(std::unique_ptr<IModalRequest> request);
  // Removes a queued entry (hiding it when it is the one shown) and shows the new topmost; an
  // entry that is not queued (already closed, or none) changes nothing.
  void CloseModal(const ModalEntryPtr& entry);
  // Shows the layer while the queue is not empty and the topmost request in it.
  void UpdateVisible();
  // Back on the topmost request: false with an empty queue; otherwise true when afterwards the
  // queue is empty or topped by another entry (the request closed itself).
  bool TryCloseTopmost();
  void CloseTopmost() { (void)TryCloseTopmost(); }
  // Hides and removes every entry, last first, without any result; then hides the layer. An
  // empty layer is left as it is.
  void CloseAll();
  bool IsAnyOpen() const { return !queue_.empty(); }
  // A message dialog: OK (or back) closes it, then calls onOk once when given.
  virtual ModalEntryPtr ShowMessage(const std::optional<std::string>& caption, const std::optional<std::string>& message,
                                    std::function<void()> onOk);
  // Shows or hides the layer object.
  void SetVisible(bool visible);

  // The layer's message dialog view (a child object, reused).
  void SetMessageView(const std::shared_ptr<ModalMessage>& view);
  std::shared_ptr<ModalMessage> MessageView() const;
  // The queue, oldest first (tests, diagnostics).
  const std::vector<ModalEntryPtr>& Queue() const { return queue_; }

  // The common shape of every dialog-opening operation: make(action) builds the request with
  // its result action, which first closes the request's entry and then passes the result to
  // callback, once; later runs of the action find nothing to close and nothing to call.
  template <class... Args, class Make>
  ModalEntryPtr PushWithResult(std::function<void(Args...)> callback, Make&& make);

 private:
  // At once (a dialog is measured before it shows); a failure is logged.
  void RebuildLayout();

  Runtime::Handle<ModalMessage> _messagePrefab;
  std::vector<ModalEntryPtr> queue_;
};

template <class... Args, class Make>
ModalEntryPtr ModalUI::PushWithResult(std::function<void(Args...)> callback, Make&& make) {
  auto slot = std::make_shared<std::weak_ptr<ModalEntry>>();
  auto pending = std::make_shared<std::function<void(Args...)>>(std::move(callback));
  Runtime::Handle<ModalUI> self(std::static_pointer_cast<ModalUI>(shared_from_this()));
  std::function<void(Args...)> action = [self, slot, pending](Args... args) {
    if (auto layer = self.Lock())
      if (auto entry = slot->lock()) layer->CloseModal(entry);
    auto once = std::move(*pending);
    *pending = nullptr;
    if (once) once(args...);
  };
  ModalEntryPtr entry = Push(make(std::move(action)));
  *slot = entry;
  return entry;
}

}  // namespace Scenara::Player::UI
