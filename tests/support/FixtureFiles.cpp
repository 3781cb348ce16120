#include "support/FixtureFiles.h"

#include <fstream>
#include <iterator>

namespace Scenara::Testing {

std::filesystem::path FixturePath(std::string_view relative) {
  return std::filesystem::path(SCENARA_FIXTURES_DIR) / relative;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ReadFixture(std::string_view relative) { return ReadBytes(FixturePath(relative)); }

std::string ReadFixtureText(std::string_view relative) { return ReadText(FixturePath(relative)); }

}  // namespace Scenara::Testing
