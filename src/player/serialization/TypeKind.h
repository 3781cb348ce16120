#pragma once
// TypeKind: the declared kind of a record member (or of the root a caller asks for), and
// ValueTraits<T>, which maps each C++ member type onto a kind and converts between it and Value.
//
// Supported member types: int32_t, float, bool, std::optional<std::string> (absent differs from
// empty), enumerations with an EnumTraits specialisation, std::shared_ptr<R> for a record class R
// (or Record for any record), std::optional<std::vector<E>> (a list), std::optional<std::set<E>>
// (a sorted set), std::optional<std::map<K, V>> (a map; a nested map is std::optional too, so that an
// absent one stays absent), std::optional<OrderedMap<K, V>> (the same map kept in stored order),
// and, so that the writer can refuse them, int64_t, uint32_t and double.
// Process-wide (mutex, kinds): the named kinds made on first use, like the record types they describe; never freed.
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "player/serialization/OrderedMap.h"
#include "player/serialization/Record.h"
#include "player/serialization/Value.h"

namespace Scenara::Player {

class RecordType;

// An enumeration's names and values, for reading a member name (ignoring case) and for writing
// enumerations as text.
struct EnumInfo {
  std::string name;      // plain name, as messages use it ("Type", "EaseType")
  std::string fullName;  // e.g. "Scenara.Player.Commands.Scene2D.ObjectTransition+Type"
  std::vector<std::pair<std::string, int32_t>> members;

  // The member name of a value, or none when the value has no name.
  const std::string* NameOf(int32_t value) const;
  // The value of a name compared ignoring ASCII case, or none.
  std::optional<int32_t> ValueOf(const std::string& name) const;
};

// Specialise for each stored enumeration: static const EnumInfo& Info();
template <class E> struct EnumTraits;

struct TypeKind {
  enum class Category { Int32, Float, Bool, String, Enum, Record, List, Array, Set, Map, Unsupported };

  Category category = Category::Unsupported;
  // Plain and full names for messages. For records they come from the record type.
  std::string name;
  std::string fullName;
  const TypeKind& (*elementKind)() = nullptr;  // List, Array, Set element; Map value
  const TypeKind& (*keyKind)() = nullptr;      // Map key
  const RecordType& (*recordType)() = nullptr; // Record: the declared class (resolved on use)
  const RecordType* recordClass = nullptr;      // Record: the declared class (direct)
  const EnumInfo* enumInfo = nullptr;
  // Whether assigning the value to a member of this kind succeeds (not used for records).
  bool (*accepts)(const Value&) = nullptr;

