#pragma once
// The image fixtures' reading (tests/support) and the fixture script's test picture.
#include <cstdint>

#include "support/FixtureFiles.h"

namespace Scenara::Player::Testing {

using Scenara::Testing::ReadFixture;

// The fixture script's test picture: every pixel differs (y counts from the top row).
struct PictureRgba {
  uint8_t r, g, b, a;
};
inline PictureRgba PicturePixel(int x, int y) {
  return PictureRgba{uint8_t((x * 60 + 10) & 255), uint8_t((y * 70 + 20) & 255), uint8_t((x * 13 + y * 29 + 40) & 255),
                     uint8_t(255 - x * 10 - y)};
}

}  // namespace Scenara::Player::Testing
