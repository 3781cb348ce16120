#pragma once
// Helpers for the wire tests: bytes from hex text, and reference bytes from a JSON document packed
// by an independent MessagePack writer (nlohmann's), which also keeps key order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/Hex.h"

namespace Scenara::Player::DramaApp::WireTest {

inline std::vector<uint8_t> Hex(std::string_view text) {
  std::vector<uint8_t> out;
  int high = -1;
  for (char c : text) {
    const int v = Runtime::Hex::DigitValue(c);
    if (v < 0) continue;  // the spaces between bytes
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

inline std::string ToHex(const std::vector<uint8_t>& bytes) {
  std::string s;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) s += ' ';
    Runtime::Hex::AppendByte(s, bytes[i]);
  }
  return s;
}

inline std::vector<uint8_t> Pack(std::string_view json) {
  return nlohmann::ordered_json::to_msgpack(nlohmann::ordered_json::parse(json));
}

}  // namespace Scenara::Player::DramaApp::WireTest
