#include "runtime/gfx/Renderer.h"

#include <algorithm>

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/gfx/AssetLocator.h"
#include "runtime/gfx/Shader.h"

namespace Scenara::Runtime {
namespace {
std::vector<Renderer*>& Registry() {
  static std::vector<Renderer*> renderers;
  return renderers;
}
}  // namespace

Renderer::Renderer(const Renderer& other)
    : Component(other),
      materials_(other.materials_),
      block_(other.block_),
      sortingLayer_(other.sortingLayer_),
      sortingOrder_(other.sortingOrder_) {}

Renderer::~Renderer() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) materials_.push_back(std::move(material));
  else materials_.front() = std::move(material);
}

const std::vector<Renderer*>& Renderer::Active() { return Registry(); }

std::shared_ptr<Material> Renderer::DefaultMaterial() {
  static std::shared_ptr<Material> material = [] {
    auto shader = Shader::Find("Sprites/Default");
    if (!shader)
      Log::Error("Shader 'Sprites/Default' not found in " + AssetLocator::ShadersDir().string() +
                 ": sprites, meshes and text draw nothing (set SCENARA_ASSETS_DIR or pass --assets)");
    return shader ? std::make_shared<Material>(shader) : nullptr;
  }();
  return material;
}

void Renderer::OnEnable() {
  auto& r = Registry();
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Renderer::OnDisable() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

DrawItem Renderer::BaseItem() const {
  DrawItem item;
  if (auto* t = GetTransform()) item.matrix = t->LocalToWorldMatrix();
  if (auto* o = GetObject()) item.layer = o->Layer();
  item.sortingLayer = sortingLayer_;
  item.sortingOrder = sortingOrder_;
  item.block = block_.IsEmpty() ? nullptr : &block_;
  return item;
}

std::optional<DrawItem> Renderer::TexturedItem(const Mesh* mesh, std::shared_ptr<BaseTexture> mainTexture) {
  auto material = GetMaterial() ? GetMaterial() : DefaultMaterial();
  if (!material) return std::nullopt;
  drawBlock_ = block_;
  drawBlock_.SetTexture("_MainTex", std::move(mainTexture));
  DrawItem item = BaseItem();
  item.mesh = mesh;
  item.material = material.get();
  item.block = &drawBlock_;
  item.renderQueue = material->RenderQueue();
  return item;
}

}  // namespace Scenara::Runtime
