#include "runtime/gfx/detail/FloatToInt.h"
#include "runtime/gfx/Material.h"

#include <algorithm>
#include <cmath>

namespace Scenara::Runtime {

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
  if (shader_) name_ = shader_->Name();
}

void Material::EnableKeyword(const std::string& keyword) {
  if (!IsKeywordEnabled(keyword)) keywords_.push_back(keyword);
}

void Material::DisableKeyword(const std::string& keyword) {
  keywords_.erase(std::remove(keywords_.begin(), keywords_.end(), keyword), keywords_.end());
}

bool Material::IsKeywordEnabled(const std::string& keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

void Material::SetShaderKeywords(std::vector<std::string> keywords) {
  keywords_.clear();
  for (auto& k : keywords) EnableKeyword(k);
}

namespace {
const ShaderProperty* Declared(const std::shared_ptr<Shader>& shader, const std::string& name) {
  return shader ? shader->FindProperty(name) : nullptr;
}
}  // namespace

int Material::GetInt(const std::string& name) const {
  if (const auto* v = values_.Find(name)) {
    if (auto* i = std::get_if<int>(v)) return *i;
    if (auto* f = std::get_if<float>(v)) return FloatToInt(*f);
  }
  if (const auto* p = Declared(shader_, name)) return FloatToInt(std::round(p->value.x));
  return 0;
}

float Material::GetFloat(const std::string& name) const {
  if (const auto* v = values_.Find(name)) {
    if (auto* f = std::get_if<float>(v)) return *f;
    if (auto* i = std::get_if<int>(v)) return static_cast<float>(*i);
  }
  if (const auto* p = Declared(shader_, name)) return p->value.x;
  return 0.0f;
}

Vector4 Material::GetVector(const std::string& name) const {
  if (const auto* v = values_.Find(name)) {
    if (auto* x = std::get_if<Vector4>(v)) return *x;
    if (auto* c = std::get_if<Color>(v)) return {c->r, c->g, c->b, c->a};
  }
  if (const auto* p = Declared(shader_, name)) return p->value;
  return {};
}

Color Material::GetColor(const std::string& name) const {
  if (const auto* v = values_.Find(name)) {
    if (auto* c = std::get_if<Color>(v)) return *c;
    if (auto* x = std::get_if<Vector4>(v)) return {x->x, x->y, x->z, x->w};
  }
  if (const auto* p = Declared(shader_, name)) return {p->value.x, p->value.y, p->value.z, p->value.w};
  return Color::Clear();
}

Color Material::GetMainColor() const {
  if (values_.Has("_Color") || Declared(shader_, "_Color")) return GetColor("_Color");
  return Color::White();
}

std::shared_ptr<BaseTexture> Material::GetTexture(const std::string& name) const {
  if (const auto* v = values_.Find(name))
    if (auto* t = std::get_if<TextureValue>(v)) return t->texture;
  return nullptr;
}

void Material::SetTextureScale(const std::string& name, Vector2 scale) {
  if (!values_.Has(name)) values_.SetTexture(name, nullptr);
  if (auto* t = std::get_if<TextureValue>(values_.FindMutable(name))) t->scale = scale;
}

void Material::SetTextureOffset(const std::string& name, Vector2 offset) {
  if (!values_.Has(name)) values_.SetTexture(name, nullptr);
  if (auto* t = std::get_if<TextureValue>(values_.FindMutable(name))) t->offset = offset;
}

Vector2 Material::GetTextureScale(const std::string& name) const {
  if (const auto* v = values_.Find(name))
    if (auto* t = std::get_if<TextureValue>(v)) return t->scale;
  return {1.0f, 1.0f};
}

Vector2 Material::GetTextureOffset(const std::string& name) const {
  if (const auto* v = values_.Find(name))
    if (auto* t = std::get_if<TextureValue>(v)) return t->offset;
  return {0.0f, 0.0f};
}

bool Material::HasProperty(const std::string& name) const {
  return values_.Has(name) || Declared(shader_, name) != nullptr;
}

int Material::RenderQueue() const {
  if (renderQueue_ >= 0) return renderQueue_;
  return shader_ ? shader_->RenderQueue() : 3000;
}

}  // namespace Scenara::Runtime
