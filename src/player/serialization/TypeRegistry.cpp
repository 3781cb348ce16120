/*
 * Owns the record types and indexes them by full name, with one mutex guarding both containers.
 * RecordDefinition::Register hands types in through Add, and the pointers given out stay usable
 * because nothing here removes a type.
 */
#include "player/serialization/TypeRegistry.h"

#include "runtime/core/Log.h"
#include "player/serialization/RecordType.h"

namespace Scenara::Player {

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

const RecordType& TypeRegistry::Add(std::unique_ptr<RecordType> type) {
  std::lock_guard lock(mutex_);
  auto it = byName_.find(type->FullName());
  if (it != byName_.end()) {
    Runtime::Log::Warning("TypeRegistry: " + type->FullName() + " is already registered; keeping the first class");
    // The caller gets the first type, and the one passed in is destroyed on return.
    return *it->second;
  }
  // Taken before the move, which leaves type empty.
  const RecordType* raw = type.get();
  types_.push_back(std::move(type));
  byName_.emplace(raw->FullName(), raw);
  return *raw;
}

const RecordType* TypeRegistry::Find(std::string_view fullName) const {
  std::lock_guard lock(mutex_);
  auto it = byName_.find(std::string(fullName));
  return it == byName_.end() ? nullptr : it->second;
}

std::vector<const RecordType*> TypeRegistry::All() const {
  std::lock_guard lock(mutex_);
  // A snapshot in order of registration, which callers can walk without holding the lock.
  std::vector<const RecordType*> out;
  out.reserve(types_.size());
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

}  // namespace Scenara::Player
