#pragma once
// DeviceIdentity: the two random identifiers of the installation in the stored preferences:
// "uuid" (the device user id) and "guid" (the device install id), each 32 lower-case hexadecimal
// characters (a random GUID without its hyphens); an empty stored text counts as absent. Once
// stored, an identifier is never changed here. Static; main thread (the preferences are).
#include <string>

#include "runtime/core/Preferences.h"

namespace Scenara::Player::DramaApp {

class DeviceIdentity {
 public:
  static constexpr const char* kUuidKey = "uuid";
  static constexpr const char* kGuidKey = "guid";

  static std::string GetUuid(const Runtime::Preferences& prefs) { return prefs.GetString(kUuidKey, ""); }
  static std::string GetGuid(const Runtime::Preferences& prefs) { return prefs.GetString(kGuidKey, ""); }
  // The stored value; made, stored and flushed first when none is stored.
  static std::string GetOrCreateUuid(Runtime::Preferences& prefs) { return GetOrCreate(prefs, kUuidKey); }
  static std::string GetOrCreateGuid(Runtime::Preferences& prefs) { return GetOrCreate(prefs, kGuidKey); }

  // A new random version-4 GUID as 32 lower-case hexadecimal digits.
  static std::string NewIdentifier();

 private:
  static std::string GetOrCreate(Runtime::Preferences& prefs, const char* key);
};

}  // namespace Scenara::Player::DramaApp
