#pragma once
// The story variables (name -> text value) and the script's small expression language:
// conditions (Compare), string expressions (Eval), integer arithmetic (EvalInt, evaluated as an
// XPath 1.0 number expression) and assignments (Assign). No operation fails on bad script text:
// malformed arithmetic gives 0, a malformed assignment returns false and changes nothing.
// Owned by the story engine (one per engine); main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Scenara::Player {

// Ordinal (case-sensitive) keys; every value is text.
using VariableMap = std::map<std::string, std::string>;

class ExpressionEvaluator {
 public:
  ExpressionEvaluator() = default;

  bool Compare(std::string_view condition) const;
  std::string Eval(std::string_view expression) const;
  int32_t EvalInt(std::string_view expression) const;
  bool Assign(std::string_view statement);
  std::string GetVariable(std::string_view name) const;

  // The live map; the engine reads, clears and hands it to listeners. Never replaced.
  VariableMap& Variables() { return variables; }
  const VariableMap& Variables() const { return variables; }

  static bool IsTrueLiteral(std::string_view text);
  static bool IsEquals(std::string_view a, std::string_view b);
  static bool IsEscaped(std::string_view text);
  // The XPath step of EvalInt: operators spaced, / and % as div and mod, number(...) evaluated,
  // the double truncated to int32 (NaN 0, infinities INT32_MIN, others clamped); errors give 0.
  static int32_t EvaluateNumber(std::string_view text);
  // Trims Unicode white space at both ends (UTF-8).
  static std::string_view Trim(std::string_view text);
  // True when every character is a numeric character (an empty text qualifies).
  static bool IsAllNumeric(std::string_view text);
  // 32-bit signed decimal (surrounding ASCII white space and one sign allowed).
  static bool TryParseInt(std::string_view text, int32_t& value);

  // The integer value of a name: its variable parsed as int32, else 1 for a true literal, else 0.
  int32_t IntValue(std::string_view name) const;
  bool MathCompare(std::string_view text) const;

 private:
  std::string EvalSingle(std::string_view text) const;

  VariableMap variables;
};

}  // namespace Scenara::Player
