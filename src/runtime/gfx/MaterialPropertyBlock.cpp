#include "runtime/gfx/MaterialPropertyBlock.h"

namespace Scenara::Runtime {

void MaterialPropertyBlock::SetTexture(const std::string& name, std::shared_ptr<BaseTexture> texture) {
  if (auto* v = FindMutable(name); v && std::holds_alternative<TextureValue>(*v)) {
    std::get<TextureValue>(*v).texture = std::move(texture);
    return;
  }
  values_[name] = TextureValue{std::move(texture), {1.0f, 1.0f}, {0.0f, 0.0f}};
}

const ShaderValue* MaterialPropertyBlock::Find(const std::string& name) const {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

ShaderValue* MaterialPropertyBlock::FindMutable(const std::string& name) {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

}  // namespace Scenara::Runtime
