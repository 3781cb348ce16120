#include "runtime/core/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace Scenara::Runtime {
namespace {

TEST(Utf8, StepsTakeEachMaximalBadSubsequenceWhole) {
  // "a", a cut three-byte form, "b", a stray byte, a four-byte form, a cut four-byte form at the end.
  const std::string text = "a\xE2\x82" "b\x80\xF0\x9F\x98\x80\xF0\x9F\x98";
  struct Expected {
    char32_t codePoint;
    size_t length;
    bool valid;
  } const steps[] = {{U'a', 1, true},      {0xFFFD, 2, false},  {U'b', 1, true},
                     {0xFFFD, 1, false},  {0x1F600, 4, true},  {0xFFFD, 3, false}};
  size_t at = 0;
  for (const auto& e : steps) {
    const Utf8::Step s = Utf8::Decode(text, at);
    EXPECT_EQ(s.codePoint, e.codePoint) << "at " << at;
    EXPECT_EQ(s.length, e.length) << "at " << at;
    EXPECT_EQ(s.valid, e.valid) << "at " << at;
    at += s.length;
  }
  EXPECT_EQ(at, text.size());
  EXPECT_EQ(Utf8::Decode(text, at).length, 0u);
}

TEST(Utf8, EncodingRoundTripsAndRefusesWhatIsNoText) {
  const std::string text = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF";
  EXPECT_EQ(Utf8::FromUtf32(Utf8::ToUtf32(text)), text);
  EXPECT_EQ(Utf8::FromUtf16(Utf8::ToUtf16(text)), text);
  EXPECT_EQ(Utf8::ToUtf16("\xF0\x9F\x98\x80"), (std::u16string{0xD83D, 0xDE00}));
  EXPECT_EQ(Utf8::Sanitize(text), text);
  // A surrogate or a value above U+10FFFF is written as U+FFFD; so is an unpaired UTF-16 surrogate.
  EXPECT_EQ(Utf8::FromUtf32(std::u32string{0xD800, 0x110000, U'x'}), "\xEF\xBF\xBD\xEF\xBF\xBDx");
  EXPECT_EQ(Utf8::FromUtf16(std::u16string{0xDE00, u'x', 0xD83D}), "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

TEST(Utf8, CutsEndOnWholeSteps) {
  const std::string text = "ab\xE2\x82\xAC\xF0\x9F";  // a, b, the euro sign, a cut four-byte form
  EXPECT_EQ(Utf8::FirstCodePoints(text, 0), "");
  EXPECT_EQ(Utf8::FirstCodePoints(text, 3), "ab\xE2\x82\xAC");
  EXPECT_EQ(Utf8::FirstCodePoints(text, 4), text);
  EXPECT_EQ(Utf8::FirstCodePoints(text, 99), text);
  EXPECT_EQ(Utf8::FirstBytes(text, 4), "ab");  // never inside the euro sign
  EXPECT_EQ(Utf8::FirstBytes(text, 6), "ab\xE2\x82\xAC");
  EXPECT_EQ(Utf8::FirstBytes(text, 7), text);
}

}  // namespace
}  // namespace Scenara::Runtime
