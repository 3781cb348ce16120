#pragma once
// Sequence node: a flip-book of frames, each a node description shown for a delay, played once or
// in a loop. The frames' nodes are built as ordinary children of the sequence (matched back to the
// frames by id); every update hides all children and shows the current frame's. Its children
// never receive Update. A one-shot sequence starts again from its first frame whenever it is shown
// or hidden and shows nothing once its time has passed the total; a looping one keeps its time.
// A node plays its description's own frame list (shared, not copied): frames added to the
// description later are played, without lengthening the loop, whose total is computed once at
// construction. Main thread only.
#include <memory>
#include <optional>
#include <vector>

#include "scene2d/nodes/TransformNodeInstance.h"

namespace Scenara::Player {
namespace Scene2DNodes {

class SequenceNode : public INodeFactory {
 public:
  class Frame : public Record {
    SCENARA_RECORD(Frame)
   public:
    std::shared_ptr<NodeDescription> node;  // what the frame shows
    float delay = 0;                        // seconds
  };
  using FrameList = std::vector<std::shared_ptr<Frame>>;

  class Description : public NodeDescription {
    SCENARA_RECORD(Description)
   public:
    Description() = default;
    // A copy gets a list of its own (holding the same frames); only the nodes made from a
    // description share its list.
    Description(const Description& other);
    Description& operator=(const Description& other);

    // The frames in playing order; none when absent.
    std::shared_ptr<FrameList> frames = std::make_shared<FrameList>();
    bool loop = true;
    void AddFrame(std::shared_ptr<NodeDescription> node, float delay);
  };

  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription& description,
                                                    const NodeVariables& variables) override;
  void CollectResources(IResourceCollector& collector, const NodeDescription& description) override;
  std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Scene2DNodes

class SequenceNodeInstance : public TransformNodeInstance {
 public:
  // frames: the description's list (none: no frames), read at every update.
  SequenceNodeInstance(const std::optional<std::string>& id, TransformNodeInstance* parent,
                       std::shared_ptr<const Scene2DNodes::SequenceNode::FrameList> frames, bool loop);

  void SetVisible(bool visible) override;
  void Update(float dt) override;

  float Time() const { return time_; }
  float Total() const { return total_; }

 private:
  std::shared_ptr<const Scene2DNodes::SequenceNode::FrameList> frames_;
  bool loop_ = true;
  float time_ = 0;
  float total_ = 0;
  bool shown_ = true;
};

}  // namespace Scenara::Player
