#include "player/serialization/BinarySerializer.h"

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "player/serialization/RecordType.h"
#include "player/serialization/TypeRegistry.h"

namespace Scenara::Player {

namespace {

// --- Writing ----------------------------------------------------------------------------------

// A tree deeper than this cannot come from the system's records; it is taken for a cycle.
constexpr int kMaxWriteDepth = 1000;

void PutInt32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 24));
}

void PutText(std::vector<uint8_t>& out, const std::string& text) {
  uint32_t n = static_cast<uint32_t>(text.size());
  while (n >= 0x80) {
    out.push_back(static_cast<uint8_t>(n | 0x80));
    n >>= 7;
  }
  out.push_back(static_cast<uint8_t>(n));
  out.insert(out.end(), text.begin(), text.end());
}

std::string EnumText(const EnumValue& e) {
  if (e.info) {
    if (const std::string* name = e.info->NameOf(e.value)) return *name;
  }
  return std::to_string(e.value);
}

class Writer {
 public:
  explicit Writer(const SerializeOptions& options) : options_(options) {}

  // First walk: type entries and text occurrences.
  void Count(const Value& v, int depth) {
    if (depth > kMaxWriteDepth) throw SerializationError("BinarySerializer: value tree too deep (a cycle?)");
    if (auto* s = v.Get<std::string>()) {
      CountText(*s);
    } else if (auto* e = v.Get<EnumValue>()) {
      if (options_.enumsAsStrings) CountText(EnumText(*e));
    } else if (auto* list = v.Get<Value::List>()) {
      for (const auto& item : *list) Count(item, depth + 1);
    } else if (auto* dict = v.Get<Value::Dict>()) {
      for (const auto& [key, item] : *dict) {
        Count(key, depth + 1);
        Count(item, depth + 1);
      }
    } else if (auto* rec = v.Get<std::shared_ptr<Record>>()) {
      const RecordType& type = (*rec)->GetRecordType();
      TypedEntry(type);
      for (const MemberInfo* m : type.StoredMembers()) Count(m->get(**rec), depth + 1);
    } else if (auto* urec = v.Get<std::shared_ptr<UntypedRecord>>()) {
      UntypedEntry(**urec);
      for (const auto& [name, item] : (*urec)->members) Count(item, depth + 1);
    } else if (auto* u = v.Get<UnsupportedValue>()) {
      throw SerializationError("BinarySerializer: unsupported type " + (u->kind ? u->kind->FullName() : std::string()));
    }
  }

  size_t TypeCount() const { return entries_.size(); }

  std::vector<uint8_t> Payload(const Value& root) {
    for (auto* entry : firstSeen_) {
      if (entry->second.count >= 2) {
        entry->second.index = static_cast<int64_t>(pool_.size());
        pool_.push_back(&entry->first);
      }
    }
    PutInt32(out_, static_cast<uint32_t>(entries_.size()));
    for (const auto& entry : entries_) {
      if (entry.members.size() > 255) {
        throw SerializationError("BinarySerializer: too many members in " + entry.fullName);
      }
      PutText(out_, entry.fullName);
      out_.push_back(static_cast<uint8_t>(entry.members.size()));
      for (const auto& m : entry.members) PutText(out_, m);
    }
    PutInt32(out_, static_cast<uint32_t>(pool_.size()));
    for (const std::string* text : pool_) PutText(out_, *text);
    Write(root);
    return std::move(out_);
  }

 private:
  struct TextInfo {
    int count = 0;
    int64_t index = -1;
  };

  void CountText(const std::string& text) {
    auto [it, inserted] = texts_.try_emplace(text);
    if (inserted) firstSeen_.push_back(&*it);  // map nodes do not move
    ++it->second.count;
  }

  int TypedEntry(const RecordType& type) {
    auto it = typedIndex_.find(&type);
    if (it != typedIndex_.end()) return it->second;
    int index = static_cast<int>(entries_.size());
    typedIndex_.emplace(&type, index);
    SerializedTypeEntry entry;
    entry.index = static_cast<uint8_t>(index);
    entry.fullName = type.FullName();
    for (const MemberInfo* m : type.StoredMembers()) entry.members.push_back(m->name);
    entries_.push_back(std::move(entry));
    return index;
  }

