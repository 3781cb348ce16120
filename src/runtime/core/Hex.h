#pragma once
// Hexadecimal text of bytes, for digests, identifiers and percent-encoding. Pure functions; any
// thread.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Scenara::Runtime::Hex {

enum class Letters { Lower, Upper };

// Two digits per byte, high nibble first, no separators.
void AppendByte(std::string& out, uint8_t byte, Letters letters = Letters::Lower);
std::string Encode(std::span<const uint8_t> bytes, Letters letters = Letters::Lower);

// The value of a hexadecimal digit in either letter case; -1 for any other character.
int DigitValue(char c);
// The bytes that text of an even number of digits (either case) stands for; none for anything
// else.
std::optional<std::vector<uint8_t>> Decode(std::string_view text);

// The 8-4-4-4-12 form of a GUID's 16 bytes in lower case ("0f3c2a7e-9b8d-4c6a-8e1f-2b3c4d5e6f70").
std::string GuidText(const std::array<uint8_t, 16>& bytes);

}  // namespace Scenara::Runtime::Hex
