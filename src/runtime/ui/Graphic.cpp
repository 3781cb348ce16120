/*
 * Turns UI elements into meshes in two stages. LocalMesh gets quads in the element's own rect
 * space from OnPopulateMesh, and Bake then places them in canvas space, applies the alpha it is
 * given and fills the Mesh. Two flags drive this: verticesDirty_ forces both stages, bakeDirty_
 * just the second. Setters raise the flags and notify the canvas held in canvas_, so that handle
 * has to be looked up before a change can reach it. Image and RawImage supply their own quads and
 * texture and leave the rest to Graphic.
 */
#include "runtime/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Object.h"
#include "runtime/gfx/Renderer.h"
#include "runtime/gfx/Texture.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Layout.h"

namespace Scenara::Runtime::UI {

void UiMeshData::AddQuad(Vector2 lo, Vector2 hi, const Rect& uv, Color32 color) {
  // Indices are 16 bit, so a quad that would pass 65535 vertices is dropped without an error. A
  // mesh made of quads alone stops at 16383 of them, 65532 vertices.
  if (vertices.size() + 4 > 65535) return;
  const auto base = static_cast<uint16_t>(vertices.size());
  vertices.push_back({{lo.x, lo.y}, {uv.x, uv.y}, color});
  vertices.push_back({{hi.x, lo.y}, {uv.XMax(), uv.y}, color});
  vertices.push_back({{hi.x, hi.y}, {uv.XMax(), uv.YMax()}, color});
  vertices.push_back({{lo.x, hi.y}, {uv.x, uv.YMax()}, color});
  const uint16_t q[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                         base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)};
  indices.insert(indices.end(), q, q + 6);
}

// Takes over the settings alone. The mesh, the canvas handle and the dirty flags start at their
// defaults, so the copy builds its own mesh and never shares one with the original.
Graphic::Graphic(const Graphic& other)
    : Component(other),
      color_(other.color_),
      tint_(other.tint_),
      material_(other.material_),
      raycastTarget_(other.raycastTarget_) {}

Graphic::~Graphic() = default;

RectTransform& Graphic::GetRectTransform() const { return GetObject()->UseRectTransform(); }

Canvas* Graphic::GetCanvas() const { return canvas_.Lock().get(); }

// Walks up to the root without stopping at the first hit, so the last canvas found, the outermost,
// wins. With no canvas above, the handle becomes empty and the dirty calls skip the notification.
void Graphic::FindCanvas() {
  std::shared_ptr<Canvas> found;
  for (const Object* o = GetObject(); o; o = o->ParentRaw())
    if (auto c = o->GetComponent<Canvas>()) found = c;
  canvas_ = Handle<Canvas>(found);
}

void Graphic::Awake() {
  if (GetObject()) GetObject()->UseRectTransform();
}

void Graphic::OnEnable() {
  // Must come first: the calls below reach the canvas through canvas_.
  FindCanvas();
  if (Canvas* c = GetCanvas()) c->MarkStructureDirty();
  SetAllDirty();
}

void Graphic::OnDisable() {
  if (Canvas* c = GetCanvas()) c->MarkStructureDirty();
  SetLayoutDirty();
}

void Graphic::OnTransformParentChanged() {
  // The old canvas is told before FindCanvas replaces the handle; otherwise it would not learn
  // that the graphic left. The new one is told afterwards.
  if (Canvas* c = GetCanvas()) c->MarkStructureDirty();
  FindCanvas();
  if (Canvas* c = GetCanvas()) c->MarkStructureDirty();
  SetVerticesDirty();
  SetLayoutDirty();
}

void Graphic::SetColor(const Color& color) {
  if (color == color_) return;
  color_ = color;
  SetVerticesDirty();
}

void Graphic::SetTint(const Color& tint) {
  if (tint == tint_) return;
  tint_ = tint;
  SetVerticesDirty();
}

void Graphic::SetMaterial(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  SetMaterialDirty();
}

const Material* Graphic::MaterialForRendering() const {
  if (material_) return material_.get();
  // Fetched at the first call that needs it and then held until the program ends.
  static const std::shared_ptr<Material> fallback = Renderer::DefaultMaterial();
  return fallback.get();
}

const BaseTexture* Graphic::MainTexture() const { return Texture::White().get(); }

void Graphic::SetVerticesDirty() {
  verticesDirty_ = true;
  bakeDirty_ = true;
  if (Canvas* c = GetCanvas()) c->MarkContentDirty();
}

