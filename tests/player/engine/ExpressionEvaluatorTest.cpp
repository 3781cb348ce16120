#include "player/engine/ExpressionEvaluator.h"

#include <gtest/gtest.h>

namespace Scenara::Player {
namespace {

struct Vars {
  std::initializer_list<std::pair<const char*, const char*>> list;
};

ExpressionEvaluator With(std::initializer_list<std::pair<const char*, const char*>> vars) {
  ExpressionEvaluator ev;
  for (const auto& [k, v] : vars) ev.Variables()[k] = v;
  return ev;
}

TEST(ExpressionEvaluatorTest, CompareTable) {
  struct Case {
    const char* condition;
    bool expected;
  };
  const ExpressionEvaluator ev = With({{"hp", "3"}, {"a", "1"}, {"b", "2"}, {"c", "0"}, {"name", "Ann"},
                                       {"zero", "0"}, {"flag", "true"}, {"n03", "03"}});
  const Case cases[] = {
      {"", false},
      {"x", false},                     // unset: integer value 0
      {"hp", true},                     // positive integer value
      {"zero", false},
      {"x == 0", true},                 // empty equals "0"
      {"x == false", true},             // false is a variable name: empty
      {"x != 0", false},
      {"a == 1 || b == 2 && c == 3", true},   // split at || first
      {"a == 2 || b == 2 && c == 3", false},
      {"a == 2 || b == 2 && c == 0", true},
      {"(hp + 1) > 2", true},           // arithmetic path: number((3 + 1) > 2)
      {"(hp - 5) > 0", false},
      {"(a == 1) && (b == 2)", true},   // product of the comparisons
      {"(a == 1) && (b == 3)", false},
      {"(a == 1) || (b == 3)", true},
      {"(a == 1) && name == \"Ann\"", true},  // a quote: no arithmetic path
      {"name == \"Ann\"", true},
      {"name != \"Bob\"", true},
      {"n03 == 3", false},              // compared as strings
      {"n03 == \"03\"", true},
      {"a ==", false},                  // "1" vs ""
      {"a &&", false},                  // empty rest
      {"a ||", true},
      {"!= 1", false},                  // "!=" at index 0: arithmetic, a syntax error
      {"!=a==1", false},                // "!=" first: not IsEquals("", lookup of "a==1")
      {"a > 0", true},
      {"a >= 2", false},
      {"(1 | 2)", false},               // syntax error: 0
      {"flag == \"true\"", true},
  };
  for (const Case& c : cases) EXPECT_EQ(ev.Compare(c.condition), c.expected) << c.condition;
}

TEST(ExpressionEvaluatorTest, EvalTable) {
  struct Case {
    const char* expression;
    const char* expected;
  };
  const ExpressionEvaluator ev = With({{"name", "Ann"}, {"flag", "true"}, {"one", "1"}, {"neg", " -5 "},
                                       {"big", "99999999999"}});
  const Case cases[] = {
      {"\"a\"..\"b\"", "ab"},
      {"\"a..b\"", "a..b"},                  // .. inside a literal is kept
      {"\"say \\\"hi\\\"\"", "say \"hi\""},  // backslash-quote pairs become quotes
      {"\"Hi \"..name..\"!\"", "Hi Ann!"},
      {"  name  ", "Ann"},
      {"\"\"", ""},
      {"\"", ""},
      {"7 / 2", "3"},
      {"-7 % 3", "-1"},
      {"1 / 0", "-2147483648"},
      {"-1 / 0", "-2147483648"},
      {"0 / 0", "0"},
      {"5 % 0", "0"},
      {"1.5", ""},                           // looked up as a name
      {"1.5 * 2", "3"},
      {"42", "42"},
      {"\xD9\xA3", "\xD9\xA3"},              // Arabic-Indic three: numeric
      {"true", "1"},
      {"TRUE", "1"},
      {"", ""},
      {"flag + 1", "1"},                     // "true" as a value counts 0
      {"one + 1", "2"},
      {"neg * 2", "-10"},                    // white space and sign allowed
      {"big + 1", "1"},                      // does not fit: 0
      {"2147483647 + 1", "2147483647"},      // clamped
      {"-2147483647 - 5", "-2147483648"},
      {"(1 + 2) * 3", "9"},
      {"2 - -3", "5"},
      {"1 2 +", "0"},                        // syntax error
      {"3 & 4", "0"},
      {"(1 < 2) + (2 < 1)", "1"},
      {"x div 2 + 1", "0"},                  // an author's div is a name too: 0 0 2 + 1, an error
      {"\"a\"..1 + 1", "a2"},
  };
  for (const Case& c : cases) EXPECT_EQ(ev.Eval(c.expression), c.expected) << c.expression;
}

TEST(ExpressionEvaluatorTest, EvalIntQuirks) {
  const ExpressionEvaluator ev = With({{"true", "7"}});
  EXPECT_EQ(ev.EvalInt("true + 1"), 8);  // a variable named true wins over the word
  EXPECT_EQ(ev.GetVariable("true"), "7");
  const ExpressionEvaluator empty;
  EXPECT_EQ(empty.EvalInt(""), 0);
  EXPECT_EQ(empty.EvalInt("   "), 0);
  EXPECT_EQ(empty.EvalInt("3abc"), 30);       // "abc" is an identifier inside
  EXPECT_EQ(empty.EvalInt("1 = 1"), 1);
  EXPECT_EQ(empty.EvalInt("(1 = 1) = 2"), 1);  // boolean comparison: 2 is true
  EXPECT_EQ(empty.EvalInt("(0 / 0) != (0 / 0)"), 1);  // NaN equals nothing
  EXPECT_EQ(empty.EvalInt("7.9"), 7);
  EXPECT_EQ(empty.EvalInt("-7.9"), -7);
  EXPECT_EQ(empty.EvalInt(".5 * 4"), 2);
  EXPECT_EQ(empty.EvalInt("$v"), 0);
  EXPECT_EQ(empty.EvalInt(std::string("1 + 1\0 + 5", 9)), 0);
  EXPECT_EQ(empty.EvalInt(std::string(5000, '(') + "1" + std::string(5000, ')')), 0);  // too deep: 0
}

// The arithmetic knows numbers, comparisons, + - * / %, unary minus and parentheses only. Anything
// else is a syntax error worth 0, also text that a general XPath evaluator would accept: quoted
// literals (an author's 'Bob' would otherwise compare as a number), node paths and other names.
TEST(ExpressionEvaluatorTest, EvalIntRejectsWhatIsNoArithmetic) {
  const ExpressionEvaluator ev = With({{"count", "3"}});
  struct Case {
    const char* expression;
    int32_t expected;
  };
  const Case cases[] = {
      {"('5')", 0},
      {"'5' + 1", 0},
      {"(\"5\") * 2", 0},
      {"(count = '3')", 0},
      {"(count >= '3') + 1", 0},
      {"(. = .) + 1", 0},
      {"(.. = ..) + 1", 0},
      {"(1, 2)", 0},
      {"\xE5\x90\x8D = \xE5\x90\x8D", 0},
      {"@x + 1", 0},
      {"(1)[1]", 0},
      {"(* = 1) = (1 = 2)", 0},  // a * where a number belongs
      {"(% = 1) = (1 = 2)", 0},
      {"(/ = /) + 1", 0},
      {"1 + * 2", 0},
      // still arithmetic
      {"(count >= 3) + 1", 2},
      {"1. + .5 * 2", 2},
      {"\t(1 +\n2)\r", 3},
      {"-(-(4)) % 3", 1},
      {"6 / 2 * 3 % 4", 1},
      {"(2) * (3)", 6},
      {"4. *\t2", 8},
  };
  for (const Case& c : cases) EXPECT_EQ(ev.EvalInt(c.expression), c.expected) << c.expression;
  EXPECT_FALSE(ev.Compare("(name == 'Bob')"));   // a quoted literal in the arithmetic path
  EXPECT_FALSE(ev.Compare("(count == '3')"));
  EXPECT_TRUE(ev.Compare("(count == 3)"));
}

TEST(ExpressionEvaluatorTest, AssignTable) {
  ExpressionEvaluator ev;
  ev.Variables()["y"] = "hello";
  EXPECT_TRUE(ev.Assign("x++"));
  EXPECT_EQ(ev.Variables()["x"], "1");
  EXPECT_TRUE(ev.Assign("z--"));
  EXPECT_EQ(ev.Variables()["z"], "-1");
  EXPECT_TRUE(ev.Assign("  x ++ "));
  EXPECT_EQ(ev.Variables()["x"], "2");
  EXPECT_TRUE(ev.Assign("c = y"));
  EXPECT_EQ(ev.Variables()["c"], "hello");
  EXPECT_TRUE(ev.Assign("s = \"a\"..\"b\""));
  EXPECT_EQ(ev.Variables()["s"], "ab");
  EXPECT_TRUE(ev.Assign("n = 2 * 3"));
  EXPECT_EQ(ev.Variables()["n"], "6");
  EXPECT_TRUE(ev.Assign("q == 1"));  // stores the lookup of a variable named "= 1"
  EXPECT_EQ(ev.Variables()["q"], "");
  ev.Variables()["m"] = "2147483647";
  EXPECT_TRUE(ev.Assign("m++"));
  EXPECT_EQ(ev.Variables()["m"], "-2147483648");

  const size_t before = ev.Variables().size();
  EXPECT_FALSE(ev.Assign(""));
  EXPECT_FALSE(ev.Assign("=x"));
  EXPECT_FALSE(ev.Assign("bare"));
  EXPECT_FALSE(ev.Assign(" = 4"));
  EXPECT_FALSE(ev.Assign("++"));
  EXPECT_EQ(ev.Variables().size(), before);
}

TEST(ExpressionEvaluatorTest, HelpersTable) {
  EXPECT_TRUE(ExpressionEvaluator::IsEquals("", "0"));
  EXPECT_TRUE(ExpressionEvaluator::IsEquals("0", ""));
  EXPECT_FALSE(ExpressionEvaluator::IsEquals("00", ""));
  EXPECT_TRUE(ExpressionEvaluator::IsEscaped("\"ab"));
  EXPECT_FALSE(ExpressionEvaluator::IsEscaped("\"a\\\"b\""));
  EXPECT_EQ(ExpressionEvaluator::Trim("\xC2\xA0 x\t\xE3\x80\x80"), "x");
  EXPECT_TRUE(ExpressionEvaluator::IsAllNumeric(""));
  EXPECT_TRUE(ExpressionEvaluator::IsAllNumeric("\xC2\xB2" "1"));  // superscript two
  EXPECT_FALSE(ExpressionEvaluator::IsAllNumeric("1a"));
  EXPECT_FALSE(ExpressionEvaluator::IsAllNumeric("\xFF"));
  ExpressionEvaluator ev;
  EXPECT_EQ(ev.GetVariable(""), "");
  EXPECT_EQ(ev.GetVariable("True"), "1");
  ev.Variables()["e"] = "";
  EXPECT_EQ(ev.GetVariable("e"), "");
}

}  // namespace
}  // namespace Scenara::Player
