#pragma once
// A type-erased formatter of one wire type, for callers that pick the type at run time (the
// formatter registry, the wire tool, logs): it encodes from JSON and decodes to JSON with the same
// wire rules as the typed ApiCodec. TypedApiFormatter<V> also offers the typed operations.
// A formatter keeps no state between calls; one instance serves any number of calls.
#include <string_view>
#include <typeindex>

#include "server/records/WireTraits.h"

namespace Scenara::Player::DramaApp {

class ApiFormatter {
 public:
  virtual ~ApiFormatter() = default;
  virtual std::string_view TypeName() const = 0;
  virtual std::type_index Type() const = 0;
  virtual void WriteJson(WireWriter& writer, const Json& value, WireReadContext& ctx) const = 0;
  virtual Json ReadJson(WireReader& reader) const = 0;
};

// V is the value as it sits in a record: std::optional<Record>, a WireList, a dictionary, an enum.
// T is the type the formatter is registered for (the record itself for record rows).
template <class V, class T = V>
class TypedApiFormatter final : public ApiFormatter {
 public:
  explicit TypedApiFormatter(std::string_view name) : name_(name) {}
  std::string_view TypeName() const override { return name_; }
  std::type_index Type() const override { return typeid(T); }
  void Write(WireWriter& writer, const V& value) const { WireValue<V>::Write(writer, value); }
  V Read(WireReader& reader) const { return WireValue<V>::Read(reader); }
  void WriteJson(WireWriter& writer, const Json& value, WireReadContext& ctx) const override {
    Write(writer, WireValue<V>::FromJson(value, ctx));
  }
  Json ReadJson(WireReader& reader) const override { return WireValue<V>::ToJson(Read(reader)); }

 private:
  std::string_view name_;
};

}  // namespace Scenara::Player::DramaApp
