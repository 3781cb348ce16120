#pragma once
// A shader with values: keywords (enable, disable, list), int, float, vector, colour and texture
// properties by PropertyId or name, the main texture ("_MainTex") and colour ("_Color"), a render queue. Reading
// a property that was never set gives the shader's declared default (or 0 / white / none).
// Copying a material copies keywords, values and queue. Held as shared_ptr by renderers; main thread.
#include <memory>
#include <string>
#include <vector>

#include "runtime/gfx/Color.h"
#include "runtime/gfx/MaterialPropertyBlock.h"
#include "runtime/gfx/Shader.h"

namespace Scenara::Runtime {

class Material {
 public:
  // A material without a shader draws nothing.
  explicit Material(std::shared_ptr<Shader> shader);
  Material(const Material& other) = default;
  Material& operator=(const Material& other) = default;
  static std::shared_ptr<Material> Create(std::shared_ptr<Shader> shader) {
    return std::make_shared<Material>(std::move(shader));
  }
  std::shared_ptr<Material> Copy() const { return std::make_shared<Material>(*this); }

  const std::shared_ptr<Shader>& GetShader() const { return shader_; }
  // Keeps keywords and values.
  void SetShader(std::shared_ptr<Shader> shader) {
    shader_ = std::move(shader);
    maskValid_ = false;
  }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  void EnableKeyword(const std::string& keyword);
  void DisableKeyword(const std::string& keyword);
  bool IsKeywordEnabled(const std::string& keyword) const;
  // Enabled keywords in the order they were enabled.
  const std::vector<std::string>& ShaderKeywords() const { return keywords_; }
  void SetShaderKeywords(std::vector<std::string> keywords);

  // Values by property id (the fast way, for values set every frame) and by name.
  void SetInt(PropertyId id, int value) { values_.SetInt(id, value); }
  void SetFloat(PropertyId id, float value) { values_.SetFloat(id, value); }
  void SetVector(PropertyId id, const Vector4& value) { values_.SetVector(id, value); }
  void SetColor(PropertyId id, const Color& value) { values_.SetColor(id, value); }
  void SetTexture(PropertyId id, std::shared_ptr<BaseTexture> texture) { values_.SetTexture(id, std::move(texture)); }
  void SetTextureScale(PropertyId id, Vector2 scale);
  void SetTextureOffset(PropertyId id, Vector2 offset);
  void SetVectorArray(PropertyId id, std::vector<Vector4> values) { values_.SetVectorArray(id, std::move(values)); }

  void SetInt(const std::string& name, int value) { SetInt(PropertyId(name), value); }
  void SetFloat(const std::string& name, float value) { SetFloat(PropertyId(name), value); }
  void SetVector(const std::string& name, const Vector4& value) { SetVector(PropertyId(name), value); }
  void SetColor(const std::string& name, const Color& value) { SetColor(PropertyId(name), value); }
  void SetTexture(const std::string& name, std::shared_ptr<BaseTexture> texture) {
    SetTexture(PropertyId(name), std::move(texture));
  }
  void SetTextureScale(const std::string& name, Vector2 scale) { SetTextureScale(PropertyId(name), scale); }
  void SetTextureOffset(const std::string& name, Vector2 offset) { SetTextureOffset(PropertyId(name), offset); }
  void SetVectorArray(const std::string& name, std::vector<Vector4> values) {
    SetVectorArray(PropertyId(name), std::move(values));
  }

  int GetInt(PropertyId id) const;
  float GetFloat(PropertyId id) const;
  Vector4 GetVector(PropertyId id) const;
  Color GetColor(PropertyId id) const;
  // The set texture, or none when unset (the shader's default texture is used when drawing).
  std::shared_ptr<BaseTexture> GetTexture(PropertyId id) const;
  Vector2 GetTextureScale(PropertyId id) const;
  Vector2 GetTextureOffset(PropertyId id) const;
  // True when the shader declares the property or a value was set on this material.
  bool HasProperty(PropertyId id) const;

  int GetInt(const std::string& name) const { return GetInt(PropertyId(name)); }
  float GetFloat(const std::string& name) const { return GetFloat(PropertyId(name)); }
  Vector4 GetVector(const std::string& name) const { return GetVector(PropertyId(name)); }
  Color GetColor(const std::string& name) const { return GetColor(PropertyId(name)); }
  std::shared_ptr<BaseTexture> GetTexture(const std::string& name) const { return GetTexture(PropertyId(name)); }
  Vector2 GetTextureScale(const std::string& name) const { return GetTextureScale(PropertyId(name)); }
  Vector2 GetTextureOffset(const std::string& name) const { return GetTextureOffset(PropertyId(name)); }
  bool HasProperty(const std::string& name) const { return HasProperty(PropertyId(name)); }

  std::shared_ptr<BaseTexture> MainTexture() const;
  void SetMainTexture(std::shared_ptr<BaseTexture> texture);
  Color GetMainColor() const;
  void SetMainColor(const Color& color);

  // The material's queue, or the shader's when set to -1 (the default).
  int RenderQueue() const;
  void SetRenderQueue(int queue) { renderQueue_ = queue; }

  const MaterialPropertyBlock& Values() const { return values_; }
  // The shader's keyword mask of the enabled keywords (worked out once per keyword change).
  uint64_t KeywordMask() const;

 private:
  std::shared_ptr<Shader> shader_;
  std::string name_;
  std::vector<std::string> keywords_;
  MaterialPropertyBlock values_;
  int renderQueue_ = -1;
  mutable uint64_t mask_ = 0;
  mutable bool maskValid_ = false;
};

}  // namespace Scenara::Runtime
