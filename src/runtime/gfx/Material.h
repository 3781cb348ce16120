#pragma once
// A shader with values: keywords (enable, disable, list), int, float, vector, colour and texture
// properties by name, the main texture ("_MainTex") and colour ("_Color"), a render queue. Reading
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
  void SetShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  void EnableKeyword(const std::string& keyword);
  void DisableKeyword(const std::string& keyword);
  bool IsKeywordEnabled(const std::string& keyword) const;
  // Enabled keywords in the order they were enabled.
  const std::vector<std::string>& ShaderKeywords() const { return keywords_; }
  void SetShaderKeywords(std::vector<std::string> keywords);

  void SetInt(const std::string& name, int value) { values_.SetInt(name, value); }
  void SetFloat(const std::string& name, float value) { values_.SetFloat(name, value); }
  void SetVector(const std::string& name, const Vector4& value) { values_.SetVector(name, value); }
  void SetColor(const std::string& name, const Color& value) { values_.SetColor(name, value); }
  void SetTexture(const std::string& name, std::shared_ptr<BaseTexture> texture) {
    values_.SetTexture(name, std::move(texture));
  }
  void SetTextureScale(const std::string& name, Vector2 scale);
  void SetTextureOffset(const std::string& name, Vector2 offset);
  void SetVectorArray(const std::string& name, std::vector<Vector4> values) {
    values_.SetVectorArray(name, std::move(values));
  }

  int GetInt(const std::string& name) const;
  float GetFloat(const std::string& name) const;
  Vector4 GetVector(const std::string& name) const;
  Color GetColor(const std::string& name) const;
  // The set texture, or none when unset (the shader's default texture is used when drawing).
  std::shared_ptr<BaseTexture> GetTexture(const std::string& name) const;
  Vector2 GetTextureScale(const std::string& name) const;
  Vector2 GetTextureOffset(const std::string& name) const;
  // True when the shader declares the property or a value was set on this material.
  bool HasProperty(const std::string& name) const;

  std::shared_ptr<BaseTexture> MainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<BaseTexture> texture) { SetTexture("_MainTex", std::move(texture)); }
  Color GetMainColor() const;
  void SetMainColor(const Color& color) { SetColor("_Color", color); }

  // The material's queue, or the shader's when set to -1 (the default).
  int RenderQueue() const;
  void SetRenderQueue(int queue) { renderQueue_ = queue; }

  const MaterialPropertyBlock& Values() const { return values_; }

 private:
  std::shared_ptr<Shader> shader_;
  std::string name_;
  std::vector<std::string> keywords_;
  MaterialPropertyBlock values_;
  int renderQueue_ = -1;
};

}  // namespace Scenara::Runtime
