#pragma once
// RecordType: what the serializer knows of one record class: its full type name, a constructor
// that sets the defaults, its base class, and its members (name, kind, data or accessor member,
// get and set). RecordDefinition builds one and adds it to the TypeRegistry:
//
//   const RecordType& Jump::StaticType() {
//     static const RecordType& type = RecordDefinition<Jump, Command>("Scenara.Player.Commands.Jump")
//         .Member("nextID", &Jump::nextID)
//         .Register();
//     return type;
//   }
//
// Stored member order: every data member of the class and its bases in ascending ordinal order of
// name, then every accessor member in ascending order of name.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "player/serialization/MemberRead.h"
#include "player/serialization/ReadArena.h"
#include "player/serialization/Record.h"
#include "player/serialization/TypeKind.h"
#include "player/serialization/Value.h"

namespace Scenara::Player {

class BinaryReader;

struct MemberInfo {
  std::string name;
  const TypeKind& (*kind)() = nullptr;
  bool accessor = false;
  std::function<Value(const Record&)> get;
  // False when the value does not fit the member (the member keeps its value).
  std::function<bool(Record&, Value&&)> set;
  // Reads the stored value of a tag straight into the member; false leaves the tag to the general
  // path (none: always the general path). `field` holds the member pointer it uses.
  bool (*readDirect)(BinaryReader& reader, uint8_t tag, Record& record, const MemberInfo& self, int depth) = nullptr;
  std::array<unsigned char, 16> field{};
  std::string where;  // " in " and the name, for messages
  // Gives the member its default in a record made for reading, when the data does not set it.
  std::function<void(Record&)> defaultWhenNotRead;

  const TypeKind& Kind() const { return kind(); }
};

class RecordType {
 public:
  using CreateIn = std::shared_ptr<Record> (*)(ReadArena& arena);
  RecordType(std::string fullName, const RecordType* base, std::function<std::shared_ptr<Record>()> create,
             std::vector<MemberInfo> ownMembers, CreateIn createIn = nullptr);
  RecordType(const RecordType&) = delete;
  RecordType& operator=(const RecordType&) = delete;

  const std::string& FullName() const { return fullName_; }
  // The plain class name (the part after the last '.' or '+'), as messages use it.
  const std::string& Name() const { return name_; }
  const RecordType* Base() const { return base_; }
  // Abstract classes have no constructor: Create gives none.
  bool IsAbstract() const { return !create_; }
  std::shared_ptr<Record> Create() const { return create_ ? create_() : nullptr; }
  // A record for the reader to fill: members with DefaultWhenNotRead start absent.
  std::shared_ptr<Record> CreateForReading() const {
    RecordReading::Scope scope;
    return Create();
  }
  // The same, placed in a read's arena (on the heap when the class has no arena form).
  std::shared_ptr<Record> CreateForReading(ReadArena& arena) const {
    RecordReading::Scope scope;
    return createIn_ ? createIn_(arena) : Create();
  }
  // This class or one of its bases is `other`.
  bool IsA(const RecordType& other) const;

  // All members in stored order, inherited ones included.
  const std::vector<const MemberInfo*>& StoredMembers() const { return stored_; }
  // The member of that name (data or accessor, own or inherited), or none.
  const MemberInfo* FindMember(std::string_view name) const;
  // The member kind naming this class (for a root or member target).
  const TypeKind& Kind() const { return kind_; }

 private:
  std::string fullName_;
  std::string name_;
  const RecordType* base_;
  std::function<std::shared_ptr<Record>()> create_;
  CreateIn createIn_;
  std::vector<MemberInfo> own_;
  std::vector<const MemberInfo*> stored_;
  std::unordered_map<std::string_view, const MemberInfo*> byName_;
  TypeKind kind_;
};

struct NoBase {};

// Builder of a RecordType for class T with base class Base (NoBase for a root record class).
// A T without a public default constructor (an abstract class) gets no constructor.
template <class T, class Base = NoBase>
class RecordDefinition {
 public:
  explicit RecordDefinition(std::string fullName) : fullName_(std::move(fullName)) {
    if constexpr (std::is_default_constructible_v<T>) {
      create_ = [] { return std::static_pointer_cast<Record>(std::make_shared<T>()); };
      createIn_ = [](ReadArena& arena) {
        return std::static_pointer_cast<Record>(std::allocate_shared<T>(ArenaAllocator<T>(&arena)));
      };
    }
  }

