// The UTF-8 decoder's cases as every place that reads outside text shows them: each row is a
// byte sequence and the code points it decodes to (one U+FFFD for each maximal bad subsequence);
// each column is a caller, from the resource text of content files to the UI's input field.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/detail/TextDecoding.h"
#include "player/engine/ExpressionEvaluator.h"
#include "player/modules/text/TextLineBreaker.h"
#include "player/modules/text/TypewriterText.h"
#include "player/storage/detail/CaseFold.h"
#include "runtime/core/Utf8.h"
#include "runtime/core/World.h"
#include "runtime/gfx/TextGenerator.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/UiFactory.h"
#include "services/TextUnits.h"

namespace Scenara {
namespace {

using Player::ExpressionEvaluator;
using Player::DramaApp::CaseFold::EqualIgnoringCase;
using Player::Scene2DNodes::TextLineBreaker;
using Player::Scene2DNodes::TypewriterText;
namespace TextUnits = Player::DramaApp::TextUnits;

constexpr char32_t R = 0xFFFD;

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u32string decoded;
};

const DecodeCase kCases[] = {
    {"Ascii", "az", U"az"},
    {"TwoBytes", "\xC3\xA4", U"\u00E4"},
    {"ThreeBytes", "\xE2\x82\xAC", U"\u20AC"},
    {"FourBytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
    {"LargestCodePoint", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    {"StrayContinuation", "a\x80z", {U'a', R, U'z'}},
    // Overlong forms start no well-formed sequence: one U+FFFD per byte.
    {"OverlongSlash", "\xC0\xAF", {R, R}},
    {"OverlongSpace", "\xC0\xA0", {R, R}},
    {"OverlongThreeBytes", "\xE0\x80\xAF", {R, R, R}},
    {"OverlongFourBytes", "\xF0\x80\x80\xAF", {R, R, R, R}},
    // Surrogates encoded on their own, alone or as a pair, are no text.
    {"EncodedSurrogate", "\xED\xA0\x80", {R, R, R}},
    {"EncodedSurrogatePair", "\xED\xA0\xBD\xED\xB8\x80", {R, R, R, R, R, R}},
    // A truncated tail is one U+FFFD however much of it is there.
    {"TruncatedTwoBytes", "a\xC3", {U'a', R}},
    {"TruncatedFourBytes", "\xF0\x9F\x98", {R}},
    {"TruncatedBeforeText", "\xE2\x82z", {R, U'z'}},
    // Above U+10FFFF, and the bytes above F4.
    {"AboveLargestCodePoint", "\xF4\x90\x80\x80", {R, R, R, R}},
    {"ByteF5", "\xF5\x80\x80\x80", {R, R, R, R}},
    {"ByteFF", "\xFF", {R}},
};

std::string Sanitized(const DecodeCase& c) { return Runtime::Utf8::FromUtf32(c.decoded); }
bool WellFormed(const DecodeCase& c) { return c.decoded.find(R) == std::u32string::npos; }

size_t Utf16Units(const DecodeCase& c) {
  size_t n = 0;
  for (char32_t cp : c.decoded) n += cp >= 0x10000 ? 2 : 1;
  return n;
}

// What a caller shows of the bytes, and what it should show for the row.
struct Caller {
  const char* name;
  std::function<std::string(const std::string& bytes)> shown;
  std::function<std::string(const DecodeCase&)> expected;
};

std::string CodePoints(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) out += std::to_string(static_cast<uint32_t>(c)) + " ";
  return out;
}

std::string InputFieldText(const std::string& bytes) {
  Runtime::World world;
  Runtime::InputSnapshot screen;
  screen.screenWidth = 540;
  screen.screenHeight = 960;
  world.SetInput(screen);
  auto canvas = Runtime::UI::CreateCanvas(world);
  auto field = Runtime::UI::CreateInputField(*canvas->GetObject(), "Field", "");
  field->SetText(bytes);
  return field->GetText();
}

const std::vector<Caller>& Callers() {
  static const std::vector<Caller> callers = {
      {"decoder", [](const std::string& b) { return CodePoints(Runtime::Utf8::ToUtf32(b)); },
       [](const DecodeCase& c) { return CodePoints(c.decoded); }},
      {"resource text",
       [](const std::string& b) {
         return Player::TextDecoding::DecodeResourceText(reinterpret_cast<const uint8_t*>(b.data()), b.size());
       },
       Sanitized},
      {"UTF-16 count (payload budgets, auto delay)",
       [](const std::string& b) { return std::to_string(TextUnits::Utf16Length(b)); },
       [](const DecodeCase& c) { return std::to_string(Utf16Units(c)); }},
      // A bad subsequence is one code point of the cut, like any other.
      {"category log cut",
       [](const std::string& b) {
         size_t n = 0;
         while (TextUnits::FirstCodePoints(b, n).size() < b.size()) ++n;
         return std::to_string(n);
       },
       [](const DecodeCase& c) { return std::to_string(c.decoded.size()); }},
      {"typewriter reveal", [](const std::string& b) { return TypewriterText(b).GetVisibleTextUtf8(); }, Sanitized},
      {"line breaking", [](const std::string& b) { return TextLineBreaker::InsertLineBreaks(b, 100); }, Sanitized},
      {"text layout", [](const std::string& b) { return Runtime::TextGenerator::StripTags(b); }, Sanitized},
      {"input field", InputFieldText, Sanitized},
      // Bad bytes are no white space to trim: the text stays whole.
      {"expression trim", [](const std::string& b) { return std::string(ExpressionEvaluator::Trim(" " + b + "\t")); },
       [](const DecodeCase& c) { return c.bytes; }},
      // Damaged names compare by their bytes, so two that differ only there stay apart.
      {"case folding",
       [](const std::string& b) {
         return std::to_string(EqualIgnoringCase(b, b)) + std::to_string(EqualIgnoringCase(b, Runtime::Utf8::Sanitize(b)));
       },
       [](const DecodeCase& c) { return std::string("1") + (WellFormed(c) ? "1" : "0"); }},
  };
  return callers;
}

TEST(Utf8Callers, EveryCallerShowsTheDecodersRule) {
  for (const auto& c : kCases) {
    for (const auto& caller : Callers()) {
      EXPECT_EQ(caller.shown(c.bytes), caller.expected(c)) << c.name << " as the " << caller.name << " shows it";
    }
  }
}

}  // namespace
}  // namespace Scenara
