// Every registered record class survives a write and a read with all its members set.
#include <gtest/gtest.h>

#include "player/data/Commands.h"
#include "player/data/ServiceRecords.h"
#include "player/data/StoryDataTypes.h"
#include "player/serialization/BinarySerializer.h"
#include "player/serialization/JsonValue.h"
#include "player/serialization/RecordType.h"
#include "player/serialization/TypeRegistry.h"

namespace Scenara::Player {
namespace {

// Builds one filled object for each concrete story class in the registry, writes it, reads it back
// and compares the JSON text of both. Filled and Sample call each other: Filled walks a record's
// stored members, Sample makes a value for each member's kind and goes back to Filled for nested
// records, with a depth count to end the recursion. A class newly added to the registry is
// therefore covered without a test of its own. Two further tests cover a typed list of subclasses
// and a map with integer keys.
std::shared_ptr<Record> Filled(const RecordType& type, int depth);

// A value of the kind that differs from every default.
Value Sample(const TypeKind& kind, const std::string& name, int depth) {
  switch (kind.category) {
    case TypeKind::Category::Int32:
      // The value depends on the member's name, so mixing up two members usually shows: a
      // four-letter name gives 44 here and 4.25 as a float.
      return Value(int32_t(40 + static_cast<int32_t>(name.size())));
    case TypeKind::Category::Float:
      return Value(0.25f + static_cast<float>(name.size()));
    case TypeKind::Category::Bool:
      return Value(true);
    case TypeKind::Category::String:
      return Value("v-" + name);
    case TypeKind::Category::Enum:
      // The last member is taken, since an enum's default is more likely to be its first.
      return Value(EnumValue{kind.enumInfo->members.back().second, kind.enumInfo});
    case TypeKind::Category::List:
    case TypeKind::Category::Array:
    case TypeKind::Category::Set: {
      // The suffixes keep text elements apart: a list called "tags" would hold "v-tags1" and
      // "v-tags2", so a swapped order is noticed.
      Value a = Sample(kind.elementKind(), name + "1", depth + 1);
      Value b = Sample(kind.elementKind(), name + "2", depth + 1);
      return Value(Value::List{a, b});
    }
    case TypeKind::Category::Map:
      return Value(Value::Dict{{Sample(kind.keyKind(), name + "k", depth + 1), Sample(kind.elementKind(), name, depth + 1)}});
    case TypeKind::Category::Record: {
      const RecordType* cls = kind.RecordClass();
      // Ends the recursion for classes that contain each other. Chapter is filled at depth 0, its
      // states are sampled at 1 and filled at 2, their commands are sampled at 3 and filled at 4,
      // and any record inside those stays null.
      if (!cls || depth > 3) return Value();
      if (cls->IsAbstract()) {
        // A list of commands: use a concrete command.
        if (cls == &Command::StaticType()) cls = &Commands::Condition::StaticType();
        else return Value();
      }
      return Value(Filled(*cls, depth + 1));
    }
    default:
      return Value();
  }
}

std::shared_ptr<Record> Filled(const RecordType& type, int depth) {
  auto record = type.Create();
  for (const MemberInfo* m : type.StoredMembers()) {
    Value v = Sample(m->Kind(), m->name, depth);
    // The setter returns false when the value does not suit the member. EXPECT is used because
    // ASSERT needs a function returning void.
    EXPECT_TRUE(m->set(*record, std::move(v))) << type.FullName() << "." << m->name;
  }
  return record;
}

TEST(RoundTrip, EveryRecordClassWithEveryMemberSet) {
  RegisterStoryDataTypes();
  int checked = 0;
  for (const RecordType* type : TypeRegistry::Instance().All()) {
    const std::string& name = type->FullName();
    // Classes under other names are skipped, as are abstract ones, which cannot be created.
    bool ours = name.rfind("Scenara.Player.", 0) == 0 || name.rfind("Data.", 0) == 0;
    if (!ours || type->IsAbstract()) continue;
    auto record = Filled(*type, 0);
    // Taken once before the writing starts, so all six combinations of enum form and compression
    // are held against the same text.
    std::string before = ValueToJson(Value(record)).dump();
    for (bool enumsAsStrings : {false, true}) {
      for (auto compression : {SerializerCompression::CompressionNone, SerializerCompression::CompressionZlib,
                               SerializerCompression::CompressionDeflate}) {
        SerializeOptions o;
        o.enumsAsStrings = enumsAsStrings;
        o.compression = compression;
        auto bytes = BinarySerializer::Serialize(*record, o);
        ASSERT_TRUE(bytes) << name;
        std::vector<std::string> messages;
        DeserializeOptions r;
        // Collects messages so that a read which returns a value but reports a problem still fails
        // the test.
        r.onError = [&](const std::string& m) { messages.push_back(m); };
        auto back = BinarySerializer::DeserializeTyped(*bytes, r, AnyRecordKind());
        ASSERT_TRUE(back) << name;
        EXPECT_TRUE(messages.empty()) << name << ": " << (messages.empty() ? "" : messages[0]);
        EXPECT_EQ(ValueToJson(*back).dump(), before) << name;
        // The record comes back as its own class.
        auto* rec = back->Get<std::shared_ptr<Record>>();
        ASSERT_TRUE(rec);
        // Equal JSON alone would not prove which class was created, so the type description's
        // address is compared too.
        EXPECT_EQ(&(*rec)->GetRecordType(), type);
      }
    }
    ++checked;
  }
  // Guards against an empty or half-filled registry, with which the loop would pass without
  // checking much.
  EXPECT_GE(checked, 70);
}

TEST(RoundTrip, AnalyticsQueueKeepsSubclassesAndIds) {
  std::optional<std::vector<std::shared_ptr<Data::AnalyticsData>>> queue = std::vector<std::shared_ptr<Data::AnalyticsData>>{};
  auto metrics = std::make_shared<Data::MetricsAnalyticsData>();
  metrics->key = "k";
  auto review = std::make_shared<Data::ReviewAnalyticsData>();
  review->star = 5;
  queue->push_back(metrics);
  queue->push_back(review);
  SerializeOptions o;
  o.compression = SerializerCompression::CompressionDeflate;
  auto bytes = BinarySerializer::SerializeValue(queue, o);
  ASSERT_TRUE(bytes);
  // The read-only type is not stored.
  std::string text(bytes->begin(), bytes->end());
  // No options are passed, so the reader has to find out about the compression from the bytes.
  auto back = BinarySerializer::DeserializeValue<std::optional<std::vector<std::shared_ptr<Data::AnalyticsData>>>>(*bytes);
  ASSERT_TRUE(back && *back);
  ASSERT_EQ((*back)->size(), 2u);
  EXPECT_EQ((**back)[0]->type(), "metrics");
  // The stored id must replace the random one that the constructor gave the new object.
  EXPECT_EQ((**back)[0]->id, metrics->id);
  // The list is typed by the base class; the casts succeed only if each element came back as its
  // own subclass.
  EXPECT_EQ(std::dynamic_pointer_cast<Data::MetricsAnalyticsData>((**back)[0])->key, "k");
  EXPECT_EQ(std::dynamic_pointer_cast<Data::ReviewAnalyticsData>((**back)[1])->star, 5);
  auto untyped = BinarySerializer::Deserialize(*bytes);
  ASSERT_TRUE(untyped);
  // Read without a target type, the record shows exactly what was stored: "$type" carries the
  // class name, and there is no "type" member.
  EXPECT_EQ(ValueToJson(*untyped)[1].dump(), "{\"$type\":\"Data.ReviewAnalyticsData\",\"id\":\"" + *review->id + "\",\"star\":5}");
}

TEST(RoundTrip, MapsOfOtherKeyKinds) {
  // The ".remap" files: a map from int to text.
  std::optional<std::map<int32_t, std::string>> remap = std::map<int32_t, std::string>{{3, "c3"}, {-1, "neg"}};
  auto bytes = BinarySerializer::SerializeValue(remap);
  ASSERT_TRUE(bytes);
  auto back = BinarySerializer::DeserializeValue<std::optional<std::map<int32_t, std::string>>>(*bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, remap);
}

}  // namespace
}  // namespace Scenara::Player
