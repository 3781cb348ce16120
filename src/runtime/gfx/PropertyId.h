#pragma once
// A shader property name made into a small integer once ("_MainTex" → an id), so that materials,
// property blocks and the device compare ids instead of strings. The same name always gives the
// same id for the whole run; the empty id (default) names nothing. The table of names is
// process-wide on purpose: ids are names, not engine state, and it only ever grows (by the
// distinct property names of the shaders and code). Any thread.
// Process-wide (table): ids are names, the same in every world and device, and the table only grows.
#include <cstdint>
#include <string>
#include <string_view>

namespace Scenara::Runtime {

class PropertyId {
 public:
  constexpr PropertyId() = default;
  explicit PropertyId(std::string_view name);

  uint32_t Value() const { return value_; }
  bool IsNone() const { return value_ == 0; }
  // The name the id was made from ("" for none).
  const std::string& Name() const;

  friend bool operator==(PropertyId a, PropertyId b) { return a.value_ == b.value_; }
  friend bool operator!=(PropertyId a, PropertyId b) { return a.value_ != b.value_; }
  friend bool operator<(PropertyId a, PropertyId b) { return a.value_ < b.value_; }

 private:
  uint32_t value_ = 0;
};

}  // namespace Scenara::Runtime