void Graphic::SetMaterialDirty() {
  bakeDirty_ = true;
  if (Canvas* c = GetCanvas()) c->MarkContentDirty();
}

void Graphic::SetLayoutDirty() {
  if (Object* o = GetObject()) LayoutRebuilder::MarkLayoutForRebuild(*o);
}

bool Graphic::ContainsLocalPoint(Vector2 local) const {
  const RectTransform* rt = GetObject() ? GetObject()->GetRectTransform() : nullptr;
  return rt && rt->Rect().Contains(local);
}

const UiMeshData& Graphic::LocalMesh() {
  // Without an object the flag stays set and the last vertices are returned. The flag is cleared
  // after OnPopulateMesh, so a SetVerticesDirty made inside an override is lost.
  if (verticesDirty_ && GetObject()) {
    local_.Clear();
    OnPopulateMesh(local_);
    verticesDirty_ = false;
    bakeDirty_ = true;
  }
  return local_;
}

void Graphic::OnPopulateMesh(UiMeshData& mesh) {
  const LayoutRect& r = GetRectTransform().Rect();
  mesh.AddQuad(r.Min(), r.Max(), {0, 0, 1, 1}, VertexColor());
}

void Graphic::Bake(const Affine2D& placement, float alpha) {
  // Has to run before the test below, because remaking the vertices raises bakeDirty_.
  LocalMesh();
  if (!bakeDirty_ && placement == bakedAffine_ && alpha == bakedAlpha_ && mesh_) return;
  bakeDirty_ = false;
  bakedAffine_ = placement;
  bakedAlpha_ = alpha;
  if (!mesh_) mesh_ = std::make_shared<Mesh>();
  const size_t n = local_.vertices.size();
  std::vector<Vector3> positions(n);
  std::vector<Vector2> uvs(n);
  std::vector<Color32> colors(n);
  for (size_t i = 0; i < n; ++i) {
    const UiVertex& v = local_.vertices[i];
    const Vector2 p = placement.Apply(v.position);
    positions[i] = {p.x, p.y, 0};
    uvs[i] = v.uv;
    Color32 c = v.color;
    // Scales the vertex's own alpha: 200 at a canvas alpha of 0.5 becomes 100. An alpha of 1 or
    // more leaves it as it is.
    if (alpha < 1.0f) c.a = static_cast<uint8_t>(std::lround(c.a * std::clamp(alpha, 0.0f, 1.0f)));
    colors[i] = c;
  }
  mesh_->SetVertices(std::move(positions));
  mesh_->SetUVs(std::move(uvs));
  mesh_->SetColors(std::move(colors));
  mesh_->SetIndices(local_.indices, MeshTopology::Triangles, 0, true, true);
}

// --- Image ---

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
  // Compares the pointer, so setting the same sprite again costs nothing. A new one can change the
  // texture, the UVs and the preferred size, hence all three dirty marks.
  if (sprite == sprite_) return;
  sprite_ = std::move(sprite);
  SetAllDirty();
}

void Image::SetType(ImageType type) {
  type_ = type;
  SetVerticesDirty();
}

void Image::SetBorder(const Vector4& border) {
  border_ = {std::max(0.0f, border.x), std::max(0.0f, border.y), std::max(0.0f, border.z), std::max(0.0f, border.w)};
  SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float m) {
  // The floor keeps the division in OnPopulateMesh finite. Zero, negative, NaN and infinite values
  // all become 0.01.
  pixelsPerUnitMultiplier_ = std::isfinite(m) && m > 0.01f ? m : 0.01f;
  SetVerticesDirty();
}

void Image::SetFillCenter(bool fill) {
  fillCenter_ = fill;
  SetVerticesDirty();
}

void Image::SetPreserveAspect(bool keep) {
  preserveAspect_ = keep;
  SetVerticesDirty();
}

void Image::SetNativeSize() {
  if (!sprite_ || !GetObject()) return;
  GetRectTransform().SetSize(sprite_->TextureRect().Size());
}

const BaseTexture* Image::MainTexture() const {
  if (sprite_ && sprite_->Texture()) return sprite_->Texture().get();
  return Graphic::MainTexture();
}

