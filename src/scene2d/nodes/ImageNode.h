#pragma once
// Image node: one texture drawn as a sprite of w x h scene units with its lower-left corner at
// (x, y) in one scene layer, tinted by a colour and composited with one of fourteen blend modes
// (ImageBlendModes.h). Modes that one blend state cannot express draw the image a second time, by
// a child object named `id` + "_add_blend" just in front of it, with a second material. The node
// takes the scene layer's tint and saturation, answers pixel-accurate hit tests from the
// texture's CPU copy (a tap on a texel with alpha 0 misses), and lets other node kinds swap its
// shader while keeping its blend settings (ReplaceShader: the scrolling image, the breath effect).
//
//   ImageNode factory;                       // shader "Scene/Image", second pass 0.001 in front
//   auto node = factory.Create(context, description, parentGroup);
//
// Ownership: the instance owns its scene object (and the second-pass child); Destroy and the
// destructor destroy them. Materials are shared with the renderers. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/data/SceneDescriptions.h"
#include "player/serialization/TypeKind.h"
#include "runtime/core/Object.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/Shader.h"
#include "runtime/gfx/SpriteRenderer.h"
#include "scene2d/Node.h"
#include "scene2d/nodes/TransformNodeInstance.h"

namespace Scenara::Player {
namespace Scene2DNodes {

class ImageNode : public INodeFactory {
 public:
  enum class BlendMode : int32_t {
    Normal = 0, Darken = 1, Multiply = 2, ColorBurn = 3, LinearBurn = 4, Lighten = 5, Screen = 6,
    ColorDodge = 7, LinearDodge = 8, Overlay = 9, SoftLight = 10, HardLight = 11, VividLight = 12, LinearLight = 13,
  };

  class Description : public NodeDescription {
    SCENARA_RECORD(Description)
   public:
    std::optional<std::string> path;  // texture resource; empty: the built-in white texture
    std::optional<std::string> layer;
    float x = 0, y = 0;  // lower-left corner in the parent's layer transform
    float w = 0, h = 0;  // drawn size in scene units
    BlendMode blendMode = BlendMode::Normal;
    float r = 1, g = 1, b = 1, a = 1;
  };

  // The three most recently used textures carry over into the next state's resources.
  static constexpr int kTextureKeepCount = 3;
  static constexpr const char* kDefaultShader = "Scene/Image";

  // Shader of every material the factory makes; none: "Scene/Image" found at first use.
  std::shared_ptr<Runtime::Shader> shader;
  // How far in front of the image the second pass is drawn.
  float blendZOffset = 0.001f;

  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription& description,
                                                    const NodeVariables& variables) override;
  void CollectResources(IResourceCollector& collector, const NodeDescription& description) override;
  std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& description,
                               TransformNodeInstance* parent) override;

  // The factory's shader (looked up once when none is set).
  std::shared_ptr<Runtime::Shader> GetShader();
};

}  // namespace Scene2DNodes

class ImageNodeInstance : public Node {
 public:
  // Joins the parent's child list through MakeNode (see Node.h).
  ImageNodeInstance(Runtime::ObjectPtr object, std::shared_ptr<const Scene2DNodes::ImageNode::Description> description);
  ~ImageNodeInstance() override;

  void SetDepth(float z) override;
  void SetVisible(bool visible) override;
  void ApplyLayerColor(const std::string& layer, const Runtime::Color& tint, float saturation) override;
  bool GetBounds(Runtime::Bounds& bounds) override;
  bool HitTest(const Runtime::Vector2& point) override;
  std::optional<LayerNameList> GetLayers() override;
  void Destroy() override;

  // The image's material, then the second pass's; cached until ReplaceShader or Destroy.
  const std::vector<std::shared_ptr<Runtime::Material>>& GetMaterials();
  // New materials from the shader with the old keywords and blend integers (not colour or
  // saturation) on the image and its second pass.
  void ReplaceShader(const std::shared_ptr<Runtime::Shader>& shader);

  Runtime::Object* GetObject() const { return object_.get(); }
  const Scene2DNodes::ImageNode::Description& GetDescription() const { return *description_; }
  bool SaturationEnabled() const { return saturationEnabled_; }

 private:
  Runtime::ObjectPtr object_;
  std::shared_ptr<const Scene2DNodes::ImageNode::Description> description_;
  std::optional<std::vector<std::shared_ptr<Runtime::Material>>> materials_;
  bool saturationEnabled_ = false;
};

}  // namespace Scenara::Player

namespace Scenara::Player {
template <> struct EnumTraits<Scene2DNodes::ImageNode::BlendMode> { static const EnumInfo& Info(); };
}  // namespace Scenara::Player
