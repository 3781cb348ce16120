#pragma once
// Base of the components that draw: a material (or one per submesh), the sorting layer and the
// order in layer, an optional property block, bounds for culling, and an optional clip rectangle
// and stencil operation applied to its draws. Enabled renderers on active objects are listed in
// their world (Active); each camera walks its world's object tree and draws those its culling mask
// and view see, in tree order before sorting. Main thread.
#include <memory>
#include <optional>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/gfx/Bounds.h"
#include "runtime/gfx/DrawItem.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/MaterialPropertyBlock.h"

namespace Scenara::Runtime {

class World;

class Renderer : public Component {
 public:
  Renderer() = default;
  Renderer(const Renderer& other);
  ~Renderer() override;

  // The first material; SetMaterial replaces the first.
  std::shared_ptr<Material> GetMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }
  void SetMaterial(std::shared_ptr<Material> material);
  const std::vector<std::shared_ptr<Material>>& GetMaterials() const { return materials_; }
  void SetMaterials(std::vector<std::shared_ptr<Material>> materials) { materials_ = std::move(materials); }

  int SortingLayer() const { return sortingLayer_; }
  void SetSortingLayer(int layer) { sortingLayer_ = layer; }
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // Per-renderer values applied over the material(s).
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  const MaterialPropertyBlock& GetPropertyBlock() const { return block_; }

  // Clip rectangle in pixels of the camera's target (origin bottom left); none: unclipped.
  void SetClipRect(std::optional<Rect> pixels) { clip_ = pixels; }
  const std::optional<Rect>& ClipRect() const { return clip_; }
  // Stencil operation and reference of every draw of this renderer (see StencilOp).
  void SetStencil(StencilOp op, uint8_t ref, bool writeColor = true) {
    stencilOp_ = op, stencilRef_ = ref, stencilWritesColor_ = writeColor;
  }
  StencilOp GetStencilOp() const { return stencilOp_; }
  uint8_t StencilRef() const { return stencilRef_; }

  // Bounds of what is drawn in the object's own space, and the same box in world space.
  virtual Bounds LocalBounds() const = 0;
  Bounds WorldBounds() const;
  // Appends this renderer's draws (layer, sorting, clip, stencil and matrix filled in).
  void CollectDraws(std::vector<DrawItem>& out);
  // The same with the object's world matrix already known (cameras walking the tree).
  virtual void CollectDraws(std::vector<DrawItem>& out, const Matrix4x4& localToWorld) = 0;

  // Enabled renderers on active objects of that world, in the order they were enabled.
  static const std::vector<Renderer*>& Active(World& world);

  // The material renderers get when none is set: "Sprites/Default", shared within the current
  // world (a new one per call without a world).
  static std::shared_ptr<Material> DefaultMaterial();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  DrawItem BaseItem(const Matrix4x4& localToWorld) const;
  // The draw of a one-mesh renderer whose "_MainTex" comes from what it shows (a sprite's texture,
  // a font's atlas); with the material or the default one. None without a material.
  std::optional<DrawItem> TexturedItem(const Mesh* mesh, const BaseTexture* mainTexture,
                                       const Matrix4x4& localToWorld) const;

  std::vector<std::shared_ptr<Material>> materials_;
  MaterialPropertyBlock block_;
  int sortingLayer_ = 0;
  int sortingOrder_ = 0;
  std::optional<Rect> clip_;
  StencilOp stencilOp_ = StencilOp::None;
  uint8_t stencilRef_ = 0;
  bool stencilWritesColor_ = true;

 private:
  World* listedIn_ = nullptr;  // the world whose Active list holds this renderer
};

// The world-space box around a local box placed by a matrix.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);

}  // namespace Scenara::Runtime