  int UntypedEntry(const UntypedRecord& rec) {
    std::string key = rec.typeName;
    for (const auto& [name, item] : rec.members) {
      key.push_back('\0');
      key += name;
    }
    auto it = untypedIndex_.find(key);
    if (it != untypedIndex_.end()) return it->second;
    int index = static_cast<int>(entries_.size());
    untypedIndex_.emplace(std::move(key), index);
    SerializedTypeEntry entry;
    entry.index = static_cast<uint8_t>(index);
    entry.fullName = rec.typeName;
    for (const auto& [name, item] : rec.members) entry.members.push_back(name);
    entries_.push_back(std::move(entry));
    return index;
  }

  void WriteText(const std::string& text) {
    auto it = texts_.find(text);
    if (it != texts_.end() && it->second.index >= 0) {
      out_.push_back(static_cast<uint8_t>(SerializerTag::TagPooledString));
      auto index = static_cast<uint32_t>(it->second.index);
      if (pool_.size() < 256) {
        out_.push_back(static_cast<uint8_t>(index));
      } else if (pool_.size() <= 65535) {
        out_.push_back(static_cast<uint8_t>(index));
        out_.push_back(static_cast<uint8_t>(index >> 8));
      } else {
        PutInt32(out_, index);
      }
      return;
    }
    out_.push_back(static_cast<uint8_t>(SerializerTag::TagString));
    PutText(out_, text);
  }

  void WriteInt(int32_t v) {
    out_.push_back(static_cast<uint8_t>(SerializerTag::TagInt));
    PutInt32(out_, static_cast<uint32_t>(v));
  }

  void Write(const Value& v) {
    if (v.IsNull()) {
      out_.push_back(static_cast<uint8_t>(SerializerTag::TagNull));
    } else if (auto* b = v.Get<bool>()) {
      WriteInt(*b ? 1 : 0);
    } else if (auto* i = v.Get<int32_t>()) {
      WriteInt(*i);
    } else if (auto* f = v.Get<float>()) {
      out_.push_back(static_cast<uint8_t>(SerializerTag::TagFloat));
      uint32_t bits;
      std::memcpy(&bits, f, 4);
      PutInt32(out_, bits);
    } else if (auto* s = v.Get<std::string>()) {
      WriteText(*s);
    } else if (auto* e = v.Get<EnumValue>()) {
      if (options_.enumsAsStrings) {
        WriteText(EnumText(*e));
      } else {
        WriteInt(e->value);
      }
    } else if (auto* list = v.Get<Value::List>()) {
      out_.push_back(static_cast<uint8_t>(SerializerTag::TagList));
      PutInt32(out_, static_cast<uint32_t>(list->size()));
      for (const auto& item : *list) Write(item);
    } else if (auto* dict = v.Get<Value::Dict>()) {
      out_.push_back(static_cast<uint8_t>(SerializerTag::TagDictionary));
      PutInt32(out_, static_cast<uint32_t>(dict->size()));
      for (const auto& [key, item] : *dict) {
        Write(key);
        Write(item);
      }
    } else if (auto* rec = v.Get<std::shared_ptr<Record>>()) {
      const RecordType& type = (*rec)->GetRecordType();
      out_.push_back(static_cast<uint8_t>(typedIndex_.at(&type)));
      for (const MemberInfo* m : type.StoredMembers()) Write(m->get(**rec));
    } else if (auto* urec = v.Get<std::shared_ptr<UntypedRecord>>()) {
      out_.push_back(static_cast<uint8_t>(UntypedEntry(**urec)));
      for (const auto& [name, item] : (*urec)->members) Write(item);
    } else {
      throw SerializationError("BinarySerializer: unsupported value");
    }
  }

  const SerializeOptions& options_;
  std::vector<SerializedTypeEntry> entries_;
  std::unordered_map<const RecordType*, int> typedIndex_;
  std::unordered_map<std::string, int> untypedIndex_;
  std::unordered_map<std::string, TextInfo> texts_;
  std::vector<std::pair<const std::string, TextInfo>*> firstSeen_;
  std::vector<const std::string*> pool_;
  std::vector<uint8_t> out_;
};

