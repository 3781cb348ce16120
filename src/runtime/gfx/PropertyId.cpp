/*
 * Interns names under one mutex: the constructor looks a name up or appends it, and Name reads it
 * back by index.
 */
#include "runtime/gfx/PropertyId.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace Scenara::Runtime {
namespace {

struct NameTable {
  std::mutex mutex;
  std::deque<std::string> names{std::string()};  // id 0: none; a deque keeps references stable
  std::unordered_map<std::string_view, uint32_t> ids;
};

NameTable& Table() {
  static NameTable table;
  return table;
}

}  // namespace

PropertyId::PropertyId(std::string_view name) {
  if (name.empty()) return;
  auto& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (auto it = t.ids.find(name); it != t.ids.end()) {
    value_ = it->second;
    return;
  }
  // The id is the index the new name is about to take, so the first name gets 1.
  value_ = static_cast<uint32_t>(t.names.size());
  t.names.emplace_back(name);
  // The key must view the stored string, not the caller's, which may not outlive this call.
  t.ids.emplace(t.names.back(), value_);
}

const std::string& PropertyId::Name() const {
  auto& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  return value_ < t.names.size() ? t.names[value_] : t.names[0];
}

}  // namespace Scenara::Runtime
