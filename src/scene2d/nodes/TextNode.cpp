/*
 * Builds a text object under the parent's transform for one scene layer, and keeps a node instance
 * that holds it until it is destroyed. Create checks the description, sets the renderer's font
 * size, anchor and scale, and only then calls SetText, because SetText measures the text with
 * those settings to size its rectangle. Later SetVariables can swap the text and ApplyLayerColor
 * the colour, both reading the instance's own copy of the description. Once Destroy has run, the
 * object and renderer pointers are null and the instance's calls do nothing or return an empty
 * result.
 */
#include "scene2d/nodes/TextNode.h"

#include <cmath>

#include "player/serialization/RecordType.h"
#include "runtime/core/Log.h"
#include "scene2d/Scene2D.h"

namespace Scenara::Player {

using Scene2DNodes::TextNode;

// The numbers repeat the enum values in the header, so the two must change together.
const EnumInfo& EnumTraits<TextNode::TextAlignment>::Info() {
  static const EnumInfo info{"TextAlignment", "Scenara.Player.Scene2DNodes.TextNode+TextAlignment",
                             {{"Left", 0}, {"Center", 1}, {"Right", 2}}};
  return info;
}

namespace Scene2DNodes {

const RecordType& TextNode::Description::StaticType() {
  static const RecordType& type =
      RecordDefinition<Description, NodeDescription>("Scenara.Player.Scene2DNodes.TextNode+Description")
          .Member("text", &Description::text)
          .Member("fontSize", &Description::fontSize)
          .Member("r", &Description::r)
          .Member("g", &Description::g)
          .Member("b", &Description::b)
          .Member("a", &Description::a)
          .Member("alignment", &Description::alignment)
          .Member("layer", &Description::layer)
          .Member("variable", &Description::variable)
          .Register();
  return type;
}

std::optional<NodeDescriptionList> TextNode::ExpandChildren(const NodeDescription&, const NodeVariables&) {
  return std::nullopt;
}

void TextNode::CollectResources(IResourceCollector&, const NodeDescription&) {}

namespace {

// The local scale of the object two levels above the topmost node's transform for the layer (the
// holder of all layer roots under the scene module); (1, 1) when there is none.
Runtime::Vector2 LayerContainerScale(TransformNodeInstance* parent, const std::string& layer) {
  TransformNodeInstance* top = parent;
  while (top->Parent() != nullptr) top = top->Parent();
  // GetTransform only looks up, so nothing is created here; Create has already had GetOrAdd
  // provide the layer's transform. A missing link on the way up ends in the (1, 1) fallback.
  const Runtime::Transform* t = top->GetTransform(layer);
  const Runtime::Transform* up = t ? t->Parent() : nullptr;
  const Runtime::Transform* container = up ? up->Parent() : nullptr;
  if (container == nullptr) return {1.0f, 1.0f};
  const Runtime::Vector3 s = container->LocalScale();
  return {s.x, s.y};
}

}  // namespace

std::shared_ptr<Node> TextNode::Create(INodeBuildContext&, const NodeDescription& description,
                                       TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (d == nullptr || parent == nullptr || d->fontSize < 1) return nullptr;
  const std::string layer = d->layer.value_or("");
  // The group's own GetOrAdd refuses an empty name, so under a plain group a description without a
  // layer gives no node. Asking before the text object is made means a refusal leaves nothing
  // behind.
  Runtime::Transform* layerTransform = parent->GetOrAdd(layer);
  if (layerTransform == nullptr) return nullptr;

  Runtime::Object& layerObject = layerTransform->GetObject();
  Runtime::ObjectPtr object = Runtime::Object::Create(d->id.value_or(""), &layerObject);
  object->SetLayer(layerObject.Layer());
  auto text = object->AddComponent<Runtime::TextRenderer>();
  auto& settings = text->MutableSettings();
  int32_t fontSize = d->fontSize;
  // Clamped before the doubling below, so the mesh size stays within the font's largest pixel size
  // and a huge value cannot overflow the integer.
  if (fontSize > kMaxFontSize) {
    Runtime::Log::Warning("TextNode: fontSize " + std::to_string(fontSize) + " of \"" + d->id.value_or("") +
                          "\" is above " + std::to_string(kMaxFontSize) + "; drawn at " + std::to_string(kMaxFontSize));
    fontSize = kMaxFontSize;
  }
  settings.fontSize = 2 * fontSize;
  settings.color = {d->r, d->g, d->b, d->a};
  settings.horizontalOverflow = Runtime::HorizontalWrapMode::Overflow;
  settings.verticalOverflow = Runtime::VerticalWrapMode::Overflow;
  // Anchor and pivot go in pairs: x 0, 0.5 or 1 puts the left edge, middle or right edge of the
  // rectangle on the node's origin.
  switch (d->alignment) {
    case TextAlignment::Left:
      settings.alignment = Runtime::TextAnchor::MiddleLeft;
      settings.pivot = {0.0f, 0.5f};
      break;
    case TextAlignment::Center:
      settings.alignment = Runtime::TextAnchor::MiddleCenter;
      settings.pivot = {0.5f, 0.5f};
      break;
    case TextAlignment::Right:
      settings.alignment = Runtime::TextAnchor::MiddleRight;
      settings.pivot = {1.0f, 0.5f};
      break;
  }
  text->SetUnitsPerPixel(kUnitsPerPixel);

  // Cancels the container's scale. With a container at 0.5 the local scale is 0.125 / 0.5 = 0.25,
  // which is 0.125 again once the container is applied. A zero scale is not divided by; plain
  // 0.125 is used.
  const Runtime::Vector2 s = LayerContainerScale(parent, layer);
  object->GetTransform().SetLocalScale({s.x != 0 ? 0.125f / s.x : 0.125f, s.y != 0 ? 0.125f / s.y : 0.125f, 1.0f});

  // The instance gets its own copy of the description, so it does not depend on how long the
  // caller's one lives. MakeNode also appends the node to the parent's child list.
  auto node = MakeNode<TextNodeInstance>(parent, object, text, std::make_shared<const Description>(*d));
  node->SetText(d->text.value_or(""));
  return node;
}

}  // namespace Scene2DNodes

// The Node base is initialised before the members, so the id is read before `description` is moved
// from.
TextNodeInstance::TextNodeInstance(Runtime::ObjectPtr object, std::shared_ptr<Runtime::TextRenderer> text,
                                   std::shared_ptr<const TextNode::Description> description)
    : Node(description ? description->id : std::nullopt),
      object_(std::move(object)),
      text_(std::move(text)),
      description_(std::move(description)) {}

// Covers a node freed without Destroy; after Destroy `object_` is null and nothing happens here.
TextNodeInstance::~TextNodeInstance() {
  if (object_) {
    object_->SetActive(false);
    object_->Destroy();
  }
}

const std::string& TextNodeInstance::Text() const {
  static const std::string none;
  return text_ ? text_->Text() : none;
}

void TextNodeInstance::SetText(std::string text) {
  if (!text_) return;
  text_->SetText(std::move(text));
  // Width and height of the text itself (a little slack so the layout never wraps or truncates).
  const float w = text_->PreferredWidth();
  const float h = text_->PreferredHeight();
  // A text measured at 41.3 by 18 gets a rectangle of 43 by 19.
  text_->SetSize({std::ceil(w) + 1.0f, std::ceil(h) + 1.0f});
}

void TextNodeInstance::SetDepth(float z) {
  if (!object_) return;
  auto& t = object_->GetTransform();
  const Runtime::Vector3 p = t.LocalPosition();
  t.SetLocalPosition({p.x, p.y, z});
}

void TextNodeInstance::SetVisible(bool visible) {
  if (object_) object_->SetActive(visible);
}

// Starts from the description's r, g and b, not from the renderer's current colour, so repeated
// calls do not pile up tint or desaturation.
void TextNodeInstance::ApplyLayerColor(const std::string& layer, const Runtime::Color& tint, float saturation) {
  if (!description_ || !text_ || layer != description_->layer.value_or("")) return;
  text_->SetColor(Scene2D::Desaturate({description_->r, description_->g, description_->b, 1.0f}, saturation) * tint);
}

// Without a variable name the description's text stays. With one, the first call replaces that
// text, and it does not come back if the variable is missing later.
void TextNodeInstance::SetVariables(const NodeVariables& variables) {
  if (!description_ || !description_->variable || description_->variable->empty()) return;
  auto it = variables.find(*description_->variable);
  SetText(it == variables.end() ? std::string() : it->second);
}

// An inactive object still fills `bounds` but returns false, which makes a group leave it out of
// its union and HitTest miss it.
bool TextNodeInstance::GetBounds(Runtime::Bounds& bounds) {
  bounds = {};
  if (!object_ || !text_) return false;
  bounds = text_->WorldBounds();
  return object_->ActiveInHierarchy();
}

bool TextNodeInstance::HitTest(const Runtime::Vector2& point) {
  Runtime::Bounds b;
  if (!GetBounds(b)) return false;
  const Runtime::Vector3 mn = b.Min(), mx = b.Max();
  return point.x >= mn.x && point.x <= mx.x && point.y >= mn.y && point.y <= mx.y;
}

void TextNodeInstance::Destroy() {
  if (object_) {
    object_->SetActive(false);
    object_->Destroy();
  }
  object_.reset();
  text_.reset();
}

}  // namespace Scenara::Player
