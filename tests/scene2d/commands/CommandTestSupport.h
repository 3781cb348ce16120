#pragma once
// A scene module in its own world for the command tests: a 1080 x 720 scene with the layers "back"
// (influence 0.5) and "front", the recording leaves of SceneTestNodes.h, and a real timeline that
// the commands are applied to as the story engine would (the start event first, then Apply for
// each command).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/engine/TimelineAnimator.h"
#include "runtime/core/World.h"
#include "scene2d/NodeKinds.h"
#include "scene2d/Scene2D.h"
#include "scene2d/SceneTestNodes.h"
#include "support/SceneStage.h"

namespace Scenara::Player::Testing {

namespace Cmd = Commands::Scene2D;

template <class T>
std::shared_ptr<T> Make(const std::string& id, float start = 0) {
  auto c = std::make_shared<T>();
  c->id = id;
  c->startTime = start;
  return c;
}

inline std::shared_ptr<Cmd::AddObject> AddCmd(const std::string& object, const std::string& description,
                                               float start = 0) {
  auto c = Make<Cmd::AddObject>("add-" + object + "-" + std::to_string(start), start);
  c->objectID = object;
  c->descriptionID = description;
  return c;
}

inline std::shared_ptr<Cmd::MoveObjectXY> MoveXY(const std::string& object, float x, float y, float scale,
                                                  float time, float start = 0) {
  auto c = Make<Cmd::MoveObjectXY>("move-" + object + "-" + std::to_string(start), start);
  c->objectID = object;
  c->x = x;
  c->y = y;
  c->scale = scale;
  c->time = time;
  return c;
}

using Scenara::Testing::CreateScene;
using Scenara::Testing::Layer;

class SceneCommandTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1080;
  static constexpr int kHeight = 720;

  void SetUp() override {
    RegisterNodeKinds();
    Scene2D::RegisterHandler<LeafDescription>(leaves);
    module = CreateScene(kWidth, kHeight, {Layer("back", 0.5f), Layer("front")});
    // "hero": a group with a leaf on each layer; "box": one leaf on the back layer; "prop": a group
    // whose child "spot" is a plain leaf (no anchor).
    auto hero = std::make_shared<Scene2DNodes::TransformNode::Description>();
    hero->id = "hero";
    auto heroBack = std::make_shared<LeafDescription>("hero-back", "back");
    heroBack->x1 = 2;
    heroBack->y1 = 3;
    hero->AddChild(heroBack);
    hero->AddChild(std::make_shared<LeafDescription>("hero-front", "front"));
    auto prop = std::make_shared<Scene2DNodes::TransformNode::Description>();
    prop->id = "prop";
    prop->AddChild(std::make_shared<LeafDescription>("spot", "front"));
    descriptions = {hero, std::make_shared<LeafDescription>("box", "back"), prop};
    Scene2D::SetNodeDescriptions(descriptions);
  }

  void TearDown() override {
    timeline.reset();
    // Captures still running go first: an imposter's node hangs under the scene camera.
    if (module && module->objects) {
      for (const auto& object : *module->objects) object->ReleaseImposter();
    }
    Scene2D::UnregisterHandler<LeafDescription>(leaves.get());
  }

  // Prepares a state from the commands: every Apply answer in `taken`; then the first update.
  void Play(const CommandList& commands) {
    timeline = std::make_shared<TimelineAnimator>();
    state = commands;
    std::weak_ptr<TimelineAnimator> weak = timeline;
    timeline->AddEvent(std::nullopt, 0.0f, [this, weak](float) {
      if (auto t = weak.lock()) module->OnTimelineStart(*t, state, context);
    });
    taken.clear();
    for (const auto& c : commands) taken.push_back(module->Apply(*timeline, c, context));
    timeline->TimelineUpdate(0.0f);
  }
  // Plays on to `ms` on the timeline (one advance).
  void To(int ms) {
    timeline->TimelineUpdate(static_cast<float>(ms - timeline->Time()) * 0.001f + 0.00001f);
  }
  SceneObject* Object(const std::string& id) { return module->FindObject(id); }
  RecordingLeaf* Leaf(const std::string& object, const std::string& leaf) {
    auto* o = Object(object);
    if (o == nullptr || !o->node) return nullptr;
    return dynamic_cast<RecordingLeaf*>(o->node->FindNode(leaf));
  }
  Runtime::Vector2 Position(const std::string& object) { return Object(object)->node->GetPosition(); }

  Runtime::World world;
  std::shared_ptr<LeafFactory> leaves = std::make_shared<LeafFactory>();
  std::shared_ptr<Scene2D> module;
  std::vector<std::shared_ptr<NodeDescription>> descriptions;
  std::shared_ptr<TimelineAnimator> timeline;
  EmptyContext context;
  CommandList state;
  std::vector<bool> taken;
};

}  // namespace Scenara::Player::Testing
