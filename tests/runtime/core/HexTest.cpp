/*
 * Checks hex encoding and decoding, including rejected input, and the grouped GUID text against
 * fixed byte patterns.
 */
#include "runtime/core/Hex.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace Scenara::Runtime {
namespace {

TEST(Hex, EncodesAndDecodesInEitherCase) {
  const std::vector<uint8_t> bytes = {0x00, 0x0f, 0xa5, 0xff};
  EXPECT_EQ(Hex::Encode(bytes), "000fa5ff");
  EXPECT_EQ(Hex::Encode(bytes, Hex::Letters::Upper), "000FA5FF");
  EXPECT_EQ(Hex::Decode("000fA5Ff"), bytes);
  EXPECT_EQ(Hex::Decode(""), std::vector<uint8_t>{});
  for (const char* bad : {"0", "0g", "-1", "0x00", " 00"}) EXPECT_FALSE(Hex::Decode(bad)) << bad;
}

TEST(Hex, GuidTextGroupsTheBytes) {
  std::array<uint8_t, 16> bytes{};
  // Multiplying by 17 repeats a hex digit: index 1 gives 0x11 and index 15 gives 255, 0xff, so the
  // expected text shows each byte's index.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 17);
  EXPECT_EQ(Hex::GuidText(bytes), "00112233-4455-6677-8899-aabbccddeeff");
}

}  // namespace
}  // namespace Scenara::Runtime