  std::string Name() const;
  std::string FullName() const;
  // Record: the declared class; none means any record.
  const RecordType* RecordClass() const { return recordClass ? recordClass : recordType ? &recordType() : nullptr; }
  bool Accepts(const Value& v) const;
  bool IsCollection() const {
    return category == Category::List || category == Category::Array || category == Category::Set;
  }
};

// True when the value is a record whose class is, or derives from, the given type.
bool RecordValueIsA(const Value& v, const RecordType& type);

template <class T, class Enable = void> struct ValueTraits;

template <> struct ValueTraits<int32_t> {
  static const TypeKind& Kind();
  static Value ToValue(int32_t v) { return Value(v); }
  static bool FromValue(Value&& v, int32_t& out) {
    if (auto* i = v.Get<int32_t>()) { out = *i; return true; }
    if (auto* e = v.Get<EnumValue>()) { out = e->value; return true; }
    return false;
  }
};

template <> struct ValueTraits<float> {
  static const TypeKind& Kind();
  static Value ToValue(float v) { return Value(v); }
  static bool FromValue(Value&& v, float& out) {
    if (auto* f = v.Get<float>()) { out = *f; return true; }
    if (auto* i = v.Get<int32_t>()) { out = static_cast<float>(*i); return true; }
    return false;
  }
};

template <> struct ValueTraits<bool> {
  static const TypeKind& Kind();
  static Value ToValue(bool v) { return Value(v); }
  static bool FromValue(Value&& v, bool& out) {
    if (auto* b = v.Get<bool>()) { out = *b; return true; }
    if (auto* i = v.Get<int32_t>()) { out = *i > 0; return true; }
    return false;
  }
};

template <> struct ValueTraits<std::optional<std::string>> {
  static const TypeKind& Kind();
  static Value ToValue(const std::optional<std::string>& v) { return v ? Value(*v) : Value(); }
  static bool FromValue(Value&& v, std::optional<std::string>& out) {
    if (v.IsNull()) { out.reset(); return true; }
    if (auto* s = v.Get<std::string>()) { out = std::move(*s); return true; }
    return false;
  }
};

// 8- and 16-bit integers are stored as TagInt; a stored value that does not fit is truncated to
// the member's width, as a cast would.
const TypeKind& SmallIntegerKind(const char* name, const char* fullName);
template <class I>
struct ValueTraits<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool> && (sizeof(I) < 4)>> {
  static const TypeKind& Kind() {
    if constexpr (std::is_same_v<I, int8_t>) return SmallIntegerKind("SByte", "System.SByte");
    else if constexpr (std::is_same_v<I, uint8_t>) return SmallIntegerKind("Byte", "System.Byte");
    else if constexpr (std::is_signed_v<I>) return SmallIntegerKind("Int16", "System.Int16");
    else return SmallIntegerKind("UInt16", "System.UInt16");
  }
  static Value ToValue(I v) { return Value(static_cast<int32_t>(v)); }
  static bool FromValue(Value&& v, I& out) {
    if (auto* i = v.Get<int32_t>()) { out = static_cast<I>(*i); return true; }
    return false;
  }
};

// Kinds that the format cannot hold; the writer raises an error for them.
const TypeKind& UnsupportedKind(const char* name, const char* fullName);
template <> struct ValueTraits<int64_t> {
  static const TypeKind& Kind() { return UnsupportedKind("Int64", "System.Int64"); }
  static Value ToValue(int64_t) { return Value(UnsupportedValue{&Kind()}); }
  static bool FromValue(Value&&, int64_t&) { return false; }
};
template <> struct ValueTraits<uint32_t> {
  static const TypeKind& Kind() { return UnsupportedKind("UInt32", "System.UInt32"); }
  static Value ToValue(uint32_t) { return Value(UnsupportedValue{&Kind()}); }
  static bool FromValue(Value&&, uint32_t&) { return false; }
};
template <> struct ValueTraits<double> {
  static const TypeKind& Kind() { return UnsupportedKind("Double", "System.Double"); }
  static Value ToValue(double) { return Value(UnsupportedValue{&Kind()}); }
  static bool FromValue(Value&&, double&) { return false; }
};

template <class E> struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const TypeKind& Kind() {
    static const TypeKind kind = [] {
      TypeKind k;
      k.category = TypeKind::Category::Enum;
      k.enumInfo = &EnumTraits<E>::Info();
      k.name = k.enumInfo->name;
      k.fullName = k.enumInfo->fullName;
      k.accepts = [](const Value& v) { return v.Is<int32_t>() || v.Is<EnumValue>(); };
      return k;
    }();
    return kind;
  }
  static Value ToValue(E v) { return Value(EnumValue{static_cast<int32_t>(v), &EnumTraits<E>::Info()}); }
  static bool FromValue(Value&& v, E& out) {
    if (auto* i = v.Get<int32_t>()) { out = static_cast<E>(*i); return true; }
    if (auto* e = v.Get<EnumValue>()) { out = static_cast<E>(e->value); return true; }
    return false;
  }
};

const TypeKind& AnyRecordKind();
template <> struct ValueTraits<std::shared_ptr<Record>> {
  static const TypeKind& Kind() { return AnyRecordKind(); }
  static Value ToValue(const std::shared_ptr<Record>& v) { return Value(v); }
  static bool FromValue(Value&& v, std::shared_ptr<Record>& out) {
    if (v.IsNull()) { out.reset(); return true; }
    if (auto* r = v.Get<std::shared_ptr<Record>>()) { out = std::move(*r); return true; }
    return false;
  }
};

