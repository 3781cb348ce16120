#pragma once
// The wire rules shared by every game-server record, as templates over per-record field tables.
//
// A record type R declares `template <> struct WireRecord<R>` with its form (map, array, batch or
// opaque), its name and a tuple of fields in wire order. From that table one generic writer and
// one strict reader serve every record:
//  - writing: fixmap/fixarray header with the declared member count, every key written (also for
//    none values, as nil), integers and string/array/map headers in their shortest forms;
//  - reading: nil gives none; every member starts at its zero value (constructor defaults play no
//    part); map keys are compared as raw bytes, unknown keys are skipped whole, a repeated key keeps
//    the later value, a call's received "id" is dropped; extra array elements are skipped, missing
//    ones stay zero; a value of the wrong MessagePack type fails the whole read with a message
//    naming the path of the value.
// The same tables give a JSON form of every record (for the wire tool and for logs).
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <msgpack.hpp>
#include <nlohmann/json.hpp>

#include "runtime/core/Error.h"
#include "server/records/WireDocument.h"

namespace Scenara::Player::DramaApp {

using Json = nlohmann::ordered_json;

// A list on the wire: none (nil) differs from empty, and an element may itself be nil.
template <class T>
using WireList = std::optional<std::vector<std::optional<T>>>;
using TextList = WireList<std::string>;

// A dictionary on the wire, kept in the order its entries were added or read. Setting a key that
// is present replaces the value and keeps the entry at its first position.
template <class V>
class WireDict {
 public:
  std::vector<std::pair<std::string, V>> entries;

  const V* Find(std::string_view key) const {
    for (const auto& e : entries) {
      if (e.first == key) return &e.second;
    }
    return nullptr;
  }
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  void Set(std::string key, V value) {
    for (auto& e : entries) {
      if (e.first == key) {
        e.second = std::move(value);
        return;
      }
    }
    entries.emplace_back(std::move(key), std::move(value));
  }
  size_t Size() const { return entries.size(); }
  bool operator==(const WireDict&) const = default;
};
using TextDict = std::optional<WireDict<std::optional<std::string>>>;
using IntDict = std::optional<WireDict<int32_t>>;

enum class WireForm {
  Map,     // map of fixed keys in a fixed order
  Array,   // member i is element i (JSON: an object of member names)
  Batch,   // array form whose members are calls (JSON: an array)
  Opaque,  // written as an empty array; reading accepts any value and keeps nothing
};

template <class R>
struct WireRecord;  // specialised per record type

template <class R>
concept WireRecordType = requires {
  WireRecord<R>::kForm;
  WireRecord<R>::kName;
  WireRecord<R>::kFields;
};

// A fixstr key encoded once: header byte then UTF-8 bytes.
struct WireKey {
  char bytes[32] = {};
  uint8_t size = 0;
  consteval WireKey(const char* text) {
    size_t n = 0;
    while (text[n] != '\0') ++n;
    if (n >= 32) throw "keys are fixstr: shorter than 32 bytes";
    bytes[0] = static_cast<char>(0xa0 | n);
    for (size_t i = 0; i < n; ++i) bytes[i + 1] = text[i];
    size = static_cast<uint8_t>(n + 1);
  }
  constexpr std::string_view Name() const { return {bytes + 1, static_cast<size_t>(size - 1)}; }
};

template <class C, class M>
struct WireField {
  WireKey key;
  M C::*member;
};

template <class C, class M>
consteval WireField<C, M> Field(const char* key, M C::*member) {
  return WireField<C, M>{WireKey(key), member};
}

// The "id" of a call record: written from the record's kCallCode, dropped when read.
struct WireCallId {
  WireKey key{"id"};
};
inline constexpr WireCallId CallId{};

// Writes MessagePack through msgpack-cxx's packer.
class WireWriter {
 public:
  explicit WireWriter(msgpack::sbuffer& buffer) : buffer_(buffer), packer_(buffer) {}
  void Nil() { packer_.pack_nil(); }
  void Bool(bool v) { v ? packer_.pack_true() : packer_.pack_false(); }
  void Int32(int32_t v) { packer_.pack_int32(v); }
  void Text(std::string_view v) {
    packer_.pack_str(static_cast<uint32_t>(v.size()));
    packer_.pack_str_body(v.data(), static_cast<uint32_t>(v.size()));
  }
  void ArrayHeader(size_t n) { packer_.pack_array(static_cast<uint32_t>(n)); }
  void MapHeader(size_t n) { packer_.pack_map(static_cast<uint32_t>(n)); }
  void Key(const WireKey& key) { buffer_.write(key.bytes, key.size); }

