#pragma once
// Text node: one line (or block) of text drawn in a scene layer in a fixed colour, anchored left,
// centre or right on the node's origin and centred vertically. The text is the description's, or
// the value of a story variable when `variable` names one (a missing variable empties it). The
// mesh font size is twice `fontSize`. The text object's scale is 0.125 / the scale of the object
// that holds all layer roots, and one pixel of the mesh font is 8 units of the text object, so
// that with that holder unscaled a mesh font of N pixels is N scene units tall (fontSize 16 draws
// 32 units high in a scene 1080 units wide). Drawn through Runtime::TextRenderer with the default
// font.
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/Object.h"
#include "player/serialization/TypeKind.h"
#include "runtime/gfx/Font.h"
#include "runtime/gfx/TextRenderer.h"
#include "scene2d/nodes/TransformNodeInstance.h"

namespace Scenara::Player {
namespace Scene2DNodes {

class TextNode : public INodeFactory {
 public:
  enum class TextAlignment : int32_t { Left = 0, Center = 1, Right = 2 };

  class Description : public NodeDescription {
    SCENARA_RECORD(Description)
   public:
    std::optional<std::string> text;
    int32_t fontSize = 16;
    float r = 0, g = 0, b = 0, a = 1;
    TextAlignment alignment = TextAlignment::Center;
    std::optional<std::string> layer;
    std::optional<std::string> variable;
  };

  // Units of the text object per pixel of the mesh font (undoes the 0.125 of the object scale).
  static constexpr float kUnitsPerPixel = 8.0f;
  // The largest `fontSize` drawn as given (its mesh size is the font's largest pixel size); a
  // larger one from the scene file is drawn at this size, with a warning.
  static constexpr int32_t kMaxFontSize = Runtime::Font::kMaxPixelSize / 2;

  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription& description,
                                                    const NodeVariables& variables) override;
  void CollectResources(IResourceCollector& collector, const NodeDescription& description) override;
  // None when fontSize < 1 or the parent cannot provide the layer's transform.
  std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Scene2DNodes

class TextNodeInstance : public Node {
 public:
  TextNodeInstance(Runtime::ObjectPtr object, std::shared_ptr<Runtime::TextRenderer> text,
                   std::shared_ptr<const Scene2DNodes::TextNode::Description> description);
  ~TextNodeInstance() override;

  void SetDepth(float z) override;
  void SetVisible(bool visible) override;
  void ApplyLayerColor(const std::string& layer, const Runtime::Color& tint, float saturation) override;
  void SetVariables(const NodeVariables& variables) override;
  bool GetBounds(Runtime::Bounds& bounds) override;
  bool HitTest(const Runtime::Vector2& point) override;
  void Destroy() override;

  const std::string& Text() const;
  Runtime::TextRenderer* Renderer() const { return text_.get(); }
  Runtime::Object* GetObject() const { return object_.get(); }

  // Shows a text: the layout rectangle follows the text's size so that the anchor and the bounds
  // are those of the text itself.
  void SetText(std::string text);

 private:
  Runtime::ObjectPtr object_;
  std::shared_ptr<Runtime::TextRenderer> text_;
  std::shared_ptr<const Scene2DNodes::TextNode::Description> description_;
};

}  // namespace Scenara::Player

namespace Scenara::Player {
template <> struct EnumTraits<Scene2DNodes::TextNode::TextAlignment> { static const EnumInfo& Info(); };
}  // namespace Scenara::Player