template <class R>
struct ValueTraits<std::shared_ptr<R>, std::enable_if_t<std::is_base_of_v<Record, R> && !std::is_same_v<R, Record>>> {
  static const TypeKind& Kind() {
    static const TypeKind kind = [] {
      TypeKind k;
      k.category = TypeKind::Category::Record;
      k.recordType = &R::StaticType;
      return k;
    }();
    return kind;
  }
  static Value ToValue(const std::shared_ptr<R>& v) { return Value(std::static_pointer_cast<Record>(v)); }
  static bool FromValue(Value&& v, std::shared_ptr<R>& out) {
    if (v.IsNull()) { out.reset(); return true; }
    auto* r = v.Get<std::shared_ptr<Record>>();
    if (!r) return false;
    auto cast = std::dynamic_pointer_cast<R>(*r);
    if (!cast) return false;
    out = std::move(cast);
    return true;
  }
};

namespace Detail {
template <class E> bool ConvertElement(Value&& v, E& out) {
  // A failed element (already reported by the reader) leaves the element's default.
  return ValueTraits<E>::FromValue(std::move(v), out);
}
template <class E> bool AcceptsList(const Value& v) { return v.IsNull() || v.Is<Value::List>(); }
template <class K, class V> bool AcceptsDict(const Value& v) { return v.IsNull() || v.Is<Value::Dict>(); }
}  // namespace Detail

template <class E> struct ValueTraits<std::optional<std::vector<E>>> {
  static const TypeKind& Kind() {
    static const TypeKind kind = [] {
      TypeKind k;
      k.category = TypeKind::Category::List;
      k.name = "List`1";
      k.fullName = "System.Collections.Generic.List`1";
      k.elementKind = &ValueTraits<E>::Kind;
      k.accepts = &Detail::AcceptsList<E>;
      return k;
    }();
    return kind;
  }
  // The same C++ type declared as an array (only the messages differ: " in array").
  static const TypeKind& ArrayKind() {
    static const TypeKind kind = [] {
      TypeKind k = Kind();
      k.category = TypeKind::Category::Array;
      k.name.clear();  // computed from the element: "E[]"
      k.fullName.clear();
      return k;
    }();
    return kind;
  }
  static Value ToValue(const std::optional<std::vector<E>>& v) {
    if (!v) return Value();
    Value::List list;
    list.reserve(v->size());
    for (const auto& e : *v) list.push_back(ValueTraits<E>::ToValue(e));
    return Value(std::move(list));
  }
  static bool FromValue(Value&& v, std::optional<std::vector<E>>& out) {
    if (v.IsNull()) { out.reset(); return true; }
    auto* list = v.Get<Value::List>();
    if (!list) return false;
    std::vector<E> result(list->size());
    for (size_t i = 0; i < list->size(); ++i) Detail::ConvertElement(std::move((*list)[i]), result[i]);
    out = std::move(result);
    return true;
  }
};

template <class E> struct ValueTraits<std::optional<std::set<E>>> {
  static const TypeKind& Kind() {
    static const TypeKind kind = [] {
      TypeKind k;
      k.category = TypeKind::Category::Set;
      k.name = "SortedSet`1";
      k.fullName = "System.Collections.Generic.SortedSet`1";
      k.elementKind = &ValueTraits<E>::Kind;
      k.accepts = &Detail::AcceptsList<E>;
      return k;
    }();
    return kind;
  }
  static Value ToValue(const std::optional<std::set<E>>& v) {
    if (!v) return Value();
    Value::List list;
    for (const auto& e : *v) list.push_back(ValueTraits<E>::ToValue(e));
    return Value(std::move(list));
  }
  static bool FromValue(Value&& v, std::optional<std::set<E>>& out) {
    if (v.IsNull()) { out.reset(); return true; }
    auto* list = v.Get<Value::List>();
    if (!list) return false;
    std::set<E> result;
    for (auto& e : *list) {
      E item{};
      if (Detail::ConvertElement(std::move(e), item)) result.insert(std::move(item));
    }
    out = std::move(result);
    return true;
  }
};

