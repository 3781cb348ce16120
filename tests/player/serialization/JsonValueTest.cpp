// The JSON form of value trees that the data tool prints and reads back.
#include <gtest/gtest.h>

#include <string>

#include "player/serialization/JsonValue.h"

namespace Scenara::Player {
namespace {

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
  for (const auto& c : cases) EXPECT_EQ(ValueToJson(Value(c.dict)).dump(), c.json) << c.what;
}

// Every key goes through a hash index rather than the ordered object's linear search, so a
// dictionary as large as a story's asset list converts at once (it used to take minutes).
TEST(JsonValue, LargeDictionaryConverts) {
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

}  // namespace
}  // namespace Scenara::Player
