#pragma once
// BinaryReader: the reader of one tagged binary payload, as BinarySerializer's reading uses it.
// Record members of the common kinds read their stored value straight into the record through
// its inline operations (MemberRead.h); everything else goes the general way through ReadValue,
// which builds a Value and reports what does not fit.
//
// Every count, length, pool index and nesting level is checked before it is used; damaged data
// throws CorruptData, which the serializer reports and turns into no result.
//
// Thread: one reader per call.
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Error.h"
#include "player/serialization/TypeKind.h"
#include "player/serialization/Value.h"

namespace Scenara::Player {

class ReadArena;
class Record;
class RecordType;
struct DeserializeOptions;
struct MemberInfo;

// Tag bytes of the payload (SerializerTag in BinarySerializer.h names the same values).
namespace Tags {
inline constexpr uint8_t kInt = 0xF8;
inline constexpr uint8_t kFloat = 0xF9;
inline constexpr uint8_t kString = 0xFA;
inline constexpr uint8_t kPooledString = 0xFB;
inline constexpr uint8_t kList = 0xFC;
inline constexpr uint8_t kDictionary = 0xFD;
inline constexpr uint8_t kReserved = 0xFE;
inline constexpr uint8_t kNull = 0xFF;
}  // namespace Tags

// Damaged data; reported through onError, ends the read with no result.
class CorruptData : public Runtime::Error {
 public:
  using Runtime::Error::Error;
};

// The float truncated toward zero, saturating at the int32 range (NaN gives 0).
int32_t TruncateToInt(float f);

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data) : p_(data.data()), begin_(data.data()), end_(data.data() + data.size()) {}

  size_t Remaining() const { return static_cast<size_t>(end_ - p_); }
  size_t Offset() const { return static_cast<size_t>(p_ - begin_); }
  void Seek(size_t offset) { p_ = begin_ + offset; }

  uint8_t Byte() {
    Need(1);
    return *p_++;
  }
  uint32_t UInt32() {
    Need(4);
    uint32_t v = static_cast<uint32_t>(p_[0]) | static_cast<uint32_t>(p_[1]) << 8 |
                 static_cast<uint32_t>(p_[2]) << 16 | static_cast<uint32_t>(p_[3]) << 24;
    p_ += 4;
    return v;
  }
  uint32_t UInt16() {
    Need(2);
    uint32_t v = static_cast<uint32_t>(p_[0]) | static_cast<uint32_t>(p_[1]) << 8;
    p_ += 2;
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
    if (n < 0 || static_cast<uint64_t>(n) * minBytesEach > Remaining()) BadCount(n);
    return static_cast<size_t>(n);
  }
  // The bytes of a text (its length, then its bytes); they stay in the payload.
  std::string_view TextView() {
    uint32_t length;
    if (p_ < end_ && *p_ < 0x80) {
      length = *p_++;
    } else {
      length = LongLength();
    }
    Need(length);
    std::string_view text(reinterpret_cast<const char*>(p_), length);
    p_ += length;
    return text;
  }
  std::string Text() { return std::string(TextView()); }

 private:
  void Need(size_t n) const {
    if (Remaining() < n) Truncated();
  }
  [[noreturn]] static void Truncated();
  [[noreturn]] void BadCount(int32_t n) const;
  uint32_t LongLength();

  const uint8_t* p_;
  const uint8_t* begin_;
  const uint8_t* end_;
};

class BinaryReader {
 public:
  BinaryReader(std::span<const uint8_t> payload, const DeserializeOptions& options, bool typed);
  ~BinaryReader();

  void Report(const std::string& message) const;
  // Records of registered classes are placed in this arena (which must outlive the read).
  void UseArena(ReadArena* arena) { arena_ = arena; }

  // Reads the type table; false (after the message) when the typed reader cannot hold it.
  bool ReadTypeTable();
  void ReadStringPool();

  // One tagged value for a target kind (none: a skipped value or an untyped read).
  Value ReadObject(const TypeKind* target, int depth) { return ReadValue(in_.Byte(), target, depth); }
  // The same with its tag already read.
  Value ReadValue(uint8_t tag, const TypeKind* target, int depth);

