/*
 * Builds a textured sprite object from an image description and keeps it in step with the scene.
 * The factory resolves layer, texture, shader and blend row, then hands the finished object to an
 * instance that owns it. Modes with a second pass get a child object with its own material, and
 * because it is a child it follows the image's position, scale, depth and visibility. Colour
 * changes and shader swaps go through the materials of both objects, so the cached material list
 * must be dropped whenever those materials are replaced.
 */
#include "scene2d/nodes/ImageNode.h"

#include <cmath>

#include "content/INodeBuildContext.h"
#include "content/IResourceCollector.h"
#include "content/assets/TextureResource.h"
#include "player/serialization/RecordType.h"
#include "runtime/core/Error.h"
#include "runtime/gfx/Sprite.h"
#include "runtime/gfx/Texture.h"
#include "scene2d/Scene2D.h"
#include "scene2d/nodes/ImageBlendModes.h"
#include "scene2d/nodes/ImageTexelAlpha.h"

namespace Scenara::Player {

using Scene2DNodes::ImageNode;

// The numbers are also the row indices that ImageBlendRowFor uses, so a change here must be
// matched in the enum and in the order of the blend table.
const EnumInfo& EnumTraits<ImageNode::BlendMode>::Info() {
  static const EnumInfo info{"BlendMode", "Scenara.Player.Scene2DNodes.ImageNode+BlendMode",
                             {{"Normal", 0}, {"Darken", 1}, {"Multiply", 2}, {"ColorBurn", 3}, {"LinearBurn", 4},
                              {"Lighten", 5}, {"Screen", 6}, {"ColorDodge", 7}, {"LinearDodge", 8}, {"Overlay", 9},
                              {"SoftLight", 10}, {"HardLight", 11}, {"VividLight", 12}, {"LinearLight", 13}}};
  return info;
}

namespace Scene2DNodes {

const RecordType& ImageNode::Description::StaticType() {
  static const RecordType& type =
      RecordDefinition<Description, NodeDescription>("Scenara.Player.Scene2DNodes.ImageNode+Description")
          .Member("path", &Description::path)
          .Member("layer", &Description::layer)
          .Member("x", &Description::x)
          .Member("y", &Description::y)
          .Member("w", &Description::w)
          .Member("h", &Description::h)
          .Member("blendMode", &Description::blendMode)
          .Member("r", &Description::r)
          .Member("g", &Description::g)
          .Member("b", &Description::b)
          .Member("a", &Description::a)
          .Register();
  return type;
}

std::shared_ptr<Runtime::Shader> ImageNode::GetShader() {
  // A failed lookup leaves the member null, so the next call searches again.
  if (!shader) shader = Runtime::Shader::Find(kDefaultShader);
  return shader;
}

std::optional<NodeDescriptionList> ImageNode::ExpandChildren(const NodeDescription&, const NodeVariables&) {
  return std::nullopt;
}

void ImageNode::CollectResources(IResourceCollector& collector, const NodeDescription& description) {
  // The capacity is set before the path is looked at, so an image without a texture sets it too.
  collector.SetCapacity<TextureResource>(kTextureKeepCount);
  auto* d = dynamic_cast<const Description*>(&description);
  if (d != nullptr && d->path && !d->path->empty()) collector.Add<TextureResource>(*d->path);
}

std::shared_ptr<Node> ImageNode::Create(INodeBuildContext& context, const NodeDescription& description,
                                        TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (d == nullptr || parent == nullptr) return nullptr;
  // A missing layer name is treated as the empty name, here and in ApplyLayerColor.
  Runtime::Transform* layerTransform = parent->GetOrAdd(d->layer.value_or(""));
  if (layerTransform == nullptr) return nullptr;
  std::shared_ptr<Runtime::Texture> texture =
      (!d->path || d->path->empty()) ? Runtime::Texture::White() : context.Get<TextureResource>(*d->path);
  if (!texture || texture->IsDestroyed()) return nullptr;
  // Clamping keeps filtering at the sprite's border from blending in texels of the opposite edge.
  texture->SetWrapMode(Runtime::TextureWrapMode::Clamp);

  auto first = Runtime::Material::Create(GetShader());
  std::shared_ptr<Runtime::Material> second;
  // Keyword and blend integers belong to a material, so the second pass needs a material of its
  // own.
  if (const ImageBlendRow* row = ImageBlendRowFor(static_cast<int32_t>(d->blendMode))) {
    ApplyImageBlendPass(*first, row->first);
    if (row->second) {
      second = Runtime::Material::Create(GetShader());
      ApplyImageBlendPass(*second, *row->second);
    }
  }

  // One unit per texel with the origin in the lower-left corner: HitTest turns local coordinates
  // straight into texel indices on this basis. The sprite is made before any scene object, so a
  // failure here leaves no object behind.
  auto sprite = Runtime::Sprite::Create(texture, Runtime::Rect{0, 0, float(texture->Width()), float(texture->Height())},
                                        {0.0f, 0.0f}, 1.0f);
  if (!sprite) return nullptr;
  const std::string name = d->id.value_or("");
  Runtime::Object& layerObject = layerTransform->GetObject();
  Runtime::ObjectPtr object = Runtime::Object::Create(name, &layerObject);
  object->SetLayer(layerObject.Layer());
  const Runtime::Color colour{d->r, d->g, d->b, d->a};
  auto renderer = object->AddComponent<Runtime::SpriteRenderer>();
  renderer->SetSprite(sprite);
  renderer->SetColor(colour);
  renderer->SetMaterial(first);
  const Runtime::Vector3 size = sprite->LocalBounds().Size();
  auto& t = object->GetTransform();
  // Stretches the texel-sized sprite to w x h: a 200 x 100 texture drawn at 400 x 50 gets scale
  // (2, 0.5). A side of zero length gets scale 0 instead of a division by zero.
  t.SetLocalScale({size.x != 0 ? d->w / size.x : 0.0f, size.y != 0 ? d->h / size.y : 0.0f, 1.0f});
  t.SetLocalPosition({d->x, d->y, 0.0f});
  if (second) {
    Runtime::ObjectPtr pass = Runtime::Object::Create(name + "_add_blend", object.get());
    pass->SetLayer(object->Layer());
    auto passRenderer = pass->AddComponent<Runtime::SpriteRenderer>();
    passRenderer->SetSprite(sprite);
    passRenderer->SetColor(colour);
    passRenderer->SetMaterial(second);
    // The offset is relative to the image, whose z scale is 1, so it is not stretched with the
    // picture; negative z lies in front.
    pass->GetTransform().SetLocalPosition({0.0f, 0.0f, -blendZOffset});
  }
  return MakeNode<ImageNodeInstance>(parent, object, std::make_shared<const Description>(*d));
}

}  // namespace Scene2DNodes

namespace {
const Runtime::PropertyId kSrcBlend("_SrcBlend"), kDstBlend("_DstBlend"), kBlendOp("_BlendOp"),
    kSaturation("_Saturation");
}  // namespace

ImageNodeInstance::ImageNodeInstance(Runtime::ObjectPtr object,
                                     std::shared_ptr<const ImageNode::Description> description)
    : Node(description ? description->id : std::nullopt), object_(std::move(object)), description_(std::move(description)) {}

ImageNodeInstance::~ImageNodeInstance() {
  // Freed without Destroy: its objects must not go on drawing.
  if (object_) {
    object_->SetActive(false);
    object_->Destroy();
  }
}

void ImageNodeInstance::SetDepth(float z) {
  if (!object_) return;
  auto& t = object_->GetTransform();
  // Keeps x and y, which Create took from the description; the second pass moves along as a child.
  const Runtime::Vector3 p = t.LocalPosition();
  t.SetLocalPosition({p.x, p.y, z});
}

void ImageNodeInstance::SetVisible(bool visible) {
  if (object_) object_->SetActive(visible);
}

void ImageNodeInstance::ApplyLayerColor(const std::string& layer, const Runtime::Color& tint, float saturation) {
  if (!description_ || layer != description_->layer.value_or("")) return;
  // Starts from the description's colour, not the material's current one, so repeated calls do not
  // pile up tints. A base red of 0.5 under a tint red of 0.8 gives 0.4 each time.
  const Runtime::Color base =
      Scene2D::Desaturate({description_->r, description_->g, description_->b, 1.0f}, saturation);
  const auto& materials = GetMaterials();
  // The keyword is switched on at the first saturation more than 0.001 away from 1 and stays on; a
  // later return to 1 is carried by the "_Saturation" value alone.
  if (std::fabs(saturation - 1.0f) > 0.001f && !saturationEnabled_) {
    for (const auto& m : materials) m->EnableKeyword("SATURATION");
    saturationEnabled_ = true;
  }
  for (const auto& m : materials) {
    // Alpha is read back from each material because CameraAlphaNodeInstance writes its opacity
    // there; a fixed value would undo that fade.
    const float alpha = m->GetMainColor().a;
    m->SetMainColor({base.r * tint.r, base.g * tint.g, base.b * tint.b, alpha});
    m->SetFloat(kSaturation, saturation);
  }
}

bool ImageNodeInstance::GetBounds(Runtime::Bounds& bounds) {
  // Cleared first so that the caller never sees stale bounds. An inactive image still fills them
  // in but returns false.
  bounds = {};
  if (!object_) return false;
  if (auto renderer = object_->GetComponent<Runtime::SpriteRenderer>()) bounds = renderer->WorldBounds();
  return object_->ActiveInHierarchy();
}

bool ImageNodeInstance::HitTest(const Runtime::Vector2& point) {
  if (!object_) return false;
  auto renderer = object_->GetComponent<Runtime::SpriteRenderer>();
  if (!renderer || !renderer->GetSprite()) return false;
  // Undoes position and scale: with x = 100 and a 200-texel width drawn at 400, a point at 300 in
  // the parent's space becomes local x 100.
  const Runtime::Vector3 local = object_->GetTransform().InverseTransformPoint({point.x, point.y, 0.0f});
  const Runtime::Bounds bounds = renderer->GetSprite()->LocalBounds();
  const Runtime::Vector3 mn = bounds.Min(), mx = bounds.Max();
  // Written as a negated "inside" test so that a NaN coordinate, which fails every comparison,
  // counts as a miss.
  if (!(local.x >= mn.x && local.x <= mx.x && local.y >= mn.y && local.y <= mx.y)) return false;
  auto texture = std::dynamic_pointer_cast<Runtime::Texture>(renderer->GetSprite()->Texture());
  if (!texture) return false;
  // The built-in white texture is recognised by identity and is solid, so no texel has to be read.
  if (texture == Runtime::Texture::White()) return true;
  // The texel under the point (one texel per local unit, the sprite's lower-left corner at the
  // minimum of its bounds).
  const int tx = static_cast<int>(std::floor(local.x - mn.x));
  const int ty = static_cast<int>(std::floor(local.y - mn.y));
  const std::optional<uint8_t> alpha = Scene2DNodes::TexelAlpha(*texture, tx, ty);
  // A texture whose alpha cannot be read here counts as solid inside its rectangle.
  return !alpha || *alpha > 0;
}

std::optional<LayerNameList> ImageNodeInstance::GetLayers() {
  // An image without a layer name reports none, although Create placed it on the layer with the
  // empty name.
  if (!description_ || !description_->layer) return std::nullopt;
  return LayerNameList{*description_->layer};
}

void ImageNodeInstance::Destroy() {
  if (object_) {
    object_->SetActive(false);
    for (const auto& child : object_->Children())
      if (child) child->Destroy();
    object_->Destroy();
  }
  // Dropping both members makes a second Destroy do nothing and leaves the destructor nothing to
  // destroy.
  materials_.reset();
  object_.reset();
}

// The returned reference points into the cache, so it must not be held across ReplaceShader or
// Destroy. Once the object is gone the list is empty.
const std::vector<std::shared_ptr<Runtime::Material>>& ImageNodeInstance::GetMaterials() {
  if (materials_) return *materials_;
  materials_.emplace();
  if (!object_) return *materials_;
  if (auto r = object_->GetComponent<Runtime::SpriteRenderer>(); r && r->GetMaterial())
    materials_->push_back(r->GetMaterial());
  // The second pass is recognised by its sprite renderer, not by its name, so another child with
  // such a renderer and a material would be listed too.
  for (const auto& child : object_->Children()) {
    if (!child) continue;
    if (auto r = child->GetComponent<Runtime::SpriteRenderer>(); r && r->GetMaterial())
      materials_->push_back(r->GetMaterial());
  }
  return *materials_;
}

void ImageNodeInstance::ReplaceShader(const std::shared_ptr<Runtime::Shader>& shader) {
  // The cached list refers to the materials about to be replaced; the next GetMaterials call
  // collects the new ones.
  materials_.reset();
  if (!object_) return;
  auto replace = [&](Runtime::Object& o) {
    auto r = o.GetComponent<Runtime::SpriteRenderer>();
    if (!r || !r->GetMaterial()) return;
    const auto& old = r->GetMaterial();
    auto m = Runtime::Material::Create(shader);
    // SATURATION is copied along with the blend keyword, so saturationEnabled_ stays correct for
    // the new materials. Everything is read from the old material before SetMaterial puts the new
    // one in its place.
    for (const auto& k : old->ShaderKeywords()) m->EnableKeyword(k);
    m->SetInt(kSrcBlend, old->GetInt(kSrcBlend));
    m->SetInt(kDstBlend, old->GetInt(kDstBlend));
    m->SetInt(kBlendOp, old->GetInt(kBlendOp));
    r->SetMaterial(m);
  };
  replace(*object_);
  for (const auto& child : object_->Children())
    if (child) replace(*child);
}

}  // namespace Scenara::Player
