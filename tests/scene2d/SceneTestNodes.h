/*
 * Lets a test watch what the scene asks of its nodes without drawing anything. Each factory casts
 * the description it is given by reference where it needs its fields, so a wrong kind throws
 * std::bad_cast instead of passing silently. The nodes and factories keep their records and
 * counters public, and tests read them directly.
 */
#pragma once
// Small node kinds for the scene tests: a leaf that records the calls it gets and can be hit
// inside a box, a variants-like factory that expands to values[variables[name]], and a factory
// whose Create throws.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/INodeBuildContext.h"
#include "content/IResourceCollector.h"
#include "scene2d/Node.h"
#include "scene2d/nodes/TransformNodeInstance.h"

namespace Scenara::Player::Testing {

// A leaf description: draws in `layer`, hit inside (x0, y0)..(x1, y1) in world units.
// Stored as "Tests.Scene2D.LeafDescription" (layer, x0, y0, x1, y1).
class LeafDescription : public NodeDescription {
  SCENARA_RECORD(LeafDescription)
 public:
  LeafDescription() = default;
  LeafDescription(std::string nodeId, std::string nodeLayer) : layer(std::move(nodeLayer)) { id = std::move(nodeId); }
  std::string layer;
  // Left at zero, the box is a single point: only a hit at exactly (0, 0) counts, since the edges
  // are inclusive.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool throwOnCreate = false;
};

// The leaf keeps its own copy of the description, so changing the original later does not move its
// box or layer. Without a parent its transform stays null.
class RecordingLeaf : public Node {
 public:
  RecordingLeaf(const LeafDescription& d, TransformNodeInstance* parent) : Node(d.id), description(d) {
    if (parent) transform = parent->GetOrAdd(d.layer);
  }
  void SetDepth(float z) override { depth = z; }
  void SetVisible(bool v) override { visible = v; }
  void ApplyLayerColor(const std::string& layer, const Runtime::Color& tint, float saturation) override {
    // A tint meant for another layer leaves the colour and saturation as they were.
    if (layer != description.layer) return;
    color = tint;
    this->saturation = saturation;
  }
  void Animate(const std::string& animation, float t) override { animations.push_back(animation + "@" + std::to_string(t)); }
  void SetVariables(const NodeVariables& v) override { variables = v; }
  // The box is filled in even for a hidden leaf; only the return value says whether it counts.
  bool GetBounds(Runtime::Bounds& b) override {
    b = Runtime::Bounds::MinMax({description.x0, description.y0, 0}, {description.x1, description.y1, 0});
    return visible;
  }
  bool HitTest(const Runtime::Vector2& p) override {
    return visible && p.x >= description.x0 && p.x <= description.x1 && p.y >= description.y0 && p.y <= description.y1;
  }
  std::optional<LayerNameList> GetLayers() override { return LayerNameList{description.layer}; }
  void Update(float dt) override { updated += dt; ++updates; }
  // Counts instead of setting a flag, so a test can tell one destroy from two.
  void Destroy() override { ++destroyed; }

  LeafDescription description;
  Runtime::Transform* transform = nullptr;
  float depth = 0;
  bool visible = true;
  Runtime::Color color = Runtime::Color::White();
  float saturation = 1;
  std::vector<std::string> animations;
  NodeVariables variables;
  float updated = 0;
  int updates = 0;
  int destroyed = 0;
};

class LeafFactory : public INodeFactory {
 public:
  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription&, const NodeVariables&) override {
    return std::nullopt;
  }
  void CollectResources(IResourceCollector& collector, const NodeDescription& d) override {
    ++collected;
    // The hook is optional. The call is counted either way, and with no hook the leaf asks for no
    // resources.
    if (collect) collect(collector, d);
  }
  std::function<void(IResourceCollector&, const NodeDescription&)> collect;
  std::shared_ptr<Node> Create(INodeBuildContext&, const NodeDescription& d, TransformNodeInstance* parent) override {
    auto& leaf = dynamic_cast<const LeafDescription&>(d);
    // Thrown before the counter moves, so created leaves out the builds refused here.
    if (leaf.throwOnCreate) throw std::runtime_error("cannot build");
    ++created;
    // The parent is passed twice: first to MakeNode, then to the leaf's constructor, which takes
    // its layer transform from it.
    return MakeNode<RecordingLeaf>(parent, leaf, parent);
  }
  int created = 0;
  int collected = 0;
};

// A group that shows values[variables[name]].
class ChoiceDescription : public NodeDescription {
 public:
  explicit ChoiceDescription(std::string nodeId) { id = std::move(nodeId); }
  std::string name;
  std::map<std::string, std::shared_ptr<NodeDescription>> values;
};

class ChoiceFactory : public INodeFactory {
 public:
  // With name "mood" and the variable mood set to "sad", the result is a list holding just
  // values["sad"]. A variable that is not set, or a value with no entry, gives nullopt, the same
  // answer a leaf gives.
  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription& d, const NodeVariables& vars) override {
    auto& c = dynamic_cast<const ChoiceDescription&>(d);
    auto v = vars.find(c.name);
    if (v == vars.end()) return std::nullopt;
    auto it = c.values.find(v->second);
    if (it == c.values.end()) return std::nullopt;
    return NodeDescriptionList{it->second};
  }
  void CollectResources(IResourceCollector&, const NodeDescription&) override {}
  std::shared_ptr<Node> Create(INodeBuildContext&, const NodeDescription& d, TransformNodeInstance* parent) override {
    ++created;
    // The node is a plain transform group; the choice shows only in what ExpandChildren returns.
    return TransformNodeInstance::Make(d.id, parent);
  }
  int created = 0;
};

// A build context with nothing loaded.
class EmptyContext : public INodeBuildContext {
 public:
  Resource* FindResource(const std::string&) override { return nullptr; }
};

}  // namespace Scenara::Player::Testing
