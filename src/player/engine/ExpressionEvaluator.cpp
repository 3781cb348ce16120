#include "player/engine/ExpressionEvaluator.h"

#include <pugixml.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "runtime/core/Utf8.h"

namespace Scenara::Player {

namespace {

bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Numeric characters of the Basic Multilingual Plane (decimal digits, letter and other numbers).
// Characters beyond it count as not numeric, as they do per UTF-16 code unit.
constexpr std::array<std::pair<char32_t, char32_t>, 67> kNumericRanges{{
    {0x0030, 0x0039}, {0x00B2, 0x00B3}, {0x00B9, 0x00B9}, {0x00BC, 0x00BE}, {0x0660, 0x0669}, {0x06F0, 0x06F9},
    {0x07C0, 0x07C9}, {0x0966, 0x096F}, {0x09E6, 0x09EF}, {0x09F4, 0x09F9}, {0x0A66, 0x0A6F}, {0x0AE6, 0x0AEF},
    {0x0B66, 0x0B6F}, {0x0B72, 0x0B77}, {0x0BE6, 0x0BF2}, {0x0C66, 0x0C6F}, {0x0C78, 0x0C7E}, {0x0CE6, 0x0CEF},
    {0x0D58, 0x0D5E}, {0x0D66, 0x0D78}, {0x0DE6, 0x0DEF}, {0x0E50, 0x0E59}, {0x0ED0, 0x0ED9}, {0x0F20, 0x0F33},
    {0x1040, 0x1049}, {0x1090, 0x1099}, {0x1369, 0x137C}, {0x16EE, 0x16F0}, {0x17E0, 0x17E9}, {0x17F0, 0x17F9},
    {0x1810, 0x1819}, {0x1946, 0x194F}, {0x19D0, 0x19DA}, {0x1A80, 0x1A89}, {0x1A90, 0x1A99}, {0x1B50, 0x1B59},
    {0x1BB0, 0x1BB9}, {0x1C40, 0x1C49}, {0x1C50, 0x1C59}, {0x2070, 0x2070}, {0x2074, 0x2079}, {0x2080, 0x2089},
    {0x2150, 0x2182}, {0x2185, 0x2189}, {0x2460, 0x249B}, {0x24EA, 0x24FF}, {0x2776, 0x2793}, {0x2CFD, 0x2CFD},
    {0x3007, 0x3007}, {0x3021, 0x3029}, {0x3038, 0x303A}, {0x3192, 0x3195}, {0x3220, 0x3229}, {0x3248, 0x324F},
    {0x3251, 0x325F}, {0x3280, 0x3289}, {0x32B1, 0x32BF}, {0xA620, 0xA629}, {0xA6E6, 0xA6EF}, {0xA830, 0xA835},
    {0xA8D0, 0xA8D9}, {0xA900, 0xA909}, {0xA9D0, 0xA9D9}, {0xA9F0, 0xA9F9}, {0xAA50, 0xAA59}, {0xABF0, 0xABF9},
    {0xFF10, 0xFF19},
}};

bool IsNumericChar(char32_t c) {
  for (const auto& [lo, hi] : kNumericRanges) {
    if (c < lo) return false;
    if (c <= hi) return true;
  }
  return false;
}

bool IsIdentifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (true) {
    const size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

int32_t DoubleToInt(double value) {
  if (std::isnan(value)) return 0;
  if (std::isinf(value)) return std::numeric_limits<int32_t>::min();
  const double t = std::trunc(value);
  if (t > 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (t < -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(t);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The arithmetic knows numbers, = != < <= > >=, + - * / % (div and mod once rewritten), unary
// minus and parentheses, nothing else. The XPath evaluator underneath accepts far more (quoted
// literals, which it converts to numbers, and node paths such as . or ..), so any other character
// is refused here and the expression counts as a syntax error. Identifiers are replaced before
// this check, so no letter of a name can remain.
bool IsArithmeticText(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  // The last character before i that is no white space (each scan stops at the previous token).
  auto previousChar = [&](size_t i) {
    while (i > 0) {
      --i;
      if (!isSpace(text[i])) return text[i];
    }
    return '\0';
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) continue;
    switch (c) {
      case ' ':
      case '\t':
      case '\n':
      case '\r':
      case '=':
      case '!':
      case '<':
      case '>':
      case '+':
      case '-':
      case '(':
      case ')':
        continue;
      case '*':
      case '/':
      case '%':
        // Binary only: where an operand is expected, the XPath step would read a * as "any
        // element" and div or mod as an element name.
        {
          const char previous = previousChar(i);
          if (IsDigit(previous) || previous == '.' || previous == ')') continue;
        }
        return false;
      case '.':
        // Only as part of a number (12.5, .5, 5.); a lone dot or two dots is a node path.
        if ((i > 0 && IsDigit(text[i - 1])) || (i + 1 < text.size() && IsDigit(text[i + 1]))) continue;
        return false;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

std::string_view ExpressionEvaluator::Trim(std::string_view text) {
  // From the first to the end of the last code point that is not white space (a bad subsequence
  // is U+FFFD, which is not).
  size_t begin = text.size(), end = text.size();
  for (size_t at = 0; at < text.size();) {
    const Runtime::Utf8::Step step = Runtime::Utf8::Decode(text, at);
    if (!IsWhiteSpace(step.codePoint)) {
      if (begin == text.size()) begin = at;
      end = at + step.length;
    }
    at += step.length;
  }
  return text.substr(begin, end - begin);
}

bool ExpressionEvaluator::IsAllNumeric(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const Runtime::Utf8::Step step = Runtime::Utf8::Decode(text, at);
    if (!IsNumericChar(step.codePoint)) return false;
    at += step.length;
  }
  return true;
}

bool ExpressionEvaluator::TryParseInt(std::string_view text, int32_t& value) {
  auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  size_t b = 0;
  size_t e = text.size();
  while (b < e && isSpace(text[b])) ++b;
  while (e > b && isSpace(text[e - 1])) --e;
  if (b == e) return false;
  bool negative = false;
  if (text[b] == '+' || text[b] == '-') {
    negative = text[b] == '-';
    ++b;
  }
  if (b == e) return false;
  int64_t acc = 0;
  for (size_t i = b; i < e; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    acc = acc * 10 + (c - '0');
    if (acc > 2147483648LL) return false;
  }
  if (negative) acc = -acc;
  if (acc > std::numeric_limits<int32_t>::max() || acc < std::numeric_limits<int32_t>::min()) return false;
  value = static_cast<int32_t>(acc);
  return true;
}

bool ExpressionEvaluator::IsTrueLiteral(std::string_view text) {
  return text == "true" || text == "True" || text == "TRUE";
}

bool ExpressionEvaluator::IsEquals(std::string_view a, std::string_view b) {
  if (a == b) return true;
  return (a.empty() && b == "0") || (b.empty() && a == "0");
}

bool ExpressionEvaluator::IsEscaped(std::string_view text) {
  size_t quotes = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
      ++i;  // an escaped quote does not count
      continue;
    }
    if (text[i] == '"') ++quotes;
  }
  return quotes % 2 == 1;
}

std::string ExpressionEvaluator::GetVariable(std::string_view name) const {
  if (!name.empty()) {
    auto it = variables.find(std::string(name));
    if (it != variables.end()) return it->second;
  }
  return IsTrueLiteral(name) ? "1" : "";
}

int32_t ExpressionEvaluator::IntValue(std::string_view name) const {
  auto it = variables.find(std::string(name));
  int32_t value = 0;
  if (it != variables.end() && TryParseInt(it->second, value)) return value;
  return IsTrueLiteral(name) ? 1 : 0;
}

bool ExpressionEvaluator::Compare(std::string_view condition) const {
  std::string_view s = condition;
  while (true) {
    if (s.empty()) return false;
    if (s.find('(') != std::string_view::npos && s.find('"') == std::string_view::npos) return MathCompare(s);
    const size_t orAt = s.find("||");
    if (orAt != std::string_view::npos && orAt >= 1) {
      if (Compare(s.substr(0, orAt))) return true;
      s = s.substr(orAt + 2);
      continue;
    }
    const size_t andAt = s.find("&&");
    if (andAt != std::string_view::npos && andAt >= 1) {
      if (!Compare(s.substr(0, andAt))) return false;
      s = s.substr(andAt + 2);
      continue;
    }
    const size_t eqRaw = s.find("==");
    const size_t neRaw = s.find("!=");
    const long e = eqRaw == std::string_view::npos ? -1 : static_cast<long>(eqRaw);
    const long n = neRaw == std::string_view::npos ? -1 : static_cast<long>(neRaw);
    if (e < 1 && n < 1) return MathCompare(s);
    if (e >= 1 && (n < 0 || e < n)) {
      return IsEquals(Eval(s.substr(0, eqRaw)), Eval(s.substr(eqRaw + 2)));
    }
    return !IsEquals(Eval(s.substr(0, neRaw)), Eval(s.substr(neRaw + 2)));
  }
}

bool ExpressionEvaluator::MathCompare(std::string_view text) const {
  std::string rewritten = ReplaceAll(text, "||", "+");
  rewritten = ReplaceAll(rewritten, "&&", "*");
  rewritten = ReplaceAll(rewritten, "==", "=");
  return EvalInt(rewritten) > 0;
}

std::string ExpressionEvaluator::Eval(std::string_view expression) const {
  // Concatenation: the left part never holds a qualifying ".." (it lies before the first one), so
  // only the right part can continue; walk it in a loop instead of recursing.
  std::string result;
  std::string_view rest = expression;
  while (true) {
    rest = Trim(rest);
    size_t at = rest.find("..");
    while (at != std::string_view::npos && IsEscaped(rest.substr(0, at))) at = rest.find("..", at + 2);
    if (at == std::string_view::npos) {
      result += EvalSingle(rest);
      return result;
    }
    result += EvalSingle(Trim(rest.substr(0, at)));
    rest = rest.substr(at + 2);
  }
}

std::string ExpressionEvaluator::EvalSingle(std::string_view text) const {
  if (!text.empty() && text.front() == '"' && text.back() == '"') {
    if (text.size() < 3) return "";
    return ReplaceAll(text.substr(1, text.size() - 2), "\\\"", "\"");
  }
  if (text.find_first_of("*+-/%|&()") != std::string_view::npos) return std::to_string(EvalInt(text));
  if (IsAllNumeric(text)) return std::string(text);
  return GetVariable(text);
}

int32_t ExpressionEvaluator::EvalInt(std::string_view expression) const {
  std::string replaced;
  replaced.reserve(expression.size());
  size_t i = 0;
  while (i < expression.size()) {
    if (IsIdentifierStart(expression[i])) {
      size_t j = i + 1;
      while (j < expression.size() && IsIdentifierChar(expression[j])) ++j;
      replaced += std::to_string(IntValue(expression.substr(i, j - i)));
      i = j;
    } else {
      replaced += expression[i++];
    }
  }
  return EvaluateNumber(replaced);
}

int32_t ExpressionEvaluator::EvaluateNumber(std::string_view text) {
  if (Trim(text).empty() || !IsArithmeticText(text)) return 0;
  std::string xpath = "number(";
  xpath.reserve(text.size() * 2 + 8);
  for (const char c : text) {
    switch (c) {
      case '+':
      case '-':
      case '*':
        xpath += ' ';
        xpath += c;
        xpath += ' ';
        break;
      case '/':
        xpath += " div ";
        break;
      case '%':
        xpath += " mod ";
        break;
      default:
        xpath += c;
    }
  }
  xpath += ')';
  try {
    const pugi::xpath_query query(xpath.c_str());
    if (!query) return 0;
    return DoubleToInt(query.evaluate_number(pugi::xpath_node()));
  } catch (...) {
    return 0;
  }
}

bool ExpressionEvaluator::Assign(std::string_view statement) {
  if (statement.empty()) return false;
  const size_t eq = statement.find('=');
  if (eq != std::string_view::npos && eq >= 1) {
    const std::string_view name = Trim(statement.substr(0, eq));
    if (name.empty()) return false;
    std::string value = Eval(statement.substr(eq + 1));
    variables[std::string(name)] = std::move(value);
    return true;
  }
  const std::string_view trimmed = Trim(statement);
  if (trimmed.size() < 2) return false;
  const std::string_view op = trimmed.substr(trimmed.size() - 2);
  if (op != "++" && op != "--") return false;
  // The statement is trimmed already, so trimming the name only removes space before the operator.
  const std::string_view name = Trim(trimmed.substr(0, trimmed.size() - 2));
  if (name.empty()) return false;
  const int32_t current = IntValue(name);
  const auto next = static_cast<int32_t>(static_cast<uint32_t>(current) + (op == "++" ? 1u : 0xFFFFFFFFu));
  variables[std::string(name)] = std::to_string(next);
  return true;
}

}  // namespace Scenara::Player
