/*
 * Makes an image sway by giving its materials another shader, a height texture and two offset
 * vectors that change with time. Create loads the texture and shader and shows the node, which
 * binds it to the target image. Update then advances the clock and writes new offsets to the bound
 * materials at each call. Until the binding succeeds Update does nothing, and a later
 * SetVisible(true) can try again.
 */
#include "scene2d/nodes/BreathNode.h"

#include "content/INodeBuildContext.h"
#include "content/IResourceCollector.h"
#include "content/assets/TextureResource.h"
#include "player/serialization/RecordType.h"
#include "runtime/core/Random.h"
#include "scene2d/nodes/BreathMath.h"
#include "scene2d/nodes/ImageNode.h"

namespace Scenara::Player {
namespace Scene2DNodes::Legacy {

const RecordType& BreathNode::Description::StaticType() {
  static const RecordType& type =
      RecordDefinition<Description, NodeDescription>("Scenara.Player.Scene2DNodes.Legacy.BreathNode+Description")
          .Member("target", &Description::target)
          .Member("heightmap", &Description::heightmap)
          .Member("weightRX", &Description::weightRX)
          .Member("weightRY", &Description::weightRY)
          .Member("speedR", &Description::speedR)
          .Member("weightGX", &Description::weightGX)
          .Member("weightGY", &Description::weightGY)
          .Member("speedG", &Description::speedG)
          .Member("weightBX", &Description::weightBX)
          .Member("weightBY", &Description::weightBY)
          .Member("speedB", &Description::speedB)
          .Member("weightAX", &Description::weightAX)
          .Member("weightAY", &Description::weightAY)
          .Member("speedA", &Description::speedA)
          .Register();
  return type;
}

std::optional<NodeDescriptionList> BreathNode::ExpandChildren(const NodeDescription&, const NodeVariables&) {
  return std::nullopt;
}

// The heightmap is the only resource declared here; an absent or empty name adds none.
void BreathNode::CollectResources(IResourceCollector& collector, const NodeDescription& description) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (d != nullptr && d->heightmap && !d->heightmap->empty()) collector.Add<TextureResource>(*d->heightmap);
}

std::shared_ptr<Node> BreathNode::Create(INodeBuildContext& context, const NodeDescription& description,
                                         TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const Description*>(&description);
  // A parent is required because the target image is looked up from the root reached through it.
  if (d == nullptr || parent == nullptr) return nullptr;
  auto texture = context.Get<TextureResource>(d->heightmap.value_or(""));
  if (!texture) return nullptr;
  texture->SetWrapMode(Runtime::TextureWrapMode::Clamp);
  // Looked up on first use and kept for the nodes created later; while the result is null, the
  // next Create looks again.
  if (!shader) shader = Runtime::Shader::Find(kDefaultShader);
  auto node = MakeNode<BreathNodeInstance>(parent, parent, std::make_shared<const Description>(*d), texture, shader);
  // Shown once it is in the tree, so that the image can be found from the object's root.
  node->SetVisible(true);
  return node;
}

}  // namespace Scene2DNodes::Legacy

BreathNodeInstance::BreathNodeInstance(TransformNodeInstance* parent,
                                       std::shared_ptr<const Scene2DNodes::Legacy::BreathNode::Description> d,
                                       std::shared_ptr<Runtime::Texture> heightmap,
                                       std::shared_ptr<Runtime::Shader> shader)
    : Node(d ? d->id : std::nullopt),
      description_(std::move(d)),
      heightmap_(std::move(heightmap)),
      shader_(std::move(shader)),
      offsetRG_("_OffsetRG"),
      offsetBA_("_OffsetBA") {
  // The root is held through a handle rather than a plain pointer, and SetVisible checks what it
  // yields before using it.
  if (parent != nullptr)
    if (TransformNodeInstance* root = parent->Root()) root_ = NodeHandle<Node>(root->weak_from_this().lock());
  const auto& s = *description_;
  weights1_ = {s.weightRX, s.weightRY, s.weightGX, s.weightGY};
  weights2_ = {s.weightBX, s.weightBY, s.weightAX, s.weightAY};
  auto& random = Runtime::Random::Shared();
  // Random starting phases keep several breathing images from moving in step. The four draws come
  // from the shared generator, so each node built advances it by four.
  phases_ = {random.Range(0.0f, 10.0f), random.Range(0.0f, 10.0f), random.Range(0.0f, 10.0f), random.Range(0.0f, 10.0f)};
  // The speeds are doubled into radians per unit of time: a speed of 0.5 gives a rate of 1, one
  // full cycle in about 6.28.
  rates_ = {2 * s.speedR, 2 * s.speedG, 2 * s.speedB, 2 * s.speedA};
}

// Binds once: after `materials_` is set, further calls return at once, and hiding neither stops
// the motion nor restores the image's shader. Each early return before that leaves `materials_`
// unset, so the next show repeats the search.
void BreathNodeInstance::SetVisible(bool visible) {
  if (!visible || materials_) return;
  auto root = root_.Get();
  auto* group = root ? root->AsGroup() : nullptr;
  if (group == nullptr || !description_) return;
  auto* image = dynamic_cast<ImageNodeInstance*>(group->FindNode(description_->target));
  if (image == nullptr) return;
  // The shader is replaced before the materials are fetched, so that the list kept is the one in
  // use after the change.
  image->ReplaceShader(shader_);
  const auto& materials = image->GetMaterials();
  if (materials.empty()) return;
  materials_ = materials;
  for (const auto& m : *materials_) m->SetTexture("_HeightTex", heightmap_);
}

void BreathNodeInstance::Update(float dt) {
  if (!materials_) return;
  // The clock runs only once the image is bound, so the motion starts from the phases alone,
  // whatever time passed before.
  time_ += dt;
  // For example, a weight of 0.02 with phase 0, rate 2 and time 0.5 gives 0.02 x sin(1), about
  // 0.0168.
  const Scene2DNodes::BreathOffsets o = Scene2DNodes::ComputeBreathOffsets(weights1_, weights2_, phases_, rates_, time_);
  for (const auto& m : *materials_) {
    m->SetVector(offsetRG_, o.offsetRG);
    m->SetVector(offsetBA_, o.offsetBA);
  }
}

}  // namespace Scenara::Player
