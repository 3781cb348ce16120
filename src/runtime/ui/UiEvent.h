#pragma once
// A list of listeners called in the order they were added: buttons' clicks, toggles', sliders'
// and scroll rects' value changes. Listeners may add or remove listeners (of this event too) while
// it runs; a listener removed during a call is not called after its removal, one added during a
// call first runs at the next Invoke. Main thread.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Scenara::Runtime::UI {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Listener listener) {
    if (!listener) return 0;
    const int id = nextId_++;
    slots_.push_back(std::make_shared<Slot>(Slot{id, std::move(listener), true}));
    return id;
  }
  void RemoveListener(int id) {
    for (auto it = slots_.begin(); it != slots_.end(); ++it)
      if ((*it)->id == id) {
        (*it)->alive = false;
        slots_.erase(it);
        return;
      }
  }
  void RemoveAllListeners() {
    for (auto& s : slots_) s->alive = false;
    slots_.clear();
  }
  size_t ListenerCount() const { return slots_.size(); }

  void Invoke(Args... args) const {
    if (slots_.empty()) return;
    const auto copy = slots_;  // listeners may change the list
    for (const auto& s : copy)
      if (s->alive) s->fn(args...);
  }

  // Events are not copied with the widget that owns them (a copy starts with no listeners), so a
  // template's listeners never run for its copies.
  UiEvent() = default;
  UiEvent(const UiEvent&) {}
  UiEvent& operator=(const UiEvent&) { return *this; }

 private:
  struct Slot {
    int id;
    Listener fn;
    bool alive;
  };
  std::vector<std::shared_ptr<Slot>> slots_;
  int nextId_ = 1;
};

}  // namespace Scenara::Runtime::UI
