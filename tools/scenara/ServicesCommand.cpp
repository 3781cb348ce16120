// scenara services: starts the platform services as the app does at start-up, headless, and
// reports what each did: the device identity, the analytics hub with a launch deep link, one ad
// of every kind through the placeholder networks, a local notification and the crash-report
// metadata file.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AdPlaceholderScreen.h"
#include "content/UserDataFiles.h"
#include "platform/CrashReportMetadata.h"
#include "platform/DeepLinkOption.h"
#include "platform/DesktopNotificationService.h"
#include "platform/PlaceholderAdNetworks.h"
#include "platform/RecordingAnalyticsSdks.h"
#include "runtime/core/Application.h"
#include "runtime/core/Error.h"
#include "runtime/core/HeadlessHost.h"
#include "runtime/core/Paths.h"
#include "runtime/core/SdlHost.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/gfx/SceneRenderer.h"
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
    "       scenara services --window | --screenshot DIR\n"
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
    "--crash-report FILE  write the crash-report metadata to FILE at exit (and on a fatal signal)\n"
    "--window             instead, show one interstitial through the placeholder ad network in a\n"
    "                     window: its placeholder screen stays up for 3 seconds\n"
    "--screenshot DIR     the same headless, writing DIR/ad-placeholder.png while the ad is up\n";

// Declared ahead of its body because ShowPlaceholderAd, which comes first, reports its errors
// through it.
int Fail(const std::string& message);

// One interstitial through the placeholder network, in a window or headless with a screenshot.
int ShowPlaceholderAd(bool window, const std::string& screenshotDir) {
  using namespace Scenara::Runtime;
  constexpr int kWidth = 540, kHeight = 960;
  std::unique_ptr<IHost> host;
  try {
    if (window) {
      SdlHostOptions options;
      options.title = "Scenara services";
      options.width = kWidth;
      options.height = kHeight;
      options.requireDisplay = true;
      host = std::make_unique<SdlHost>(options);
    } else {
      HeadlessHostOptions options;
      options.screenWidth = kWidth;
      options.screenHeight = kHeight;
      host = std::make_unique<HeadlessHost>(options);
    }
  } catch (const Error& e) {
    return Fail(std::string("cannot open a window: ") + e.what() + " (try --screenshot DIR)");
  }
  if (!screenshotDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(screenshotDir, ec);
    // Only ec is tested, as a folder that is already there is not an error.
    if (ec) return Fail("cannot create '" + screenshotDir + "': " + ec.message());
  }
  // The order of these locals matters at the end of the function: app is destroyed before the
  // renderer it points to.
  SceneRenderer renderer;
  Application app(std::move(host));
  app.SetTargetFrameRate(30);
  app.SetFrameRenderer(&renderer);
  World& world = app.GetWorld();
  auto cameraObject = world.CreateObject("Main Camera");
  cameraObject->GetTransform().SetLocalPosition({0, 0, -10});
  auto camera = cameraObject->AddComponent<Camera>();
  camera->SetOrthographicSize(5.0f);
  camera->SetIsMain(true);
  camera->SetBackgroundColor({0.25f, 0.3f, 0.4f, 1});

  // Declared before the network and the ads manager, which reach it through the pointer in
  // options, so it is still there when they are destroyed.
  AdPlaceholderScreen screen(world);
  const Platform::PlaceholderAdOptions options{3.0, &screen};
  AdNetworks networks;
  networks.interstitials = std::make_unique<Platform::PlaceholderInterstitialNetwork>(world.Routines(), options);
  AdsConfig config;
  config.interstitialValue = "placeholder";
  config.interstitialUnitRegular = "regular";
  // The manager takes over the networks; the local struct's pointers are null after the move and
  // must not be used again.
  AdsManager ads(world.Routines(), config, std::move(networks), "");

  // Goes from "not shown" to "no result" once the ad is asked for, then to "done" or "failed" from
  // its callbacks. The loop below stops on the last two, and the exit code depends on the final
  // text.
  std::string result = "not shown";
  bool wrote = false, writeFailed = false;
  renderer.SetAfterRender([&](GraphicsDevice& device) {
    // Saves one picture, on the first rendered frame with the placeholder visible. Later frames
    // are skipped, as are all frames after a failed write.
    if (screenshotDir.empty() || wrote || writeFailed || !screen.IsVisible()) return;
    const auto path = (std::filesystem::path(screenshotDir) / "ad-placeholder.png").string();
    if (device.SaveScreenshot(path)) wrote = true;
    else writeFailed = true;
  });
  bool started = false;
  // Up to 10 seconds of frames: the ad loads on the next frame and stays up for 3 seconds.
  for (int frame = 0; frame < 300 && result != "done" && result != "failed"; ++frame) {
    app.RunFrames(1);
    // Closing the window ends the wait early; result then keeps its last text and the command
    // returns 1.
    if (app.IsQuitting()) break;
    // started keeps the ad from being requested again on later frames, even if the manager reports
    // another one ready.
    if (!started && ads.IsAdReady(AdKind::Interstitial)) {
      started = true;
      // Set before ShowAd, so that a callback running within that call is not overwritten by "no
      // result".
      result = "no result";
      ads.ShowAd(AdKind::Interstitial, [&] { result = "done"; }, [&] { result = "failed"; });
    }
  }
  // Checked before the results, since without a device no picture could have been drawn and the
  // device's reason is the useful message.
  if (!renderer.Device()) return Fail("no graphics device: " + renderer.FailureReason());
  if (writeFailed) return Fail("could not write the screenshot to '" + screenshotDir + "'");
  // Padded by hand to the column that %-22s gives in RunServices, so both reports line up.
  std::printf("ad         interstitial           %s\n", result.c_str());
  if (wrote) std::printf("screenshot %s/ad-placeholder.png\n", screenshotDir.c_str());
  return result == "done" ? 0 : 1;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "scenara services: %s\n", message.c_str());
  return 1;
}

