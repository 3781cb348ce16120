#pragma once
// The contract every scene node kind shares.
//
// A scene object is a tree of runtime nodes built from a tree of node descriptions. Each node
// kind has three pieces: a description record (a NodeDescription subclass, usually nested in its
// factory as `Description`), a runtime node class derived from Node, and a factory implementing
// INodeFactory, registered for its description class (Scene2D::RegisterHandler<T>, or once at
// start-up through RegisterNodeKinds() in scene2d/NodeKinds.h).
//
// Ownership: nodes are held by std::shared_ptr. A group node's child list owns its children;
// the scene module owns the object roots and the camera. A node is made with MakeNode<T>(parent,
// constructor arguments...), which constructs it and appends it to the parent's child list (the
// parent's AddChild), so the list is in construction order. Other holders keep a NodeHandle
// (weak): it gives none once the node is freed, so a cached target never dangles.
// Destroy() releases what a node made; it may run more than once on the same node (the second
// run finds nothing left to release) and leaves the node usable (a group can be built into
// again). Destroy does not take the node out of its parent's list; the list's owner does that.
//
// Ids: nodes are matched with description ids only through their interned name index
// (Node::GetNameIndex). Main thread only: nothing here is locked.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "player/data/SceneDescriptions.h"
#include "runtime/core/Vector2.h"
#include "runtime/gfx/Bounds.h"
#include "runtime/gfx/Color.h"

namespace Scenara::Player {

class IResourceCollector;
class INodeBuildContext;
class TransformNodeInstance;

// The variables an object hands its nodes (they choose variants). Same type as the engine's
// variable store.
using NodeVariables = std::map<std::string, std::string>;
using NodeDescriptionList = std::vector<std::shared_ptr<NodeDescription>>;
using LayerNameList = std::vector<std::string>;

// Made by the scene module when an object asks for a description id the description map lacks.
// No factory serves it: it collects and builds nothing.
class MissingNodeDescription : public NodeDescription {
 public:
  explicit MissingNodeDescription(std::optional<std::string> missingId) { id = std::move(missingId); }
};

// The current world's table of interned node ids (a world service): dense indices from 0 in the
// order names were first registered. The scene module empties it when descriptions are set while
// no object exists. Without a world no name is interned (-1).
class NodeNameTable {
 public:
  // -1 for an empty name, or for an unknown name without create (nothing is added then).
  static int32_t Get(std::string_view name, bool create);
  static void Clear();
  static size_t Size();
};

class Node : public std::enable_shared_from_this<Node> {
 public:
  // The id of the description the node is built from; interned with creation allowed.
  explicit Node(const std::optional<std::string>& id);
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  static int32_t GetNameIndex(std::string_view name, bool create) { return NodeNameTable::Get(name, create); }
  static int32_t GetNameIndex(const char* name, bool create) {
    return name ? NodeNameTable::Get(name, create) : -1;
  }
  static int32_t GetNameIndex(const std::string& name, bool create) { return NodeNameTable::Get(name, create); }
  static int32_t GetNameIndex(const std::optional<std::string>& name, bool create) {
    return name ? NodeNameTable::Get(*name, create) : -1;
  }

  // The ten node operations, in slot order. The base behaviour is what a kind inherits.
  // 1. Places the node's drawn objects at local depth z (smaller z is in front).
  virtual void SetDepth(float /*z*/) {}
  // 2. Shows or hides the node and what it draws.
  virtual void SetVisible(bool /*visible*/) {}
  // 3. Per-layer tint with saturation: a leaf applies it only when `layer` is its own layer; a
  //    group passes it to all its children.
  virtual void ApplyLayerColor(const std::string& /*layer*/, const Runtime::Color& /*tint*/, float /*saturation*/) {}
  // 4. Empty name: stop; t < 0: start and let it play; 0 <= t <= 1: hold the pose at t x duration.
  virtual void Animate(const std::string& /*animation*/, float /*t*/) {}
  // 5. The object's variables; groups pass them on.
  virtual void SetVariables(const NodeVariables& /*variables*/) {}
  // 6. World bounds; false (and a zero box) when the node has none.
  virtual bool GetBounds(Runtime::Bounds& bounds) {
    bounds = {};
    return false;
  }
  // 7. Whether a world point hits the node.
  virtual bool HitTest(const Runtime::Vector2& /*point*/) { return false; }
  // 8. Names of the scene layers the node draws in (none: it draws in none).
  virtual std::optional<LayerNameList> GetLayers() { return std::nullopt; }
  // 9. The per-frame step.
  virtual void Update(float /*dt*/) {}
  // 10. Releases everything the node made; afterwards it draws nothing.
  virtual void Destroy() {}

  // This node as a group node, or null (a cheap cast for the tree walks).
  virtual TransformNodeInstance* AsGroup() { return nullptr; }

  int32_t nameIndex = -1;
};

// A weak reference to a node: Get() gives none once the node is gone.
template <class T = Node>
class NodeHandle {
 public:
  NodeHandle() = default;
  NodeHandle(const std::shared_ptr<T>& node) : node_(node) {}  // NOLINT: implicit on purpose
  std::shared_ptr<T> Get() const { return node_.lock(); }
  bool Expired() const { return node_.expired(); }
  void Reset() { node_.reset(); }

 private:
  std::weak_ptr<T> node_;
};

// Turns descriptions of one kind into nodes. Operations in slot order.
class INodeFactory {
 public:
  virtual ~INodeFactory() = default;
  // The child descriptions to build under this description's node for the variables (a group:
  // its children; a variants node: the chosen value; a leaf: none).
  virtual std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription& description,
                                                            const NodeVariables& variables) = 0;
  // Asks the collector for the resources of this one description (not its children's).
  virtual void CollectResources(IResourceCollector& collector, const NodeDescription& description) = 0;
  // Makes the node from loaded resources; it joins the parent's child list (MakeNode). None when
  // it cannot be made. May throw: the build skips that description's subtree.
  virtual std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& description,
                                       TransformNodeInstance* parent) = 0;

  // Live description update: brings `node` (none when it was not found) from `before` to `after`
  // in place, both of this factory's class with the same id. True when that was possible (values
  // already set stay set on false); none when the kind has no in-place form, and then the two
  // descriptions must be equal. `recurse` does the same for a child node and child descriptions.
  using InPlaceUpdate = std::function<bool(Node* node, const NodeDescription* before, const NodeDescription* after)>;
  virtual std::optional<bool> UpdateInPlace(Node* /*node*/, const NodeDescription& /*before*/,
                                            const NodeDescription& /*after*/, const InPlaceUpdate& /*recurse*/) {
    return std::nullopt;
  }
};

// The process-wide registry: one factory per exact description class (no search through base
// classes). The first registration of a class wins; only the registered factory can remove it.
// Process-wide (handlers): filled once by RegisterNodeKinds at start-up and only read afterwards (tests add their kinds).
class NodeFactoryRegistry {
 public:
  static bool Register(std::type_index descriptionClass, std::shared_ptr<INodeFactory> factory);
  static bool Unregister(std::type_index descriptionClass, const INodeFactory* factory);
  // The factory for the description's exact runtime class, or null.
  static INodeFactory* Find(const NodeDescription& description);
  static INodeFactory* Find(std::type_index descriptionClass);
};

}  // namespace Scenara::Player
