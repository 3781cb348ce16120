#pragma once
// The group node: the parent of every other node, the base of the anchor and sequence nodes, of
// a scene object's root node and of the scene camera.
//
// A node tree can draw in several scene layers, so a group owns one engine transform per layer
// that something below it draws in, made on first use (GetOrAdd) under its parent's transform for
// that layer, and writes the same position, rotation, scale and visibility into each. A leaf
// places its scene object under its parent's transform for the leaf's own layer.
//
// Ownership: the child list owns the children (shared); a group frees a child when it prunes it
// (RetainChildren), removes it (RemoveChild) or empties its list in Destroy. Destroy hides the
// node, destroys its children and its transforms' scene objects, and leaves the node usable;
// it does not leave its parent's list (the parent's owner removes it). Running Destroy twice is
// harmless. `parent` is a plain back pointer: a group outlives the children in its list, and a
// child dropped from the list forgets its parent.
//
//   auto group = MakeNode<TransformNodeInstance>(parent, "id", parent);
//   group->SetPosition(10, 20);
//
// Main thread only.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "player/data/SceneDescriptions.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Object.h"
#include "runtime/core/Vector3.h"
#include "scene2d/Node.h"

namespace Scenara::Player {

// The set of name indices a story state can use (RetainChildren).
using NameIndexSet = std::set<int32_t>;

// Constructs a node and appends it to the parent's child list (none: no parent).
template <class T, class... Args>
std::shared_ptr<T> MakeNode(TransformNodeInstance* parent, Args&&... args);

class TransformNodeInstance : public Node {
 public:
  // One layer's transform: the layer name and the scene object that carries it.
  struct LayerTransform {
    std::string layer;
    Runtime::ObjectPtr object;
  };

  TransformNodeInstance(const std::optional<std::string>& id, TransformNodeInstance* parent);
  ~TransformNodeInstance() override;

  static std::shared_ptr<TransformNodeInstance> Make(const std::optional<std::string>& id,
                                                     TransformNodeInstance* parent) {
    return MakeNode<TransformNodeInstance>(parent, id, parent);
  }

  // Node operations (group forms).
  void SetDepth(float z) override;
  void SetVisible(bool visible) override;
  void ApplyLayerColor(const std::string& layer, const Runtime::Color& tint, float saturation) override;
  void Animate(const std::string& animation, float t) override;
  void SetVariables(const NodeVariables& variables) override;
  bool GetBounds(Runtime::Bounds& bounds) override;
  bool HitTest(const Runtime::Vector2& point) override;
  std::optional<LayerNameList> GetLayers() override;
  void Update(float dt) override;
  void Destroy() override;
  TransformNodeInstance* AsGroup() override { return this; }

  // Its own operations, overridden by the scene object's root and the scene camera.
  // Writes `position` into every layer transform.
  virtual void ApplyPosition();
  // The transform for the layer, made on first use; none for an empty layer or when no ancestor
  // can provide the layer (nothing is created then).
  virtual Runtime::Transform* GetOrAdd(const std::string& layer);
  // Appends to the child list (no duplicate check).
  virtual void AddChild(std::shared_ptr<Node> node);
  // scale.z = 1, scale.x = +-scale.y (flip), then written into every layer transform.
  virtual void ApplyScale();
  // Removes the first occurrence; nothing when absent.
  virtual void RemoveChild(const Node* node);
  // Position x, y to 0 (z kept), rotation 0, scale 1, not flipped.
  virtual void ResetTransform();

  // Setters, each followed by its apply step.
  void SetPositionX(float v);
  void SetPositionY(float v);
  void SetPosition(float x, float y);
  void SetPosition(const Runtime::Vector2& p) { SetPosition(p.x, p.y); }
  void SetScale(float s);
  void SetFlipped(bool flipped);
  void SetRotation(float degrees);
  Runtime::Vector2 GetPosition() const { return {position.x, position.y}; }
  float GetX() const { return position.x; }
  float GetPositionZ() const { return position.z; }
  float GetScale() const { return scale.y; }
  float GetRotation() const { return rotation.z; }
  bool IsVisible() const { return visible; }
  bool IsFlipped() const { return flipped; }
  TransformNodeInstance* Parent() const { return parent; }

  // Tree operations.
  // The transform for the layer, or none (empty layer, or not made yet).
  Runtime::Transform* GetTransform(const std::string& layer) const;
  // The scene object carrying the layer's transform, or none.
  Runtime::Object* GetLayerObject(const std::string& layer) const;
  const std::vector<LayerTransform>& Transforms() const { return transforms; }
  // The child list (empty when there is none yet).
  const std::vector<std::shared_ptr<Node>>& Children() const;
  bool HasChildList() const { return children.has_value(); }
  // The first direct child with that id's name index; never creates an index.
  Node* FindChild(const std::optional<std::string>& id) const;
  std::shared_ptr<Node> FindChildShared(const std::optional<std::string>& id) const;
  // Depth-first, this node first; none when the id has no name index.
  Node* FindNode(const std::optional<std::string>& id);
  // The ancestor whose own parent has no parent (the scene object's root under the module).
  TransformNodeInstance* Root();
  // Walks the children from last to first: a child whose name index is in `ids` stays (a group
  // child is pruned in turn), any other is destroyed and removed at its index.
  void RetainChildren(const NameIndexSet& ids);

 protected:
  Runtime::Vector3 position{};
  Runtime::Vector3 rotation{};
  Runtime::Vector3 scale{1.0f, 1.0f, 1.0f};
  bool flipped = false;
  TransformNodeInstance* parent = nullptr;
  bool visible = true;
  std::vector<LayerTransform> transforms;
  std::optional<std::vector<std::shared_ptr<Node>>> children;

  // Makes a layer transform's scene object under parentTransform (none: a root object of the
  // current world), with this node's placement and visibility, and stores it.
  Runtime::Transform* AddLayerTransform(const std::string& layer, Runtime::Transform* parentTransform);
  // A child leaves the list: it forgets this node as its parent.
  void Detach(Node& child);
};

template <class T, class... Args>
std::shared_ptr<T> MakeNode(TransformNodeInstance* parent, Args&&... args) {
  auto node = std::make_shared<T>(std::forward<Args>(args)...);
  if (parent != nullptr) parent->AddChild(node);
  return node;
}

namespace Scene2DNodes {

// The factory of group nodes: builds a TransformNodeInstance at (x, y) with the uniform scale and
// hands its `children` back to the scene, which builds them under it.
class TransformNode : public INodeFactory {
 public:
  class Description : public NodeDescription {
    SCENARA_RECORD(Description)
   public:
    float x = 0;
    float y = 0;
    float scale = 1;
    std::optional<NodeDescriptionList> children;
    void AddChild(std::shared_ptr<NodeDescription> child) {
      if (!children) children.emplace();
      children->push_back(std::move(child));
    }
  };

  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription& description,
                                                    const NodeVariables& variables) override;
  void CollectResources(IResourceCollector& collector, const NodeDescription& description) override;
  std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& description,
                               TransformNodeInstance* parent) override;
  // Children must agree in presence and count; changed x, y and scale are set on the node; then
  // each child in turn.
  std::optional<bool> UpdateInPlace(Node* node, const NodeDescription& before, const NodeDescription& after,
                                    const InPlaceUpdate& recurse) override;
};

}  // namespace Scene2DNodes
}  // namespace Scenara::Player
