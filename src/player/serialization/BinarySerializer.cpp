/*
 * Turns value trees into a tagged binary container and back. Writing walks the tree twice:
 * Writer::Count collects the record classes and repeated texts, then Payload emits type table,
 * string pool and tagged values, which Serialize compresses if asked and puts behind a header.
 * Reading goes the other way: CreateReadStream checks the header and unpacks the payload, then one
 * BinaryReader reads table, pool and root in that order, since record tags and pool references
 * mean nothing before the first two are known. Its counters for values and text run over the whole
 * read. CorruptData thrown there is caught in ReadPayload, which reports it and gives no result.
 */
#include "player/serialization/BinarySerializer.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "player/serialization/BinaryReader.h"
#include "player/serialization/ReadArena.h"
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

// The length goes first, seven bits a byte from the low end, with the top bit set on every byte
// but the last. A length of 300 becomes 0xAC 0x02; lengths below 128 take the single byte that
// TextView reads without calling LongLength.
void PutText(std::vector<uint8_t>& out, const std::string& text) {
  uint32_t n = static_cast<uint32_t>(text.size());
  while (n >= 0x80) {
    out.push_back(static_cast<uint8_t>(n | 0x80));
    n >>= 7;
  }
  out.push_back(static_cast<uint8_t>(n));
  out.insert(out.end(), text.begin(), text.end());
}

// A value without a name is written as its number. TextValue tries the names first and then
// ParseInt, so both forms can be read back.
std::string EnumText(const EnumValue& e) {
  if (e.info) {
    if (const std::string* name = e.info->NameOf(e.value)) return *name;
  }
  return std::to_string(e.value);
}

// Call Count for the root first and Payload once after it: Payload relies on the entries and text
// counts gathered before, and moves the output buffer out at its end.
class Writer {
 public:
  explicit Writer(const SerializeOptions& options) : options_(options) {}

