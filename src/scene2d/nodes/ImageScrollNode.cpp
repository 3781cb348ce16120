/*
 * Builds a scrolling image on top of an ordinary one and drives its offset from a clock. Create
 * has the image factory make the image, detaches it from the parent, swaps the shader and then
 * fetches the materials, in that order. The perspective and scale vectors are written once there,
 * while Update rewrites just the offset, into the same material list kept by the instance.
 */
#include "scene2d/nodes/ImageScrollNode.h"

#include "player/serialization/RecordType.h"
#include "scene2d/nodes/ImageScrollMath.h"

namespace Scenara::Player {
namespace Scene2DNodes {

const RecordType& ImageScrollNode::Description::StaticType() {
  static const RecordType& type =
      RecordDefinition<Description, ImageNode::Description>("Scenara.Player.Scene2DNodes.ImageScrollNode+Description")
          .Member("speedx", &Description::speedx)
          .Member("speedy", &Description::speedy)
          .Member("perspx", &Description::perspx)
          .Member("perspy", &Description::perspy)
          .Member("scalex", &Description::scalex)
          .Member("scaley", &Description::scaley)
          .Register();
  return type;
}

// A factory set from outside wins; otherwise one is made on first use and kept, so
// CollectResources and Create go through the same object.
ImageNode& ImageScrollNode::Images() {
  if (!imageNode) imageNode = std::make_shared<ImageNode>();
  return *imageNode;
}

std::optional<NodeDescriptionList> ImageScrollNode::ExpandChildren(const NodeDescription&, const NodeVariables&) {
  return std::nullopt;
}

void ImageScrollNode::CollectResources(IResourceCollector& collector, const NodeDescription& description) {
  Images().CollectResources(collector, description);
}

std::shared_ptr<Node> ImageScrollNode::Create(INodeBuildContext& context, const NodeDescription& description,
                                              TransformNodeInstance* parent) {
  // A description of another type casts to null, so it yields no node, as a missing parent does.
  auto* d = dynamic_cast<const Description*>(&description);
  if (d == nullptr || parent == nullptr) return nullptr;
  // The description derives from the image's own, so it is passed on as it is. The cast also gives
  // null when the image factory returned nothing.
  auto image = std::dynamic_pointer_cast<ImageNodeInstance>(Images().Create(context, description, parent));
  if (!image) return nullptr;
  // The image joined the parent's list when it was made; from now on the wrapper owns it.
  parent->RemoveChild(image.get());
  // The shader found is kept in the member, so later images of this factory reuse it; a lookup
  // that found none is repeated at the next Create.
  if (!shader) shader = Runtime::Shader::Find(kDefaultShader);
  image->ReplaceShader(shader);
  std::vector<std::shared_ptr<Runtime::Material>> materials = image->GetMaterials();
  // For example perspx 0.25 with perspy 0 gives (1, 1, 1, 0.75), and perspx -0.25 gives (1, 0.75,
  // 1, 1).
  const Runtime::Vector4 perspective = ScrollPerspective(d->perspx, d->perspy);
  const Runtime::Vector4 scale = ScrollScale(d->scalex, d->scaley);
  for (const auto& m : materials) {
    m->SetVector("_Perspective", perspective);
    m->SetVector("_Scale", scale);
  }
  return MakeNode<ImageScrollInstance>(parent, d->id, std::move(image), std::move(materials),
                                       Runtime::Vector2{d->speedx, d->speedy});
}

}  // namespace Scene2DNodes

ImageScrollInstance::ImageScrollInstance(const std::optional<std::string>& id, std::shared_ptr<ImageNodeInstance> image,
                                         std::vector<std::shared_ptr<Runtime::Material>> materials,
                                         Runtime::Vector2 speed)
    : Node(id), image_(std::move(image)), materials_(std::move(materials)), speed_(speed), offsetProperty_("_Offset") {}

ImageScrollInstance::~ImageScrollInstance() = default;

void ImageScrollInstance::SetDepth(float z) {
  if (image_) image_->SetDepth(z);
}
void ImageScrollInstance::SetVisible(bool visible) {
  if (image_) image_->SetVisible(visible);
}
// Without an image the output is still reset, so the caller does not read stale bounds.
bool ImageScrollInstance::GetBounds(Runtime::Bounds& bounds) {
  if (image_) return image_->GetBounds(bounds);
  bounds = {};
  return false;
}
bool ImageScrollInstance::HitTest(const Runtime::Vector2& point) { return image_ && image_->HitTest(point); }
std::optional<LayerNameList> ImageScrollInstance::GetLayers() {
  return image_ ? image_->GetLayers() : std::nullopt;
}

void ImageScrollInstance::Update(float dt) {
  time_ += dt;
  const Runtime::Vector4 offset = Scene2DNodes::ScrollOffset(speed_.x, speed_.y, time_);
  for (const auto& m : materials_) m->SetVector(offsetProperty_, offset);
}

// The image is no longer in the parent's child list, so this call has to pass the destruction on.
void ImageScrollInstance::Destroy() {
  if (image_) image_->Destroy();
}

}  // namespace Scenara::Player
