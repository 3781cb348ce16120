#pragma once
// Scrolling image: an image node (ImageNode.h) drawn with a scroll shader whose texture offset
// "_Offset" moves at a steady speed, wrapped into 0..1, for endlessly moving backgrounds; the
// shader also gets a perspective factor "_Perspective" and a texture scale "_Scale"
// (ImageScrollMath.h). The factory has an image factory build the image, takes the image out of
// the parent's child list and wraps it: the wrapper owns the image, forwards the drawing
// operations to it and advances the offset in Update. A scrolling image does not take the scene
// layer's tint or saturation. Main thread only.
#include <memory>
#include <vector>

#include "runtime/core/Vector4.h"
#include "runtime/gfx/PropertyId.h"
#include "scene2d/nodes/ImageNode.h"

namespace Scenara::Player {
namespace Scene2DNodes {

class ImageScrollNode : public INodeFactory {
 public:
  class Description : public ImageNode::Description {
    SCENARA_RECORD(Description)
   public:
    float speedx = 0, speedy = 0;  // offset change per second, texture coordinate units
    float perspx = 0, perspy = 0;  // perspective factors
    float scalex = 1, scaley = 1;  // texture scale
  };

  static constexpr const char* kDefaultShader = "Scene/ImageScroll";

  // The scroll shader; none: "Scene/ImageScroll" found at first use.
  std::shared_ptr<Runtime::Shader> shader;
  // The image factory that builds the image; none: a private one with its defaults.
  std::shared_ptr<ImageNode> imageNode;

  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription& description,
                                                    const NodeVariables& variables) override;
  void CollectResources(IResourceCollector& collector, const NodeDescription& description) override;
  std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& description,
                               TransformNodeInstance* parent) override;

 private:
  ImageNode& Images();
};

}  // namespace Scene2DNodes

class ImageScrollInstance : public Node {
 public:
  ImageScrollInstance(const std::optional<std::string>& id, std::shared_ptr<ImageNodeInstance> image,
                      std::vector<std::shared_ptr<Runtime::Material>> materials, Runtime::Vector2 speed);
  ~ImageScrollInstance() override;

  void SetDepth(float z) override;
  void SetVisible(bool visible) override;
  bool GetBounds(Runtime::Bounds& bounds) override;
  bool HitTest(const Runtime::Vector2& point) override;
  std::optional<LayerNameList> GetLayers() override;
  void Update(float dt) override;
  void Destroy() override;

  ImageNodeInstance* Image() const { return image_.get(); }
  float Time() const { return time_; }

 private:
  std::shared_ptr<ImageNodeInstance> image_;
  std::vector<std::shared_ptr<Runtime::Material>> materials_;
  Runtime::Vector2 speed_;
  Runtime::PropertyId offsetProperty_;
  float time_ = 0;
};

}  // namespace Scenara::Player
