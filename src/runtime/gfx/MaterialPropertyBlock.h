#pragma once
// Named shader values: ints, floats, vectors, colours, textures and vector/float arrays. Materials
// keep theirs in one; immediate draws pass one to override the material per draw (for example the
// particle batches' "_BufferA" vector arrays). Copyable value; main thread only.
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "runtime/core/Vector2.h"
#include "runtime/core/Vector4.h"
#include "runtime/gfx/BaseTexture.h"
#include "runtime/gfx/Color.h"

namespace Scenara::Runtime {

struct TextureValue {
  std::shared_ptr<BaseTexture> texture;
  Vector2 scale{1.0f, 1.0f};
  Vector2 offset{0.0f, 0.0f};
};

using ShaderValue = std::variant<int, float, Vector4, Color, TextureValue, std::vector<Vector4>, std::vector<float>>;

class MaterialPropertyBlock {
 public:
  void SetInt(const std::string& name, int value) { values_[name] = value; }
  void SetFloat(const std::string& name, float value) { values_[name] = value; }
  void SetVector(const std::string& name, const Vector4& value) { values_[name] = value; }
  void SetColor(const std::string& name, const Color& value) { values_[name] = value; }
  void SetTexture(const std::string& name, std::shared_ptr<BaseTexture> texture);
  void SetVectorArray(const std::string& name, std::vector<Vector4> values) { values_[name] = std::move(values); }
  void SetFloatArray(const std::string& name, std::vector<float> values) { values_[name] = std::move(values); }

  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  const ShaderValue* Find(const std::string& name) const;
  ShaderValue* FindMutable(const std::string& name);
  void Remove(const std::string& name) { values_.erase(name); }
  void Clear() { values_.clear(); }
  bool IsEmpty() const { return values_.empty(); }
  const std::map<std::string, ShaderValue>& Values() const { return values_; }

 private:
  std::map<std::string, ShaderValue> values_;
};

}  // namespace Scenara::Runtime