 private:
  msgpack::sbuffer& buffer_;
  msgpack::packer<msgpack::sbuffer> packer_;
};

// Where the reader is, for error messages ("LoginResponse at 050001.point: ...").
class WireReadContext {
 public:
  explicit WireReadContext(std::string_view root) : root_(root) {}
  void PushKey(std::string_view key) { path_.push_back({key, -1}); }
  void PushIndex(size_t index) { path_.push_back({{}, static_cast<int64_t>(index)}); }
  void Pop() { path_.pop_back(); }
  std::string Path() const {
    std::string p;
    for (const auto& s : path_) {
      if (s.index >= 0) {
        p += "[" + std::to_string(s.index) + "]";
      } else {
        if (!p.empty()) p += ".";
        p.append(s.key.data(), s.key.size());
      }
    }
    return p;
  }
  [[noreturn]] void Fail(const std::string& what) const {
    std::string where = path_.empty() ? std::string() : " at " + Path();
    throw Runtime::Error(std::string(root_) + where + ": " + what);
  }
  [[noreturn]] void WrongType(const char* expected, const msgpack::object& found) const {
    Fail(std::string("expected ") + expected + ", found " + WireTypeName(found));
  }

 private:
  struct Segment {
    std::string_view key;
    int64_t index;
  };
  std::string root_;
  std::vector<Segment> path_;
};

// A JSON object of many entries built in linear time: ordered_json's own insertion compares the
// new key with every earlier one, which a reply map of hundreds of thousands of entries turns into
// minutes. A repeated key replaces the value at its first position, as ordered_json does.
class WireJsonObject {
 public:
  explicit WireJsonObject(size_t expected = 0) : json_(Json::object()) {
    Entries().reserve(expected);
    positions_.reserve(expected);
  }
  void Put(std::string_view key, Json value) {
    auto& entries = Entries();
    auto [it, added] = positions_.emplace(std::string(key), entries.size());
    if (added) {
      entries.emplace_back(it->first, std::move(value));
    } else {
      entries[it->second].second = std::move(value);
    }
  }
  Json Take() { return std::move(json_); }

