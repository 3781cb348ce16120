#pragma once
// The table from each server record type, and each list and dictionary type inside records, to
// its formatter. Built once on first use, never changed afterwards; read-only, so any thread may
// use it. GetFormatter makes a new formatter instance for a listed type and gives none for any
// other type (not an error: the caller asks elsewhere).
#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>
#include <vector>

#include "server/records/ApiFormatter.h"

namespace Scenara::Player::DramaApp {

struct ApiFormatterRow {
  int position = 0;
  std::string_view name;                // record name, or "list of X" / "dictionary text to Y"
  std::optional<std::type_index> type;  // none for a row whose record the app does not define
  std::unique_ptr<ApiFormatter> (*make)(std::string_view name) = nullptr;  // name outlives it
};

class ApiFormatterRegistry {
 public:
  static const std::vector<ApiFormatterRow>& Rows();
  static std::unique_ptr<ApiFormatter> GetFormatter(std::type_index type);
  static std::unique_ptr<ApiFormatter> GetFormatter(std::string_view name);
  template <class T>
  static std::unique_ptr<ApiFormatter> GetFormatter() { return GetFormatter(std::type_index(typeid(T))); }
};

// The process-wide resolver over the registry: one formatter per type, made on the first request
// for that type and kept for the process. Thread-safe.
// Process-wide (resolver, state): formatters of a fixed table, made once per type and only read afterwards, from any thread.
class ApiFormatterResolver {
 public:
  static ApiFormatterResolver& Instance();
  // None for a type the registry does not list.
  const ApiFormatter* GetFormatter(std::type_index type);
  const ApiFormatter* GetFormatter(std::string_view name);
  template <class T>
  const ApiFormatter* GetFormatter() { return GetFormatter(std::type_index(typeid(T))); }

 private:
  ApiFormatterResolver() = default;
  struct State;
  State& Cache();
};

}  // namespace Scenara::Player::DramaApp
