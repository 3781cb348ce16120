/*
 * Interns node ids as integers in a table belonging to the current world, and maps description
 * classes to factories in one table for the process. Node construction registers its id, so later
 * lookups without create can match it by number.
 */
#include "scene2d/Node.h"

#include "runtime/core/WorldService.h"

namespace Scenara::Player {

namespace {

struct NameTableData {
  std::unordered_map<std::string, int32_t> indices;
};

std::unordered_map<std::type_index, std::shared_ptr<INodeFactory>>& Handlers() {
  // Built on the first call, so a registration made during static initialisation still finds a
  // constructed map.
  static std::unordered_map<std::type_index, std::shared_ptr<INodeFactory>> handlers;
  return handlers;
}

}  // namespace

int32_t NodeNameTable::Get(std::string_view name, bool create) {
  if (name.empty()) return -1;
  NameTableData* table = create ? Runtime::CurrentWorldService<NameTableData>() : Runtime::FindCurrentWorldService<NameTableData>();
  if (!table) return -1;
  auto& names = table->indices;
  // Heterogeneous lookup is not available for std::string keys here; the copy is cheap for ids.
  std::string key(name);
  if (auto it = names.find(key); it != names.end()) return it->second;
  if (!create) return -1;
  // The size before insertion is the next free index: with two names stored as 0 and 1, a third
  // gets 2. This holds because names are never erased singly.
  auto index = static_cast<int32_t>(names.size());
  names.emplace(std::move(key), index);
  return index;
}

void NodeNameTable::Clear() {
  // Numbering restarts at 0, so an index kept from before the clear can match a different name.
  if (NameTableData* table = Runtime::FindCurrentWorldService<NameTableData>()) table->indices.clear();
}

size_t NodeNameTable::Size() {
  const NameTableData* table = Runtime::FindCurrentWorldService<NameTableData>();
  return table ? table->indices.size() : 0;
}

Node::Node(const std::optional<std::string>& id) : nameIndex(GetNameIndex(id, true)) {}

bool NodeFactoryRegistry::Register(std::type_index descriptionClass, std::shared_ptr<INodeFactory> factory) {
  if (!factory) return false;
  return Handlers().emplace(descriptionClass, std::move(factory)).second;
}

bool NodeFactoryRegistry::Unregister(std::type_index descriptionClass, const INodeFactory* factory) {
  auto& handlers = Handlers();
  auto it = handlers.find(descriptionClass);
  if (it == handlers.end() || it->second.get() != factory) return false;
  // Drops the registry's reference; a raw pointer from Find dangles if that was the last one.
  handlers.erase(it);
  return true;
}

INodeFactory* NodeFactoryRegistry::Find(const NodeDescription& description) {
  return Find(std::type_index(typeid(description)));
}

INodeFactory* NodeFactoryRegistry::Find(std::type_index descriptionClass) {
  auto& handlers = Handlers();
  auto it = handlers.find(descriptionClass);
  return it == handlers.end() ? nullptr : it->second.get();
}

}  // namespace Scenara::Player
