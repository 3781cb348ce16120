/*
 * Makes the kind objects that describe member types and answers whether a Value suits a kind. Each
 * plain kind is a function-local static, while kinds asked for by name sit in mutex-guarded lists,
 * so callers can keep the references they get. The accepts functions mirror what the matching
 * ValueTraits::FromValue takes, and the two must change together. Record kinds go through their
 * RecordType instead, for names as well as for acceptance.
 */
#include "player/serialization/TypeKind.h"

#include <cctype>
#include <mutex>

#include "player/serialization/RecordType.h"

namespace Scenara::Player {

namespace {
bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The cast keeps a negative char out of tolower, where it would be undefined behaviour.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

TypeKind MakeKind(TypeKind::Category category, const char* name, const char* fullName, bool (*accepts)(const Value&)) {
  TypeKind k;
  k.category = category;
  k.name = name;
  k.fullName = fullName;
  k.accepts = accepts;
  return k;
}
}  // namespace

// Scans in listed order, so when two names share a value the first one is given. The pointer
// refers into members and lasts only as long as that entry.
const std::string* EnumInfo::NameOf(int32_t value) const {
  for (const auto& [n, v] : members) {
    if (v == value) return &n;
  }
  return nullptr;
}

std::optional<int32_t> EnumInfo::ValueOf(const std::string& text) const {
  for (const auto& [n, v] : members) {
    if (EqualsIgnoreCase(n, text)) return v;
  }
  return std::nullopt;
}

// A record kind accepts null and never consults accepts; other kinds refuse everything when
// accepts is not set.
bool TypeKind::Accepts(const Value& v) const {
  if (category == Category::Record) {
    if (v.IsNull()) return true;
    auto* cls = RecordClass();
    // With a declared class the value must be that class or a derived one; without one, any record
    // pointer will do.
    return cls ? RecordValueIsA(v, *cls) : v.Is<std::shared_ptr<Record>>();
  }
  return accepts && accepts(v);
}

std::string TypeKind::Name() const {
  if (category == Category::Record) return RecordClass() ? RecordClass()->Name() : "Object";
  // An array kind leaves its name empty and builds it from the element, so an array of int32_t
  // gives "Int32[]".
  if (category == Category::Array && name.empty()) return elementKind().Name() + "[]";
  return name;
}

std::string TypeKind::FullName() const {
  if (category == Category::Record) return RecordClass() ? RecordClass()->FullName() : "System.Object";
  if (category == Category::Array && fullName.empty()) return elementKind().FullName() + "[]";
  return fullName;
}

bool RecordValueIsA(const Value& v, const RecordType& type) {
  // Both the value's type and the pointer it holds are tested before the record is asked for its
  // class.
  auto* r = v.Get<std::shared_ptr<Record>>();
  return r && *r && (*r)->GetRecordType().IsA(type);
}

const TypeKind& ValueTraits<int32_t>::Kind() {
  // An enum value passes too, since FromValue stores its number.
  static const TypeKind k = MakeKind(TypeKind::Category::Int32, "Int32", "System.Int32",
                                     [](const Value& v) { return v.Is<int32_t>() || v.Is<EnumValue>(); });
  return k;
}

const TypeKind& ValueTraits<float>::Kind() {
  // Integers are converted on assignment: 3 becomes 3.0f.
  static const TypeKind k = MakeKind(TypeKind::Category::Float, "Single", "System.Single",
                                     [](const Value& v) { return v.Is<float>() || v.Is<int32_t>(); });
  return k;
}

const TypeKind& ValueTraits<bool>::Kind() {
  // An integer counts as true only above zero, so 2 gives true while 0 and -1 give false.
  static const TypeKind k = MakeKind(TypeKind::Category::Bool, "Boolean", "System.Boolean",
                                     [](const Value& v) { return v.Is<bool>() || v.Is<int32_t>(); });
  return k;
}

const TypeKind& ValueTraits<std::optional<std::string>>::Kind() {
  static const TypeKind k = MakeKind(TypeKind::Category::String, "String", "System.String",
                                     [](const Value& v) { return v.IsNull() || v.Is<std::string>(); });
  return k;
}

// Shares the optional string's kind, so null is accepted here as well; FromValue turns it into
// empty text.
const TypeKind& ValueTraits<std::string>::Kind() { return ValueTraits<std::optional<std::string>>::Kind(); }

const TypeKind& UnsupportedKind(const char* name, const char* fullName) {
  // One kind object per name; the few unsupported kinds are created once each.
  static std::mutex mutex;
  // Held by pointer so that references already handed out stay valid when the vector grows.
  static std::vector<std::unique_ptr<TypeKind>> kinds;
  std::lock_guard lock(mutex);
  for (const auto& k : kinds) {
    // Only the name is compared; fullName matters just on the call that creates the kind.
    if (k->name == name) return *k;
  }
  kinds.push_back(std::make_unique<TypeKind>(
      MakeKind(TypeKind::Category::Unsupported, name, fullName, [](const Value&) { return false; })));
  return *kinds.back();
}

// These kinds share the Int32 category but, unlike the Int32 kind, refuse enum values. Range is
// not checked here: 300 is accepted for a uint8_t member and stored as 44.
const TypeKind& SmallIntegerKind(const char* name, const char* fullName) {
  static std::mutex mutex;
  static std::vector<std::unique_ptr<TypeKind>> kinds;
  std::lock_guard lock(mutex);
  for (const auto& k : kinds) {
    if (k->name == name) return *k;
  }
  kinds.push_back(std::make_unique<TypeKind>(
      MakeKind(TypeKind::Category::Int32, name, fullName, [](const Value& v) { return v.Is<int32_t>(); })));
  return *kinds.back();
}

const TypeKind& AnyRecordKind() {
  // No record class is set, which is what makes Accepts take any record and the names fall back to
  // "Object" and "System.Object".
  static const TypeKind k = [] {
    TypeKind kind = MakeKind(TypeKind::Category::Record, "Object", "System.Object", [](const Value& v) {
      return v.IsNull() || v.Is<std::shared_ptr<Record>>();
    });
    return kind;
  }();
  return k;
}

}  // namespace Scenara::Player
