#pragma once
// Reads a file of tests/fixtures into bytes (empty when missing, which the tests then report).
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Scenara::Player::Testing {

inline std::vector<uint8_t> ReadFixture(const std::string& relative) {
  std::ifstream in(std::string(SCENARA_FIXTURES_DIR) + "/" + relative, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fixture script's test picture: every pixel differs (y counts from the top row).
struct PictureRgba {
  uint8_t r, g, b, a;
};
inline PictureRgba PicturePixel(int x, int y) {
  return PictureRgba{uint8_t((x * 60 + 10) & 255), uint8_t((y * 70 + 20) & 255), uint8_t((x * 13 + y * 29 + 40) & 255),
                     uint8_t(255 - x * 10 - y)};
}

}  // namespace Scenara::Player::Testing
