/*
 * Holds the block's out-of-line edits to its flat entry list.
 */
#include "runtime/gfx/MaterialPropertyBlock.h"

#include <algorithm>

namespace Scenara::Runtime {

void MaterialPropertyBlock::SetTexture(PropertyId id, std::shared_ptr<BaseTexture> texture) {
  if (auto* v = FindMutable(id); v && std::holds_alternative<TextureValue>(*v)) {
    std::get<TextureValue>(*v).texture = std::move(texture);
    return;
  }
  // Reached when the id is new or holds another type, which is then replaced whole, at its old
  // position.
  Set(id, TextureValue{std::move(texture), {1.0f, 1.0f}, {0.0f, 0.0f}});
}

void MaterialPropertyBlock::Remove(PropertyId id) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; }),
                 entries_.end());
}

}  // namespace Scenara::Runtime
