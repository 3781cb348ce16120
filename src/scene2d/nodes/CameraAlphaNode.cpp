/*
 * Turns the scale of the scene camera into the opacity of a set of image nodes. Create stores a
 * copy of the description in an instance and shows it once, which already looks up the targets and
 * writes a first opacity. From then on Update reads the camera scale and writes the alpha into the
 * targets' materials, searching again only after SetVisible or SetVariables has dropped the cache.
 */
#include "scene2d/nodes/CameraAlphaNode.h"

#include "player/serialization/RecordType.h"
#include "scene2d/nodes/CameraAlphaMath.h"
#include "scene2d/nodes/ImageNode.h"

namespace Scenara::Player {
namespace Scene2DNodes::Legacy {

const RecordType& CameraAlphaNode::Description::StaticType() {
  static const RecordType& type =
      RecordDefinition<Description, NodeDescription>("Scenara.Player.Scene2DNodes.Legacy.CameraAlphaNode+Description")
          .Member("targets", &Description::targets)
          .Member("scaleFrom", &Description::scaleFrom)
          .Member("scaleAlphaFrom", &Description::scaleAlphaFrom)
          .Member("scaleTo", &Description::scaleTo)
          .Member("scaleAlphaTo", &Description::scaleAlphaTo)
          .Register();
  return type;
}

std::optional<NodeDescriptionList> CameraAlphaNode::ExpandChildren(const NodeDescription&, const NodeVariables&) {
  return std::nullopt;
}

void CameraAlphaNode::CollectResources(IResourceCollector&, const NodeDescription&) {}

std::shared_ptr<Node> CameraAlphaNode::Create(INodeBuildContext&, const NodeDescription& description,
                                              TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (d == nullptr) return nullptr;
  auto node = MakeNode<CameraAlphaNodeInstance>(parent, parent, std::make_shared<const Description>(*d));
  // This call runs the first lookup, so images the root can already find by id get their opacity
  // before the first frame update.
  node->SetVisible(true);
  return node;
}

}  // namespace Scene2DNodes::Legacy

namespace {
// Goes through the node's own weak pointer because the target cache needs a handle made from an
// owning pointer; a null node or one of another kind gives null.
std::shared_ptr<ImageNodeInstance> AsImage(Node* node) {
  auto* image = dynamic_cast<ImageNodeInstance*>(node);
  return image ? std::static_pointer_cast<ImageNodeInstance>(image->weak_from_this().lock()) : nullptr;
}
}  // namespace

CameraAlphaNodeInstance::CameraAlphaNodeInstance(
    TransformNodeInstance* parent, std::shared_ptr<const Scene2DNodes::Legacy::CameraAlphaNode::Description> description)
    : Node(description ? description->id : std::nullopt), description_(std::move(description)) {
  // Without a parent or root the handle stays empty, and FindTargets then leaves an empty list.
  if (parent != nullptr)
    if (TransformNodeInstance* root = parent->Root()) root_ = NodeHandle<Node>(root->weak_from_this().lock());
}

void CameraAlphaNodeInstance::SetVisible(bool) {
  targets_.reset();
  Update(0);
}

void CameraAlphaNodeInstance::SetVariables(const NodeVariables&) {
  targets_.reset();
  Update(0);
}

void CameraAlphaNodeInstance::FindTargets() {
  // The list exists before the early returns, so a failed lookup counts as done and Update does
  // not repeat the search every frame.
  targets_.emplace();
  auto root = root_.Get();
  auto* group = root ? root->AsGroup() : nullptr;
  if (group == nullptr || !description_ || !description_->targets) return;
  for (const auto& id : *description_->targets) {
    Node* found = group->FindNode(id);
    if (found == nullptr) continue;
    if (auto image = AsImage(found)) {
      targets_->push_back(image);
    } else if (auto* targetGroup = found->AsGroup()) {
      // Goes one level deep: images inside a nested group are not collected.
      for (const auto& child : targetGroup->Children())
        if (auto image = AsImage(child.get())) targets_->push_back(image);
    }
  }
}

void CameraAlphaNodeInstance::Update(float) {
  if (!targets_) FindTargets();
  if (targets_->empty() || !description_) return;
  auto root = root_.Get();
  auto* group = root ? root->AsGroup() : nullptr;
  // The scene's topmost node (the scene camera) is the parent of the object's root.
  TransformNodeInstance* camera = group ? group->Parent() : nullptr;
  if (camera == nullptr) return;
  const auto& d = *description_;
  // With scales 1 to 3 and alphas 0 to 1, a camera scale of 2 gives t = 0.5 and alpha 0.5.
  const float alpha = Scene2DNodes::CameraAlphaFor(camera->GetScale(), d.scaleFrom, d.scaleAlphaFrom, d.scaleTo,
                                                   d.scaleAlphaTo);
  for (const auto& handle : *targets_) {
    auto image = handle.Get();
    if (!image) continue;
    for (const auto& m : image->GetMaterials()) {
      // Only alpha is replaced, so the red, green and blue set by
      // ImageNodeInstance::ApplyLayerColor survive.
      Runtime::Color c = m->GetMainColor();
      c.a = alpha;
      m->SetMainColor(c);
    }
  }
}

std::vector<std::shared_ptr<ImageNodeInstance>> CameraAlphaNodeInstance::Targets() const {
  std::vector<std::shared_ptr<ImageNodeInstance>> out;
  if (targets_)
    for (const auto& h : *targets_)
      if (auto p = h.Get()) out.push_back(p);
  return out;
}

}  // namespace Scenara::Player
