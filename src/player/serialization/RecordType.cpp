/*
 * Flattens the members of a class and its bases into one name index and one stored order, all in
 * the constructor, so later lookups only read. Both hold pointers into the own_ vectors along the
 * base chain, so these must not change afterwards and a base must outlive its derived types.
 */
#include "player/serialization/RecordType.h"

#include <algorithm>

#include "runtime/core/Log.h"

namespace Scenara::Player {

RecordType::RecordType(std::string fullName, const RecordType* base, std::function<std::shared_ptr<Record>()> create,
                       std::vector<MemberInfo> ownMembers, CreateIn createIn)
    : fullName_(std::move(fullName)),
      name_(PlainTypeName(fullName_)),
      base_(base),
      create_(std::move(create)),
      createIn_(createIn),
      own_(std::move(ownMembers)) {
  for (auto& m : own_) m.where = " in " + m.name;
  std::vector<const MemberInfo*> data;
  std::vector<const MemberInfo*> accessors;
  // Going from the class itself up to its root lets the derived member claim a name first.
  for (const RecordType* t = this; t; t = t->base_) {
    for (const auto& m : t->own_) {
      // A member redeclared by a derived class hides the base one.
      if (byName_.count(m.name)) continue;
      // The key is a view of m.name inside own_, not a copy.
      byName_.emplace(m.name, &m);
      (m.accessor ? accessors : data).push_back(&m);
    }
  }
  // Data members b and a with accessor A are stored as a, b, A.
  auto byName = [](const MemberInfo* a, const MemberInfo* b) { return a->name < b->name; };
  std::sort(data.begin(), data.end(), byName);
  std::sort(accessors.begin(), accessors.end(), byName);
  stored_ = std::move(data);
  stored_.insert(stored_.end(), accessors.begin(), accessors.end());

  kind_.category = TypeKind::Category::Record;
  kind_.name = name_;
  kind_.fullName = fullName_;
  kind_.recordClass = this;
}

bool RecordType::IsA(const RecordType& other) const {
  for (const RecordType* t = this; t; t = t->base_) {
    // Types are compared by address, so two objects with equal names are still different types.
    if (t == &other) return true;
  }
  return false;
}

const MemberInfo* RecordType::FindMember(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

}  // namespace Scenara::Player