 private:
  Json::object_t::Container& Entries() { return json_.get_ref<Json::object_t&>(); }
  Json json_;
  std::unordered_map<std::string, size_t> positions_;
};

// Same shape for JSON input.
[[noreturn]] inline void WireJsonFail(WireReadContext& ctx, const char* expected, const Json& found) {
  ctx.Fail(std::string("expected ") + expected + ", found JSON " + found.type_name());
}

// A repeated key in a dictionary just read replaces the value at the key's first position and
// the later entry goes. Found without a table that each entry would visit at random: the keys'
// hashes are sorted (a stable radix sort, a few sequential passes), so that equal keys stand next
// to each other, and only keys with equal hashes are compared. The cost per entry stays the same
// however large the dictionary is.
template <class V>
void MergeRepeatedKeys(std::vector<std::pair<std::string, V>>& entries) {
  const size_t n = entries.size();
  if (n < 2) return;
  std::vector<bool> gone;
  auto merge = [&](size_t first, size_t later) {
    if (gone.empty()) gone.assign(n, false);
    entries[first].second = std::move(entries[later].second);
    gone[later] = true;
  };
  if (n <= 16) {
    for (size_t i = 1; i < n; ++i) {
      for (size_t j = 0; j < i; ++j) {
        if ((gone.empty() || !gone[j]) && entries[j].first == entries[i].first) {
          merge(j, i);
          break;
        }
      }
    }
  } else {
    // (hash << 32 | position), sorted by hash with positions ascending within equal hashes.
    std::vector<uint64_t> order(n), spare(n);
    for (size_t i = 0; i < n; ++i) {
      const uint32_t h = static_cast<uint32_t>(std::hash<std::string_view>{}(entries[i].first));
      order[i] = (static_cast<uint64_t>(h) << 32) | i;
    }
    for (int shift = 32; shift < 64; shift += 11) {
      size_t counts[2049] = {};
      for (uint64_t v : order) ++counts[((v >> shift) & 2047) + 1];
      for (size_t d = 1; d <= 2048; ++d) counts[d] += counts[d - 1];
      for (uint64_t v : order) spare[counts[(v >> shift) & 2047]++] = v;
      order.swap(spare);
    }
    for (size_t start = 0; start < n;) {
      size_t end = start + 1;
      while (end < n && (order[end] >> 32) == (order[start] >> 32)) ++end;
      for (size_t i = start + 1; i < end; ++i) {
        const size_t pi = static_cast<uint32_t>(order[i]);
        for (size_t j = start; j < i; ++j) {
          const size_t pj = static_cast<uint32_t>(order[j]);
          if (!gone.empty() && gone[pj]) continue;
          if (entries[pj].first == entries[pi].first) {
            merge(pj, pi);
            break;
          }
        }
      }
      start = end;
    }
  }
  if (gone.empty()) return;
  size_t out = 0;
  for (size_t i = 0; i < n; ++i) {
    if (gone[i]) continue;
    if (out != i) entries[out] = std::move(entries[i]);
    ++out;
  }
  entries.resize(out);
}

// ---- value codecs -------------------------------------------------------------------------------

template <class T>
struct WireValue;

template <>
struct WireValue<int32_t> {
  static int32_t Zero() { return 0; }
  static void Write(WireWriter& w, int32_t v) { w.Int32(v); }
  static int32_t Read(WireReader& r) { return r.Int32(); }
  static void ReadInto(WireReader& r, int32_t& out) { out = r.Int32(); }
  static Json ToJson(int32_t v) { return v; }
  static int32_t FromJson(const Json& j, WireReadContext& ctx) {
    if (!j.is_number_integer()) WireJsonFail(ctx, "an integer", j);
    int64_t v = j.get<int64_t>();
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) ctx.Fail("integer does not fit 32 bits");
    if (v < INT32_MIN || v > INT32_MAX) ctx.Fail("integer does not fit 32 bits");
    return static_cast<int32_t>(v);
  }
};

template <>
struct WireValue<bool> {
  static bool Zero() { return false; }
  static void Write(WireWriter& w, bool v) { w.Bool(v); }
  static bool Read(WireReader& r) { return r.Bool(); }
  static void ReadInto(WireReader& r, bool& out) { out = r.Bool(); }
  static Json ToJson(bool v) { return v; }
  static bool FromJson(const Json& j, WireReadContext& ctx) {
    if (!j.is_boolean()) WireJsonFail(ctx, "true or false", j);
    return j.get<bool>();
  }
};

template <class E>
  requires std::is_enum_v<E>
struct WireValue<E> {
  static E Zero() { return static_cast<E>(0); }
  static void Write(WireWriter& w, E v) { w.Int32(static_cast<int32_t>(v)); }
  // Any 32-bit value is kept: the enumerations are not range-checked.
  static E Read(WireReader& r) { return static_cast<E>(r.Int32()); }
  static void ReadInto(WireReader& r, E& out) { out = static_cast<E>(r.Int32()); }
  static Json ToJson(E v) { return static_cast<int32_t>(v); }
  static E FromJson(const Json& j, WireReadContext& ctx) { return static_cast<E>(WireValue<int32_t>::FromJson(j, ctx)); }
};

