#pragma once
// A module that the engine provides for one command type T, so that the app can handle a command
// type without writing a module (Engine::RegisterExtraCommand<T>). onCollect runs for every T in
// CollectResources; onApply runs when a T's event fires: at most once per state for a command with
// an id (appliedIds), every time for one without. The engine owns the registered instance.
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "player/data/Command.h"
#include "player/engine/Engine.h"
#include "player/engine/TimelineAnimator.h"

namespace Scenara::Player {

template <class T>
class ExtraCommandModule : public IEngineModule, public std::enable_shared_from_this<ExtraCommandModule<T>> {
  static_assert(std::is_base_of_v<Command, T>, "T must be a command record");

 public:
  ExtraCommandModule(std::function<void(T&)> onCollect_, std::function<void(T&)> onApply_)
      : onCollect(std::move(onCollect_)), onApply(std::move(onApply_)) {}

  void SetActive(bool) override {}

  void CollectResources(const CommandList& commands, IResourceCollector&) override {
    if (!onCollect) return;
    for (const auto& command : commands) {
      if (auto* typed = dynamic_cast<T*>(command.get())) onCollect(*typed);
    }
  }

  bool Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command, INodeBuildContext&) override {
    auto typed = std::dynamic_pointer_cast<T>(command);
    if (!typed) return false;
    if (!onApply) return true;
    std::weak_ptr<ExtraCommandModule<T>> weak = this->weak_from_this();
    timeline.AddEvent(typed->id, typed->startTime, [weak, typed](float) {
      auto self = weak.lock();
      if (!self || !self->onApply) return;
      if (!typed->id || self->appliedIds.count(*typed->id) == 0) {
        auto handler = self->onApply;  // the handler may register new handlers
        handler(*typed);
        if (typed->id) self->appliedIds.insert(*typed->id);
      }
    });
    return true;
  }

  void OnTimelineStart(TimelineAnimator&, const CommandList&, INodeBuildContext&) override { appliedIds.clear(); }
  void UpdateModule(TimelineAnimator&, float) override {}

  std::function<void(T&)> onCollect;
  std::function<void(T&)> onApply;
  std::set<std::string> appliedIds;
};

template <class T>
void StoryEngine::RegisterExtraCommand(std::function<void(T&)> onCollect, std::function<void(T&)> onApply) {
  RemoveExtraModule(std::type_index(typeid(ExtraCommandModule<T>)));
  auto module = std::make_shared<ExtraCommandModule<T>>(std::move(onCollect), std::move(onApply));
  RegisterModule<ExtraCommandModule<T>>(module, false, 0);
  AdoptModule(module);
}

namespace Engine {
template <class T>
void RegisterExtraCommand(std::function<void(T&)> onCollect, std::function<void(T&)> onApply) {
  StoryEngine::RegisterExtraCommand<T>(std::move(onCollect), std::move(onApply));
}
}  // namespace Engine

}  // namespace Scenara::Player
