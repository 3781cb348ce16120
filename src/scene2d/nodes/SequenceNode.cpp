/*
 * Describes flip-book sequences and plays them by switching the visibility of child nodes.
 * ExpandChildren hands out the frames' nodes as child descriptions, and Create gives the instance
 * the description's frame list. At each update the instance advances its clock, hides its
 * children, finds the frame whose interval holds the time and shows the child with that frame's
 * id. The ids therefore tie the two sides together.
 */
#include "scene2d/nodes/SequenceNode.h"

#include "player/serialization/RecordType.h"
#include "scene2d/nodes/SequenceTiming.h"

namespace Scenara::Player {
namespace Scene2DNodes {

const RecordType& SequenceNode::Frame::StaticType() {
  static const RecordType& type = RecordDefinition<Frame>("Scenara.Player.Scene2DNodes.SequenceNode+Frame")
                                      .Member("node", &Frame::node)
                                      .Member("delay", &Frame::delay)
                                      .Register();
  return type;
}

const RecordType& SequenceNode::Description::StaticType() {
  // The list is stored as a list member (absent when there is none); the record holds it shared.
  using Stored = ValueTraits<std::optional<FrameList>>;
  static const RecordType& type =
      RecordDefinition<Description, NodeDescription>("Scenara.Player.Scene2DNodes.SequenceNode+Description")
          .Custom(
              "frames", &Stored::Kind, false,
              [](const Description& d) {
                // No list is written as an empty value, which keeps it distinct from a list with
                // no frames.
                if (!d.frames) return Value();
                Value::List list;
                list.reserve(d.frames->size());
                for (const auto& f : *d.frames) list.push_back(ValueTraits<std::shared_ptr<Frame>>::ToValue(f));
                return Value(std::move(list));
              },
              [](Description& d, Value&& v) {
                std::optional<FrameList> list;
                // A value that does not convert leaves the description's frames untouched. An
                // absent list does convert and replaces the default empty list with null.
                if (!Stored::FromValue(std::move(v), list)) return false;
                d.frames = list ? std::make_shared<FrameList>(std::move(*list)) : nullptr;
                return true;
              })
          .Member("loop", &Description::loop)
          .Register();
  return type;
}

// Only the vector is duplicated: a changed delay in a shared frame shows in both descriptions, an
// added frame in just one.
SequenceNode::Description::Description(const Description& other)
    : NodeDescription(other),
      frames(other.frames ? std::make_shared<FrameList>(*other.frames) : nullptr),
      loop(other.loop) {}

SequenceNode::Description& SequenceNode::Description::operator=(const Description& other) {
  if (this == &other) return *this;
  NodeDescription::operator=(other);
  // The pointer is replaced, not the contents of the old list, so nodes already made from this
  // description go on playing the old frames.
  frames = other.frames ? std::make_shared<FrameList>(*other.frames) : nullptr;
  loop = other.loop;
  return *this;
}

void SequenceNode::Description::AddFrame(std::shared_ptr<NodeDescription> node, float delay) {
  // Nodes created while the list was null hold an empty list of their own and do not see the one
  // made here.
  if (!frames) frames = std::make_shared<FrameList>();
  auto frame = std::make_shared<Frame>();
  frame->node = std::move(node);
  frame->delay = delay;
  frames->push_back(std::move(frame));
}

std::optional<NodeDescriptionList> SequenceNode::ExpandChildren(const NodeDescription& description,
                                                                const NodeVariables&) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (d == nullptr || !d->frames) return std::nullopt;
  NodeDescriptionList list;
  list.reserve(d->frames->size());
  // A null frame becomes a null entry, so the result keeps one entry per frame, in playing order.
  for (const auto& f : *d->frames) list.push_back(f ? f->node : nullptr);
  return list;
}

void SequenceNode::CollectResources(IResourceCollector&, const NodeDescription&) {}

std::shared_ptr<Node> SequenceNode::Create(INodeBuildContext&, const NodeDescription& description,
                                           TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (d == nullptr) return nullptr;
  // The parent goes in twice, first for MakeNode and then as the constructor's own parent
  // argument.
  return MakeNode<SequenceNodeInstance>(parent, d->id, parent, d->frames, d->loop);
}

}  // namespace Scene2DNodes

SequenceNodeInstance::SequenceNodeInstance(const std::optional<std::string>& id, TransformNodeInstance* parentNode,
                                           std::shared_ptr<const Scene2DNodes::SequenceNode::FrameList> frames,
                                           bool loop)
    : TransformNodeInstance(id, parentNode), frames_(std::move(frames)), loop_(loop) {
  // Update dereferences the list without a check, so it must never be null.
  if (!frames_) frames_ = std::make_shared<const Scene2DNodes::SequenceNode::FrameList>();
  // Null frames add nothing, matching the delay of 0 that Update gives them.
  for (const auto& f : *frames_)
    if (f) total_ += f->delay;
  SequenceNodeInstance::SetVisible(shown_);
}

void SequenceNodeInstance::SetVisible(bool v) {
  TransformNodeInstance::SetVisible(v);
  shown_ = v;
  // This runs on every call, so showing a one-shot sequence that is already visible also restarts
  // it.
  if (!loop_) time_ = 0;
}

void SequenceNodeInstance::Update(float dt) {
  // With delays 0.5, 0.5 and 1 the total is 2. Time 1.9 plus a step of 0.3 wraps to about 0.2 when
  // looping, which is the first frame; a one-shot sequence goes on to 2.2, where no frame is
  // current and all children stay hidden.
  time_ = Scene2DNodes::AdvanceSequenceTime(time_, dt, loop_, total_);
  // Taken by value: showing a child may run code that changes the list.
  const std::vector<std::shared_ptr<Node>> kids = Children();
  for (const auto& c : kids)
    if (c) c->SetVisible(false);
  const auto& frames = *frames_;
  // A frame with delay 0 has an empty interval and is never current, and a null frame counts as
  // one. The index equals the size when no frame holds the time.
  const size_t current = Scene2DNodes::CurrentSequenceFrame(
      frames.size(), [&](size_t i) { return frames[i] ? frames[i]->delay : 0.0f; }, time_);
  if (current >= frames.size() || !frames[current] || !frames[current]->node) return;
  const std::optional<std::string> id = frames[current]->node->id;  // showing may change the list
  if (Node* child = FindChild(id)) child->SetVisible(true);
}

}  // namespace Scenara::Player