template <>
struct WireValue<std::optional<std::string>> {
  static std::optional<std::string> Zero() { return std::nullopt; }
  static void Write(WireWriter& w, const std::optional<std::string>& v) {
    if (v) w.Text(*v); else w.Nil();
  }
  static std::optional<std::string> Read(WireReader& r) {
    if (r.TakeNil()) return std::nullopt;
    return std::string(r.Str("text"));
  }
  static void ReadInto(WireReader& r, std::optional<std::string>& out) {
    if (r.TakeNil()) {
      out.reset();
      return;
    }
    std::string_view text = r.Str("text");
    if (out) {
      out->assign(text.data(), text.size());
    } else {
      out.emplace(text);
    }
  }
  static Json ToJson(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }
  // JSON input may give a number for a text value: it travels as its decimal digits.
  static std::optional<std::string> FromJson(const Json& j, WireReadContext& ctx) {
    if (j.is_null()) return std::nullopt;
    if (j.is_string()) return j.get<std::string>();
    if (j.is_number_integer()) return j.dump();
    WireJsonFail(ctx, "text", j);
  }
};

template <class R>
void WriteRecord(WireWriter& w, const R& record);
template <class R>
void ReadRecordInto(WireReader& reader, R& record);
template <class R>
Json RecordToJson(const R& record);
template <class R>
void RecordFromJson(const Json& j, R& record, WireReadContext& ctx);

template <WireRecordType R>
struct WireValue<std::optional<R>> {
  static std::optional<R> Zero() { return std::nullopt; }
  static void Write(WireWriter& w, const std::optional<R>& v) {
    if (v) WriteRecord(w, *v); else w.Nil();
  }
  static std::optional<R> Read(WireReader& reader) {
    std::optional<R> r;
    ReadInto(reader, r);
    return r;
  }
  static void ReadInto(WireReader& reader, std::optional<R>& out) {
    if (reader.TakeNil()) {
      out.reset();
      return;
    }
    if (!out) out.emplace();
    ReadRecordInto(reader, *out);  // every member starts at its zero value
  }
  static Json ToJson(const std::optional<R>& v) { return v ? RecordToJson(*v) : Json(nullptr); }
  static std::optional<R> FromJson(const Json& j, WireReadContext& ctx) {
    if (j.is_null()) return std::nullopt;
    std::optional<R> r(std::in_place);
    RecordFromJson(j, *r, ctx);
    return r;
  }
};

template <class E>
struct WireValue<std::optional<std::vector<E>>> {
  using List = std::optional<std::vector<E>>;
  static List Zero() { return std::nullopt; }
  static void Write(WireWriter& w, const List& v) {
    if (!v) return w.Nil();
    w.ArrayHeader(v->size());
    for (const auto& e : *v) WireValue<E>::Write(w, e);
  }
  static List Read(WireReader& r) {
    List list;
    ReadInto(r, list);
    return list;
  }
  static void ReadInto(WireReader& r, List& out) {
    if (r.TakeNil()) {
      out.reset();
      return;
    }
    // The count is checked against the bytes left and the limits before this reserve.
    const uint32_t n = r.OpenArray("an array");
    out.emplace();
    out->reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
      try {
        WireValue<E>::ReadInto(r, out->emplace_back());
      } catch (WireError& e) {
        e.AddIndex(i);
        throw;
      }
    }
    r.Close();
  }
  static Json ToJson(const List& v) {
    if (!v) return nullptr;
    Json a = Json::array();
    for (const auto& e : *v) a.push_back(WireValue<E>::ToJson(e));
    return a;
  }
  static List FromJson(const Json& j, WireReadContext& ctx) {
    if (j.is_null()) return std::nullopt;
    if (!j.is_array()) WireJsonFail(ctx, "an array", j);
    List list(std::in_place);
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.PushIndex(i);
      list->push_back(WireValue<E>::FromJson(j[i], ctx));
      ctx.Pop();
    }
    return list;
  }
};

