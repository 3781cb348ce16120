#pragma once
// What a canvas draws: a Graphic makes its vertices in its own rect's space (OnPopulateMesh) when
// they are dirty, and its canvas places them (Canvas.h). Image draws a sprite (simple or sliced by
// borders, optionally keeping its aspect), RawImage a texture with a UV rectangle, Text
// (Text.h) a label. Every graphic has a colour, an optional material ("Sprites/Default" when
// none) and a raycast-target flag: only raycast targets take the pointer (EventSystem.h).
// A graphic's object gets a RectTransform when the graphic is added. Main thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/RectTransform.h"
#include "runtime/core/Vector4.h"
#include "runtime/gfx/BaseTexture.h"
#include "runtime/gfx/Color.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/Mesh.h"
#include "runtime/gfx/Rect.h"
#include "runtime/gfx/Sprite.h"
#include "runtime/ui/Affine2D.h"

namespace Scenara::Runtime::UI {

class Canvas;

struct UiVertex {
  Vector2 position;  // in the graphic's rect space (pivot at the origin)
  Vector2 uv;
  Color32 color;
};

// The vertices and triangles a graphic makes.
struct UiMeshData {
  std::vector<UiVertex> vertices;
  std::vector<uint16_t> indices;

  void Clear() { vertices.clear(), indices.clear(); }
  // A quad from lower-left to upper-right with UVs over uv.
  void AddQuad(Vector2 lo, Vector2 hi, const Rect& uv, Color32 color);
};

class Graphic : public Component {
 public:
  Graphic() = default;
  Graphic(const Graphic& other);
  ~Graphic() override;

  const Color& GetColor() const { return color_; }
  void SetColor(const Color& color);
  // Selectables tint their target graphic (multiplied with the colour).
  const Color& Tint() const { return tint_; }
  void SetTint(const Color& tint);
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }
  const std::shared_ptr<Material>& GetMaterial() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> material);
  // The material drawn with: the own one or the shared default.
  const Material* MaterialForRendering() const;
  // "_MainTex" of the draw: the sprite's texture, the font atlas, or white.
  virtual const BaseTexture* MainTexture() const;

  RectTransform& GetRectTransform() const;
  // The canvas the graphic draws on (the outermost Canvas above it), or none.
  Canvas* GetCanvas() const;

  // Its vertices are made again before the next draw.
  void SetVerticesDirty();
  // Its material or texture changed.
  void SetMaterialDirty();
  // Its preferred size may have changed (layout groups and fitters above it are redone).
  void SetLayoutDirty();
  void SetAllDirty() {
    SetVerticesDirty();
    SetMaterialDirty();
    SetLayoutDirty();
  }

  // Whether a point in the graphic's rect space takes the pointer (the rect by default).
  virtual bool ContainsLocalPoint(Vector2 local) const;

  // The vertices as last made (rect space); makes them first when dirty.
  const UiMeshData& LocalMesh();
  // True when what it drew no longer holds although nothing told it (a font atlas rebuilt).
  virtual bool IsStale() const { return false; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRectTransformDimensionsChange() override { SetVerticesDirty(), SetLayoutDirty(); }
  void OnTransformParentChanged() override;

  // Fills mesh (cleared) with the graphic's vertices, in rect space.
  virtual void OnPopulateMesh(UiMeshData& mesh);
  // The colour of the vertices: colour times tint.
  Color32 VertexColor() const { return (color_ * tint_).ToColor32(); }

 private:
  friend class Canvas;
  void FindCanvas();
  // Places the vertices in canvas space (again when they, the placement or the alpha changed).
  void Bake(const Affine2D& placement, float alpha);

  Color color_ = Color::White();
  Color tint_ = Color::White();
  std::shared_ptr<Material> material_;
  bool raycastTarget_ = true;
  // Drawing state kept by the canvas.
  UiMeshData local_;
  bool verticesDirty_ = true;
  bool bakeDirty_ = true;
  std::shared_ptr<Mesh> mesh_;  // canvas-space vertices
  float bakedAlpha_ = -1.0f;
  Affine2D bakedAffine_;
  Handle<Canvas> canvas_;
};

// How an Image maps its sprite onto its rect.
enum class ImageType : uint8_t {
  Simple,  // the whole sprite stretched (or kept in aspect) over the rect
  Sliced,  // nine parts: corners keep their size, edges stretch along, the centre both ways
};

class Image : public ClonableComponent<Image, Graphic> {
 public:
  const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);
  ImageType Type() const { return type_; }
  void SetType(ImageType type);
  // Borders of the sprite for slicing, in sprite pixels: left, bottom, right, top.
  const Vector4& Border() const { return border_; }
  void SetBorder(const Vector4& border);
  // Sliced: sprite pixels per rect unit for the borders (2 draws the corners at half size).
  float PixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
  void SetPixelsPerUnitMultiplier(float m);
  bool FillCenter() const { return fillCenter_; }
  void SetFillCenter(bool fill);
  // Simple: draws the sprite as large as fits in the rect with its own aspect, centred at the pivot.
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool keep);
  // Sizes the rect to the sprite's pixel size.
  void SetNativeSize();

  const BaseTexture* MainTexture() const override;

 protected:
  void OnPopulateMesh(UiMeshData& mesh) override;

 private:
  std::shared_ptr<Sprite> sprite_;
  ImageType type_ = ImageType::Simple;
  Vector4 border_{};
  float pixelsPerUnitMultiplier_ = 1.0f;
  bool fillCenter_ = true;
  bool preserveAspect_ = false;
};

// A texture (any: a render texture, a video frame) over the rect with a UV rectangle.
class RawImage : public ClonableComponent<RawImage, Graphic> {
 public:
  const std::shared_ptr<BaseTexture>& Texture() const { return texture_; }
  void SetTexture(std::shared_ptr<BaseTexture> texture);
  const Rect& UvRect() const { return uvRect_; }
  void SetUvRect(const Rect& uv);
  void SetNativeSize();

  const BaseTexture* MainTexture() const override;

 protected:
  void OnPopulateMesh(UiMeshData& mesh) override;

 private:
  std::shared_ptr<BaseTexture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace Scenara::Runtime::UI
