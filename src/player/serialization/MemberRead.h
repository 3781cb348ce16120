#pragma once
// DirectRead<V>: reads a stored value, its tag already read, straight into a record member of C++
// type V, without a Value in between. Read returns false, having read nothing more, for a tag it
// leaves to the general path (BinaryReader::ReadValue, the Value's kind check and the member's
// setter), so every message and conversion stays the same as on that path. Kinds without a
// DirectRead go the general way for every tag.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "player/serialization/BinaryReader.h"
#include "player/serialization/Record.h"
#include "player/serialization/TypeKind.h"

namespace Scenara::Player {

// The member's kind, asked for only when a message or an element needs it.
using KindOf = const TypeKind& (*)();

template <class V, class Enable = void>
struct DirectRead {
  static constexpr bool kDirect = false;
};

template <>
struct DirectRead<int32_t> {
  static constexpr bool kDirect = true;
  static bool Read(BinaryReader& r, uint8_t tag, int32_t& out, int, std::string_view, KindOf) {
    if (tag == Tags::kInt) {
      out = r.Int32();
      return true;
    }
    if (tag == Tags::kFloat) {
      out = TruncateToInt(r.Float());
      return true;
    }
    return false;
  }
};

template <>
struct DirectRead<float> {
  static constexpr bool kDirect = true;
  static bool Read(BinaryReader& r, uint8_t tag, float& out, int, std::string_view, KindOf) {
    if (tag == Tags::kFloat) {
      out = r.Float();
      return true;
    }
    if (tag == Tags::kInt) {
      out = static_cast<float>(r.Int32());
      return true;
    }
    return false;
  }
};

template <>
struct DirectRead<bool> {
  static constexpr bool kDirect = true;
  static bool Read(BinaryReader& r, uint8_t tag, bool& out, int, std::string_view, KindOf) {
    if (tag != Tags::kInt) return false;
    out = r.Int32() > 0;
    return true;
  }
};

template <>
struct DirectRead<std::optional<std::string>> {
  static constexpr bool kDirect = true;
  static bool Read(BinaryReader& r, uint8_t tag, std::optional<std::string>& out, int, std::string_view,
                   KindOf) {
    if (tag == Tags::kString || tag == Tags::kPooledString) {
      if (!out) out.emplace();
      r.TextInto(tag, *out);
      return true;
    }
    if (tag == Tags::kNull) {
      out.reset();
      return true;
    }
    return false;
  }
};

// Enumerations stored as their integer; a stored name goes the general way (ignoring case).
template <class E>
struct DirectRead<E, std::enable_if_t<std::is_enum_v<E> && sizeof(E) == 4>> {
  static constexpr bool kDirect = true;
  static bool Read(BinaryReader& r, uint8_t tag, E& out, int, std::string_view, KindOf) {
    if (tag != Tags::kInt) return false;
    out = static_cast<E>(r.Int32());
    return true;
  }
};

// A record of the declared class or one derived from it; another class is reported and leaves the
// member as it was; a class nobody can make leaves it absent.
template <class R>
struct DirectRead<std::shared_ptr<R>, std::enable_if_t<std::is_base_of_v<Record, R> && !std::is_same_v<R, Record>>> {
  static constexpr bool kDirect = true;
  static bool Read(BinaryReader& r, uint8_t tag, std::shared_ptr<R>& out, int depth, std::string_view where,
                   KindOf kind) {
    if (tag == Tags::kNull) {
      out.reset();
      return true;
    }
    if (!r.IsRecordTag(tag)) return false;
    std::shared_ptr<Record> record = r.ReadRecordTag(tag, depth);
    if (!record) {
      out.reset();
    } else if (BinaryReader::RecordIsA(*record, R::StaticType())) {
      out = std::static_pointer_cast<R>(std::move(record));
    } else {
      r.ReportRecordCast(*record, kind(), where);
    }
    return true;
  }
};

// A list: reserved from its stored count (which the reader has checked against the bytes left and
// the value limit), each element read straight in where its kind allows.
template <class E>
struct DirectRead<std::optional<std::vector<E>>> {
  static constexpr bool kDirect = true;
  static bool Read(BinaryReader& r, uint8_t tag, std::optional<std::vector<E>>& out, int depth, std::string_view,
                   KindOf kindOf) {
    if (tag == Tags::kNull) {
      out.reset();
      return true;
    }
    if (tag != Tags::kList) return false;
    const size_t count = r.ListCount(depth);
    const TypeKind& kind = kindOf();
    const TypeKind& element = kind.elementKind();
    const std::string_view where = kind.category == TypeKind::Category::Array ? " in array" : " in list";
    std::vector<E> list;
    list.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      const uint8_t elementTag = r.Tag();
      E& item = list.emplace_back();
      if constexpr (DirectRead<E>::kDirect) {
        if (DirectRead<E>::Read(r, elementTag, item, depth + 1, where, kind.elementKind)) continue;
      }
      Value v = r.ReadValue(elementTag, &element, depth + 1);
      if (!element.Accepts(v)) {
        r.ReportInvalidCast(v.ClassName(), element, where);
        v = Value();
      }
      Detail::ConvertElement(std::move(v), item);
    }
    out = std::move(list);
    return true;
  }
};

}  // namespace Scenara::Player