template <class V>
struct WireValue<std::optional<WireDict<V>>> {
  using Dict = std::optional<WireDict<V>>;
  static Dict Zero() { return std::nullopt; }
  static void Write(WireWriter& w, const Dict& v) {
    if (!v) return w.Nil();
    w.MapHeader(v->entries.size());
    for (const auto& [key, value] : v->entries) {
      w.Text(key);
      WireValue<V>::Write(w, value);
    }
  }
  static Dict Read(WireReader& r) {
    Dict dict;
    ReadInto(r, dict);
    return dict;
  }
  static void ReadInto(WireReader& r, Dict& dict) {
    if (r.TakeNil()) {
      dict.reset();
      return;
    }
    const uint32_t n = r.OpenMap("a map");
    dict.emplace();
    auto& entries = dict->entries;
    entries.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
      std::string_view key = r.Str("a text key");
      try {
        auto& entry = entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple());
        WireValue<V>::ReadInto(r, entry.second);
      } catch (WireError& e) {
        e.AddKey(key);
        throw;
      }
    }
    r.Close();
    // A reply may hold a map of hundreds of thousands of entries; repeated keys are merged after
    // reading, at a flat cost per entry.
    MergeRepeatedKeys(entries);
  }
  static Json ToJson(const Dict& v) {
    if (!v) return nullptr;
    WireJsonObject o(v->entries.size());
    for (const auto& [key, value] : v->entries) o.Put(key, WireValue<V>::ToJson(value));
    return o.Take();
  }
  static Dict FromJson(const Json& j, WireReadContext& ctx) {
    if (j.is_null()) return std::nullopt;
    if (!j.is_object()) WireJsonFail(ctx, "an object", j);
    Dict dict(std::in_place);
    dict->entries.reserve(j.size());
    std::unordered_map<std::string_view, size_t> positions;
    positions.reserve(j.size());
    for (auto it = j.begin(); it != j.end(); ++it) {
      ctx.PushKey(it.key());
      PutEntry(*dict, positions, it.key(), WireValue<V>::FromJson(it.value(), ctx));
      ctx.Pop();
    }
    return dict;
  }

 private:
  // Same effect as WireDict::Set (a repeated key replaces the value at its first position), with
  // the positions of the keys read so far kept in `positions`; the keys must outlive it.
  static void PutEntry(WireDict<V>& dict, std::unordered_map<std::string_view, size_t>& positions,
                       std::string_view key, V value) {
    auto [it, added] = positions.emplace(key, dict.entries.size());
    if (added) {
      dict.entries.emplace_back(std::string(key), std::move(value));
    } else {
      dict.entries[it->second].second = std::move(value);
    }
  }
};

// ---- record codec -------------------------------------------------------------------------------