  // First walk: type entries and text occurrences.
  void Count(const Value& v, int depth) {
    // Ends the recursion for a record that holds itself. Write has no such test of its own, as it
    // walks a tree that Count has already got through.
    if (depth > kMaxWriteDepth) throw SerializationError("BinarySerializer: value tree too deep (a cycle?)");
    if (auto* s = v.Get<std::string>()) {
      CountText(*s);
    } else if (auto* e = v.Get<EnumValue>()) {
      // The condition must match the one in Write: with enumsAsStrings off an enum is written as
      // an int and must not count as a text.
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
    // A text enters the pool only if it occurs at least twice, in order of first appearance. pool_
    // points at the keys inside texts_ instead of copying them, so texts_ must not lose entries
    // while writing.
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
    // Values are stored without member names, so records of one type name with other members, or
    // the same members in another order, need their own entry. The key therefore joins the type
    // name and all member names, with zero bytes between them.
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
      // The index width follows from the pool size alone and is not stored, so it must agree with
      // PooledText: up to 255 texts one byte, up to 65535 two bytes, beyond that four.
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

  // Must take the same branches as Count, which has registered the classes and texts looked up
  // here. A record is its type table index as the tag, followed by its members in that entry's
  // order, with neither names nor a length. A bool becomes the int 1 or 0; ReadValue turns it back
  // when the target is a bool.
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
  // Fits zlib's 32-bit field, because Serialize refuses payloads above the int32 maximum before it
  // compresses.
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
  // Negative window bits select raw deflate, without the zlib header and trailer. The reading side
  // has to ask for the same form, which Inflate does with -15.
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw SerializationError("BinarySerializer: unable to start the deflate compressor");
  }
  // deflateBound covers the whole result, so a single call with Z_FINISH has to end the stream;
  // any other return code is treated as a failure.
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

std::optional<int32_t> ParseInt(std::string_view s) {
  // Accepts an optionally signed decimal number with spaces around it: " 7 " gives 7, while "7x"
  // and "7 8" give none.
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  if (i >= s.size()) return std::nullopt;
  int64_t v = 0;
  for (; i < s.size() && s[i] != ' '; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
    // Checked after each digit, so v cannot overflow however long the text is. 2147483648 still
    // passes here because it is valid behind a minus sign; without one, the test against the int32
    // maximum below refuses it.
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
  // The leading letter keeps the kinds apart: the int 1 gives "i1", the text "1" gives "s1".
  // Floats go by their bits, so 0.0 and -0.0 are two keys.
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

}  // namespace

int32_t TruncateToInt(float f) {
  if (std::isnan(f)) return 0;
  // 2147483648.0f is exactly 2^31, one more than the int32 maximum. The cast at the end thus sees
  // only values in range; casting a float outside it would be undefined.
  if (f >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (f <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(f);
}

void ByteReader::Truncated() { throw CorruptData("unexpected end of data"); }

void ByteReader::BadCount(int32_t n) const {
  // The count's four bytes have been consumed by now, so the count itself starts 4 back.
  throw CorruptData("invalid count " + std::to_string(n) + " at offset " + std::to_string(Offset() - 4));
}

uint32_t ByteReader::LongLength() {
  uint32_t length = 0;
  for (int shift = 0;; shift += 7) {
    if (shift > 28) throw CorruptData("invalid text length at offset " + std::to_string(Offset()));
    uint8_t b = Byte();
    // The fifth byte supplies bits 28 to 31, so only its low four bits may be set. The
    // continuation bit is among those refused, so a sixth byte is never read.
    if (shift == 28 && (b & 0xF0) != 0) throw CorruptData("invalid text length at offset " + std::to_string(Offset()));
    length |= static_cast<uint32_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return length;
  }
}

// One row of the type table. Besides the stored names it keeps the outcome of matching them to a
// class, so ReadMembers need not look up the names again for each record.
struct BinaryReader::Entry {
  SerializedTypeEntry entry;
  const RecordType* registered = nullptr;
  // Bytes of the type name and the member names.
  size_t namesSize = 0;
  // Member of each stored name for the class last made from this entry, and the members of that
  // class that get their default after reading because the entry does not store them.
  const RecordType* membersOf = nullptr;
  // Parallel to entry.members: position i belongs to the i-th stored name and is null where the
  // class has no such member.
  std::vector<const MemberInfo*> members;
  std::vector<const MemberInfo*> defaultsAfter;
};

BinaryReader::BinaryReader(std::span<const uint8_t> payload, const DeserializeOptions& options, bool typed)
    : in_(payload),
      options_(options),
      typed_(typed),
      maxValues_(options.maxValues),
      maxTextBytes_(options.maxTextBytes),
      maxDepth_(options.maxDepth) {}

BinaryReader::~BinaryReader() = default;

void BinaryReader::Report(const std::string& message) const {
  if (options_.onError) options_.onError(message);
}

void BinaryReader::TooDeep() { throw CorruptData("data nested too deeply"); }
void BinaryReader::TooManyValues() { throw CorruptData("too many values"); }
void BinaryReader::TooMuchText() { throw CorruptData("too much text"); }

void BinaryReader::ReportInvalidCast(const std::string& valueClass, const TypeKind& kind, std::string_view where) const {
  if (!options_.onError) return;
  std::string message = "Invalid cast: " + valueClass + " to " + kind.Name();
  message.append(where.data(), where.size());
  options_.onError(message);
}

void BinaryReader::ReportRecordCast(const Record& record, const TypeKind& kind, std::string_view where) const {
  ReportInvalidCast(record.GetRecordType().Name(), kind, where);
}

bool BinaryReader::RecordIsA(const Record& record, const RecordType& type) { return record.GetRecordType().IsA(type); }

bool BinaryReader::ReadTypeTable() {
  // An entry takes at least two bytes, a name length and a member count, so n is bounded by the
  // bytes left before entries_ is sized.
  size_t n = in_.Count(2);
  Budget(n);
  if (typed_ && n > static_cast<size_t>(BinarySerializer::kMaxTypes)) {
    Report("unimplemented extended types " + std::to_string(n) + " > 127\n");
    return false;
  }
  // This is the last change to the size of entries_: MakeRecord and ReadMembers hold references
  // into it while nested records are read.
  entries_.resize(n);
  typeCount_ = n;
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

void BinaryReader::ReadStringPool() {
  size_t n = in_.Count(1);
  Budget(n);
  pool_.reserve(n);
  // Pool texts are not charged to the text limit here but at each use, in ReadValue, TextInto or
  // TextOf.
  for (size_t i = 0; i < n; ++i) pool_.push_back(in_.TextView());
}

std::string_view BinaryReader::PooledText() {
  uint32_t index = pool_.size() <= 255 ? in_.Byte() : pool_.size() <= 65535 ? in_.UInt16() : in_.UInt32();
  if (index >= pool_.size()) throw CorruptData("string pool index " + std::to_string(index) + " out of range");
  return pool_[index];
}

Value BinaryReader::ReadValue(uint8_t tag, const TypeKind* target, int depth) {
  // A tag below the type count is the table index of a record, so this test comes before the
  // switch over the value tags.
  if (tag < typeCount_) {
    Enter(depth);
    return typed_ ? ReadRecord(entries_[tag], depth) : ReadUntypedRecord(entries_[tag], depth);
  }
  switch (tag) {
    case Tags::kInt: {
      int32_t v = in_.Int32();
      // Write stores a bool as 1 or 0. For a bool target a positive number is true, zero or a
      // negative one false.
      if (target && target->category == TypeKind::Category::Bool) return Value(v > 0);
      return Value(v);
    }
    case Tags::kFloat: {
      float f = in_.Float();
      // An int target takes a value stored as a float with its fraction cut off: 2.9 gives 2 and
      // -2.9 gives -2.
      if (target && target->category == TypeKind::Category::Int32) return Value(TruncateToInt(f));
      return Value(f);
    }
    case Tags::kString:
    case Tags::kPooledString: {
      // Charged before the copy: a two-byte reference can stand for a text of megabytes.
      std::string_view text = tag == Tags::kString ? in_.TextView() : PooledText();
      ChargeText(text.size());
      return TextValue(text, target);
    }
    case Tags::kList:
      Enter(depth);
      return ReadList(target, depth);
    case Tags::kDictionary:
      Enter(depth);
      return ReadDictionary(target, depth);
    default:
      return Value();
  }
}

Value BinaryReader::TextValue(std::string_view text, const TypeKind* target) const {
  // For an enum target the text becomes its number, by name or by digits. A text that is neither
  // throws, which ends the whole read instead of leaving out just this one value.
  if (target && target->category == TypeKind::Category::Enum && target->enumInfo) {
    std::string owned(text);
    if (auto v = target->enumInfo->ValueOf(owned)) return Value(*v);
    if (auto v = ParseInt(text)) return Value(*v);
    throw CorruptData("'" + owned + "' is not a member of " + target->enumInfo->name);
  }
  return Value(std::string(text));
}

// A registered class comes first, and typeFactory is asked only when there is none, not when a
// registered class could not be made. A factory that returns null gives no message here, unlike
// the other two ways to end up without a record.
std::shared_ptr<Record> BinaryReader::MakeRecord(Entry& e, int depth) {
  std::shared_ptr<Record> record;
  if (e.registered) {
    record = arena_ ? e.registered->CreateForReading(*arena_) : e.registered->CreateForReading();
    if (!record) Report("type not found: " + e.entry.fullName);
  } else if (options_.typeFactory) {
    record = options_.typeFactory(e.entry.fullName);
  } else {
    Report("type not found: " + e.entry.fullName);
  }
  if (!record) {
    // Values carry no length to jump over, so the members of a record that cannot be made are
    // still read and dropped; otherwise the next value would start in the middle of this one.
    for (size_t i = 0; i < e.entry.members.size(); ++i) ReadObject(nullptr, depth + 1);
    return nullptr;
  }
  ReadMembers(e, *record, depth);
  return record;
}

// The caller must have checked IsRecordTag, because the tag is used as an index without another
// test.
std::shared_ptr<Record> BinaryReader::ReadRecordTag(uint8_t tag, int depth) {
  Enter(depth);
  return MakeRecord(entries_[tag], depth);
}

Value BinaryReader::ReadRecord(Entry& e, int depth) { return Value(MakeRecord(e, depth)); }

void BinaryReader::ReadMembers(Entry& e, Record& record, int depth) {
  const RecordType& type = record.GetRecordType();
  // One tag byte makes a whole record with every member at its default; weigh it by its members.
  Budget(1 + type.StoredMembers().size());
  // The lists depend on the record's own class and not on the entry alone, since typeFactory
  // chooses the class for names that are not registered. Records of the class matched last reuse
  // them.
  if (e.membersOf != &type) {
    e.membersOf = &type;
    e.members.clear();
    e.defaultsAfter.clear();
    for (const auto& name : e.entry.members) e.members.push_back(type.FindMember(name));
    for (const MemberInfo* m : type.StoredMembers()) {
      // If the entry stores a and b and the class has a, b and c, then c is collected here,
      // provided it has a defaultWhenNotRead.
      if (m->defaultWhenNotRead && std::find(e.members.begin(), e.members.end(), m) == e.members.end()) {
        e.defaultsAfter.push_back(m);
      }
    }
  }
  for (const MemberInfo* m : e.members) {
    const uint8_t tag = in_.Byte();
    if (!m) {
      // The class has no member of this name; its value is consumed so that the next member starts
      // at its own tag.
      ReadValue(tag, nullptr, depth + 1);
      continue;
    }
    // When readDirect returns false it must have read nothing beyond the tag, because ReadValue
    // then reads the same value from right behind it.
    if (m->readDirect && m->readDirect(*this, tag, record, *m, depth + 1)) continue;
    const TypeKind& kind = m->Kind();
    Value v = ReadValue(tag, &kind, depth + 1);
    // A failed set leaves the value in place, so it can still be named.
    if (kind.Accepts(v) && m->set(record, std::move(v))) continue;
    ReportInvalidCast(v.ClassName(), kind, m->where);
    // The member keeps its default, which a record made for reading has not made yet.
    if (m->defaultWhenNotRead) m->defaultWhenNotRead(record);
  }
  for (const MemberInfo* m : e.defaultsAfter) m->defaultWhenNotRead(record);
}

const std::string& BinaryReader::TypeName(uint8_t recordTag) const { return entries_[recordTag].entry.fullName; }

const std::vector<std::string>& BinaryReader::MemberNames(uint8_t recordTag) const {
  return entries_[recordTag].entry.members;
}

void BinaryReader::EnterRecord(uint8_t recordTag, int depth) {
  Enter(depth);
  const Entry& e = entries_[recordTag];
  ChargeText(e.namesSize);
  Budget(1 + e.entry.members.size());
}

// Follows the same layout as ReadValue, so a change to how a tag's bytes are read must be made in
// both. If they differed, a walk would leave the reader in the middle of a value and take its
// bytes for tags.
void BinaryReader::Skip(uint8_t tag, int depth) {
  if (tag < typeCount_) {
    EnterRecord(tag, depth);
    const size_t members = entries_[tag].entry.members.size();
    for (size_t i = 0; i < members; ++i) Skip(in_.Byte(), depth + 1);
    return;
  }
  switch (tag) {
    case Tags::kInt:
    case Tags::kFloat:
      in_.UInt32();
      return;
    case Tags::kString:
    case Tags::kPooledString:
      TextOf(tag);
      return;
    case Tags::kList: {
      const size_t count = ListCount(depth);
      for (size_t i = 0; i < count; ++i) Skip(in_.Byte(), depth + 1);
      return;
    }
    case Tags::kDictionary: {
      const size_t count = DictCount(depth);
      for (size_t i = 0; i < 2 * count; ++i) Skip(in_.Byte(), depth + 1);
      return;
    }
    default:
      return;
  }
}

Value BinaryReader::ReadUntypedRecord(const Entry& e, int depth) {
  // Every record copies its type name and member names out of the type table.
  ChargeText(e.namesSize);
  Budget(1 + e.entry.members.size());
  auto record = std::make_shared<UntypedRecord>();
  record->typeName = e.entry.fullName;
  record->members.reserve(e.entry.members.size());
  for (const auto& name : e.entry.members) record->members.emplace_back(name, ReadObject(nullptr, depth + 1));
  return Value(std::move(record));
}

Value BinaryReader::ReadList(const TypeKind* target, int depth) {
  // Each element is at least a tag byte, so count cannot exceed the bytes left; Budget then
  // applies the limit of the whole read before memory is reserved.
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
      ReportInvalidCast(v.ClassName(), element, where);
      // An element that does not fit is reported and replaced by null, so the later ones keep
      // their index.
      v = Value();
    }
    list.push_back(std::move(v));
  }
  return Value(std::move(list));
}

Value BinaryReader::ReadDictionary(const TypeKind* target, int depth) {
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
        // seen maps a key's text to its place in dict. A repeated key replaces the value but keeps
        // the first place: a=1, b=2, a=3 gives a=3, b=2. Keys without a text are appended each
        // time.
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
    // A null key, a misfit on either side or a repeated key drops the whole pair. Unlike in the
    // untyped branch, the first value of a repeated key stays: a=1, a=3 gives a=1.
    bool ok = !key.IsNull() && keyKind.Accepts(key) && valueKind.Accepts(item);
    // Runs only for pairs that fit, so a rejected pair does not block a later one with the same
    // key.
    if (ok && text) ok = seen.try_emplace(*text, dict.size()).second;
    if (!ok) {
      ReportInvalidCast(item.ClassName(), keyKind, " in dictionary");
      continue;
    }
    dict.emplace_back(std::move(key), std::move(item));
  }
  return Value(std::move(dict));
}

namespace {

void Report(const DeserializeOptions& options, const std::string& message) {
  if (options.onError) options.onError(message);
}

// Inflates into `out` (its size becomes the number of bytes produced), producing at most `limit`
// bytes; tooLarge tells that the stream holds more than that. The buffer starts at the size the
// stream can at most produce (deflate expands at most about 1032 to 1) and never passes `limit`.
bool Inflate(std::span<const uint8_t> in, bool zlibFormat, size_t limit, ReadStream& out, bool& tooLarge) {
  z_stream zs{};
  if (inflateInit2(&zs, zlibFormat ? 15 : -15) != Z_OK) return false;
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(std::min<size_t>(in.size(), std::numeric_limits<uInt>::max()));
  size_t capacity = std::min(limit, in.size() * 1040 + 1024);
  out.owned.reset(new uint8_t[capacity]);
  size_t used = 0;
  int rc = Z_OK;
  while (true) {
    zs.next_out = out.owned.get() + used;
    zs.avail_out = static_cast<uInt>(std::min<size_t>(capacity - used, std::numeric_limits<uInt>::max()));
    // zlib counts avail_out down, so the difference is what this pass produced. next_out is set
    // again on each pass because the buffer may have been replaced by a bigger one.
    const size_t offered = zs.avail_out;
    rc = inflate(&zs, Z_FINISH);
    used += offered - zs.avail_out;
    if (rc == Z_STREAM_END) break;
    // With Z_FINISH, Z_BUF_ERROR only means that the output is full or the input used up. The
    // space left, tested next, tells the two apart.
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;  // damaged data
    if (zs.avail_out != 0) {
      rc = Z_BUF_ERROR;  // the input ends before the stream does
      break;
    }
    if (used >= limit) {
      tooLarge = true;
      break;
    }
    size_t grown = std::min(limit, std::max(capacity * 2, capacity + 65536));
    std::unique_ptr<uint8_t[]> bigger(new uint8_t[grown]);
    std::memcpy(bigger.get(), out.owned.get(), used);
    out.owned = std::move(bigger);
    capacity = grown;
  }
  inflateEnd(&zs);
  // Also set on failure, since CreateReadStream compares this size with the stored length when
  // tooLarge is set.
  out.payload = std::span<const uint8_t>(out.owned.get(), used);
  return rc == Z_STREAM_END;
}

std::optional<Value> ReadPayload(std::span<const uint8_t> bytes, const DeserializeOptions& options,
                                 const TypeKind* target, bool typed) {
  // Absent bytes give no result and no message, whereas a buffer that is present but too short is
  // reported as an unsupported format.
  if (bytes.data() == nullptr) return std::nullopt;  // absent bytes
  // stream has to live until the read is over: the reader's position and the pool's views point
  // into its payload. TextValue copies texts into the values it returns.
  auto stream = BinarySerializer::CreateReadStream(bytes, options);
  if (!stream) return std::nullopt;
  try {
    ReadArenaScope arena(stream->payload.size());
    BinaryReader reader(stream->payload, options, typed);
    reader.UseArena(&arena.Arena());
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

// Gives no result for too many classes, a payload that is too long, an unknown compression or a
// failure of the zlib form. A tree that cannot be written and a failure of raw deflate throw
// SerializationError instead, so a caller has to handle both.
std::optional<std::vector<uint8_t>> BinarySerializer::Serialize(const Value& root, const SerializeOptions& options) {
  Writer writer(options);
  writer.Count(root, 0);
  // A type index is written as a single tag byte, and the value tags start at 0xF8 in the same
  // byte. The number of classes is therefore checked before Payload writes an index.
  if (writer.TypeCount() > static_cast<size_t>(kMaxTypes)) return std::nullopt;
  std::vector<uint8_t> payload = writer.Payload(root);
  // The length is stored in four bytes and read back as a signed number, so a larger one would
  // look negative to CreateReadStream.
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
  // Taken over the payload before compression, because CreateReadStream checks it after unpacking.
  uint32_t crc = static_cast<uint32_t>(crc32(0L, payload.data(), static_cast<uInt>(payload.size())));

  std::vector<uint8_t> out;
  const std::vector<uint8_t>& data = options.compression == SerializerCompression::CompressionNone ? payload : body;
  // The header takes 14 bytes: 4 of magic, one each for version and compression, 4 for the payload
  // length and 4 for the checksum. CreateReadStream reads them at offsets 0, 4, 5, 6 and 10.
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

// Looks classes up in the registry and fits values to their members, while the untyped Deserialize
// below builds UntypedRecord trees and needs no registered classes.
std::optional<Value> BinarySerializer::DeserializeTyped(std::span<const uint8_t> bytes,
                                                        const DeserializeOptions& options, const TypeKind& target) {
  return ReadPayload(bytes, options, &target, true);
}

std::optional<Value> BinarySerializer::Deserialize(std::span<const uint8_t> bytes, const DeserializeOptions& options) {
  return ReadPayload(bytes, options, nullptr, false);
}

bool BinarySerializer::HasValidHeader(std::span<const uint8_t> bytes) {
  // Eight bytes cover the magic and the version byte that CreateReadStream reads next. The longer
  // version 2 header gets its own length test there.
  return bytes.data() != nullptr && bytes.size() >= 8 && std::memcmp(bytes.data(), kMagic, 4) == 0;
}

// The payload is a view into the caller's bytes for version 1 and for uncompressed data, so those
// bytes must outlive the stream. Unpacked data lies in a heap buffer that the stream owns, which
// keeps its address when the stream is moved.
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
    // In version 1 the payload follows the version byte directly, with no compression, length or
    // checksum to test.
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
  // Tested before unpacking, because the stored length sets how much Inflate may allocate.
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
    // A stream that is too long is left to the size test below, which names the mismatch. With 100
    // stored and 5000 bytes in the stream, Inflate stops at 101, and 101 differs from 100.
    if (!Inflate(body, compression == 1, limit, stream, tooLarge) && !tooLarge) {
      Report(options, "unable to decompress data");
      return std::nullopt;
    }
  }
  // For uncompressed data this is also what notices a body that was cut short or has extra bytes
  // at its end.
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