std::optional<std::vector<uint8_t>> CompressZlib(const std::vector<uint8_t>& in) {
  uLongf bound = compressBound(static_cast<uLong>(in.size()));
  std::vector<uint8_t> out(bound);
  if (compress2(out.data(), &bound, in.data(), static_cast<uLong>(in.size()), Z_DEFAULT_COMPRESSION) == Z_OK) {
    out.resize(bound);
    return out;
  }
  // One-step compression failed: try the streaming compressor.
  z_stream zs{};
  if (deflateInit(&zs, Z_DEFAULT_COMPRESSION) != Z_OK) return std::nullopt;
  out.clear();
  uint8_t chunk[65536];
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  int rc;
  do {
    zs.next_out = chunk;
    zs.avail_out = sizeof chunk;
    rc = deflate(&zs, Z_FINISH);
    if (rc == Z_STREAM_ERROR) break;
    out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
  } while (rc != Z_STREAM_END);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

std::vector<uint8_t> CompressDeflate(const std::vector<uint8_t>& in) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw SerializationError("BinarySerializer: unable to start the deflate compressor");
  }
  std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(in.size())));
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&zs, Z_FINISH);
  size_t produced = out.size() - zs.avail_out;
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw SerializationError("BinarySerializer: deflate failed");
  out.resize(produced);
  return out;
}

// --- Reading ----------------------------------------------------------------------------------

// Damaged data; reported through onError, ends the read with no result.
class CorruptData : public Runtime::Error {
 public:
  using Runtime::Error::Error;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

  size_t Remaining() const { return data_.size() - pos_; }