namespace WireDetail {

template <class R, class C, class M>
void WriteMember(WireWriter& w, const R& r, const WireField<C, M>& f, bool withKey) {
  if (withKey) w.Key(f.key);
  WireValue<M>::Write(w, r.*(f.member));
}
template <class R>
void WriteMember(WireWriter& w, const R&, const WireCallId& f, bool withKey) {
  if (withKey) w.Key(f.key);
  w.Text(R::kCallCode);
}

template <class R, class C, class M>
void ZeroMember(R& r, const WireField<C, M>& f) { r.*(f.member) = WireValue<M>::Zero(); }
template <class R>
void ZeroMember(R&, const WireCallId&) {}

template <class R, class C, class M>
void ReadMember(R& r, const WireField<C, M>& f, WireReader& reader) {
  WireValue<M>::ReadInto(reader, r.*(f.member));
}
template <class R>
void ReadMember(R&, const WireCallId&, WireReader& reader) { reader.Skip(); }  // dropped

// Reads a member; an error on the way out gets the member's key in its path.
template <class R, class F>
void ReadMemberAt(R& r, const F& f, WireReader& reader, std::string_view key) {
  try {
    ReadMember(r, f, reader);
  } catch (WireError& e) {
    e.AddKey(key);
    throw;
  }
}

template <class R, class C, class M>
void MemberToJson(Json& out, const R& r, const WireField<C, M>& f, bool asArray) {
  if (asArray) out.push_back(WireValue<M>::ToJson(r.*(f.member)));
  else out[std::string(f.key.Name())] = WireValue<M>::ToJson(r.*(f.member));
}
template <class R>
void MemberToJson(Json& out, const R&, const WireCallId& f, bool asArray) {
  if (asArray) out.push_back(R::kCallCode);
  else out[std::string(f.key.Name())] = R::kCallCode;
}

template <class R, class C, class M>
void MemberFromJson(R& r, const WireField<C, M>& f, const Json& value, WireReadContext& ctx) {
  r.*(f.member) = WireValue<M>::FromJson(value, ctx);
}
template <class R>
void MemberFromJson(R&, const WireCallId&, const Json& value, WireReadContext& ctx) {
  if (!value.is_string() && !value.is_null()) WireJsonFail(ctx, "a call code", value);
}

template <class F>
std::string_view FieldName(const F& f) { return f.key.Name(); }

inline bool KeyEquals(const WireKey& key, std::string_view k) {
  if (k.size() + 1 != key.size) return false;
  for (size_t i = 0; i < k.size(); ++i) {
    if (k[i] != key.bytes[i + 1]) return false;
  }
  return true;
}

template <class R>
constexpr size_t FieldCount() { return std::tuple_size_v<std::decay_t<decltype(WireRecord<R>::kFields)>>; }

// Per record type: its keys, and for each field a function that reads its value, so that a key
// read from the wire picks its field by position.
template <class R>
struct FieldTable {
  using Reader = void (*)(R&, WireReader&);
  template <size_t... I>
  static constexpr std::array<Reader, sizeof...(I)> MakeReaders(std::index_sequence<I...>) {
    return {+[](R& r, WireReader& reader) { ReadMember(r, std::get<I>(WireRecord<R>::kFields), reader); }...};
  }
  template <size_t... I>
  static constexpr std::array<WireKey, sizeof...(I)> MakeKeys(std::index_sequence<I...>) {
    return {std::get<I>(WireRecord<R>::kFields).key...};
  }
  static constexpr size_t kCount = FieldCount<R>();
  static constexpr std::array<Reader, kCount> kReaders = MakeReaders(std::make_index_sequence<kCount>());
  static constexpr std::array<WireKey, kCount> kKeys = MakeKeys(std::make_index_sequence<kCount>());
  // The field of a key, or kCount; keys usually come in their declared order, so the one after
  // the last match is tried first.
  static size_t Find(std::string_view key, size_t expected) {
    if (expected < kCount && KeyEquals(kKeys[expected], key)) return expected;
    for (size_t i = 0; i < kCount; ++i) {
      if (KeyEquals(kKeys[i], key)) return i;
    }
    return kCount;
  }
};

}  // namespace WireDetail

template <class R>
void WriteRecord(WireWriter& w, const R& r) {
  using T = WireRecord<R>;
  constexpr size_t n = WireDetail::FieldCount<R>();
  if constexpr (T::kForm == WireForm::Opaque) {
    w.ArrayHeader(0);
  } else {
    constexpr bool isMap = T::kForm == WireForm::Map;
    static_assert(n <= 15, "records use the one-byte fixmap and fixarray headers");
    if constexpr (isMap) w.MapHeader(n); else w.ArrayHeader(n);
    std::apply([&](const auto&... f) { (WireDetail::WriteMember(w, r, f, isMap), ...); }, T::kFields);
  }
}

