// Live description update: when new node descriptions arrive while objects are alive, each live
// object whose description changed is brought up to date. Moves and scales of group and anchor
// nodes, and changes inside a variants node's values, are applied to the running nodes (the kinds
// whose factories have an in-place form); any other change rebuilds the object's tree after the
// resources of the new tree have loaded, the engine paused meanwhile when it was running. The
// caller's callback runs exactly once, also when the resource set drops the load (cancelled,
// unloaded or destroyed before it completed): the objects then keep their old trees.
#include <typeinfo>

#include "content/ResourceSet.h"
#include "player/engine/Engine.h"
#include "player/serialization/JsonValue.h"
#include "runtime/core/Log.h"
#include "scene2d/Scene2D.h"

namespace Scenara::Player {

namespace {

// The stored text of a description (every field, nested descriptions included).
std::string StoredText(const NodeDescription& d) {
  std::shared_ptr<Record> view(std::shared_ptr<void>(), const_cast<NodeDescription*>(&d));
  return ValueToJson(Value(view)).dump();
}

bool PartialUpdate(Node* node, const NodeDescription* before, const NodeDescription* after);

bool InPlace(Node* node, const NodeDescription* before, const NodeDescription* after) {
  return PartialUpdate(node, before, after);
}

bool PartialUpdate(Node* node, const NodeDescription* before, const NodeDescription* after) {
  if (after == nullptr || before == nullptr || before->id != after->id) return false;
  if (typeid(*before) == typeid(*after))
    if (INodeFactory* factory = NodeFactoryRegistry::Find(*after))
      if (auto done = factory->UpdateInPlace(node, *before, *after, InPlace)) return *done;
  return Scene2D::IsEqual(*before, *after);
}

}  // namespace

bool Scene2D::IsEqual(const NodeDescription& a, const NodeDescription& b) {
  if (typeid(a) != typeid(b)) return false;
  if (&a == &b) return true;
  return StoredText(a) == StoredText(b);
}

bool Scene2D::PartialUpdate(Node* node, const NodeDescription* before, const NodeDescription* after) {
  return Player::PartialUpdate(node, before, after);
}

void Scene2D::LiveUpdateDescriptions(Callback onFinish) {
  struct Run {
    bool wasPlaying = false;
    bool finished = false;
    Callback onFinish;
    void Finish() {
      if (finished) return;
      finished = true;
      if (wasPlaying) Engine::SetPaused(false);
      if (onFinish) onFinish();
    }
  };
  auto run = std::make_shared<Run>();
  run->onFinish = std::move(onFinish);
  using Pending = std::vector<std::pair<std::shared_ptr<SceneObject>, std::shared_ptr<NodeDescription>>>;
  auto pending = std::make_shared<Pending>();
  try {
    if (objects && descriptions) {
      for (auto& object : *objects) {
        if (!object->description || !object->description->id) continue;
        auto it = descriptions->find(*object->description->id);
        if (it == descriptions->end() || !it->second) continue;
        auto& after = it->second;
        Node* top = object->node->FindChild(after->id);
        if (PartialUpdate(top, object->description.get(), after.get()))
          object->description = after;
        else
          pending->emplace_back(object, after);
      }
    }
    if (pending->empty()) {
      run->Finish();
      return;
    }
    run->wasPlaying = Engine::IsRunning();
    if (run->wasPlaying) Engine::SetPaused(true);
    auto resources = buildResources.lock();
    if (!resources) {
      // The context Apply was given, when it is the engine's set now (the engine installs its set
      // only after the state's commands were applied).
      auto current = Engine::Resources();
      if (current && buildContext == static_cast<INodeBuildContext*>(current.get())) resources = current;
    }
    if (!resources) {
      run->Finish();
      return;
    }
    for (auto& [object, after] : *pending) {
      NodeVariables v;
      CollectNodeResources(resources.get(), nullptr, after.get(), v);
      for (auto& command : object->varCommands) {
        if (!command || !command->variables) continue;
        for (auto& [key, value] : *command->variables) {
          if (value)
            v[key] = *value;
          else
            v.erase(key);
        }
        CollectNodeResources(resources.get(), nullptr, after.get(), v);
      }
    }
    // The set drops a load's completion when it is cancelled, unloaded or destroyed first; the
    // guard goes with the completion and then ends the update as failed, so the pause it took
    // does not outlast it.
    struct DroppedLoad {
      std::shared_ptr<Run> run;
      size_t objects = 0;
      ~DroppedLoad() {
        if (run->finished) return;
        Runtime::Log::Warning("Scene2D: live update of " + std::to_string(objects) +
                              " object(s) failed: their resources were unloaded before they loaded; the objects "
                              "keep their old nodes");
        run->Finish();
      }
    };
    auto dropped = std::make_shared<DroppedLoad>();
    dropped->run = run;
    dropped->objects = pending->size();
    std::weak_ptr<Runtime::Component> self = shared_from_this();
    std::weak_ptr<ResourceSet> weakResources = resources;
    resources->Load([self, weakResources, pending, run, dropped] {
      auto module = std::static_pointer_cast<Scene2D>(self.lock());
      auto set = weakResources.lock();
      if (module && set) {
        try {
          for (auto& [object, after] : *pending) {
            object->description = after;
            const bool visible = object->node->IsVisible();
            object->node->Destroy();
            object->node->SetVisible(visible);
            BuildNode(*set, after.get(), object->node.get(), object->variables);
            UpdateZORder(object->node.get(), module->_objectZSpacing);
            module->ApplyColor(*object);
          }
        } catch (...) {
          // The objects after the failing one keep their old description and nodes.
        }
      }
      run->Finish();
    });
  } catch (...) {
    run->Finish();
  }
}

}  // namespace Scenara::Player
