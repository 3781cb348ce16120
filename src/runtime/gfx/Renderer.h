#pragma once
// Base of the components that draw: a material (or one per submesh), the sorting layer and the
// order in layer, an optional property block, world bounds for culling. Enabled renderers on
// active objects register themselves; cameras draw the ones their culling mask sees. Main thread.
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

  virtual Bounds WorldBounds() const = 0;
  // Appends this renderer's draws (layer, sorting and matrix filled in).
  virtual void CollectDraws(std::vector<DrawItem>& out) = 0;

  // Enabled renderers on active objects, in the order they were enabled (all worlds).
  static const std::vector<Renderer*>& Active();

  // The material renderers get when none is set: "Sprites/Default" (shared).
  static std::shared_ptr<Material> DefaultMaterial();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  DrawItem BaseItem() const;
  // The draw of a one-mesh renderer whose "_MainTex" comes from what it shows (a sprite's texture,
  // a font's atlas), set over the property block; with the material or the default one. None
  // without a material.
  std::optional<DrawItem> TexturedItem(const Mesh* mesh, std::shared_ptr<BaseTexture> mainTexture);

  std::vector<std::shared_ptr<Material>> materials_;
  MaterialPropertyBlock block_;
  int sortingLayer_ = 0;
  int sortingOrder_ = 0;

 private:
  MaterialPropertyBlock drawBlock_;  // block_ plus "_MainTex", remade for every draw
};

}  // namespace Scenara::Runtime