template <class R>
void ReadRecordInto(WireReader& reader, R& r) {
  using T = WireRecord<R>;
  if constexpr (T::kForm == WireForm::Opaque) {
    (void)r;
    reader.Skip();
  } else if constexpr (T::kForm == WireForm::Map) {
    using Table = WireDetail::FieldTable<R>;
    const uint32_t n = reader.OpenMap("a map");
    std::apply([&](const auto&... f) { (WireDetail::ZeroMember(r, f), ...); }, T::kFields);
    size_t expected = 0;
    for (uint32_t i = 0; i < n; ++i) {
      const std::string_view key = reader.Str("a text key");
      const size_t field = Table::Find(key, expected);
      if (field == Table::kCount) {
        reader.Skip();  // unknown keys match no field: their value is skipped whole
        continue;
      }
      try {
        Table::kReaders[field](r, reader);
      } catch (WireError& e) {
        e.AddKey(key);
        throw;
      }
      expected = field + 1;
    }
    reader.Close();
  } else {
    const uint32_t count = reader.OpenArray("an array");
    std::apply([&](const auto&... f) { (WireDetail::ZeroMember(r, f), ...); }, T::kFields);
    std::apply([&](const auto&... f) {
      uint32_t i = 0;
      auto readAt = [&](const auto& field) {
        if (i < count) WireDetail::ReadMemberAt(r, field, reader, WireDetail::FieldName(field));
        ++i;
      };
      (readAt(f), ...);
      (void)readAt;
    }, T::kFields);
    for (uint32_t i = static_cast<uint32_t>(WireDetail::FieldCount<R>()); i < count; ++i) reader.Skip();
    reader.Close();
  }
}

template <class R>
Json RecordToJson(const R& r) {
  using T = WireRecord<R>;
  if constexpr (T::kForm == WireForm::Opaque) {
    return Json::array();
  } else {
    constexpr bool asArray = T::kForm == WireForm::Batch;
    Json out = asArray ? Json::array() : Json::object();
    std::apply([&](const auto&... f) { (WireDetail::MemberToJson(out, r, f, asArray), ...); }, T::kFields);
    return out;
  }
}

// JSON input: map and array records from an object of keys (member names for array form, which
// also accepts a positional array); batches from an array. Keys the record lacks are an error, so
// that a misspelt parameter is not silently dropped.
template <class R>
void RecordFromJson(const Json& j, R& r, WireReadContext& ctx) {
  using T = WireRecord<R>;
  if constexpr (T::kForm == WireForm::Opaque) {
    (void)j;
    (void)r;
    (void)ctx;
  } else {
    std::apply([&](const auto&... f) { (WireDetail::ZeroMember(r, f), ...); }, T::kFields);
    if (j.is_array() && T::kForm != WireForm::Map) {
      std::apply([&](const auto&... f) {
        size_t i = 0;
        auto readAt = [&](const auto& field) {
          if (i < j.size()) {
            ctx.PushIndex(i);
            WireDetail::MemberFromJson(r, field, j[i], ctx);
            ctx.Pop();
          }
          ++i;
        };
        (readAt(f), ...);
        (void)readAt;
      (void)readAt;
      }, T::kFields);
      if (j.size() > WireDetail::FieldCount<R>()) ctx.Fail("more elements than " + std::string(T::kName) + " has members");
      return;
    }
    if (!j.is_object() || T::kForm == WireForm::Batch) {
      WireJsonFail(ctx, T::kForm == WireForm::Batch ? "an array" : "an object", j);
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      ctx.PushKey(it.key());
      bool found = false;
      std::apply([&](const auto&... f) {
        (void)((WireDetail::FieldName(f) == it.key() && (WireDetail::MemberFromJson(r, f, it.value(), ctx), found = true)) || ...);
      }, T::kFields);
      if (!found) ctx.Fail(std::string(T::kName) + " has no member with this key");
      ctx.Pop();
    }
  }
}

// Decimal text of an integer, as the request setters store numbers ("-5", "12").
inline std::string DecimalText(int64_t value) { return std::to_string(value); }

// A float as invariant-culture general text: "." separator, no trailing zeros (1.0 -> "1").
std::string InvariantFloatText(float value);

}  // namespace Scenara::Player::DramaApp
