/*
 * Checks text decoding, name lower-casing, and loading or listing through the static calls of
 * ResourceProvider. The first two tests are tables of input and expected output and need no
 * provider. The others install a MemoryProvider in ResourceProvider::provider and collect results
 * in locals captured by reference. Those locals are checked right after each call, so the tests
 * depend on callbacks that run before LoadData, LoadText or List returns.
 */
#include <gtest/gtest.h>

#include "content/FakeResources.h"
#include "content/ResourceProvider.h"
#include "content/detail/TextDecoding.h"
#include "runtime/core/World.h"

using namespace Scenara::Player;
using namespace Scenara::Player::Testing;

namespace {

struct DecodeCase {
  const char* label;
  Bytes bytes;
  // Optional so that it compares directly with DecodeText's result. Each row holds a value, even
  // the empty ones; the none result is checked after the table with a null array.
  std::optional<std::string> text;
};

TEST(ResourceProviderTest, DecodeTextTable) {
  // The mark has to be recognised before zeros are trimmed: in FF FE 41 00 42 00 the last zero is
  // the high byte of 'B', and dropping it would leave half a unit. FF FE 00 00 has to be tried as
  // UTF-32 before the shorter FF FE, or the row would decode as UTF-16 with a zero character in
  // front of 'A'.
  const DecodeCase cases[] = {
      {"UTF-8 mark and zero padding", {0xEF, 0xBB, 0xBF, 0x41, 0x42, 0x00, 0x00}, "AB"},
      {"UTF-16 big-endian", {0xFE, 0xFF, 0x00, 0x41}, "A"},
      {"plain with padding", {0x41, 0x42, 0x00, 0x00, 0x00}, "AB"},
      {"all zero", {0x00, 0x00, 0x00}, ""},
      {"empty", {}, ""},
      {"EF without a full mark is UTF-8", {0xEF, 0xBB}, "\xEF\xBF\xBD"},
      {"UTF-16 little-endian keeps its last zero byte", {0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00}, "AB"},
      {"UTF-16 little-endian non-ASCII", {0xFF, 0xFE, 0x2F, 0x04}, "\xD0\xAF"},
      {"UTF-32 little-endian", {0xFF, 0xFE, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00}, "A"},
      {"UTF-16 big-endian surrogate pair", {0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}, "\xF0\x9F\x98\x80"},
      {"FE alone is UTF-8", {0xFE, 0x41}, "\xEF\xBF\xBD" "A"},
      {"malformed UTF-8 is replaced", {0x41, 0xC3, 0x28}, "A\xEF\xBF\xBD("},
      {"multi-byte UTF-8", {0xD0, 0xAF, 0xE6, 0x97, 0xA5}, "\xD0\xAF\xE6\x97\xA5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResourceProvider::DecodeText(&c.bytes, c.bytes.size()), c.text) << c.label;
  }
  EXPECT_EQ(ResourceProvider::DecodeText(nullptr, 5), std::nullopt);
  const Bytes abc = {'A', 'B', 'C'};
  EXPECT_EQ(ResourceProvider::DecodeText(&abc, 100), "ABC");  // size beyond the array
  EXPECT_EQ(ResourceProvider::DecodeText(&abc, 2), "AB");     // bytes beyond size ignored
}

TEST(TextDecodingTest, LowerCaseNames) {
  // Bytes that are not valid UTF-8 pass through unchanged, while DecodeText replaces them. The
  // sign × (U+00D7) lies among the upper-case Latin letters but has no lower case; adding 0x20
  // across that range would turn it into ÷.
  const std::pair<const char*, const char*> cases[] = {
      {"Images/A.PNG", "images/a.png"},
      {"Картинки/Фон.PNG", "картинки/фон.png"},
      {"ÀÉÎ×Ø", "àéî×ø"},
      {"ΑΒΓ", "αβγ"},
      {"ŁŹ", "łź"},
      {"日本語/A", "日本語/a"},
      {"bad\xC3(", "bad\xC3("},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(TextDecoding::LowerCaseName(in), out) << in;
}

// The current provider belongs to the test's world and goes with it.
class CurrentProviderTest : public ::testing::Test {
 protected:
  Scenara::Runtime::World world_;
};

TEST_F(CurrentProviderTest, NoProviderOrEmptyNameCallsBackAtOnceWithNone) {
  int calls = 0;
  ResourceProvider::LoadData("a", DataLoadedCallback([&](std::optional<Bytes> b) { calls += !b; }));
  ResourceProvider::LoadData("a", SizedDataLoadedCallback([&](Bytes* d, size_t s, std::function<void()> f) {
                               calls += (d == nullptr && s == 0 && !f);
                             }));
  ResourceProvider::LoadText("a", [&](std::optional<std::string> t) { calls += !t; });
  // Starts with a value, so the check below shows that a failed query clears it.
  std::optional<std::string> path = "x";
  EXPECT_FALSE(ResourceProvider::TryGetLocalPath("a", path));
  EXPECT_FALSE(path);
  EXPECT_FALSE(ResourceProvider::List("", [&](auto names) { calls += !names; }, false));
  auto map = std::make_shared<MemoryProvider>();
  // Data stored under the empty name would reach the callback if the lookup got as far as the
  // provider, and that call would then not be counted.
  map->files[""] = ToBytes("never");
  ResourceProvider::provider = map;
  ResourceProvider::LoadData("", DataLoadedCallback([&](std::optional<Bytes> b) { calls += !b; }));
  ResourceProvider::LoadText("", [&](std::optional<std::string> t) { calls += !t; });
  // Three loads and one List without a provider, then two loads of the empty name: 3 + 1 + 2.
  EXPECT_EQ(calls, 6);
}

TEST_F(CurrentProviderTest, WholeArrayFormCopiesOutOfALentPool) {
  auto map = std::make_shared<MemoryProvider>();
  map->files["big.bin"] = Bytes(10 * 1024, 7);
  // Makes the fake lend a 1 MiB array for a 10 KiB entry, so code that takes the array's length
  // for the data's size fails the checks.
  map->lendAtLeast = 1 << 20;
  ResourceProvider::provider = map;
  std::optional<Bytes> got;
  ResourceProvider::LoadData("big.bin", DataLoadedCallback([&](std::optional<Bytes> b) { got = std::move(b); }));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->size(), 10u * 1024);
  // This form gives its receiver no dispose function, so the pool has to be released on its
  // behalf. The counter runs on through the test: 1 here, 2 after the sized form, 3 after the
  // text.
  EXPECT_EQ(map->disposed, 1);
  // The sized form lends the pool and leaves the dispose to the receiver.
  size_t seenSize = 0, seenLength = 0;
  ResourceProvider::LoadData("big.bin", SizedDataLoadedCallback([&](Bytes* d, size_t s, std::function<void()> f) {
                               seenSize = s;
                               seenLength = d->size();
                               f();
                             }));
  EXPECT_EQ(seenSize, 10u * 1024);
  EXPECT_EQ(seenLength, 1u << 20);
  EXPECT_EQ(map->disposed, 2);
  // Text from a lent pool: never the pool's tail.
  map->files["t.txt"] = ToBytes("hi");
  std::optional<std::string> text;
  ResourceProvider::LoadText("t.txt", [&](std::optional<std::string> t) { text = t; });
  EXPECT_EQ(text, "hi");
  EXPECT_EQ(map->disposed, 3);
}

TEST_F(CurrentProviderTest, ListWithAndWithoutPrefix) {
  auto map = std::make_shared<MemoryProvider>();
  map->files["img/a.png"] = ToBytes("a");
  map->files["img/b/c.png"] = ToBytes("c");
  ResourceProvider::provider = map;
  std::optional<std::vector<std::string>> names;
  // The last argument decides whether the prefix stays in the names: "img/b/c.png" here, "b/c.png"
  // in the second call.
  EXPECT_TRUE(ResourceProvider::List("img/", [&](auto n) { names = n; }, true));
  EXPECT_EQ(names, (std::vector<std::string>{"img/a.png", "img/b/c.png"}));
  EXPECT_TRUE(ResourceProvider::List("img/", [&](auto n) { names = n; }, false));
  EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b/c.png"}));
  // A second part that starts with '/' is returned alone and the first part is dropped.
  EXPECT_EQ(ResourceProvider::JoinPath("img", "/a.png"), "/a.png");
  EXPECT_EQ(ResourceProvider::JoinPath("img", "a.png"), "img/a.png");
}

}  // namespace