  // ---- for members read straight into their record ----
  uint8_t Tag() { return in_.Byte(); }
  int32_t Int32() { return in_.Int32(); }
  float Float() { return in_.Float(); }
  bool IsRecordTag(uint8_t tag) const { return tag < typeCount_; }
  // The text of a TagString or TagPooledString tag, charged against the text limit.
  void TextInto(uint8_t tag, std::string& out) {
    std::string_view text = tag == Tags::kString ? in_.TextView() : PooledText();
    ChargeText(text.size());
    out.assign(text.data(), text.size());
  }
  // After TagList: the element count (checked against the bytes left and the value limit), for a
  // list at `depth`.
  size_t ListCount(int depth) {
    Enter(depth);
    size_t count = in_.Count(1);
    Budget(count);
    return count;
  }
  // A record tag: the record, or none for a class that nobody can make (after the message).
  std::shared_ptr<Record> ReadRecordTag(uint8_t tag, int depth);
  // "Invalid cast: <value's class> to <kind> <where>" (where: " in <member>", " in list", ...).
  void ReportInvalidCast(const std::string& valueClass, const TypeKind& kind, std::string_view where) const;
  // The same for a record of another class than the member's.
  void ReportRecordCast(const Record& record, const TypeKind& kind, std::string_view where) const;
  // The record's class is `type` or derives from it.
  static bool RecordIsA(const Record& record, const RecordType& type);

  // ---- for walks over the payload that build no values (the JSON view) ----
  size_t Offset() const { return in_.Offset(); }
  void Seek(size_t offset) { in_.Seek(offset); }
  const std::string& TypeName(uint8_t recordTag) const;
  const std::vector<std::string>& MemberNames(uint8_t recordTag) const;
  // Checks and charges a record of that tag at `depth` as an untyped read does.
  void EnterRecord(uint8_t recordTag, int depth);
  // The text of a TagString or TagPooledString tag, charged.
  std::string_view TextOf(uint8_t tag) {
    std::string_view text = tag == Tags::kString ? in_.TextView() : PooledText();
    ChargeText(text.size());
    return text;
  }
  // After TagDictionary: the entry count, for a dictionary at `depth`.
  size_t DictCount(int depth) {
    Enter(depth);
    size_t count = in_.Count(2);
    Budget(2 * count);
    return count;
  }
  // Reads one value of that tag as the untyped read would, with the same checks, keeping nothing.
  void Skip(uint8_t tag, int depth);

  void Enter(int depth) const {
    if (depth >= maxDepth_) TooDeep();
  }
  void Budget(size_t values) {
    values_ += values;
    if (values_ > maxValues_) TooManyValues();
  }
  void ChargeText(size_t bytes) {
    textBytes_ += bytes;
    if (textBytes_ > maxTextBytes_) TooMuchText();
  }

 private:
  struct Entry;

  std::string_view PooledText();
  [[noreturn]] static void TooDeep();
  [[noreturn]] static void TooManyValues();
  [[noreturn]] static void TooMuchText();
  Value TextValue(std::string_view text, const TypeKind* target) const;
  Value ReadRecord(Entry& e, int depth);
  std::shared_ptr<Record> MakeRecord(Entry& e, int depth);
  void ReadMembers(Entry& e, Record& record, int depth);
  Value ReadUntypedRecord(const Entry& e, int depth);
  Value ReadList(const TypeKind* target, int depth);
  Value ReadDictionary(const TypeKind* target, int depth);

  ByteReader in_;
  const DeserializeOptions& options_;
  bool typed_;
  std::vector<Entry> entries_;
  size_t typeCount_ = 0;
  std::vector<std::string_view> pool_;  // views into the payload, which outlives the read
  size_t values_ = 0;
  size_t textBytes_ = 0;
  size_t maxValues_;
  size_t maxTextBytes_;
  int maxDepth_;
  ReadArena* arena_ = nullptr;
};

}  // namespace Scenara::Player
