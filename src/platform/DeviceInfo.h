#pragma once
// DeviceInfo: what the device tells about itself on Linux: the program's version name (fixed at
// build time), the device name (the host name) and the country code (the territory of the
// user's locale, "US" for "en_US.UTF-8"). Stateless; any thread.
#include <string>
#include <string_view>

namespace Scenara::Platform {

class DeviceInfo {
 public:
  static std::string VersionName();
  // gethostname, or "" when it fails.
  static std::string DeviceName();
  // From LC_ALL, then LC_MESSAGES, then LANG (the first that is set and not empty); "" for the
  // C and POSIX locales or a locale without a territory.
  static std::string CountryCode();
  // The territory of one locale name: "ll_CC[.codeset][@modifier]" gives "CC" in upper case;
  // two or three letters only, else "".
  static std::string TerritoryOf(std::string_view localeName);
};

}  // namespace Scenara::Platform
