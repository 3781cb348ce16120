/*
 * Converts the same data between JSON and the serializer's Value trees and containers. Inbound,
 * JsonTextToValue feeds parse events to ValueBuilder while JsonToValue walks a finished tree
 * through Convert; both must give equal results, so a rule changed in one (32-bit integers,
 * booleans as 0 or 1, the nesting limit, "$type" marking a record) has to change in the other.
 * JsonTextToContainer then packs such a Value. Outbound, ValueToJson builds a JSON tree, while
 * WriteContainerJson skips both trees: one BinaryReader checks the payload, then a second one
 * drives JsonStreamer, which mirrors the key and repeat rules of ValueToJson.
 */
#include "player/serialization/JsonValue.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "runtime/core/Error.h"
#include "player/serialization/BinaryReader.h"
#include "player/serialization/BinarySerializer.h"
#include "player/serialization/RecordType.h"
#include "player/serialization/TypeRegistry.h"

namespace Scenara::Player {

namespace {

// The shortest decimal form of the float, as a double (so 0.1f shows as 0.1).
double FloatToDouble(float f) {
  // Infinities and NaN have no decimal form to shorten; they pass through and nlohmann writes them
  // as null.
  if (!std::isfinite(f)) return static_cast<double>(f);
  char buf[32];
  // A plain cast of 0.1f would show as 0.10000000149011612; going through the shortest float text
  // gives 0.1. to_chars writes no terminating zero, so one is added before strtod reads the
  // buffer.
  auto result = std::to_chars(buf, buf + sizeof buf, f);
  *result.ptr = '\0';
  return std::strtod(buf, nullptr);
}

// Gives the object key for a dictionary key of any kind. A text is used as it is, without quotes;
// others become compact JSON, so the integer 12 gives 12 and a list gives [1,2]. Different keys
// can therefore end in the same text, which the callers have to merge.
std::string KeyToText(const Value& key) {
  if (auto* s = key.Get<std::string>()) return *s;
  OrderedJson j = ValueToJson(key);
  // A text inside a non-text key may hold invalid UTF-8; show it with replacement characters, as
  // the tool does for every other text, instead of failing the whole conversion.
  return j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// Shared by Convert and ValueBuilder so that both accept the same documents. It bounds the
// recursion of Convert and also the depth of the finished tree, which ValueToJson walks
// recursively. The root is at depth 0, so a value inside 200 containers passes and one inside 201
// is refused.
constexpr int kMaxJsonDepth = 200;

// Recursive counterpart of ValueBuilder for a JSON tree that already exists. Throws Runtime::Error
// for anything that has no Value form, so a failed conversion gives no partial result.
Value Convert(const OrderedJson& json, bool enumsAsEnums, int depth) {
  if (depth > kMaxJsonDepth) throw Runtime::Error("JSON nested too deeply");
  switch (json.type()) {
    case OrderedJson::value_t::null:
      return Value();
    case OrderedJson::value_t::boolean:
      return Value(json.get<bool>() ? int32_t{1} : int32_t{0});
    case OrderedJson::value_t::number_integer:
    case OrderedJson::value_t::number_unsigned: {
      // The unsigned case is tested as uint64_t, because a number above the int64_t range would
      // turn negative in the signed test and could slip through. 2147483647 is accepted,
      // 2147483648 throws; on the negative side -2147483648 is the last accepted value.
      if (json.is_number_unsigned() ? json.get<uint64_t>() > 2147483647u
                                    : (json.get<int64_t>() > 2147483647LL || json.get<int64_t>() < -2147483648LL)) {
        throw Runtime::Error("integer " + json.dump() + " does not fit in 32 bits");
      }
      return Value(static_cast<int32_t>(json.get<int64_t>()));
    }
    case OrderedJson::value_t::number_float:
      return Value(static_cast<float>(json.get<double>()));
    case OrderedJson::value_t::string:
      return Value(json.get<std::string>());
    case OrderedJson::value_t::array: {
      Value::List list;
      list.reserve(json.size());
      for (const auto& item : json) list.push_back(Convert(item, enumsAsEnums, depth + 1));
      return Value(std::move(list));
    }
    case OrderedJson::value_t::object: {
      // The presence of "$type" alone decides between record and dictionary, wherever it stands in
      // the object.
      auto type = json.find("$type");
      if (type == json.end()) {
        Value::Dict dict;
        for (const auto& [key, item] : json.items()) dict.emplace_back(Value(key), Convert(item, enumsAsEnums, depth + 1));
        return Value(std::move(dict));
      }
      if (!type->is_string()) throw Runtime::Error("\"$type\" must be a text");
      auto record = std::make_shared<UntypedRecord>();
      record->typeName = type->get<std::string>();
      // Without enumsAsEnums the registry is not asked and enum members stay plain integers. A
      // type name that is not registered also just leaves the values as they are.
      const RecordType* registered = enumsAsEnums ? TypeRegistry::Instance().Find(record->typeName) : nullptr;
      for (const auto& [key, item] : json.items()) {
        if (key == "$type") continue;
        Value v = Convert(item, enumsAsEnums, depth + 1);
        if (registered) {
          const MemberInfo* m = registered->FindMember(key);
          // Only an integer in a member declared as an enum is wrapped, together with the enum's
          // info; a text or null in the same place keeps its own kind.
          if (m && m->Kind().category == TypeKind::Category::Enum && v.Is<int32_t>()) {
            v = Value(EnumValue{*v.Get<int32_t>(), m->Kind().enumInfo});
          }
        }
        record->members.emplace_back(key, std::move(v));
      }
      return Value(std::move(record));
    }
    default:
      throw Runtime::Error("unsupported JSON value");
  }
}

// Builds Values from parse events. Objects collect their members (a repeated key keeps its
// first place and takes the later value, as the JSON tree does) and become a record when they
// hold "$type", otherwise a dictionary.
class ValueBuilder : public nlohmann::json_sax<OrderedJson> {
 public:
  explicit ValueBuilder(bool enumsAsEnums) : enumsAsEnums_(enumsAsEnums) {}

  // The comma makes Enter run before the value is stored, so a value that is too deep throws
  // before it reaches the tree.
  bool null() override { return Enter(), Put(Value()); }
  bool boolean(bool v) override { return Enter(), Put(Value(v ? int32_t{1} : int32_t{0})); }
  bool number_integer(number_integer_t v) override {
    Enter();
    if (v > 2147483647LL || v < -2147483648LL) throw Runtime::Error("integer " + std::to_string(v) + " does not fit in 32 bits");
    return Put(Value(static_cast<int32_t>(v)));
  }
  bool number_unsigned(number_unsigned_t v) override {
    Enter();
    if (v > 2147483647u) throw Runtime::Error("integer " + std::to_string(v) + " does not fit in 32 bits");
    return Put(Value(static_cast<int32_t>(v)));
  }
  bool number_float(number_float_t v, const string_t&) override { return Enter(), Put(Value(static_cast<float>(v))); }
  bool string(string_t& v) override { return Enter(), Put(Value(std::move(v))); }
  bool binary(binary_t&) override { throw Runtime::Error("unsupported JSON value"); }
  // Enter is called before the push, so the container is measured by the containers around it, not
  // by itself. This keeps the count equal to the depth argument of Convert.
  bool start_object(std::size_t) override {
    Enter();
    stack_.emplace_back().object = true;
    return true;
  }
  // The key waits in its own object until the value is complete. A nested container gets its own
  // Open, so the parent's key is still there when the child ends and is put into it.
  bool key(string_t& k) override {
    stack_.back().key = std::move(k);
    return true;
  }
  // The finished object is taken off the stack before Put runs, because Put stores into the top
  // entry, which must now be the parent. With the stack empty, the object becomes the root.
  bool end_object() override {
    Open open = std::move(stack_.back());
    stack_.pop_back();
    return Put(open.typeName ? MakeRecord(std::move(open)) : Value(std::move(open.dict)));
  }
  bool start_array(std::size_t) override {
    Enter();
    stack_.emplace_back().object = false;
    return true;
  }
  bool end_array() override {
    Open open = std::move(stack_.back());
    stack_.pop_back();
    return Put(Value(std::move(open.list)));
  }
  // Returning false ends the parse and makes sax_parse return false, so bad syntax becomes an
  // empty result instead of an exception.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

  // Moves the tree out, so it can be taken once, after a successful parse.
  Value Result() { return std::move(root_); }

 private:
  // One container that is still being read. For an object, `at` maps each key to its index in
  // `dict`, which makes repeated keys cheap to find; `typeName` is held apart so that "$type"
  // never becomes a dictionary entry or member.
  struct Open {
    bool object = false;
    std::string key;
    Value::List list;
    Value::Dict dict;
    std::unordered_map<std::string, size_t> at;
    std::optional<Value> typeName;
  };

  void Enter() {
    // A value inside more than kMaxJsonDepth containers is refused, as JsonToValue does.
    if (stack_.size() > static_cast<size_t>(kMaxJsonDepth)) throw Runtime::Error("JSON nested too deeply");
  }

  // Stores a finished value where the innermost open container expects it: as the root, a list
  // element or the value of the pending key. For {"a":1,"b":2,"a":3} the second "a" finds index 0
  // and overwrites its value, leaving a:3, b:2.
  bool Put(Value v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return true;
    }
    Open& open = stack_.back();
    if (!open.object) {
      open.list.push_back(std::move(v));
      return true;
    }
    // Any kind of value is accepted here; MakeRecord rejects one that is not a text when the
    // object ends. "$type" may therefore come after other members.
    if (open.key == "$type") {
      open.typeName = std::move(v);
      return true;
    }
    auto [it, inserted] = open.at.try_emplace(open.key, open.dict.size());
    if (inserted) {
      open.dict.emplace_back(Value(open.key), std::move(v));
    } else {
      open.dict[it->second].second = std::move(v);
    }
    return true;
  }

  // Needs `typeName` to be set. It takes the object by value and empties it: the keys, which Put
  // made as texts, and the items are moved into the record in order.
  Value MakeRecord(Open open) {
    auto* name = open.typeName->Get<std::string>();
    if (!name) throw Runtime::Error("\"$type\" must be a text");
    auto record = std::make_shared<UntypedRecord>();
    record->typeName = *name;
    const RecordType* registered = enumsAsEnums_ ? TypeRegistry::Instance().Find(record->typeName) : nullptr;
    for (auto& [key, item] : open.dict) {
      std::string member = std::move(*key.Get<std::string>());
      Value v = std::move(item);
      if (registered) {
        const MemberInfo* m = registered->FindMember(member);
        if (m && m->Kind().category == TypeKind::Category::Enum && v.Is<int32_t>()) {
          v = Value(EnumValue{*v.Get<int32_t>(), m->Kind().enumInfo});
        }
      }
      record->members.emplace_back(std::move(member), std::move(v));
    }
    return Value(std::move(record));
  }

  bool enumsAsEnums_;
  std::vector<Open> stack_;
  Value root_;
};

}  // namespace

// Two ways to fail: malformed text returns none, while a too large integer, too deep nesting or a
// "$type" that is not a text throws Runtime::Error. Text left after the root value counts as
// malformed.
std::optional<Value> JsonTextToValue(std::string_view text, bool enumsAsEnums) {
  ValueBuilder builder(enumsAsEnums);
  if (!OrderedJson::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
  return builder.Result();
}

std::optional<std::vector<uint8_t>> JsonTextToContainer(std::string_view text, std::string_view what,
                                                        std::string& error) {
  // Enum members are wrapped here so that the serializer receives them as enums and not as bare
  // integers.
  auto value = JsonTextToValue(text, true);
  if (!value) {
    error = "neither a " + std::string(what) + " container nor " + std::string(what) + " JSON";
    return std::nullopt;
  }
  SerializeOptions options;
  options.compression = SerializerCompression::CompressionNone;
  auto packed = BinarySerializer::Serialize(*value, options);
  if (!packed) error = "the JSON cannot be stored as a container";
  return packed;
}

// Shows enums as their number and booleans as 1 or 0, the same form in which the inbound
// conversions turn booleans into integers. The kind of a number key or an enum is not kept in the
// JSON, so converting back need not give an equal tree.
OrderedJson ValueToJson(const Value& value) {
  if (value.IsNull()) return nullptr;
  if (auto* b = value.Get<bool>()) return *b ? 1 : 0;
  if (auto* i = value.Get<int32_t>()) return *i;
  if (auto* f = value.Get<float>()) return FloatToDouble(*f);
  if (auto* s = value.Get<std::string>()) return *s;
  if (auto* e = value.Get<EnumValue>()) return e->value;
  if (auto* list = value.Get<Value::List>()) {
    OrderedJson out = OrderedJson::array();
    for (const auto& item : *list) out.push_back(ValueToJson(item));
    return out;
  }
  if (auto* dict = value.Get<Value::Dict>()) {
    // The ordered object finds keys by a linear search, which made a dictionary of n entries cost
    // n * n; keys are found through a hash index instead. A key that repeats (two keys with the
    // same text) keeps its first place and takes the later element, as before.
    OrderedJson out = OrderedJson::object();
    // Reaches the vector beneath the ordered object, so that entries can be appended without its
    // own search for the key.
    auto& entries = out.get_ref<OrderedJson::object_t&>();
    entries.reserve(dict->size());
    std::unordered_map<std::string, size_t> at;
    at.reserve(dict->size());
    for (const auto& [key, item] : *dict) {
      std::string text = KeyToText(key);
      // try_emplace copies the text into the index, which leaves the original free to be moved
      // into the entry below. The integer key 1 and the text key "1" meet here: the later element
      // replaces the earlier one in its place.
      auto [it, inserted] = at.try_emplace(text, entries.size());
      if (inserted) {
        entries.OrderedJson::object_t::Container::emplace_back(std::move(text), ValueToJson(item));
      } else {
        (entries.begin() + static_cast<std::ptrdiff_t>(it->second))->second = ValueToJson(item);
      }
    }
    return out;
  }
  if (auto* rec = value.Get<std::shared_ptr<UntypedRecord>>()) {
    OrderedJson out = OrderedJson::object();
    // Written first so that the type name leads the object. A member that is itself named "$type"
    // would then replace this value through the same key.
    out["$type"] = (*rec)->typeName;
    for (const auto& [name, item] : (*rec)->members) out[name] = ValueToJson(item);
    return out;
  }
  if (auto* rec = value.Get<std::shared_ptr<Record>>()) {
    const RecordType& type = (*rec)->GetRecordType();
    OrderedJson out = OrderedJson::object();
    out["$type"] = type.FullName();
    for (const MemberInfo* m : type.StoredMembers()) out[m->name] = ValueToJson(m->get(**rec));
    return out;
  }
  return nullptr;
}

Value JsonToValue(const OrderedJson& json, bool enumsAsEnums) { return Convert(json, enumsAsEnums, 0); }

namespace {

// Writes the JSON view of a payload while reading it. Output goes through a buffer that is handed
// to `write` whenever it fills. Pretty mode indents like nlohmann's dump(2); compact mode (keys
// that are not texts) writes like dump().
class JsonStreamer {
 public:
  JsonStreamer(BinaryReader& reader, const std::function<void(std::string_view)>& write)
      : reader_(reader), write_(write) {}

  // Expects the reader just past the tag it is given. `depth` counts nesting for the reader's
  // limit, `indent` counts spaces; they are separate because compact keys are nested but not
  // indented. Call Flush afterwards, or the rest of the buffer is never handed on.
  void Value(uint8_t tag, int depth, int indent) { WriteValue(tag, depth, indent, out_, true); }
  void Flush() {
    if (!out_.empty()) write_(out_);
    out_.clear();
  }

 private:
  // Where the value of one object entry comes from: a literal text (a record's "$type") or the
  // payload at an offset.
  struct Source {
    std::string key;
    bool literal = false;
    std::string text;
    size_t offset = 0;
  };

  // Hands on the main buffer once it holds 1 MiB. A dictionary key is built in a string of its
  // own, which must stay whole for Merge, so it does not trigger a flush.
  void Spill(std::string& out) {
    if (&out == &out_ && out_.size() >= (1u << 20)) Flush();
  }

  // Appends straight to `out` through nlohmann's own serializer, so escaping and number format
  // match dump(). Invalid UTF-8 becomes replacement characters instead of an exception.
  static void Scalar(std::string& out, const OrderedJson& j) {
    nlohmann::detail::serializer<OrderedJson> s(nlohmann::detail::output_adapter<char>(out), ' ',
                                                OrderedJson::error_handler_t::replace);
    s.dump(j, false, false, 0);
  }
  static void Text(std::string& out, std::string_view text) { Scalar(out, OrderedJson(std::string(text))); }
  static void Indent(std::string& out, int n) { out.append(static_cast<size_t>(n), ' '); }

  void WriteValue(uint8_t tag, int depth, int indent, std::string& out, bool pretty) {
    // Record tags refer to the type table and are not fixed constants, so they are tested before
    // the switch.
    if (reader_.IsRecordTag(tag)) return WriteRecord(tag, depth, indent, out, pretty);
    switch (tag) {
      case Tags::kInt:
        out += std::to_string(reader_.Int32());
        return;
      case Tags::kFloat:
        Scalar(out, OrderedJson(FloatToDouble(reader_.Float())));
        return;
      case Tags::kString:
      case Tags::kPooledString:
        Text(out, reader_.TextOf(tag));
        Spill(out);
        return;
      case Tags::kList: {
        const size_t count = reader_.ListCount(depth);
        // An empty list stays on one line in pretty mode too, as dump(2) writes it.
        if (count == 0) {
          out += "[]";
          return;
        }
        out += pretty ? "[\n" : "[";
        // With indent 0 the list of 1 and 2 becomes "[", then "  1,", "  2" and "]" on lines of
        // their own. The comma depends on the position, so the last element gets none.
        for (size_t i = 0; i < count; ++i) {
          if (pretty) Indent(out, indent + 2);
          WriteValue(reader_.Tag(), depth + 1, indent + 2, out, pretty);
          if (i + 1 < count) out += pretty ? ",\n" : ",";
        }
        if (pretty) {
          out += "\n";
          Indent(out, indent);
        }
        out += "]";
        Spill(out);
        return;
      }
      case Tags::kDictionary:
        return WriteDictionary(depth, indent, out, pretty);
      default:
        out += "null";
        return;
    }
  }

  void WriteRecord(uint8_t tag, int depth, int indent, std::string& out, bool pretty) {
    reader_.EnterRecord(tag, depth);
    // Both references are used while nested values are read, so the reader must not move its type
    // table during the walk.
    const std::string& type = reader_.TypeName(tag);
    const std::vector<std::string>& members = reader_.MemberNames(tag);
    // A member named like another (or "$type") keeps the first place with the last value, as in
    // the JSON tree: such records are read in two steps; all others straight through.
    bool repeated = false;
    {
      std::unordered_map<std::string_view, int> seen;
      // Seeding the set with "$type" makes a member of that name count as a repeat.
      seen.emplace("$type", 0);
      for (const auto& m : members) repeated = repeated || !seen.emplace(m, 0).second;
    }
    if (!repeated) {
      out += pretty ? "{\n" : "{";
      if (pretty) Indent(out, indent + 2);
      Text(out, "$type");
      out += pretty ? ": " : ":";
      Text(out, type);
      for (const auto& name : members) {
        out += pretty ? ",\n" : ",";
        if (pretty) Indent(out, indent + 2);
        Text(out, name);
        out += pretty ? ": " : ":";
        WriteValue(reader_.Tag(), depth + 1, indent + 2, out, pretty);
      }
      if (pretty) {
        out += "\n";
        Indent(out, indent);
      }
      out += "}";
      Spill(out);
      return;
    }
    std::vector<Source> entries;
    Source first;
    first.key = "$type";
    first.literal = true;
    first.text = type;
    entries.push_back(std::move(first));
    for (const auto& name : members) {
      Source s;
      s.key = name;
      s.offset = reader_.Offset();
      reader_.Skip(reader_.Tag(), depth + 1);
      entries.push_back(std::move(s));
    }
    WriteObject(Merge(std::move(entries)), depth, indent, out, pretty);
  }

  // Works in two steps, since a later entry may replace the value of an earlier key that would
  // already have been written. First the keys are read and the values skipped, noting where each
  // begins; then WriteObject goes back to the values that remain.
  void WriteDictionary(int depth, int indent, std::string& out, bool pretty) {
    const size_t count = reader_.DictCount(depth);
    if (count == 0) {
      out += "{}";
      return;
    }
    std::vector<Source> entries;
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      Source s;
      const uint8_t keyTag = reader_.Tag();
      if (keyTag == Tags::kString || keyTag == Tags::kPooledString) {
        s.key = std::string(reader_.TextOf(keyTag));
      } else {
        // Compact and without indent, so that the key text equals what KeyToText gives for the
        // same key.
        WriteValue(keyTag, depth + 1, 0, s.key, false);  // the key's compact JSON
      }
      s.offset = reader_.Offset();
      reader_.Skip(reader_.Tag(), depth + 1);
      entries.push_back(std::move(s));
    }
    // The reader now stands behind the whole dictionary. Writing moves it about: for keys a, b, a
    // the merged order writes the third value first and the second one last, so without the final
    // Seek the next read would start at the third entry.
    const size_t end = reader_.Offset();
    WriteObject(Merge(std::move(entries)), depth, indent, out, pretty);
    reader_.Seek(end);
  }

  // First place of each key, with the source of its last occurrence.
  static std::vector<Source> Merge(std::vector<Source> entries) {
    std::unordered_map<std::string, size_t> at;
    at.reserve(entries.size());
    std::vector<Source> merged;
    merged.reserve(entries.size());
    for (auto& e : entries) {
      // The index gets a copy of the key, so the entry can still be moved into the result
      // afterwards.
      auto [it, added] = at.try_emplace(e.key, merged.size());
      if (added) {
        merged.push_back(std::move(e));
      } else {
        // The key is equal already, so only the source changes. Clearing `literal` matters when a
        // stored "$type" member replaces the type name: its value must then come from the payload.
        Source& kept = merged[it->second];
        kept.literal = e.literal;
        kept.text = std::move(e.text);
        kept.offset = e.offset;
      }
    }
    return merged;
  }

  // Expects at least one entry with unique keys. Values are found by offset, so the order of the
  // entries need not be the order in the payload.
  void WriteObject(const std::vector<Source>& entries, int depth, int indent, std::string& out, bool pretty) {
    out += pretty ? "{\n" : "{";
    for (size_t i = 0; i < entries.size(); ++i) {
      const Source& e = entries[i];
      if (pretty) Indent(out, indent + 2);
      Text(out, e.key);
      out += pretty ? ": " : ":";
      if (e.literal) {
        Text(out, e.text);
      } else {
        reader_.Seek(e.offset);
        WriteValue(reader_.Tag(), depth + 1, indent + 2, out, pretty);
      }
      if (i + 1 < entries.size()) out += pretty ? ",\n" : ",";
    }
    if (pretty) {
      out += "\n";
      Indent(out, indent);
    }
    out += "}";
    Spill(out);
  }

  BinaryReader& reader_;
  const std::function<void(std::string_view)>& write_;
  std::string out_;
};

}  // namespace

// Streams the JSON of a container to `write` in pieces, without holding a whole tree in memory.
// The check runs before the first piece is written, so a payload it rejects produces no output. A
// false result after some pieces is still possible, for example when memory runs out in the second
// walk.
bool WriteContainerJson(std::span<const uint8_t> bytes, const DeserializeOptions& options,
                        const std::function<void(std::string_view)>& write) {
  auto report = [&](const std::string& message) {
    if (options.onError) options.onError(message);
  };
  // Null input gives false without a message.
  if (bytes.data() == nullptr) return false;
  auto stream = BinarySerializer::CreateReadStream(bytes, options);
  if (!stream) return false;
  try {
    {
      // The whole payload is checked first, with the limits of an untyped read.
      BinaryReader check(stream->payload, options, false);
      // The order is fixed by the payload: type table, string pool, then the tag of the root
      // value. Both walks have to follow it.
      if (!check.ReadTypeTable()) return false;
      check.ReadStringPool();
      check.Skip(check.Tag(), 0);
    }
    // Written in a second walk; a dictionary's values are visited twice there, so the limits
    // already met are not charged again.
    DeserializeOptions again = options;
    // Only the value and text budgets are lifted; the depth limit from the caller's options stays
    // in force.
    again.maxValues = SIZE_MAX;
    again.maxTextBytes = SIZE_MAX;
    // A new reader starts again at the beginning of the payload. `stream` must outlive it, since
    // the payload may lie in the inflated buffer that `stream` owns.
    BinaryReader reader(stream->payload, again, false);
    reader.ReadTypeTable();
    reader.ReadStringPool();
    JsonStreamer streamer(reader, write);
    streamer.Value(reader.Tag(), 0, 0);
    streamer.Flush();
    return true;
  } catch (const Runtime::Error& e) {
    report(e.what());
  } catch (const std::bad_alloc&) {
    report("out of memory while reading");
  } catch (const std::length_error&) {
    report("out of memory while reading");
  }
  return false;
}

}  // namespace Scenara::Player