void Image::OnPopulateMesh(UiMeshData& mesh) {
  const LayoutRect& r = GetRectTransform().Rect();
  const Color32 color = VertexColor();
  if (!sprite_) {
    mesh.AddQuad(r.Min(), r.Max(), {0, 0, 1, 1}, color);
    return;
  }
  const Rect uv = sprite_->UvRect();
  const Vector2 spriteSize = sprite_->TextureRect().Size();
  // Sliced with no borders is drawn as Simple, and then follows preserveAspect_ too.
  if (type_ == ImageType::Simple || (border_.x + border_.y + border_.z + border_.w) <= 0) {
    Vector2 lo = r.Min(), hi = r.Max();
    if (preserveAspect_ && spriteSize.x > 0 && spriteSize.y > 0 && r.width > 0 && r.height > 0) {
      const float spriteRatio = spriteSize.x / spriteSize.y, rectRatio = r.width / r.height;
      const Vector2 pivot = GetRectTransform().Pivot();
      // The sprite is relatively wider than the rect, so the width is kept and the height reduced.
      // A 200x100 sprite in a 100x100 rect gets h = 50, and a pivot y of 0.5 leaves 25 units below
      // and above it.
      if (spriteRatio > rectRatio) {
        const float h = r.width / spriteRatio;
        lo.y = r.y + (r.height - h) * pivot.y;
        hi.y = lo.y + h;
      } else {
        const float w = r.height * spriteRatio;
        lo.x = r.x + (r.width - w) * pivot.x;
        hi.x = lo.x + w;
      }
    }
    mesh.AddQuad(lo, hi, uv, color);
    return;
  }
  // Sliced: borders in rect units, shrunk together when the rect is smaller than they are.
  const float k = 1.0f / pixelsPerUnitMultiplier_;
  // A border of 20 sprite pixels with a multiplier of 2 covers 10 rect units. Just these on-screen
  // sizes are scaled; the UV cuts below use the unscaled border_.
  float bl = border_.x * k, bb = border_.y * k, br = border_.z * k, bt = border_.w * k;
  // Left and right shrink by one factor and keep their proportion: 30 + 30 in a width of 40 become
  // 20 + 20, which leaves no middle column.
  if (bl + br > r.width && bl + br > 0) {
    const float f = r.width / (bl + br);
    bl *= f, br *= f;
  }
  if (bb + bt > r.height && bb + bt > 0) {
    const float f = r.height / (bb + bt);
    bb *= f, bt *= f;
  }
  // The borders are divided by the texture's size, not the sprite's, because UVs span the whole
  // texture: 16 pixels of a 256 wide texture are 0.0625. The minimum of 1 avoids a division by
  // zero.
  const float tw = std::max(1, sprite_->Texture() ? sprite_->Texture()->Width() : 1);
  const float th = std::max(1, sprite_->Texture() ? sprite_->Texture()->Height() : 1);
  const float xs[4] = {r.x, r.x + bl, r.x + r.width - br, r.x + r.width};
  const float ys[4] = {r.y, r.y + bb, r.y + r.height - bt, r.y + r.height};
  const float us[4] = {uv.x, uv.x + border_.x / tw, uv.XMax() - border_.z / tw, uv.XMax()};
  const float vs[4] = {uv.y, uv.y + border_.y / th, uv.YMax() - border_.w / th, uv.YMax()};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      if (!fillCenter_ && x == 1 && y == 1) continue;
      // Skips parts without area, such as the edge of a zero border or a middle that was shrunk
      // away.
      if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
      mesh.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]},
                   Rect::MinMax(us[x], vs[y], us[x + 1], vs[y + 1]), color);
    }
}

// --- RawImage ---

void RawImage::SetTexture(std::shared_ptr<BaseTexture> texture) {
  if (texture == texture_) return;
  texture_ = std::move(texture);
  SetAllDirty();
}

void RawImage::SetUvRect(const Rect& uv) {
  uvRect_ = uv;
  SetVerticesDirty();
}

void RawImage::SetNativeSize() {
  if (!texture_ || !GetObject()) return;
  // Counts the part shown by the UV rectangle: a 512 wide texture with a UV width of 0.5 gives
  // 256.
  GetRectTransform().SetSize({texture_->Width() * uvRect_.width, texture_->Height() * uvRect_.height});
}

const BaseTexture* RawImage::MainTexture() const {
  // A texture can be destroyed while this pointer still holds it; white is drawn in its place.
  if (texture_ && !texture_->IsDestroyed()) return texture_.get();
  return Graphic::MainTexture();
}

void RawImage::OnPopulateMesh(UiMeshData& mesh) {
  const LayoutRect& r = GetRectTransform().Rect();
  mesh.AddQuad(r.Min(), r.Max(), uvRect_, VertexColor());
}

}  // namespace Scenara::Runtime::UI
