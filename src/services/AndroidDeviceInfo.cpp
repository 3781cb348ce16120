/*
 * Forwards each query straight to Platform::DeviceInfo and keeps nothing between calls, so a
 * caller sees whatever the platform layer answers at that moment.
 */
#include "services/AndroidDeviceInfo.h"

#include "platform/DeviceInfo.h"

namespace Scenara::Player::DramaApp {

std::string AndroidDeviceInfo::GetVersionName() { return Platform::DeviceInfo::VersionName(); }
std::string AndroidDeviceInfo::GetDeviceName() { return Platform::DeviceInfo::DeviceName(); }
std::string AndroidDeviceInfo::GetCountryCode() { return Platform::DeviceInfo::CountryCode(); }

}  // namespace Scenara::Player::DramaApp
