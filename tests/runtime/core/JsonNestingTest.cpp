#include "runtime/core/JsonNesting.h"

#include <string>

#include <gtest/gtest.h>

namespace Scenara::Runtime {
namespace {

TEST(JsonNestingTest, CountsArraysAndObjectsOutsideStringsAndStopsPastTheLimit) {
  struct Case {
    std::string text;
    int limit;
    int depth;
  };
  const Case cases[] = {
      {"", 8, 0},
      {"42", 8, 0},
      {"{\"a\": [1, {\"b\": []}]}", 8, 4},
      {"[[], [[]], []]", 8, 3},
      {"\"[[[[\"", 8, 0},                  // brackets inside a string
      {"[\"\\\"[[[\", {}]", 8, 2},         // an escaped quote does not end the string
      {std::string(100000, '['), 64, 65},  // stops as soon as the limit is passed
      {"]]]][", 8, 0},                     // stray closers first: the opener after them counts no level
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonNestingDepth(c.text, c.limit), c.depth) << c.text.substr(0, 40);
  }
}

}  // namespace
}  // namespace Scenara::Runtime