  uint8_t Byte() {
    Need(1);
    return data_[pos_++];
  }
  uint32_t UInt32() {
    Need(4);
    uint32_t v = static_cast<uint32_t>(data_[pos_]) | static_cast<uint32_t>(data_[pos_ + 1]) << 8 |
                 static_cast<uint32_t>(data_[pos_ + 2]) << 16 | static_cast<uint32_t>(data_[pos_ + 3]) << 24;
    pos_ += 4;
    return v;
  }
  uint32_t UInt16() {
    Need(2);
    uint32_t v = static_cast<uint32_t>(data_[pos_]) | static_cast<uint32_t>(data_[pos_ + 1]) << 8;
    pos_ += 2;
    return v;
  }
  int32_t Int32() { return static_cast<int32_t>(UInt32()); }
  float Float() {
    uint32_t bits = UInt32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  // A count followed by at least `minBytesEach` bytes per item.
  size_t Count(size_t minBytesEach) {
    int32_t n = Int32();
    if (n < 0 || static_cast<uint64_t>(n) * minBytesEach > Remaining()) {
      throw CorruptData("invalid count " + std::to_string(n) + " at offset " + std::to_string(pos_ - 4));
    }
    return static_cast<size_t>(n);
  }
  std::string Text() {
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      if (shift > 28) throw CorruptData("invalid text length at offset " + std::to_string(pos_));
      uint8_t b = Byte();
      if (shift == 28 && (b & 0xF0) != 0) throw CorruptData("invalid text length at offset " + std::to_string(pos_));
      length |= static_cast<uint32_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    Need(length);
    std::string text(reinterpret_cast<const char*>(data_.data() + pos_), length);
    pos_ += length;
    return text;
  }

 private:
  void Need(size_t n) const {
    if (Remaining() < n) throw CorruptData("unexpected end of data");
  }
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

int32_t TruncateToInt(float f) {
  if (std::isnan(f)) return 0;
  if (f >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (f <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(f);
}

std::optional<int32_t> ParseInt(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  if (i >= s.size()) return std::nullopt;
  int64_t v = 0;
  for (; i < s.size() && s[i] != ' '; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
    if (v > 2147483648LL) return std::nullopt;
  }
  while (i < s.size() && s[i] == ' ') ++i;
  if (i != s.size()) return std::nullopt;
  v = negative ? -v : v;
  if (v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(v);
}

// A canonical text for a dictionary key, for finding repeated keys; none when keys of that kind
// never compare equal (records, lists).
std::optional<std::string> KeyText(const Value& v) {
  if (auto* s = v.Get<std::string>()) return "s" + *s;
  if (auto* i = v.Get<int32_t>()) return "i" + std::to_string(*i);
  if (auto* b = v.Get<bool>()) return std::string(*b ? "b1" : "b0");
  if (auto* f = v.Get<float>()) {
    uint32_t bits;
    std::memcpy(&bits, f, 4);
    return "f" + std::to_string(bits);
  }
  return std::nullopt;
}

class Reader {
 public:
  Reader(std::span<const uint8_t> payload, const DeserializeOptions& options, bool typed)
      : in_(payload), options_(options), typed_(typed) {}

  void Report(const std::string& message) const {
    if (options_.onError) options_.onError(message);
  }

  // Reads the type table; false (after the message) when the typed reader cannot hold it.
  bool ReadTypeTable() {
    size_t n = in_.Count(2);
    Budget(n);
    if (typed_ && n > static_cast<size_t>(BinarySerializer::kMaxTypes)) {
      Report("unimplemented extended types " + std::to_string(n) + " > 127\n");
      return false;
    }
    entries_.resize(n);
    for (size_t i = 0; i < n; ++i) {
      Entry& e = entries_[i];
      e.entry.index = static_cast<uint8_t>(i);
      e.entry.fullName = in_.Text();
      size_t members = in_.Byte();
      Budget(members);
      e.entry.members.reserve(members);
      for (size_t m = 0; m < members; ++m) e.entry.members.push_back(in_.Text());
      e.namesSize = e.entry.fullName.size();
      for (const auto& name : e.entry.members) e.namesSize += name.size();
      if (typed_) e.registered = TypeRegistry::Instance().Find(e.entry.fullName);
    }
    return true;
  }

  void ReadStringPool() {
    size_t n = in_.Count(1);
    Budget(n);
    pool_.reserve(n);
    for (size_t i = 0; i < n; ++i) pool_.push_back(in_.Text());
  }

  Value ReadObject(const TypeKind* target, int depth) {
    uint8_t tag = in_.Byte();
    if (tag < entries_.size()) {
      Enter(depth);
      return typed_ ? ReadRecord(entries_[tag], depth) : ReadUntypedRecord(entries_[tag], depth);
    }
    switch (static_cast<SerializerTag>(tag)) {
      case SerializerTag::TagInt: {
        int32_t v = in_.Int32();
        if (target && target->category == TypeKind::Category::Bool) return Value(v > 0);
        return Value(v);
      }
      case SerializerTag::TagFloat: {
        float f = in_.Float();
        if (target && target->category == TypeKind::Category::Int32) return Value(TruncateToInt(f));
        return Value(f);
      }
      case SerializerTag::TagString: {
        std::string text = in_.Text();
        ChargeText(text.size());
        return TextValue(std::move(text), target);
      }
      case SerializerTag::TagPooledString: {
        uint32_t index = pool_.size() <= 255 ? in_.Byte() : pool_.size() <= 65535 ? in_.UInt16() : in_.UInt32();
        if (index >= pool_.size()) {
          throw CorruptData("string pool index " + std::to_string(index) + " out of range");
        }
        // Charged before the copy: a two-byte reference can stand for a text of megabytes.
        ChargeText(pool_[index].size());
        return TextValue(pool_[index], target);
      }
      case SerializerTag::TagList:
        Enter(depth);
        return ReadList(target, depth);
      case SerializerTag::TagDictionary:
        Enter(depth);
        return ReadDictionary(target, depth);
      default:
        return Value();
    }
  }

 private:
  struct Entry {
    SerializedTypeEntry entry;
    const RecordType* registered = nullptr;
    // Bytes of the type name and the member names.
    size_t namesSize = 0;
    // Member of each stored name for the class last made from this entry.
    const RecordType* membersOf = nullptr;
    std::vector<const MemberInfo*> members;
  };

  void Enter(int depth) const {
    if (depth >= options_.maxDepth) throw CorruptData("data nested too deeply");
  }

  void Budget(size_t values) {
    values_ += values;
    if (values_ > options_.maxValues) throw CorruptData("too many values");
  }

  void ChargeText(size_t bytes) {
    textBytes_ += bytes;
    if (textBytes_ > options_.maxTextBytes) throw CorruptData("too much text");
  }

  Value TextValue(std::string text, const TypeKind* target) const {
    if (target && target->category == TypeKind::Category::Enum && target->enumInfo) {
      if (auto v = target->enumInfo->ValueOf(text)) return Value(*v);
      if (auto v = ParseInt(text)) return Value(*v);
      throw CorruptData("'" + text + "' is not a member of " + target->enumInfo->name);
    }
    return Value(std::move(text));
  }

  Value ReadRecord(Entry& e, int depth) {
    std::shared_ptr<Record> record;
    if (e.registered) {
      record = e.registered->Create();
      if (!record) Report("type not found: " + e.entry.fullName);
    } else if (options_.typeFactory) {
      record = options_.typeFactory(e.entry.fullName);
    } else {
      Report("type not found: " + e.entry.fullName);
    }
    if (!record) {
      for (size_t i = 0; i < e.entry.members.size(); ++i) ReadObject(nullptr, depth + 1);
      return Value();
    }
    const RecordType& type = record->GetRecordType();
    // One tag byte makes a whole record with every member at its default; weigh it by its members.
    Budget(1 + type.StoredMembers().size());
    if (e.membersOf != &type) {
      e.membersOf = &type;
      e.members.clear();
      for (const auto& name : e.entry.members) e.members.push_back(type.FindMember(name));
    }
    for (size_t i = 0; i < e.members.size(); ++i) {
      const MemberInfo* m = e.members[i];
      if (!m) {
        ReadObject(nullptr, depth + 1);
        continue;
      }
      const TypeKind& kind = m->Kind();
      Value v = ReadObject(&kind, depth + 1);
      if (kind.Accepts(v)) {
        // A failed set leaves the value in place, so it can still be named.
        if (!m->set(*record, std::move(v))) {
          Report("Invalid cast: " + v.ClassName() + " to " + kind.Name() + " in " + m->name);
        }
      } else {
        Report("Invalid cast: " + v.ClassName() + " to " + kind.Name() + " in " + m->name);
      }
    }
    return Value(std::move(record));
  }

  Value ReadUntypedRecord(const Entry& e, int depth) {
    // Every record copies its type name and member names out of the type table.
    ChargeText(e.namesSize);
    Budget(1 + e.entry.members.size());
    auto record = std::make_shared<UntypedRecord>();
    record->typeName = e.entry.fullName;
    record->members.reserve(e.entry.members.size());
    for (const auto& name : e.entry.members) record->members.emplace_back(name, ReadObject(nullptr, depth + 1));
    return Value(std::move(record));
  }

  Value ReadList(const TypeKind* target, int depth) {
    size_t count = in_.Count(1);
    Budget(count);
    if (!typed_) {
      Value::List list;
      list.reserve(count);
      for (size_t i = 0; i < count; ++i) list.push_back(ReadObject(nullptr, depth + 1));
      return Value(std::move(list));
    }
    if (!target || !target->IsCollection()) {
      Report("Array deserialisation failed: " + (target ? target->Name() : std::string()) +
             " is not an array nor list");
      for (size_t i = 0; i < count; ++i) ReadObject(nullptr, depth + 1);
      return Value();
    }
    const TypeKind& element = target->elementKind();
    const char* where = target->category == TypeKind::Category::Array ? " in array" : " in list";
    Value::List list;
    list.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      Value v = ReadObject(&element, depth + 1);
      if (!element.Accepts(v)) {
        Report("Invalid cast: " + v.ClassName() + " to " + element.Name() + where);
        v = Value();
      }
      list.push_back(std::move(v));
    }
    return Value(std::move(list));
  }

  Value ReadDictionary(const TypeKind* target, int depth) {
    size_t count = in_.Count(2);
    Budget(2 * count);
    Value::Dict dict;
    std::unordered_map<std::string, size_t> seen;
    if (!typed_) {
      for (size_t i = 0; i < count; ++i) {
        Value key = ReadObject(nullptr, depth + 1);
        Value item = ReadObject(nullptr, depth + 1);
        auto text = KeyText(key);
        if (text) {
          auto [it, inserted] = seen.try_emplace(*text, dict.size());
          if (!inserted) {
            dict[it->second].second = std::move(item);
            continue;
          }
        }
        dict.emplace_back(std::move(key), std::move(item));
      }
      return Value(std::move(dict));
    }
    if (!target || target->category != TypeKind::Category::Map) {
      Report("Dictionary deserialisation failed: " + (target ? target->Name() : std::string()) + " is not a dictionary");
      for (size_t i = 0; i < count; ++i) {
        ReadObject(nullptr, depth + 1);
        ReadObject(nullptr, depth + 1);
      }
      return Value();
    }
    const TypeKind& keyKind = target->keyKind();
    const TypeKind& valueKind = target->elementKind();
    for (size_t i = 0; i < count; ++i) {
      Value key = ReadObject(&keyKind, depth + 1);
      Value item = ReadObject(&valueKind, depth + 1);
      auto text = KeyText(key);
      bool ok = !key.IsNull() && keyKind.Accepts(key) && valueKind.Accepts(item);
      if (ok && text) ok = seen.try_emplace(*text, dict.size()).second;
      if (!ok) {
        Report("Invalid cast: " + item.ClassName() + " to " + keyKind.Name() + " in dictionary");
        continue;
      }
      dict.emplace_back(std::move(key), std::move(item));
    }
    return Value(std::move(dict));
  }

  ByteReader in_;
  const DeserializeOptions& options_;
  bool typed_;
  std::vector<Entry> entries_;
  std::vector<std::string> pool_;
  size_t values_ = 0;
  size_t textBytes_ = 0;
};

void Report(const DeserializeOptions& options, const std::string& message) {
  if (options.onError) options.onError(message);
}

bool Inflate(std::span<const uint8_t> in, bool zlibFormat, size_t limit, std::vector<uint8_t>& out, bool& tooLarge) {
  z_stream zs{};
  if (inflateInit2(&zs, zlibFormat ? 15 : -15) != Z_OK) return false;
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(std::min<size_t>(in.size(), std::numeric_limits<uInt>::max()));
  constexpr size_t kChunk = 65535;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    size_t used = out.size();
    if (used >= limit) {
      tooLarge = true;
      break;
    }
    size_t step = std::min(kChunk, limit - used);
    out.resize(used + step);
    zs.next_out = out.data() + used;
    zs.avail_out = static_cast<uInt>(step);
    rc = inflate(&zs, Z_NO_FLUSH);
    out.resize(used + (step - zs.avail_out));
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK) break;  // damaged data, or input that ends before the stream does
    if (zs.avail_out != 0 && zs.avail_in == 0) {
      rc = Z_BUF_ERROR;
      break;
    }
  }
  inflateEnd(&zs);
  return rc == Z_STREAM_END;
}

std::optional<Value> ReadPayload(std::span<const uint8_t> bytes, const DeserializeOptions& options,
                                 const TypeKind* target, bool typed) {
  if (bytes.data() == nullptr) return std::nullopt;  // absent bytes
  auto stream = BinarySerializer::CreateReadStream(bytes, options);
  if (!stream) return std::nullopt;
  try {
    Reader reader(stream->payload, options, typed);
    if (!reader.ReadTypeTable()) return std::nullopt;
    reader.ReadStringPool();
    Value root = reader.ReadObject(target, 0);
    if (typed && target && !root.IsNull() && !target->Accepts(root)) {
      reader.Report("Invalid cast: " + root.ClassName() + " to " + target->Name());
      return std::nullopt;
    }
    return root;
  } catch (const Runtime::Error& e) {
    Report(options, e.what());
  } catch (const std::bad_alloc&) {
    Report(options, "out of memory while reading");
  } catch (const std::length_error&) {
    Report(options, "out of memory while reading");
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<uint8_t>> BinarySerializer::Serialize(const Value& root, const SerializeOptions& options) {
  Writer writer(options);
  writer.Count(root, 0);
  if (writer.TypeCount() > static_cast<size_t>(kMaxTypes)) return std::nullopt;
  std::vector<uint8_t> payload = writer.Payload(root);
  if (payload.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;

  std::vector<uint8_t> body;
  switch (options.compression) {
    case SerializerCompression::CompressionNone:
      break;
    case SerializerCompression::CompressionZlib: {
      auto compressed = CompressZlib(payload);
      if (!compressed) return std::nullopt;
      body = std::move(*compressed);
      break;
    }
    case SerializerCompression::CompressionDeflate:
      body = CompressDeflate(payload);
      break;
    default:
      return std::nullopt;
  }
  uint32_t crc = static_cast<uint32_t>(crc32(0L, payload.data(), static_cast<uInt>(payload.size())));

  std::vector<uint8_t> out;
  const std::vector<uint8_t>& data = options.compression == SerializerCompression::CompressionNone ? payload : body;
  out.reserve(14 + data.size());
  out.insert(out.end(), std::begin(kMagic), std::end(kMagic));
  out.push_back(kVersion);
  out.push_back(static_cast<uint8_t>(options.compression));
  PutInt32(out, static_cast<uint32_t>(payload.size()));
  PutInt32(out, crc);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::optional<std::vector<uint8_t>> BinarySerializer::Serialize(const Record& root, const SerializeOptions& options) {
  // A non-owning handle: the record is only read during the call.
  std::shared_ptr<Record> handle(std::shared_ptr<Record>(), const_cast<Record*>(&root));
  return Serialize(Value(std::move(handle)), options);
}

std::optional<Value> BinarySerializer::DeserializeTyped(std::span<const uint8_t> bytes,
                                                        const DeserializeOptions& options, const TypeKind& target) {
  return ReadPayload(bytes, options, &target, true);
}

std::optional<Value> BinarySerializer::Deserialize(std::span<const uint8_t> bytes, const DeserializeOptions& options) {
  return ReadPayload(bytes, options, nullptr, false);
}

bool BinarySerializer::HasValidHeader(std::span<const uint8_t> bytes) {
  return bytes.data() != nullptr && bytes.size() >= 8 && std::memcmp(bytes.data(), kMagic, 4) == 0;
}

std::optional<ReadStream> BinarySerializer::CreateReadStream(std::span<const uint8_t> bytes,
                                                             const DeserializeOptions& options) {
  if (!HasValidHeader(bytes)) {
    Report(options, "unsupported format");
    return std::nullopt;
  }
  uint8_t version = bytes[4];
  if (version == 0 || version > 2) {
    Report(options, "unsupported version " + std::to_string(version));
    return std::nullopt;
  }
  ReadStream stream;
  if (version == 1) {
    stream.payload = bytes.subspan(5);
    return stream;
  }
  if (bytes.size() < 14) {
    Report(options, "unsupported format");
    return std::nullopt;
  }
  uint8_t compression = bytes[5];
  auto le32 = [&](size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
  };
  int32_t length = static_cast<int32_t>(le32(6));
  uint32_t crc = le32(10);
  std::span<const uint8_t> body = bytes.subspan(14);
  if (compression > 2) {
    Report(options, "unsupported compression " + std::to_string(compression));
    return std::nullopt;
  }
  if (length < 0 || static_cast<size_t>(length) > options.maxPayloadSize) {
    Report(options, "payload length " + std::to_string(length) + " is out of range");
    return std::nullopt;
  }
  if (compression == 0) {
    stream.payload = body;
  } else {
    bool tooLarge = false;
    // One byte past the stored length is enough to see that the lengths differ.
    size_t limit = static_cast<size_t>(length) + 1;
    if (!Inflate(body, compression == 1, limit, stream.owned, tooLarge) && !tooLarge) {
      Report(options, "unable to decompress data");
      return std::nullopt;
    }
    stream.payload = stream.owned;
  }
  if (stream.payload.size() != static_cast<size_t>(length)) {
    Report(options, "payload length does not match the container (stored " + std::to_string(length) + ")");
    return std::nullopt;
  }
  uint32_t actual = static_cast<uint32_t>(crc32(0L, stream.payload.data(), static_cast<uInt>(stream.payload.size())));
  if (actual != crc) {
    Report(options, "payload checksum does not match the container");
    return std::nullopt;
  }
  return stream;
}

}  // namespace Scenara::Player
