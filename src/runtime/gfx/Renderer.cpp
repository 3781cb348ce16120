/*
 * Gives renderers their shared behaviour: listing in a world, world bounds, and draw items filled
 * with common state. OnEnable and OnDisable keep the world's renderer list in step, with listedIn_
 * remembering which list holds this object. For drawing, the Transform's matrix is passed to the
 * CollectDraws overload of the concrete renderer, which builds on BaseItem or TexturedItem.
 */
#include "runtime/gfx/Renderer.h"

#include <cmath>

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/core/WorldService.h"
#include "runtime/gfx/AssetLocator.h"
#include "runtime/gfx/Shader.h"
#include "runtime/gfx/detail/WorldDrawState.h"

namespace Scenara::Runtime {

// listedIn_ is not copied: being listed belongs to one object, and a clone enters a list through
// its own OnEnable.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      materials_(other.materials_),
      block_(other.block_),
      sortingLayer_(other.sortingLayer_),
      sortingOrder_(other.sortingOrder_),
      clip_(other.clip_),
      stencilOp_(other.stencilOp_),
      stencilRef_(other.stencilRef_),
      stencilWritesColor_(other.stencilWritesColor_) {}

// OnDisable always runs before a listed renderer is destroyed (the world disables every component
// it destroys), so the list never holds a dead renderer.
Renderer::~Renderer() = default;

// Replaces the first material only; further ones keep their places.
void Renderer::SetMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) materials_.push_back(std::move(material));
  else materials_.front() = std::move(material);
}

const std::vector<Renderer*>& Renderer::Active(World& world) { return world.Extension<WorldDrawState>().renderers; }

namespace {
struct DefaultMaterialTag;
std::shared_ptr<Material> MakeDefaultMaterial() {
  auto shader = Shader::Find("Sprites/Default");
  if (!shader)
    Log::Error("Shader 'Sprites/Default' not found in " + AssetLocator::ShadersDir().string() +
               ": sprites, meshes and text draw nothing (set SCENARA_ASSETS_DIR or pass --assets)");
  // The result is null without the shader, so callers must check it.
  return shader ? std::make_shared<Material>(shader) : nullptr;
}
}  // namespace

std::shared_ptr<Material> Renderer::DefaultMaterial() { return MadeOncePerWorld<DefaultMaterialTag>(MakeDefaultMaterial); }

void Renderer::OnEnable() {
  World* world = GetWorld();
  // Enabling twice in the same world must not list the renderer twice. After a change of world,
  // the old entry is removed first.
  if (!world || listedIn_ == world) return;
  if (listedIn_) WorldDrawState::Remove(listedIn_->Extension<WorldDrawState>().renderers, this);
  WorldDrawState::Add(world->Extension<WorldDrawState>().renderers, this);
  listedIn_ = world;
}

void Renderer::OnDisable() {
  if (!listedIn_) return;
  // Uses listedIn_ rather than GetWorld(), so the entry is removed from the list it was added to.
  WorldDrawState::Remove(listedIn_->Extension<WorldDrawState>().renderers, this);
  listedIn_ = nullptr;
}

Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
  // Centre moved by the matrix; each world half size is the sum of the local half sizes weighted
  // by the absolute matrix entries (exact box around the transformed box).
  Bounds out;
  out.center = m.MultiplyPoint3x4(local.center);
  const Vector3& e = local.extents;
  // A quarter turn about z has m[4] = -1 and m[1] = 1, so half sizes (2, 1, 0) become (1, 2, 0).
  // Without fabs, the negative entry would give a negative size.
  out.extents = {std::fabs(m.m[0]) * e.x + std::fabs(m.m[4]) * e.y + std::fabs(m.m[8]) * e.z,
                 std::fabs(m.m[1]) * e.x + std::fabs(m.m[5]) * e.y + std::fabs(m.m[9]) * e.z,
                 std::fabs(m.m[2]) * e.x + std::fabs(m.m[6]) * e.y + std::fabs(m.m[10]) * e.z};
  return out;
}

Bounds Renderer::WorldBounds() const {
  const Transform* t = GetTransform();
  if (!t) return {};
  return TransformBounds(LocalBounds(), t->LocalToWorldMatrix());
}

void Renderer::CollectDraws(std::vector<DrawItem>& out) {
  if (const Transform* t = GetTransform()) CollectDraws(out, t->LocalToWorldMatrix());
}

DrawItem Renderer::BaseItem(const Matrix4x4& localToWorld) const {
  DrawItem item;
  item.matrix = localToWorld;
  if (auto* o = GetObject()) item.layer = o->Layer();
  item.sortingLayer = sortingLayer_;
  item.sortingOrder = sortingOrder_;
  // Points into this renderer, so the item must not outlive it; the clip rectangle below is copied
  // instead.
  item.block = block_.IsEmpty() ? nullptr : &block_;
  if (clip_) {
    item.clip = true;
    item.clipRect = *clip_;
  }
  item.stencilOp = stencilOp_;
  item.stencilRef = stencilRef_;
  item.writeColor = stencilWritesColor_;
  return item;
}

std::optional<DrawItem> Renderer::TexturedItem(const Mesh* mesh, const BaseTexture* mainTexture,
                                               const Matrix4x4& localToWorld) const {
  auto material = GetMaterial() ? GetMaterial() : DefaultMaterial();
  // No own material and no default one: the caller gets no item and has nothing to draw.
  if (!material) return std::nullopt;
  DrawItem item = BaseItem(localToWorld);
  item.mesh = mesh;
  // A raw pointer that does not keep the material alive once this function returns; another owner
  // has to.
  item.material = material.get();
  item.mainTexture = mainTexture;
  item.renderQueue = material->RenderQueue();
  return item;
}

}  // namespace Scenara::Runtime
