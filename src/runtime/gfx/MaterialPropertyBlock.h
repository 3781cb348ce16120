#pragma once
// Shader values by property id: ints, floats, vectors, colours, textures and vector/float arrays,
// kept as a small flat array in the order first set. Materials keep theirs in one; renderers and
// immediate draws pass one to override the material per draw (for example the particle batches'
// "_BufferA" vector arrays). Every setter and lookup comes by PropertyId (no string work) and by
// name (made into the id first). Copyable value; main thread only.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "runtime/core/Vector2.h"
#include "runtime/core/Vector4.h"
#include "runtime/gfx/BaseTexture.h"
#include "runtime/gfx/Color.h"
#include "runtime/gfx/PropertyId.h"

namespace Scenara::Runtime {

struct TextureValue {
  std::shared_ptr<BaseTexture> texture;
  Vector2 scale{1.0f, 1.0f};
  Vector2 offset{0.0f, 0.0f};
};

using ShaderValue = std::variant<int, float, Vector4, Color, TextureValue, std::vector<Vector4>, std::vector<float>>;

class MaterialPropertyBlock {
 public:
  struct Entry {
    PropertyId id;
    ShaderValue value;
  };

  void SetInt(PropertyId id, int value) { Set(id, value); }
  void SetFloat(PropertyId id, float value) { Set(id, value); }
  void SetVector(PropertyId id, const Vector4& value) { Set(id, value); }
  void SetColor(PropertyId id, const Color& value) { Set(id, value); }
  // Keeps the scale and offset of a texture value already set under that id.
  void SetTexture(PropertyId id, std::shared_ptr<BaseTexture> texture);
  void SetVectorArray(PropertyId id, std::vector<Vector4> values) { Set(id, std::move(values)); }
  void SetFloatArray(PropertyId id, std::vector<float> values) { Set(id, std::move(values)); }

  void SetInt(const std::string& name, int value) { SetInt(PropertyId(name), value); }
  void SetFloat(const std::string& name, float value) { SetFloat(PropertyId(name), value); }
  void SetVector(const std::string& name, const Vector4& value) { SetVector(PropertyId(name), value); }
  void SetColor(const std::string& name, const Color& value) { SetColor(PropertyId(name), value); }
  void SetTexture(const std::string& name, std::shared_ptr<BaseTexture> texture) {
    SetTexture(PropertyId(name), std::move(texture));
  }
  void SetVectorArray(const std::string& name, std::vector<Vector4> values) {
    SetVectorArray(PropertyId(name), std::move(values));
  }
  void SetFloatArray(const std::string& name, std::vector<float> values) {
    SetFloatArray(PropertyId(name), std::move(values));
  }

  const ShaderValue* Find(PropertyId id) const {
    for (const auto& e : entries_)
      if (e.id == id) return &e.value;
    return nullptr;
  }
  ShaderValue* FindMutable(PropertyId id) {
    for (auto& e : entries_)
      if (e.id == id) return &e.value;
    return nullptr;
  }
  bool Has(PropertyId id) const { return Find(id) != nullptr; }
  void Remove(PropertyId id);

  bool Has(const std::string& name) const { return Has(PropertyId(name)); }
  const ShaderValue* Find(const std::string& name) const { return Find(PropertyId(name)); }
  ShaderValue* FindMutable(const std::string& name) { return FindMutable(PropertyId(name)); }
  void Remove(const std::string& name) { Remove(PropertyId(name)); }

  void Clear() { entries_.clear(); }
  bool IsEmpty() const { return entries_.empty(); }
  size_t Size() const { return entries_.size(); }
  // In the order first set.
  const std::vector<Entry>& Values() const { return entries_; }

 private:
  template <class V>
  void Set(PropertyId id, V&& value) {
    if (id.IsNone()) return;
    for (auto& e : entries_)
      if (e.id == id) {
        e.value = std::forward<V>(value);
        return;
      }
    entries_.push_back({id, ShaderValue(std::forward<V>(value))});
  }

  std::vector<Entry> entries_;
};

}  // namespace Scenara::Runtime
