#pragma once
// Reading the files tests compare against or feed in: fixtures under tests/fixtures, reference
// pictures, golden transcripts, files a program under test wrote. A file that cannot be read
// reads as empty, which the test's own expectation then reports. Any thread.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Scenara::Testing {

// tests/fixtures/<relative> of the source tree.
std::filesystem::path FixturePath(std::string_view relative);

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file);
std::string ReadText(const std::filesystem::path& file);

// The bytes and the text of tests/fixtures/<relative>.
std::vector<uint8_t> ReadFixture(std::string_view relative);
std::string ReadFixtureText(std::string_view relative);

}  // namespace Scenara::Testing