template <class K, class V> struct ValueTraits<std::optional<std::map<K, V>>> {
  static const TypeKind& Kind() {
    static const TypeKind kind = [] {
      TypeKind k;
      k.category = TypeKind::Category::Map;
      k.name = "Dictionary`2";
      k.fullName = "System.Collections.Generic.Dictionary`2";
      k.keyKind = &ValueTraits<K>::Kind;
      k.elementKind = &ValueTraits<V>::Kind;
      k.accepts = &Detail::AcceptsDict<K, V>;
      return k;
    }();
    return kind;
  }
  static Value ToValue(const std::optional<std::map<K, V>>& v) {
    if (!v) return Value();
    Value::Dict dict;
    dict.reserve(v->size());
    for (const auto& [key, value] : *v) dict.emplace_back(ValueTraits<K>::ToValue(key), ValueTraits<V>::ToValue(value));
    return Value(std::move(dict));
  }
  static bool FromValue(Value&& v, std::optional<std::map<K, V>>& out) {
    if (v.IsNull()) { out.reset(); return true; }
    auto* dict = v.Get<Value::Dict>();
    if (!dict) return false;
    std::map<K, V> result;
    for (auto& [key, value] : *dict) {
      K k{};
      V e{};
      if (!ValueTraits<K>::FromValue(std::move(key), k)) continue;
      ValueTraits<V>::FromValue(std::move(value), e);
      result.insert_or_assign(std::move(k), std::move(e));
    }
    out = std::move(result);
    return true;
  }
};

// The same dictionary kept in stored order (OrderedMap.h): written and read as std::map is; a
// repeated key keeps its first place and its last value.
template <class K, class V> struct ValueTraits<std::optional<OrderedMap<K, V>>> {
  static const TypeKind& Kind() { return ValueTraits<std::optional<std::map<K, V>>>::Kind(); }
  static Value ToValue(const std::optional<OrderedMap<K, V>>& v) {
    if (!v) return Value();
    Value::Dict dict;
    dict.reserve(v->size());
    for (const auto& [key, value] : *v) dict.emplace_back(ValueTraits<K>::ToValue(key), ValueTraits<V>::ToValue(value));
    return Value(std::move(dict));
  }
  static bool FromValue(Value&& v, std::optional<OrderedMap<K, V>>& out) {
    if (v.IsNull()) { out.reset(); return true; }
    auto* dict = v.Get<Value::Dict>();
    if (!dict) return false;
    OrderedMap<K, V> result;
    result.reserve(dict->size());
    std::unordered_map<K, size_t> at;  // the map's own lookup is linear
    for (auto& [key, value] : *dict) {
      K k{};
      V e{};
      if (!ValueTraits<K>::FromValue(std::move(key), k)) continue;
      ValueTraits<V>::FromValue(std::move(value), e);
      auto [found, added] = at.try_emplace(k, result.size());
      if (added) result.AppendNew(std::move(k), std::move(e));
      else result.ValueAt(found->second) = std::move(e);
    }
    out = std::move(result);
    return true;
  }
};

// Plain text: a map key (an absent key is refused before it gets here), or an element whose reader
// has no absent text (the variable store's name-to-text maps). Lists and maps of story text use
// std::optional<std::string> elements, so that an absent element stays absent.
template <> struct ValueTraits<std::string> {
  static const TypeKind& Kind();
  static Value ToValue(const std::string& v) { return Value(v); }
  static bool FromValue(Value&& v, std::string& out) {
    if (v.IsNull()) { out.clear(); return true; }
    if (auto* s = v.Get<std::string>()) { out = std::move(*s); return true; }
    return false;
  }
};

}  // namespace Scenara::Player
