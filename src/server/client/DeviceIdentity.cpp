/*
 * Keeps two random identifiers in the preferences, making each on first request, and offers MD5
 * helpers for text; the overloads without a store work on the default preferences.
 */
#include "server/client/DeviceIdentity.h"

#include <openssl/evp.h>

#include "runtime/core/Preferences.h"
#include "runtime/core/Random.h"

namespace Scenara::Player::DramaApp {

std::string DeviceIdentity::GetUuid() { return GetUuid(Runtime::Preferences::Default()); }
std::string DeviceIdentity::GetGuid() { return GetGuid(Runtime::Preferences::Default()); }
std::string DeviceIdentity::GetOrCreateUuid() { return GetOrCreateUuid(Runtime::Preferences::Default()); }
std::string DeviceIdentity::GetOrCreateGuid() { return GetOrCreateGuid(Runtime::Preferences::Default()); }

// An empty stored value counts as missing and is replaced. Save runs before the value is returned,
// so a caller does not get an identifier that was never sent to storage.
std::string DeviceIdentity::GetOrCreate(Runtime::Preferences& prefs, const char* key) {
  std::string value = prefs.GetString(key, "");
  if (!value.empty()) return value;
  value = Runtime::SecureRandom::GuidNoHyphens();
  prefs.SetString(key, value);
  prefs.Save();
  return value;
}

std::array<uint8_t, 16> DeviceIdentity::GetHash(std::string_view text) {
  std::array<uint8_t, 16> digest{};
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_md5(), nullptr);
  return digest;
}

std::string DeviceIdentity::GetHashString(std::string_view text) {
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (uint8_t b : GetHash(text)) {
    // High half first: byte 0xAF gives "a" then "f", so 16 bytes make 32 digits.
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

}  // namespace Scenara::Player::DramaApp