// Has no default case, so a compiler that warns about unhandled enumerators will point here when a
// kind is added. The longest name has 22 characters, which is the column width used when printing;
// a longer one would push its result out of line.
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
  // A copy, because Take works on the list itself. The loop below has no branch for --deeplink and
  // would refuse it, so the link has to be taken out first.
  std::vector<std::string> args = input;
  Platform::DeepLinkOption::Take(args);
  // -1 means that no notification was asked for; the range check below keeps a typed negative
  // number from being mistaken for it.
  int notifySeconds = -1;
  std::string crashFile;
  bool window = false;
  std::string screenshotDir;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--window") {
      window = true;
      continue;
    }
    const std::string& a = args[i];
    // Tested once for all options with a value, which is why the branches below can read args[++i]
    // without checking the bounds again.
    const bool takesValue = a == "--screenshot" || a == "--notify" || a == "--crash-report";
    if (takesValue && i + 1 >= args.size()) return Tools::UsageError("services", a + " needs a value");
    if (a == "--screenshot") {
      screenshotDir = args[++i];
      if (screenshotDir.empty()) return Tools::UsageError("services", "--screenshot needs a folder");
    } else if (a == "--notify") {
      try {
        size_t used = 0;
        notifySeconds = std::stoi(args[++i], &used);
        // stoi stops at the first character that is not part of the number: "5s" gives 5 with 1 of
        // 2 characters used, so it is turned into -2 and refused below. Text without a number, or
        // too large for an int, throws and ends the same way.
        if (used != args[i].size()) notifySeconds = -2;
      } catch (...) {
        notifySeconds = -2;
      }
      if (notifySeconds < 0 || notifySeconds > 60)
        return Tools::UsageError("services", "--notify needs a number of seconds from 0 to 60");
    } else if (a == "--crash-report") {
      crashFile = args[++i];
      if (crashFile.empty()) return Tools::UsageError("services", "--crash-report needs a file");
    } else {
      return Tools::UsageError("services", a.rfind('-', 0) == 0 ? "unknown option " + a : "unexpected argument '" + a + "'");
    }
  }
  // Checked after the loop, so the order of the two options makes no difference.
  if (window && !screenshotDir.empty()) return Tools::UsageError("services", "--window and --screenshot do not go together");
  // Returns before the crash file and the services are set up, so --notify and --crash-report have
  // no effect together with these two options.
  if (window || !screenshotDir.empty()) return ShowPlaceholderAd(window, screenshotDir);
  // Written once now, so that a file that cannot be written is reported here rather than lost at
  // exit or in a crash.
  if (!crashFile.empty()) {
    // The writer is installed first, as WriteNow is given no path of its own. The two failures
    // have different reasons: the length of the path here, the system's error from errno below.
    if (!Platform::CrashReportMetadata::InstallFileWriter(crashFile))
      return Fail("cannot write the crash report to '" + crashFile + "': the path is too long");
    if (!Platform::CrashReportMetadata::WriteNow())
      return Fail("cannot write the crash report to '" + crashFile + "': " + std::strerror(errno));
  }

  Runtime::World world;  // holds the services' state (the notification service) for the run
  // Declared before the networks, the ads manager and the analytics hub that are handed it, so it
  // is destroyed after them.
  Runtime::RoutineScheduler routines;
  int64_t frame = 0;
  double time = 0;
  // Stands in for the application's frame loop. Time is simulated, 1/30 second per frame, without
  // sleeping, so step(30) passes one second for the routines at once. Frame numbers start at 1 and
  // keep rising across calls, and the update phase precedes the end-of-frame phase.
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

  // Filled by position, so these strings depend on the order of AdsConfig's fields.
  AdsConfig adsConfig{"placeholder", "placeholder", "placeholder", "segmented", "regular"};
  AdNetworks networks;
  networks.rewarded = std::make_unique<Platform::PlaceholderRewardedVideoNetwork>(routines, Platform::PlaceholderAdOptions{});
  networks.offerWall = std::make_unique<Platform::PlaceholderOfferWallNetwork>(routines, Platform::PlaceholderAdOptions{});
  networks.interstitials = std::make_unique<Platform::PlaceholderInterstitialNetwork>(routines, Platform::PlaceholderAdOptions{});
  // Takes over the three networks made above, so they are reached only through ads from here on.
  AdsManager ads(routines, adsConfig, std::move(networks), identity.Uuid());

  AnalyticsConfig analyticsConfig;
  analyticsConfig.packageIdentifier = "org.scenara.player";
  AnalyticsServices services;
  services.push = std::make_unique<Platform::RecordingPushService>();
  services.installReferrer = std::make_unique<Platform::FixedInstallReferrer>();
  AnalyticsHub hub(routines, analyticsConfig, std::move(services));
  // Printed before this run logs its metrics, so the count shows what an earlier run left in the
  // queue; the second count below includes the new ones.
  std::printf("analytics  %zu queued event(s) from earlier runs, referrer '%s'\n", hub.Events().size(),
              hub.GetReferrer().c_str());

  // Routines advance only inside step, so the ads get these five frames to load before IsAdReady
  // is asked.
  step(5);
  for (AdKind kind : {AdKind::RewardedVideo, AdKind::OfferWallVideo, AdKind::Interstitial, AdKind::SegmentedInterstitial}) {
    // A kind that is not ready is reported as such and skipped, without ending the command. "no
    // result" remains when neither callback ran within the five frames after ShowAd.
    std::string result = "not ready";
    if (ads.IsAdReady(kind)) {
      result = "no result";
      ads.ShowAd(kind, [&] { result = "done"; }, [&] { result = "failed"; });
      step(5);
    }
    std::printf("ad         %-22s %s\n", KindName(kind), result.c_str());
    // Logged once per kind whatever became of the ad, so a full run makes four of these calls.
    hub.LogMetric("ad", {"org.scenara.player", "disp", "menu"});
    step(5);
  }
  // 40 frames are about 1.33 simulated seconds; with the five frames run after the last metric
  // that makes 1.5, enough to pass the one-second delay before the file is reported.
  step(40);  // the queue is written one second after the last event
  std::printf("analytics  %zu queued event(s), stored in %s\n", hub.Events().size(),
              Player::UserDataFiles::GetPath(AnalyticsHub::kFileName).c_str());

  if (notifySeconds >= 0) {
    auto desktop = std::make_shared<Platform::DesktopNotificationService>("scenara");
    // The service has to be in place before Schedule, so that the notification goes to this
    // object, whose deliveries are read below.
    LocalNotifications::SetService(desktop);
    LocalNotifications::Schedule(10001, "Scenara", "A free ticket is ready", notifySeconds);
    // This wait is in real time, unlike step. It allows ten seconds beyond the delay: with
    // --notify 5 it gives up after 15 seconds, and the loop below then prints whatever was
    // delivered, possibly nothing.
    desktop->WaitForDeliveries(1, std::chrono::seconds(notifySeconds + 10));
    for (const auto& d : desktop->Deliveries()) std::printf("notify     %d: %s\n", d.id, d.outcome.c_str());
    // Unregisters the service before this block drops its own pointer, so later code does not go
    // on using it.
    LocalNotifications::SetService(nullptr);
  }
  CategoryLog::LogUi("services");
  for (const auto& [key, value] : Platform::CrashReportMetadata::Snapshot())
    std::printf("crash      %-9s '%s'\n", key.c_str(), value.c_str());
  // The same file is written a second time, now with the metadata as it stands after the services
  // have run. A failure here makes the command fail although the report above was already printed.
  if (!crashFile.empty() && !Platform::CrashReportMetadata::WriteNow())
    return Fail("cannot write the crash report to '" + crashFile + "': " + std::strerror(errno));
  return 0;
}

// Constructed during static initialisation, handing over the name, the summary and RunServices as
// the handler.
Tools::CliCommand reg("services", "start the platform services headless and report what they did", RunServices);

}  // namespace
