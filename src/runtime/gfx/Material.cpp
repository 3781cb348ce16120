/*
 * Resolves a material's keywords and property values against its shader. Getters look first in the
 * material's own value block, then at the shader's declared property, and last at a fixed
 * fallback; texture getters skip the shader step. A stored value of a type the getter cannot
 * convert counts as unset, so the lookup falls through. Keyword edits only mark the cached mask
 * stale, and KeywordMask() rebuilds it on the next read.
 */
#include "runtime/gfx/detail/FloatToInt.h"
#include "runtime/gfx/Material.h"

#include <algorithm>
#include <cmath>

namespace Scenara::Runtime {

// The name is taken from the shader once, here; SetShader() later leaves it alone.
Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
  if (shader_) name_ = shader_->Name();
}

void Material::EnableKeyword(const std::string& keyword) {
  // Keeps the list free of duplicates, and the cached mask stays valid because nothing changed.
  if (IsKeywordEnabled(keyword)) return;
  keywords_.push_back(keyword);
  maskValid_ = false;
}

void Material::DisableKeyword(const std::string& keyword) {
  keywords_.erase(std::remove(keywords_.begin(), keywords_.end(), keyword), keywords_.end());
  maskValid_ = false;
}

uint64_t Material::KeywordMask() const {
  if (!maskValid_) {
    mask_ = shader_ ? shader_->KeywordMask(keywords_) : 0;
    maskValid_ = true;
  }
  return mask_;
}

bool Material::IsKeywordEnabled(const std::string& keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

void Material::SetShaderKeywords(std::vector<std::string> keywords) {
  keywords_.clear();
  // Needed for an empty list, where EnableKeyword() is never reached to mark the mask stale.
  maskValid_ = false;
  // Going through EnableKeyword() drops repeats: A, B, A is stored as A, B.
  for (auto& k : keywords) EnableKeyword(k);
}

namespace {
const ShaderProperty* Declared(const std::shared_ptr<Shader>& shader, PropertyId id) {
  return shader ? shader->FindProperty(id) : nullptr;
}
const PropertyId& MainTexId() {
  // Built on first use and then shared, so the main texture accessors do no string work per call.
  static const PropertyId id("_MainTex");
  return id;
}
const PropertyId& ColorId() {
  static const PropertyId id("_Color");
  return id;
}
}  // namespace

int Material::GetInt(PropertyId name) const {
  if (const auto* v = values_.Find(name)) {
    if (auto* i = std::get_if<int>(v)) return *i;
    if (auto* f = std::get_if<float>(v)) return FloatToInt(*f);
  }
  // Declared defaults are held as floats and rounded first, so 2.6 becomes 3; a float set on the
  // material is passed on unrounded.
  if (const auto* p = Declared(shader_, name)) return FloatToInt(std::round(p->value.x));
  return 0;
}

float Material::GetFloat(PropertyId name) const {
  if (const auto* v = values_.Find(name)) {
    if (auto* f = std::get_if<float>(v)) return *f;
    if (auto* i = std::get_if<int>(v)) return static_cast<float>(*i);
  }
  if (const auto* p = Declared(shader_, name)) return p->value.x;
  return 0.0f;
}

Vector4 Material::GetVector(PropertyId name) const {
  if (const auto* v = values_.Find(name)) {
    if (auto* x = std::get_if<Vector4>(v)) return *x;
    if (auto* c = std::get_if<Color>(v)) return {c->r, c->g, c->b, c->a};
  }
  if (const auto* p = Declared(shader_, name)) return p->value;
  return {};
}

Color Material::GetColor(PropertyId name) const {
  if (const auto* v = values_.Find(name)) {
    if (auto* c = std::get_if<Color>(v)) return *c;
    if (auto* x = std::get_if<Vector4>(v)) return {x->x, x->y, x->z, x->w};
  }
  if (const auto* p = Declared(shader_, name)) return {p->value.x, p->value.y, p->value.z, p->value.w};
  return Color::Clear();
}

Color Material::GetMainColor() const {
  // Without this check an unknown colour would come back from GetColor() as clear instead of
  // white.
  if (values_.Has(ColorId()) || Declared(shader_, ColorId())) return GetColor(ColorId());
  return Color::White();
}

void Material::SetMainColor(const Color& color) { SetColor(ColorId(), color); }
std::shared_ptr<BaseTexture> Material::MainTexture() const { return GetTexture(MainTexId()); }
void Material::SetMainTexture(std::shared_ptr<BaseTexture> texture) { SetTexture(MainTexId(), std::move(texture)); }

std::shared_ptr<BaseTexture> Material::GetTexture(PropertyId name) const {
  if (const auto* v = values_.Find(name))
    if (auto* t = std::get_if<TextureValue>(v)) return t->texture;
  return nullptr;
}

void Material::SetTextureScale(PropertyId name, Vector2 scale) {
  // A scale may be set before its texture: an entry with no texture holds it, and a later
  // SetTexture() keeps it. If the id holds another type, the scale is dropped and that value
  // stays.
  if (!values_.Has(name)) values_.SetTexture(name, nullptr);
  if (auto* t = std::get_if<TextureValue>(values_.FindMutable(name))) t->scale = scale;
}

void Material::SetTextureOffset(PropertyId name, Vector2 offset) {
  if (!values_.Has(name)) values_.SetTexture(name, nullptr);
  if (auto* t = std::get_if<TextureValue>(values_.FindMutable(name))) t->offset = offset;
}

Vector2 Material::GetTextureScale(PropertyId name) const {
  if (const auto* v = values_.Find(name))
    if (auto* t = std::get_if<TextureValue>(v)) return t->scale;
  return {1.0f, 1.0f};
}

Vector2 Material::GetTextureOffset(PropertyId name) const {
  if (const auto* v = values_.Find(name))
    if (auto* t = std::get_if<TextureValue>(v)) return t->offset;
  return {0.0f, 0.0f};
}

bool Material::HasProperty(PropertyId name) const {
  return values_.Has(name) || Declared(shader_, name) != nullptr;
}

int Material::RenderQueue() const {
  // Any negative queue defers to the shader, while 0 is a real override.
  if (renderQueue_ >= 0) return renderQueue_;
  return shader_ ? shader_->RenderQueue() : 3000;
}

}  // namespace Scenara::Runtime
