#pragma once
// TypeRegistry: the one process-wide registry of stored record classes, keyed by full type name.
// The writer takes each record's class from it, the reader resolves type table names against it,
// and the story data loader adds its name mappings on top through a type factory.
//
// Registration: each record class registers itself the first time its StaticType() runs. The
// library that defines a set of record classes also has one registration call that registers all
// of them (RegisterStoryDataTypes, RegisterStorageTypes, RegisterNodeKinds for the scene node
// descriptions), which each program makes once at start-up, so that a reader can find classes
// by name that no code has touched yet. No static initialiser registers anything. Registering a
// second class under a name already taken keeps the first one and logs a warning.
//
// Thread: registration happens during start-up or on first use; lookups are safe from any thread
// once registration is over (an internal lock guards the map).
// Process-wide (registry): the record types, filled by each library's registration call and only read afterwards.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Scenara::Player {

class RecordType;

class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  // Adds a type and returns the registered one (the earlier type when the name was taken).
  const RecordType& Add(std::unique_ptr<RecordType> type);
  // The class stored under that full type name, or none.
  const RecordType* Find(std::string_view fullName) const;
  // Every registered type, in registration order.
  std::vector<const RecordType*> All() const;

 private:
  TypeRegistry() = default;
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<RecordType>> types_;
  std::unordered_map<std::string, const RecordType*> byName_;
};

}  // namespace Scenara::Player
