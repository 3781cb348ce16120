#pragma once
// DeviceIdentity: the two random identifiers of the installation in the stored preferences:
// "uuid" (the device user id, the login's user name) and "guid" (the device install id, the
// login's password). Each is 32 lower-case hex digits from the secure random source, made once
// and flushed to storage at once (the preferences file is mode 0600). All operations are static
// and work on Preferences::Default(). Main thread.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Scenara::Player::DramaApp {

class DeviceIdentity {
 public:
  static constexpr const char* kUuidKey = "uuid";
  static constexpr const char* kGuidKey = "guid";

  static std::string GetUuid();
  static std::string GetGuid();
  static std::string GetOrCreateUuid();
  static std::string GetOrCreateGuid();
  static std::array<uint8_t, 16> GetHash(std::string_view text);
  static std::string GetHashString(std::string_view text);

 private:
  static std::string GetOrCreate(const char* key);
};

}  // namespace Scenara::Player::DramaApp
