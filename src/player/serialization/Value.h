#pragma once
// Value: one node of a generic value tree, the currency between records and the tagged binary
// format. The writer turns records into values member by member, the reader produces values and
// assigns them to members, and the untyped reading (and the data tool) works on values alone.
//
// Kinds: absent (null), boolean, 32-bit integer, 32-bit float, text, enumeration value, list,
// dictionary (ordered pairs; keys are values), a typed record (shared_ptr<Record>), an untyped
// record (type name plus members in stored order: the map form whose first key is "$type"), and a
// marker for a member kind that has no encoding (the writer refuses it).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Scenara::Player {

class Record;
class Value;
struct EnumInfo;
struct TypeKind;

struct EnumValue {
  int32_t value = 0;
  const EnumInfo* info = nullptr;
  bool operator==(const EnumValue&) const = default;
};

// A member kind without an encoding (64-bit integers, unsigned 32-bit integers, doubles).
struct UnsupportedValue {
  const TypeKind* kind = nullptr;
  bool operator==(const UnsupportedValue&) const = default;
};

// A record read without the registry: its full type name and its members in stored order.
struct UntypedRecord {
  std::string typeName;
  std::vector<std::pair<std::string, Value>> members;
};

class Value {
 public:
  using List = std::vector<Value>;
  using Dict = std::vector<std::pair<Value, Value>>;
  using Storage = std::variant<std::monostate, bool, int32_t, float, std::string, EnumValue, List, Dict,
                               std::shared_ptr<Record>, std::shared_ptr<UntypedRecord>, UnsupportedValue>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool v) : data(v) {}
  Value(int32_t v) : data(v) {}
  Value(float v) : data(v) {}
  Value(std::string v) : data(std::move(v)) {}
  Value(const char* v) : data(std::string(v)) {}
  Value(EnumValue v) : data(v) {}
  Value(List v) : data(std::move(v)) {}
  Value(Dict v) : data(std::move(v)) {}
  Value(std::shared_ptr<Record> v) { if (v) data = std::move(v); }
  Value(std::shared_ptr<UntypedRecord> v) { if (v) data = std::move(v); }
  Value(UnsupportedValue v) : data(v) {}

  bool IsNull() const { return std::holds_alternative<std::monostate>(data); }
  template <class T> bool Is() const { return std::holds_alternative<T>(data); }
  template <class T> T* Get() { return std::get_if<T>(&data); }
  template <class T> const T* Get() const { return std::get_if<T>(&data); }

  // The plain class name of the value as messages name it: "" (absent), "Boolean", "Int32",
  // "Single", "String", the enumeration's name, "List`1", "Dictionary`2", or the record class's
  // plain name (the last part of its full type name).
  std::string ClassName() const;

  // Deep equality (records compare by identity; untyped records by content).
  bool operator==(const Value& other) const;

  Storage data;
};

// The plain name of a full type name: the part after the last '.' or '+'.
std::string PlainTypeName(const std::string& fullName);

}  // namespace Scenara::Player