  template <class V> RecordDefinition& Member(std::string name, V T::*field) { return Add(std::move(name), field, false); }
  // A member that the stored form lists after the data members (readable and writable).
  template <class V> RecordDefinition& Accessor(std::string name, V T::*field) { return Add(std::move(name), field, true); }
  // A list member declared as an array (only messages differ).
  template <class V> RecordDefinition& ArrayMember(std::string name, V T::*field) {
    Add(std::move(name), field, false);
    members_.back().kind = &ValueTraits<V>::ArrayKind;
    return *this;
  }
  // The default of the member added last, for records made for reading (whose costly defaults
  // start absent) when the data does not set it; `fill` gives the record that default.
  RecordDefinition& DefaultWhenNotRead(std::function<void(T&)> fill) {
    members_.back().defaultWhenNotRead = [fill = std::move(fill)](Record& r) { fill(static_cast<T&>(r)); };
    return *this;
  }
  // A member with a hand-written getter and setter.
  RecordDefinition& Custom(std::string name, const TypeKind& (*kind)(), bool accessor,
                           std::function<Value(const T&)> get, std::function<bool(T&, Value&&)> set) {
    MemberInfo m;
    m.name = std::move(name);
    m.kind = kind;
    m.accessor = accessor;
    m.get = [get](const Record& r) { return get(static_cast<const T&>(r)); };
    m.set = [set](Record& r, Value&& v) { return set(static_cast<T&>(r), std::move(v)); };
    members_.push_back(std::move(m));
    return *this;
  }

  // Adds the type to the registry and returns it (it lives for the process).
  const RecordType& Register();

 private:
  template <class V> RecordDefinition& Add(std::string name, V T::*field, bool accessor) {
    MemberInfo m;
    m.name = std::move(name);
    m.kind = &ValueTraits<V>::Kind;
    m.accessor = accessor;
    m.get = [field](const Record& r) { return ValueTraits<V>::ToValue(static_cast<const T&>(r).*field); };
    m.set = [field](Record& r, Value&& v) { return ValueTraits<V>::FromValue(std::move(v), static_cast<T&>(r).*field); };
    if constexpr (DirectRead<V>::kDirect) {
      static_assert(sizeof(field) <= sizeof(m.field), "member pointer too large");
      std::memcpy(m.field.data(), &field, sizeof(field));
      m.readDirect = [](BinaryReader& reader, uint8_t tag, Record& record, const MemberInfo& self, int depth) {
        V T::*f;
        std::memcpy(&f, self.field.data(), sizeof(f));
        return DirectRead<V>::Read(reader, tag, static_cast<T&>(record).*f, depth, self.where, self.kind);
      };
    }
    members_.push_back(std::move(m));
    return *this;
  }

  std::string fullName_;
  std::function<std::shared_ptr<Record>()> create_;
  RecordType::CreateIn createIn_ = nullptr;
  std::vector<MemberInfo> members_;
};

}  // namespace Scenara::Player

#include "player/serialization/TypeRegistry.h"

namespace Scenara::Player {

template <class T, class Base>
const RecordType& RecordDefinition<T, Base>::Register() {
  const RecordType* base = nullptr;
  if constexpr (!std::is_same_v<Base, NoBase>) {
    static_assert(std::is_base_of_v<Base, T>, "base class mismatch");
    base = &Base::StaticType();
  }
  return TypeRegistry::Instance().Add(
      std::make_unique<RecordType>(std::move(fullName_), base, std::move(create_), std::move(members_), createIn_));
}

}  // namespace Scenara::Player
