#pragma once
// DeviceIdentity: the two random identifiers of the installation in the stored preferences:
// "uuid" (the device user id, the login's user name) and "guid" (the device install id, the
// login's password). Each is 32 lower-case hex digits from the secure random source, made once
// and flushed to storage at once (the preferences file is mode 0600). All operations are static
// and work on the running application's preferences, or on the store given. Main thread.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/core/Preferences.h"

namespace Scenara::Player::DramaApp {

class DeviceIdentity {
 public:
  static constexpr const char* kUuidKey = "uuid";
  static constexpr const char* kGuidKey = "guid";

  static std::string GetUuid();
  static std::string GetGuid();
  static std::string GetOrCreateUuid();
  static std::string GetOrCreateGuid();
  static std::string GetUuid(Runtime::Preferences& prefs) { return prefs.GetString(kUuidKey, ""); }
  static std::string GetGuid(Runtime::Preferences& prefs) { return prefs.GetString(kGuidKey, ""); }
  static std::string GetOrCreateUuid(Runtime::Preferences& prefs) { return GetOrCreate(prefs, kUuidKey); }
  static std::string GetOrCreateGuid(Runtime::Preferences& prefs) { return GetOrCreate(prefs, kGuidKey); }
  static std::array<uint8_t, 16> GetHash(std::string_view text);
  static std::string GetHashString(std::string_view text);

 private:
  static std::string GetOrCreate(Runtime::Preferences& prefs, const char* key);
};

}  // namespace Scenara::Player::DramaApp
