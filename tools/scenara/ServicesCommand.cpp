// scenara services: starts the platform services as the app does at start-up, headless, and
// reports what each did: the device identity, the analytics hub with a launch deep link, one ad
// of every kind through the placeholder networks, a local notification and the crash-report
// metadata file.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/UserDataFiles.h"
#include "platform/CrashReportMetadata.h"
#include "platform/DeepLinkOption.h"
#include "platform/DesktopNotificationService.h"
#include "platform/PlaceholderAdNetworks.h"
#include "platform/RecordingAnalyticsSdks.h"
#include "runtime/core/Paths.h"
#include "runtime/core/Preferences.h"
#include "runtime/core/Routine.h"
#include "scenara/Cli.h"
#include "services/AdsManager.h"
#include "services/AnalyticsHub.h"
#include "services/AndroidDeviceInfo.h"
#include "services/CategoryLog.h"
#include "services/LocalNotifications.h"
#include "services/UserIdentity.h"

namespace {

using namespace Scenara;
using namespace Scenara::Player::DramaApp;

constexpr const char* kUsage =
    "usage: scenara services [--deeplink URL] [--notify SECONDS] [--crash-report FILE]\n"
    "\n"
    "Starts the platform services headless, as the app does at start-up, and reports what they did:\n"
    "the device identity (ids in the data folder's preferences, backed up in usrdata/ug), device\n"
    "information, the analytics hub (queue in usrdata/anl.dat; a referrer deep link sets the\n"
    "referrer), one ad of every kind through the placeholder ad networks, and the crash-report\n"
    "metadata.\n"
    "\n"
    "--deeplink URL       a deep link the program was launched with, e.g.\n"
    "                     scenara://referrer?referrer=spring%20sale\n"
    "--notify SECONDS     schedule a local notification SECONDS from now (0 to 60) and wait for it:\n"
    "                     shown through the desktop's notification service, or recorded when there\n"
    "                     is no session bus\n"
    "--crash-report FILE  write the crash-report metadata to FILE at exit (and on a fatal signal)\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "scenara services: %s\n", message.c_str());
  return 1;
}

const char* KindName(AdKind kind) {
  switch (kind) {
    case AdKind::RewardedVideo: return "rewarded video";
    case AdKind::OfferWallVideo: return "offer-wall video";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::SegmentedInterstitial: return "segmented interstitial";
    case AdKind::None: break;
  }
  return "none";
}

int RunServices(const std::vector<std::string>& input) {
  if (Tools::WantsHelp(input)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::vector<std::string> args = input;
  Platform::DeepLinkOption::Take(args);
  int notifySeconds = -1;
  std::string crashFile;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--notify" && i + 1 < args.size()) {
      try {
        notifySeconds = std::stoi(args[++i]);
      } catch (...) {
        notifySeconds = -2;
      }
      if (notifySeconds < 0 || notifySeconds > 60) return Fail("--notify needs a number of seconds from 0 to 60");
    } else if (args[i] == "--crash-report" && i + 1 < args.size()) {
      crashFile = args[++i];
    } else {
      return Fail("unknown argument '" + args[i] + "' (see --help)");
    }
  }
  if (!crashFile.empty() && !Platform::CrashReportMetadata::InstallFileWriter(crashFile))
    return Fail("cannot write the crash report to '" + crashFile + "'");

  Runtime::RoutineScheduler routines;
  int64_t frame = 0;
  double time = 0;
  auto step = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      time += 1.0 / 30.0;
      routines.BeginFrame(++frame, time, time);
      routines.RunUpdatePhase();
      routines.RunEndOfFramePhase();
    }
  };

  Runtime::Preferences prefs(Runtime::Paths::DataDir() / "preferences.json");
  UserIdentity identity(prefs);
  std::printf("identity   uuid %s, guid %s\n", identity.Uuid().c_str(), identity.Guid().c_str());
  std::printf("device     version %s, name %s, country '%s'\n", AndroidDeviceInfo::GetVersionName().c_str(),
              AndroidDeviceInfo::GetDeviceName().c_str(), AndroidDeviceInfo::GetCountryCode().c_str());

  AdsConfig adsConfig{"placeholder", "placeholder", "placeholder", "segmented", "regular"};
  AdNetworks networks;
  networks.rewarded = std::make_unique<Platform::PlaceholderRewardedVideoNetwork>(routines, Platform::PlaceholderAdOptions{});
  networks.offerWall = std::make_unique<Platform::PlaceholderOfferWallNetwork>(routines, Platform::PlaceholderAdOptions{});
  networks.interstitials = std::make_unique<Platform::PlaceholderInterstitialNetwork>(routines, Platform::PlaceholderAdOptions{});
  AdsManager ads(routines, adsConfig, std::move(networks), identity.Uuid());

  AnalyticsConfig analyticsConfig;
  analyticsConfig.packageIdentifier = "org.scenara.player";
  AnalyticsServices services;
  services.push = std::make_unique<Platform::RecordingPushService>();
  services.installReferrer = std::make_unique<Platform::FixedInstallReferrer>();
  AnalyticsHub hub(routines, analyticsConfig, std::move(services));
  std::printf("analytics  %zu queued event(s) from earlier runs, referrer '%s'\n", hub.Events().size(),
              hub.GetReferrer().c_str());

  step(5);
  for (AdKind kind : {AdKind::RewardedVideo, AdKind::OfferWallVideo, AdKind::Interstitial, AdKind::SegmentedInterstitial}) {
    std::string result = "not ready";
    if (ads.IsAdReady(kind)) {
      result = "no result";
      ads.ShowAd(kind, [&] { result = "done"; }, [&] { result = "failed"; });
      step(5);
    }
    std::printf("ad         %-22s %s\n", KindName(kind), result.c_str());
    hub.LogMetric("ad", {"org.scenara.player", "disp", "menu"});
    step(5);
  }
  step(40);  // the queue is written one second after the last event
  std::printf("analytics  %zu queued event(s), stored in %s\n", hub.Events().size(),
              Player::UserDataFiles::GetPath(AnalyticsHub::kFileName).c_str());

  if (notifySeconds >= 0) {
    auto desktop = std::make_shared<Platform::DesktopNotificationService>("scenara");
    LocalNotifications::SetService(desktop);
    LocalNotifications::Schedule(10001, "Scenara", "A free ticket is ready", notifySeconds);
    desktop->WaitForDeliveries(1, std::chrono::seconds(notifySeconds + 10));
    for (const auto& d : desktop->Deliveries()) std::printf("notify     %d: %s\n", d.id, d.outcome.c_str());
    LocalNotifications::SetService(nullptr);
  }
  CategoryLog::LogUi("services");
  for (const auto& [key, value] : Platform::CrashReportMetadata::Snapshot())
    std::printf("crash      %-9s '%s'\n", key.c_str(), value.c_str());
  return 0;
}

Tools::CliCommand reg("services", "start the platform services headless and report what they did", RunServices);

}  // namespace
