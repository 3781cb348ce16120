/*
 * Dispatches on the alternative a value holds, either to name its class for messages or to compare
 * it with another value. The two functions only read the node they are given.
 */
#include "player/serialization/Value.h"

#include "player/serialization/RecordType.h"
#include "player/serialization/TypeKind.h"

namespace Scenara::Player {

// The last separator of either sort decides: "A.B+C" gives "C", and a name without one comes back
// whole.
std::string PlainTypeName(const std::string& fullName) {
  auto pos = fullName.find_last_of(".+");
  return pos == std::string::npos ? fullName : fullName.substr(pos + 1);
}

std::string Value::ClassName() const {
  struct Visitor {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(bool) const { return "Boolean"; }
    std::string operator()(int32_t) const { return "Int32"; }
    std::string operator()(float) const { return "Single"; }
    std::string operator()(const std::string&) const { return "String"; }
    std::string operator()(const EnumValue& e) const { return e.info ? e.info->name : "Int32"; }
    std::string operator()(const List&) const { return "List`1"; }
    std::string operator()(const Dict&) const { return "Dictionary`2"; }
    // `data` is public, so a null pointer can be stored past the constructors that turn null into
    // absent; it is named like an absent value.
    std::string operator()(const std::shared_ptr<Record>& r) const { return r ? r->GetRecordType().Name() : ""; }
    std::string operator()(const std::shared_ptr<UntypedRecord>& r) const { return r ? PlainTypeName(r->typeName) : ""; }
    std::string operator()(const UnsupportedValue& u) const { return u.kind ? u.kind->Name() : ""; }
  };
  return std::visit(Visitor{}, data);
}

bool Value::operator==(const Value& other) const {
  if (data.index() != other.data.index()) return false;
  // The variant would compare these pointers by address, so untyped records are followed here.
  // Member order counts: {a, b} and {b, a} differ. Lists and dictionaries compare their elements
  // through this operator, so nested untyped records are compared by content too.
  if (auto* a = Get<std::shared_ptr<UntypedRecord>>()) {
    auto* b = other.Get<std::shared_ptr<UntypedRecord>>();
    return (*a)->typeName == (*b)->typeName && (*a)->members == (*b)->members;
  }
  return data == other.data;
}

}  // namespace Scenara::Player
