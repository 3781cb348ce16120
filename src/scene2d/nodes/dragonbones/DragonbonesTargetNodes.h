#pragma once
// Node kinds that act on a DragonBones node of the same scene object, found by node id:
// - DragonbonesAnchorNode: an anchor that follows one bone of it (camera commands aim at it);
// - DragonbonesSkinNode: dresses it in the default skin of a second data set whenever it is shown;
// - DragonbonesVariantsNode: picks slot displays and an animation from the object's variables;
// - Legacy::DragonbonesTagsNode: picks slot displays from a comma-separated tag list.
// Targets are kept as weak handles: a rebuilt or destroyed target is looked up again, never used
// after it is gone. Main thread.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "player/serialization/OrderedMap.h"
#include "scene2d/Node.h"
#include "scene2d/nodes/AnchorNode.h"
#include "scene2d/nodes/TransformNodeInstance.h"
#include "scene2d/nodes/dragonbones/DragonbonesNode.h"

namespace Scenara::Player {

// The DragonBones node with that id below `root` (depth first), or none.
std::shared_ptr<DragonbonesNodeInstance> FindDragonbonesNode(TransformNodeInstance* root,
                                                             const std::optional<std::string>& id);

namespace Scene2DNodes {

class DragonbonesAnchorNode : public INodeFactory {
 public:
  class Description : public NodeDescription {
    SCENARA_RECORD(Description)
   public:
    std::optional<std::string> dragonbonesID;
    std::optional<std::string> bone;
    float scale = 1;
  };
  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription&, const NodeVariables&) override {
    return std::nullopt;
  }
  void CollectResources(IResourceCollector&, const NodeDescription&) override {}
  // Never fails for its own description.
  std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& description,
                               TransformNodeInstance* parent) override;
};

class DragonbonesSkinNode : public INodeFactory {
 public:
  class Description : public NodeDescription {
    SCENARA_RECORD(Description)
   public:
    std::optional<std::string> dragonbonesID;
    std::optional<std::string> path;
    std::optional<std::vector<std::string>> atlasPaths;
  };
  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription&, const NodeVariables&) override {
    return std::nullopt;
  }
  void CollectResources(IResourceCollector& collector, const NodeDescription& description) override;
  std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& description,
                               TransformNodeInstance* parent) override;
};

class DragonbonesVariantsNode : public INodeFactory {
 public:
  class Condition : public Record {
    SCENARA_RECORD(Condition)
   public:
    bool negative = false;
    std::optional<std::string> name;
    std::optional<std::set<std::string>> values;
    bool Check(const NodeVariables& variables) const;
  };
  class Conditions : public Record {
    SCENARA_RECORD(Conditions)
   public:
    std::optional<std::vector<std::shared_ptr<Condition>>> conditions;
    bool Check(const NodeVariables& variables) const;
  };
  class Description : public NodeDescription {
    SCENARA_RECORD(Description)
   public:
    std::optional<std::string> dragonbonesID;
    // Both levels in stored order: the first candidate whose conditions hold is the one applied.
    std::optional<OrderedMap<std::string, std::optional<OrderedMap<std::string, std::shared_ptr<Conditions>>>>> slots;
    std::optional<OrderedMap<std::string, std::shared_ptr<Conditions>>> animations;
  };
  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription&, const NodeVariables&) override {
    return std::nullopt;
  }
  void CollectResources(IResourceCollector&, const NodeDescription&) override {}
  std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& description,
                               TransformNodeInstance* parent) override;
};

namespace Legacy {

class DragonbonesTagsNode : public INodeFactory {
 public:
  class Description : public NodeDescription {
    SCENARA_RECORD(Description)
   public:
    std::optional<std::string> dragonbonesID;
    std::optional<std::string> tags;
    std::optional<std::set<std::string>> ignoreSlots;
  };
  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription&, const NodeVariables&) override {
    return std::nullopt;
  }
  void CollectResources(IResourceCollector&, const NodeDescription&) override {}
  std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& description,
                               TransformNodeInstance* parent) override;

  // "key:value" pieces by key in first-seen order; a bare piece goes under "tag".
  static std::vector<std::pair<std::string, std::vector<std::string>>> ParseTags(const std::string& tags);
};

}  // namespace Legacy
}  // namespace Scene2DNodes

// An anchor at a bone of a DragonBones node; its layer is that node's layer (it has none itself).
class DragonbonesAnchorInstance : public AnchorNodeInstance {
 public:
  DragonbonesAnchorInstance(const std::optional<std::string>& id, TransformNodeInstance* parent,
                            std::optional<std::string> bone, std::optional<std::string> dragonbonesId);
  // The bone's world position; (0, 0) without a target or without that bone.
  Runtime::Vector2 GetWorldPosition() override;
  // The target's layer; empty (none) without a target.
  const std::string& GetLayer() override;

 private:
  std::shared_ptr<DragonbonesNodeInstance> FindDragonbonesTarget();
  std::optional<std::string> bone_;
  std::optional<std::string> dragonbonesId_;
  NodeHandle<DragonbonesNodeInstance> target_;
};

class DragonbonesSkinInstance : public Node {
 public:
  DragonbonesSkinInstance(const Scene2DNodes::DragonbonesSkinNode::Description& description,
                          std::shared_ptr<DragonBonesData> data, TransformNodeInstance* root);
  void SetVisible(bool visible) override;

 private:
  std::optional<std::string> targetId_;
  std::shared_ptr<DragonBonesData> data_;
  TransformNodeInstance* root_;
  bool visible_ = false;
};

class DragonbonesVariantsInstance : public Node {
 public:
  DragonbonesVariantsInstance(std::shared_ptr<const Scene2DNodes::DragonbonesVariantsNode::Description> description,
                              TransformNodeInstance* root);
  void SetVariables(const NodeVariables& variables) override;

 private:
  std::shared_ptr<const Scene2DNodes::DragonbonesVariantsNode::Description> description_;
  TransformNodeInstance* root_;
  NodeHandle<DragonbonesNodeInstance> target_;
};

class DragonbonesTagsNodeInstance : public Node {
 public:
  DragonbonesTagsNodeInstance(std::shared_ptr<const Scene2DNodes::Legacy::DragonbonesTagsNode::Description> description,
                              TransformNodeInstance* root);
  void SetVisible(bool visible) override;

 private:
  std::shared_ptr<DragonbonesNodeInstance> FindTarget();
  std::shared_ptr<const Scene2DNodes::Legacy::DragonbonesTagsNode::Description> description_;
  TransformNodeInstance* root_;
  NodeHandle<DragonbonesNodeInstance> target_;
};

}  // namespace Scenara::Player
