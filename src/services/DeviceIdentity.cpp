/*
 * Makes random identifiers and stores one under a preference key the first time it is asked for.
 */
#include "services/DeviceIdentity.h"

#include <sys/random.h>

#include <array>
#include <cstdint>
#include <random>

#include "runtime/core/Hex.h"

namespace Scenara::Player::DramaApp {

std::string DeviceIdentity::NewIdentifier() {
  std::array<uint8_t, 16> bytes{};
  size_t have = 0;
  while (have < bytes.size()) {
    const ssize_t got = ::getrandom(bytes.data() + have, bytes.size() - have, 0);
    if (got <= 0) break;
    have += static_cast<size_t>(got);
  }
  // getrandom may deliver fewer bytes than asked or fail; if the loop ended short, all 16 bytes
  // are drawn anew from the other source.
  if (have < bytes.size()) {
    std::random_device device;
    for (auto& b : bytes) b = static_cast<uint8_t>(device());
  }
  // Only the high bits are fixed: 0xAB becomes 0x4B here, and 0xFF becomes 0xBF in byte 8.
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return Runtime::Hex::Encode(bytes);
}

std::string DeviceIdentity::GetOrCreate(Runtime::Preferences& prefs, const char* key) {
  std::string value = prefs.GetString(key, "");
  if (!value.empty()) return value;
  value = NewIdentifier();
  prefs.SetString(key, value);
  prefs.Save();
  return value;
}

}  // namespace Scenara::Player::DramaApp
