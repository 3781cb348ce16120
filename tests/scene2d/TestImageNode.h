/*
 * Draws a texture through the steps of a node factory. The factory collects the texture by its
 * path, and Create looks it up under that same path and hands it to the node. The node builds one
 * object with a sprite renderer beneath its layer's transform, and the later calls act on that
 * object. A node with no parent or no texture has no object, and its methods then do nothing or
 * report no hit.
 */
#pragma once
// A minimal image node for the scene tests: a sprite of a texture resource, w x h scene units
// centred on (x, y) in one layer, hit by its bounds. (The product's image node has blend modes,
// tints and texel hit tests; these tests only need something that draws.)
#include <memory>
#include <string>

#include "content/INodeBuildContext.h"
#include "content/IResourceCollector.h"
#include "content/assets/TextureResource.h"
#include "runtime/core/Object.h"
#include "runtime/gfx/Sprite.h"
#include "runtime/gfx/SpriteRenderer.h"
#include "scene2d/Node.h"
#include "scene2d/nodes/TransformNodeInstance.h"

namespace Scenara::Player::Testing {

class TestImageDescription : public NodeDescription {
 public:
  TestImageDescription(std::string nodeId, std::string texturePath, std::string nodeLayer, float cx, float cy,
                       float width, float height)
      : path(std::move(texturePath)), layer(std::move(nodeLayer)), x(cx), y(cy), w(width), h(height) {
    id = std::move(nodeId);
  }
  std::string path, layer;
  float x, y, w, h;
};

class TestImageNode : public Node {
 public:
  TestImageNode(const TestImageDescription& d, TransformNodeInstance* parent, std::shared_ptr<Runtime::Texture> texture)
      : Node(d.id) {
    auto* t = parent ? parent->GetOrAdd(d.layer) : nullptr;
    if (t == nullptr || !texture) return;
    // Point filtering keeps neighbouring texels from blending when the sprite is stretched. The
    // mode is set on the texture itself, so others drawing with the same texture get it too.
    texture->SetFilterMode(Runtime::FilterMode::Point);
    object_ = Runtime::Object::Create(d.id.value_or("image"), &t->GetObject());
    object_->SetLayer(t->GetObject().Layer());
    renderer_ = object_->AddComponent<Runtime::SpriteRenderer>();
    // At 1.0 the sprite is one unit per texel, which is why the scale below divides by the texture
    // size: an 8 texel wide texture shown 40 units wide gets a scale of 5.
    renderer_->SetSprite(Runtime::Sprite::Create(texture, 1.0f));
    object_->GetTransform().SetLocalPosition({d.x, d.y, 0});
    object_->GetTransform().SetLocalScale({d.w / texture->Width(), d.h / texture->Height(), 1});
  }
  void SetDepth(float z) override {
    if (!object_) return;
    // The position is read back first so that only z changes and the image stays centred where it
    // was.
    auto p = object_->GetTransform().LocalPosition();
    object_->GetTransform().SetLocalPosition({p.x, p.y, z});
  }
  void SetVisible(bool v) override {
    if (object_) object_->SetActive(v);
  }
  bool GetBounds(Runtime::Bounds& b) override {
    b = {};
    // ActiveInHierarchy also covers a hidden ancestor, so an image inside a hidden group has no
    // bounds and can't be hit.
    if (!renderer_ || !object_->ActiveInHierarchy()) return false;
    b = renderer_->WorldBounds();
    return true;
  }
  // Tests the whole rectangle with its edges included, so transparent texels count as a hit.
  bool HitTest(const Runtime::Vector2& p) override {
    Runtime::Bounds b;
    if (!GetBounds(b)) return false;
    return p.x >= b.Min().x && p.x <= b.Max().x && p.y >= b.Min().y && p.y <= b.Max().y;
  }
  void Destroy() override {
    if (object_) object_->Destroy();
    // Both pointers are cleared because GetBounds checks only the renderer before it uses the
    // object. After this a second Destroy does nothing.
    object_.reset();
    renderer_.reset();
  }

 private:
  Runtime::ObjectPtr object_;
  std::shared_ptr<Runtime::SpriteRenderer> renderer_;
};

class TestImageFactory : public INodeFactory {
 public:
  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription&, const NodeVariables&) override {
    return std::nullopt;
  }
  void CollectResources(IResourceCollector& collector, const NodeDescription& d) override {
    collector.Add<TextureResource>(dynamic_cast<const TestImageDescription&>(d).path);
  }
  std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& d, TransformNodeInstance* parent) override {
    auto& image = dynamic_cast<const TestImageDescription&>(d);
    return MakeNode<TestImageNode>(parent, image, parent, context.Get<TextureResource>(image.path));
  }
};

}  // namespace Scenara::Player::Testing
