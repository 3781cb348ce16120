#pragma once
// AndroidDeviceInfo: the app's version name, the device name and the country code that the
// game-server client sends in its request headers. On Linux they come from the build, the host
// name and the locale (Platform::DeviceInfo). Static; any thread.
#include <string>

namespace Scenara::Player::DramaApp {

class AndroidDeviceInfo {
 public:
  static std::string GetVersionName();
  static std::string GetDeviceName();
  static std::string GetCountryCode();
};

}  // namespace Scenara::Player::DramaApp
