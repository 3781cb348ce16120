/*
 * Reads whole files into a byte vector or a string through one shared template; the fixture
 * readers only put the fixtures folder in front of the path.
 */
#include "support/FixtureFiles.h"

#include <fstream>

namespace Scenara::Testing {

namespace {

// One read of the whole file (some tests read files of several megabytes many times over).
template <class Container>
Container ReadWhole(const std::filesystem::path& file) {
  // Opened at the end, so that tellg gives the size.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  // Covers an empty file and the -1 that a failed tellg returns.
  if (size <= 0) return {};
  Container out(static_cast<size_t>(size), 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(out.data()), size);
  // After a short read this drops the zeros that were never overwritten.
  out.resize(static_cast<size_t>(in.gcount()));
  return out;
}

}  // namespace

std::filesystem::path FixturePath(std::string_view relative) {
  return std::filesystem::path(SCENARA_FIXTURES_DIR) / relative;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) { return ReadWhole<std::vector<uint8_t>>(file); }

std::string ReadText(const std::filesystem::path& file) { return ReadWhole<std::string>(file); }

std::vector<uint8_t> ReadFixture(std::string_view relative) { return ReadBytes(FixturePath(relative)); }

std::string ReadFixtureText(std::string_view relative) { return ReadText(FixturePath(relative)); }

}  // namespace Scenara::Testing
