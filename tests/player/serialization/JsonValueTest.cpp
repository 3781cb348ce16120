// The JSON form of value trees that the data tool prints and reads back.
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/Error.h"
#include "player/data/StoryDataTypes.h"
#include "player/serialization/BinarySerializer.h"
#include "player/serialization/JsonValue.h"
#include "player/serialization/SerializerTestUtil.h"

namespace Scenara::Player {
namespace {

// A dictionary value is a list of pairs and can hold a key twice, which the JSON object cannot.
// Keys are compared as text after conversion, so the number 5 and the text "5" clash and the later
// "y" wins in the first one's place. The key true is written as "1". A list used as a key becomes
// its own JSON text, quotes escaped.
TEST(JsonValue, DictionariesKeepTheirOrderAndTheLaterElementOfARepeatedKey) {
  struct Case {
    const char* what;
    Value::Dict dict;
    const char* json;
  };
  const Case cases[] = {
      {"stored order, not sorted", {{Value("b"), Value(1)}, {Value("a"), Value(2)}}, R"({"b":1,"a":2})"},
      {"repeated key keeps its first place", {{Value("a"), Value(1)}, {Value("b"), Value(2)}, {Value("a"), Value(3)}},
       R"({"a":3,"b":2})"},
      {"keys of other kinds as text", {{Value(5), Value("x")}, {Value("5"), Value("y")}, {Value(true), Value()}},
       R"({"5":"y","1":null})"},
      {"empty", {}, "{}"},
      {"invalid UTF-8 inside a non-text key", {{Value(Value::List{Value(std::string("a\xFF"))}), Value(1)}},
       "{\"[\\\"a\xEF\xBF\xBD\\\"]\":1}"},
  };
  // A plain dump throws on invalid UTF-8, so the bad byte inside the list key must already have
  // been replaced during conversion for this call to return.
  for (const auto& c : cases) EXPECT_EQ(ValueToJson(Value(c.dict)).dump(), c.json) << c.what;
}

// The data tool's streamed view writes the very text that the untyped reading gives as a JSON tree
// dumped with an indent of 2, repeated keys and members included; a damaged container writes
// nothing and says why.
TEST(JsonValue, StreamedViewIsTheTreeDumped) {
  using namespace TestUtil;
  // Untyped records accept any member names, including repeated ones and "$type", which a
  // registered class could not supply.
  auto record = [](const std::string& type, std::vector<std::pair<std::string, Value>> members) {
    auto r = std::make_shared<UntypedRecord>();
    r->typeName = type;
    r->members = std::move(members);
    return Value(r);
  };
  auto write = [](const Value& v) { return *BinarySerializer::Serialize(v, Uncompressed()); };
  // Assembled by hand, because the serializer writes only values that have a kind. The two zero
  // counts declare no types and no pooled texts, so neither byte after the list header can refer
  // to one.
  Bytes unknownTag = Container([] {
    Bytes p;
    AppendInt32(p, 0);
    AppendInt32(p, 0);
    Append(p, {0xFC, 2, 0, 0, 0, 0x40, 0xFE});  // a list of two values of no kind
    return p;
  }());
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // The smallest integer is written as a subtraction because the literal 2147483648 does not fit
  // an int before the minus is applied. Records appear at the root, nested, in lists and as a key,
  // since each place may be written by a different path.
  const Case cases[] = {
      {"scalars in a list", write(Value(Value::List{Value(1), Value(-2147483647 - 1), Value(0.1f), Value(1e20f),
                                                    Value(std::nanf("")), Value("t\"\nÃ©"), Value()}))},
      {"empty list and dictionary", write(Value(Value::List{Value(Value::List{}), Value(Value::Dict{})}))},
      {"repeated and clashing keys", write(Value(Value::Dict{{Value("a"), Value(1)}, {Value(5), Value(2)},
                                                             {Value("5"), Value(3)}, {Value("a"), Value(4)},
                                                             {Value(), Value(5)}, {Value(1.5f), Value(6)}}))},
      {"keys that are lists and dictionaries",
       write(Value(Value::Dict{{Value(Value::List{Value("aÿ"), Value(Value::Dict{{Value("k"), Value(1)}})}), Value(1)},
                               {Value(Value::Dict{}), Value(Value::List{})}}))},
      {"records, nested", write(record("A.B", {{"x", Value(1)},
                                               {"inner", record("A.C", {})},
                                               {"list", Value(Value::List{record("A.C", {}), Value()})}}))},
      {"member named $type and repeated members",
       write(record("A.D", {{"m", Value(1)}, {"$type", Value("over")}, {"m", Value(Value::Dict{{Value("q"), Value(2)}})}}))},
      {"a record as a dictionary key", write(Value(Value::Dict{{record("A.E", {{"v", Value(1)}}), Value("x")}}))},
      {"a root text", write(Value("root"))},
      {"an absent root", write(Value())},
      {"tags of no kind", unknownTag},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto tree = BinarySerializer::Deserialize(c.bytes);
    ASSERT_TRUE(tree);
    // The expected text comes from the tree path rather than from literals, so a change in number
    // or escape formatting has to be made on both paths. Invalid UTF-8 is replaced here too, so
    // the dump cannot throw.
    const std::string expected = ValueToJson(*tree).dump(2, ' ', false, OrderedJson::error_handler_t::replace);
    std::string streamed;
    Messages m;
    // The text may arrive in several pieces, so the callback appends and the comparison is made on
    // the joined result.
    EXPECT_TRUE(WriteContainerJson(c.bytes, m.Options(), [&](std::string_view t) { streamed.append(t); }));
    EXPECT_EQ(streamed, expected);
    EXPECT_TRUE(m.list.empty()) << m.All();
  }

  // Payloads cut short inside a sound container: the end of the data is met while writing.
  const Bytes payload = PayloadOf(write(Value(Value::List{Value("abc"), Value(Value::Dict{{Value("k"), Value(1)}})})));
  // The loop stops one short of the full size, so each payload really lacks at least its last
  // byte.
  for (size_t cut = 0; cut < payload.size(); ++cut) {
    // The shortened payload is wrapped anew, so the container itself is sound and the failure has
    // to come from reading the values.
    Bytes damaged = Container(Bytes(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(cut)));
    Messages m;
    std::string streamed;
    EXPECT_FALSE(WriteContainerJson(damaged, m.Options(), [&](std::string_view t) { streamed.append(t); })) << cut;
    // Even when the cut falls near the end, no partial JSON may have reached the callback: output
    // is held back until the read has succeeded.
    EXPECT_TRUE(streamed.empty()) << cut;
    EXPECT_FALSE(m.list.empty()) << cut;
  }
}

// Every key goes through a hash index rather than the ordered object's linear search, so a
// dictionary as large as a story's asset list converts at once (it used to take minutes).
TEST(JsonValue, LargeDictionaryConverts) {
  // One more pair than there are distinct keys: the last repeats "asset/0". The result must
  // therefore have 300,000 entries, with -1 in the first place and "asset/299999" still last.
  constexpr int kEntries = 300000;
  Value::Dict dict;
  dict.reserve(kEntries + 1);
  for (int i = 0; i < kEntries; ++i) dict.emplace_back(Value("asset/" + std::to_string(i)), Value(i));
  dict.emplace_back(Value("asset/0"), Value(-1));
  OrderedJson json = ValueToJson(Value(std::move(dict)));
  ASSERT_EQ(json.size(), static_cast<size_t>(kEntries));
  EXPECT_EQ(json.begin().key(), "asset/0");
  EXPECT_EQ(json.begin().value(), -1);
  EXPECT_EQ((--json.end()).key(), "asset/" + std::to_string(kEntries - 1));
}

// Reading JSON text directly gives what converting the parsed JSON tree gives, errors included.
TEST(JsonValue, TextReadsLikeTheTree) {
  // Builds a number inside that many arrays: depth 2 gives "[[1]]".
  auto nested = [](int depth) {
    return std::string(static_cast<size_t>(depth), '[') + "1" + std::string(static_cast<size_t>(depth), ']');
  };
  // The numbers sit on and just beyond the limits of a 32-bit integer, and the largest unsigned
  // 64-bit one is included. The last line of cases is malformed JSON: cut short, missing colon,
  // empty, invalid UTF-8, and trailing content.
  const std::string cases[] = {
      "null", "true", "-2147483648", "2147483647", "1.5", R"("text")", "[1,[2,[]],{}]",
      R"({"b":1,"a":2,"b":3})",
      R"({"x":1,"$type":"Scenara.Player.Commands.Scene2D.ObjectTransition","type":3,"x":2})",
      R"({"$type":"T","$type":"U"})",
      R"({"k":{"$type":"Scenara.Player.Commands.Jump","nextID":null}})",
      nested(200), nested(201), "2147483648", "-2147483649", "18446744073709551615", R"({"$type":5})",
      "[1,", "{\"a\" 1}", "", "[\"\xFF\"]", "1 2",
  };
  for (bool enums : {false, true}) {
    for (const auto& text : cases) {
      std::optional<Value> fromTree;
      std::string treeError;
      // Parsing without exceptions marks bad syntax as discarded. Neither a value nor an error
      // text is then recorded for the tree, so the direct reader must also return nothing and must
      // not throw for such text.
      OrderedJson json = OrderedJson::parse(text, nullptr, false);
      if (!json.is_discarded()) {
        try {
          fromTree = JsonToValue(json, enums);
        } catch (const Runtime::Error& e) {
          treeError = e.what();
        }
      }
      std::optional<Value> fromText;
      std::string textError;
      try {
        fromText = JsonTextToValue(text, enums);
      } catch (const Runtime::Error& e) {
        textError = e.what();
      }
      // Errors are compared by message, so well-formed JSON that the conversion refuses must be
      // refused in the same words by both paths.
      EXPECT_EQ(textError, treeError) << text;
      EXPECT_EQ(fromText.has_value(), fromTree.has_value()) << text;
      if (fromText && fromTree) {
        EXPECT_TRUE(*fromText == *fromTree) << text;
      }
    }
  }
  // Enumeration members of registered classes become enumeration values.
  auto t = JsonTextToValue(R"({"$type":"Scenara.Player.Commands.Scene2D.ObjectTransition","type":3})", true);
  ASSERT_TRUE(t);
  auto* record = t->Get<std::shared_ptr<UntypedRecord>>();
  ASSERT_TRUE(record);
  // "$type" names the record's class and is not kept as a member, which leaves just "type".
  ASSERT_EQ((*record)->members.size(), 1u);
  EXPECT_TRUE((*record)->members[0].second.Is<EnumValue>());
}

// A large object reads without the JSON tree's linear key search (that took minutes).
TEST(JsonValue, LargeObjectReadsFromText) {
  constexpr int kEntries = 300000;
  std::string text = "{";
  for (int i = 0; i < kEntries; ++i) text += "\"asset/" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  // The closing entry follows the trailing comma left by the loop, and repeats the first key so
  // that the later value must replace the earlier one in its place.
  text += "\"asset/0\":-1}";
  auto value = JsonTextToValue(text);
  ASSERT_TRUE(value);
  auto* dict = value->Get<Value::Dict>();
  ASSERT_TRUE(dict);
  ASSERT_EQ(dict->size(), static_cast<size_t>(kEntries));
  EXPECT_EQ(dict->front().second, Value(-1));
  EXPECT_EQ(dict->back().first, Value("asset/" + std::to_string(kEntries - 1)));
}

}  // namespace
}  // namespace Scenara::Player
