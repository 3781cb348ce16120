#pragma once
// The header names of the game-server protocol, in protocol order.
#include <array>
#include <string_view>

namespace Scenara::Player::DramaApp {

struct ApiHeaderNames {
  static constexpr std::string_view kAppVersion = "X-appVersion";
  static constexpr std::string_view kOsType = "X-osType";
  static constexpr std::string_view kVersionCheck = "X-versionCheck";
  static constexpr std::string_view kCountryCode = "X-countryCode";
  static constexpr std::string_view kDeviceName = "X-deviceName";
  static constexpr std::string_view kStatus = "X-Status";
  static constexpr std::string_view kIgnoreError = "X-ignoreError";
  static constexpr std::string_view kReport = "X-report";
  static constexpr std::string_view kReferrer = "X-referrer";
  static constexpr std::string_view kAdid = "X-adid";
  static constexpr std::string_view kAnalytics = "X-analytics";
  static constexpr std::string_view kPackageName = "X-packagename";
  static constexpr std::string_view kAppType = "X-appType";
  static constexpr std::string_view kLangId = "X-langId";
  static constexpr std::string_view kMaintenanceTill = "X-MaintenanceTill";
  static constexpr std::string_view kMaintenanceFb = "X-MaintenanceFb";
  static constexpr std::string_view kMaintenanceVk = "X-MaintenanceVk";

  static constexpr std::array<std::string_view, 17> kAll = {
      kAppVersion, kOsType, kVersionCheck, kCountryCode, kDeviceName, kStatus, kIgnoreError, kReport, kReferrer,
      kAdid, kAnalytics, kPackageName, kAppType, kLangId, kMaintenanceTill, kMaintenanceFb, kMaintenanceVk};
};

}  // namespace Scenara::Player::DramaApp
