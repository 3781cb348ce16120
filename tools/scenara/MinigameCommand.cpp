// scenara minigame: opens the slot machine with the real game-server client talking to the local
// game server (embedded on a free port of 127.0.0.1, or a running `scenara server`), in a window or
// headless with scripted plays. It stands in for the app controller's part (the spin request, the
// ad-multiplier offer with a rewarded ad, the points) until the app controller exists.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AdPlaceholderScreen.h"
#include "app/minigame/Jackpot.h"
#include "app/minigame/JackpotContent.h"
#include "app/minigame/JackpotScene.h"
#include "app/minigame/MinigameRegistry.h"
#include "platform/PlaceholderAdNetworks.h"
#include "runtime/core/Application.h"
#include "runtime/core/Error.h"
#include "runtime/core/HeadlessHost.h"
#include "runtime/core/Log.h"
#include "runtime/core/Paths.h"
#include "runtime/core/Preferences.h"
#include "runtime/core/Random.h"
#include "runtime/core/RectTransform.h"
#include "runtime/core/SdlHost.h"
#include "runtime/core/Time.h"
#include "runtime/gfx/AssetLocator.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/gfx/SceneRenderer.h"
#include "scenara/Cli.h"
#include "scenara/GameServerConnection.h"
#include "server/client/GameServerClient.h"
#include "server/local/LocalGameServer.h"
#include "services/AdsManager.h"

namespace Scenara::Tools {
namespace {

using namespace Scenara::Runtime;
using Player::DramaApp::AdKind;
using Player::DramaApp::AdNetworks;
using Player::DramaApp::AdPlaceholderScreen;
using Player::DramaApp::AdsConfig;
using Player::DramaApp::AdsManager;
using Player::DramaApp::GameServerClient;
using Player::DramaApp::GameServerConfig;
using Player::DramaApp::Jackpot;
using Player::DramaApp::JackpotContent;
using Player::DramaApp::JackpotPhase;
using Player::DramaApp::JackpotScene;
using Player::DramaApp::JackpotSceneOptions;
using Player::DramaApp::LoginBonus;
using Player::DramaApp::MinigameRegistry;
using Player::DramaApp::MinigameResult;
using Player::DramaApp::MinigameResultCallback;
using Player::DramaApp::UserStatus;
using Player::DramaApp::Local::LocalGameServer;

// The defaults quoted here repeat the starting values of the locals in RunMinigame (plays 2, 540
// by 960, policy wins), and the picture names are put together there too, so a change on one side
// has to be made on the other.
constexpr const char* kUsage =
    "usage: scenara minigame [--server URL] [--seed N] [--plays N] [--ad wins|always|never]\n"
    "                        [--screenshot DIR] [--size WxH] [--window] [--mute] [--assets DIR]\n"
    "\n"
    "Opens the slot machine with the game-server client logged in to the local game server and\n"
    "plays it: headless, each play is a tap, three taps that stop the reels, and the tap that ends\n"
    "it once its effect is over; with --window you play it yourself. After a play the rewarded-ad\n"
    "offer doubles the win: a placeholder ad of 5 seconds, then the server's ad bonus. Prints one\n"
    "JSON line per event (login, result, landed, offer, ad, bonus, exit).\n"
    "\n"
    "--server URL      a running `scenara server` (default: one embedded on a free port of\n"
    "                  127.0.0.1, its data in <data dir>/minigame-server)\n"
    "--seed N          seeds the game's reels and effects, the client's symbol pick and the\n"
    "                  device identity, so a run repeats (default: random)\n"
    "--plays N         plays in a headless run (default 2)\n"
    "--ad POLICY       which offers a headless run accepts: wins (default), always, never\n"
    "--screenshot DIR  writes DIR/playN-landed.png when the reels have landed,\n"
    "                  DIR/playN-end.png when the play's effect has ended and DIR/playN-ad.png\n"
    "                  while the offer's ad is up (headless)\n"
    "--size WxH        screen size in pixels (default 540x960; 960x540 is landscape)\n"
    "--window          show it in a window and play with the mouse\n"
    "--mute            start with the game's sound off (its stored setting)\n"
    "--assets DIR      folder holding shaders/ and minigame/ (default: the program's assets)\n";

// Returns the exit status, so a caller can write `return Fail(...)`. Messages go to stderr here
// because stdout carries the JSON lines of Emit.
int Fail(const std::string& message, int code = 1) {
  if (code == kUsageError) return UsageError("minigame", message);
  std::fprintf(stderr, "scenara minigame: %s\n", message.c_str());
  return code;
}

// The ordered_json type keeps keys in the order they were added, so "event" stays first on each
// line. The flush hands the line over at once, also when stdout is a pipe that another program
// reads during the run.
void Emit(nlohmann::ordered_json line) {
  std::printf("%s\n", line.dump().c_str());
  std::fflush(stdout);
}

// The app controller's part of the minigame: the spin request, the ad-multiplier offer, the points.
class Controller {
 public:
  // Read in OnResult, once an offer exists: Wins accepts when the spin itself paid points, Always
  // accepts regardless, Never declines and leaves the spin's own status standing.
  enum class AdPolicy { Wins, Always, Never };

  // Keeps references, and its request callbacks capture `this`, so the client, the ads manager and
  // the game have to outlive it and it must stay at one address. RunMinigame declares it after all
  // three for that reason.
  Controller(GameServerClient& client, AdsManager& ads, Jackpot& game, AdPolicy policy)
      : client_(client), ads_(ads), game_(game), policy_(policy) {}

  // Server requests in flight; the frame clock stands still meanwhile, so a run repeats however
  // long the server takes.
  int pending = 0;
  // Set before ShowAd and cleared on each way out of it: ad too short, bonus granted, bonus
  // refused, ad failed. The headless loop waits for false both before a play starts and before it
  // counts one as finished.
  bool busy = false;  // an offer, ad or bonus is under way
  bool exited = false;
  // Set by Failure and not reset afterwards: it ends the waits of RunMinigame early and turns the
  // exit status into 1.
  bool failed = false;
  // Number of spins requested so far, so the first play is 1. It tags the events and agrees with
  // the loop counter of a headless run, which asks for one spin per round.
  int play = 0;
  // The total as of the login or the last finished play. While a result is being shown or an offer
  // is open it still holds the total from before that spin, since Finish is what moves it on.
  int points = 0;
  // Empty until the login has been answered; RunMinigame polls it to learn that the login is
  // through.
  std::optional<LoginBonus> bonus;

  // The language list and the language first (the server wants one before the login), then the
  // login, which tells whether a play is available.
  void Login(const std::string& uuid, const std::string& package) {
    // Login runs twice. The first pass counts the two language requests as one, and the second
    // counts the login itself. The language callback lowers the count and calls Login again in one
    // go, so it moves 1, 0, 1 without a frame in between and the clock does not start early.
    ++pending;
    if (!languageSet_) {
      client_.DownloadLanguageList(
          [this, uuid, package](std::vector<std::string> languages) {
            // The first language the server lists is taken; an empty list falls back to "English"
            // so that SetLanguage still has something to send.
            const std::string language = languages.empty() ? "English" : languages.front();
            client_.SetLanguage(
                language,
                [this, uuid, package] {
                  --pending;
                  languageSet_ = true;
                  Login(uuid, package);
                },
                [this](const std::string& e) { Failure("language", e); });
          },
          [this](const std::string& e) { Failure("language list", e); });
      // Nothing more to do in this pass: the login goes on from the SetLanguage callback, after
      // languageSet_ has become true.
      return;
    }
    client_.Login(
        uuid, package, std::string(),
        [this](GameServerClient::DramaPtr, auto, LoginBonus b, UserStatus s) {
          --pending;
          // This assignment ends RunMinigame's wait for the login. The registry gets availability
          // and points in the same callback, so both are in place before Open starts the game.
          bonus = b;
          points = s.Points;
          Emit({{"event", "login"}, {"points", s.Points}, {"minigame", b.MinigameName.value_or("")},
                {"available", b.MinigameAvailable}});
          MinigameRegistry::Shared().SetAvailable(b.MinigameAvailable);
          MinigameRegistry::Shared().SetPoints(s.Points);
        },
        [this](const std::string& e) { Failure("login", e); });
  }

  // Wires the game to this class with three callbacks: one asks for a spin's result, one runs when
  // the game is done with that result, one runs on exit. Call it after the login, which supplies
  // the minigame's name; without it an empty name would be passed.
  void Open() {
    MinigameRegistry::Shared().StartGame(
        bonus ? bonus->MinigameName.value_or("") : "", [this](MinigameResultCallback post) { RequestResult(post); },
        [this] { OnResult(); }, [this] {
          exited = true;
          Emit({{"event", "exit"}, {"points", points}});
        });
  }

  // The next play's time after a play made the machine unavailable (0: none pending).
  int64_t NextAvailable() const { return nextAvailable_; }
  // Makes the machine available again once its time has come (the controller's timer).
  void Tick() {
    // Fires once per wait, because nextAvailable_ goes back to 0 first. With a time of 1000, a
    // frame at 999.9 does nothing, the frame that reaches 1000.0 makes the machine available, and
    // later frames skip the block.
    if (nextAvailable_ > 0 && Time::UtcNowSeconds() >= static_cast<double>(nextAvailable_)) {
      nextAvailable_ = 0;
      MinigameRegistry::Shared().SetAvailable(true);
    }
  }

 private:
  // The shared error end of the requests. It has to lower `pending` as a successful answer does,
  // or the frame clock would stand still for good. It leaves `busy` alone, so the ad bonus handler
  // clears that itself.
  void Failure(const char* what, const std::string& message) {
    --pending;
    failed = true;
    Emit({{"event", "error"}, {"during", what}, {"message", message}});
  }

  // Sends the spin and stores the parts of the answer that OnResult needs later. Nothing is
  // applied yet: the new total and a machine that has become unavailable would otherwise show
  // before the reels have stopped.
  void RequestResult(MinigameResultCallback post) {
    ++play;
    ++pending;
    client_.RequestMinigameStart(
        [this, post](MinigameResult r, UserStatus s) {
          --pending;
          newStatus_ = s;
          // The server sends the extra share an ad is worth: Ad 1 gives a multiplier of 2, which
          // doubles the win, and Ad 0 gives 1, which OnResult treats as no offer.
          multiplier_ = r.Ad + 1;
          setUnavailable_ = !r.Available;
          availableAt_ = r.AvailableAt;
          lastPoints_ = r.Points;
          Emit({{"event", "result"}, {"play", play}, {"points", r.Points}, {"symbol", r.Symbol.value_or("")},
                {"multiplier", multiplier_}});
          // Comes last, so that the fields above are filled in should the game react to the result
          // straight away.
          post(r.Points, r.Symbol);
        },
        [this](const std::string& e) { Failure("spin", e); });
  }

  // Ends a play once the game has shown its result. The path is: put the machine on hold if the
  // server said so, then offer the ad, then settle the points through Finish, either with the
  // spin's status or with the newer one from the ad bonus.
  void OnResult() {
    if (setUnavailable_) {
      MinigameRegistry::Shared().SetAvailable(false);
      // Arms Tick, which lifts the hold when this time comes. The headless loop reads the same
      // value through NextAvailable to know how far to move the clock.
      nextAvailable_ = availableAt_;
    }
    const AdKind kind = ads_.GetAvailableAdKind();
    const bool accept = policy_ == AdPolicy::Always || (policy_ == AdPolicy::Wins && lastPoints_ > 0);
    // Without a playable ad, or with a multiplier below 2, there is nothing to offer: no "offer"
    // event is printed and the play settles on the spin's status.
    if (kind == AdKind::None || multiplier_ < 2) return Finish(newStatus_);
    Emit({{"event", "offer"}, {"play", play}, {"multiplier", multiplier_}, {"accepted", accept}});
    if (!accept) return Finish(newStatus_);
    busy = true;
    // Start time for the length check in the callback. It is read from the program's time and not
    // the wall clock, so a headless run measures the ad in stepped frames.
    const double noted = Time::UtcNowSeconds();
    ads_.ShowAd(
        kind,
        [this, noted] {
          const double seconds = Time::UtcNowSeconds() - noted;
          // An ad that closes in under 3 seconds earns no bonus request, and the spin's own win is
          // kept. The placeholder ad set up in RunMinigame runs 5 seconds and so passes.
          if (seconds < 3.0) {
            Emit({{"event", "ad"}, {"play", play}, {"result", "too short"}, {"seconds", seconds}});
            busy = false;
            return Finish(newStatus_);
          }
          // Rounded to one decimal for the event: 5.0333 becomes 50.333, then 50, then 5.0. The
          // check above used the exact value.
          Emit({{"event", "ad"}, {"play", play}, {"result", "watched"}, {"seconds", std::round(seconds * 10) / 10}});
          ++pending;
          client_.RequestMinigameAdBonus(
              [this](UserStatus s) {
                --pending;
                busy = false;
                Emit({{"event", "bonus"}, {"play", play}, {"points", s.Points}});
                Finish(s);
              },
              [this](const std::string& e) {
                // A refused bonus marks the run as failed, yet the win of the spin still counts,
                // because Finish gets the status that came with the spin.
                busy = false;
                Failure("ad bonus", e);
                Finish(newStatus_);
              });
        },
        [this] {
          // An ad that could not be shown is not an error of the run: `failed` stays false and the
          // spin's win is settled as if no offer had been made.
          busy = false;
          Emit({{"event", "ad"}, {"play", play}, {"result", "failed"}});
          Finish(newStatus_);
        });
  }

  // The one place after the login where the total changes, here and in the registry. An empty
  // status, as before the first spin, changes nothing.
  void Finish(const std::optional<UserStatus>& status) {
    if (!status) return;
    points = status->Points;
    MinigameRegistry::Shared().SetPoints(status->Points);
  }

  GameServerClient& client_;
  AdsManager& ads_;
  Jackpot& game_;
  AdPolicy policy_;
  // Account status from the latest spin's answer, held back until the play ends. It is the
  // fallback whenever the ad brings no bonus.
  std::optional<UserStatus> newStatus_;
  int multiplier_ = 0;
  bool setUnavailable_ = false;
  // What the latest spin paid, not the account's total; the Wins policy looks at it.
  int lastPoints_ = 0;
  // Stops Login from asking for the language again when it calls itself.
  bool languageSet_ = false;
  int64_t availableAt_ = 0;
  // UTC seconds at which the machine may be played again; 0 means that no wait is running. It is
  // copied from availableAt_ in OnResult and not when the answer arrives, so the wait begins after
  // the result has been shown.
  int64_t nextAvailable_ = 0;
};

// The screen position (bottom-left pixels) of an object's rect centre as the game's camera sees it.
Vector2 ScreenCentre(const Object& object, const Camera& camera) {
  // Corners 0 and 2 lie opposite each other, so their average is the centre: (-1, 2) and (3, 4)
  // give (1, 3). The depth is that of corner 0, which fits the centre as long as the rect is not
  // tilted.
  const RectTransform* rect = object.GetRectTransform();
  if (!rect) return {};
  Vector3 corners[4];
  rect->GetWorldCorners(corners);
  const Vector3 mid{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f, corners[0].z};
  const Vector3 s = camera.WorldToScreenPoint(mid);
  return {s.x, s.y};
}

// Runs in stages: read the options, open the server, build host, world and scene, log in, open the
// game, then play by hand or by script. Objects that others point to are declared first, since
// locals are destroyed in reverse order. The status is 0 when the run went through and 1 after a
// failed request, a step that timed out or pictures that could not be written.
int RunMinigame(const std::vector<std::string>& args) {
  if (WantsHelp(args)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::string serverUrl, screenshotDir, adPolicy = "wins";
  // Stays empty when the option is not given, so that a seed of 0 is still a seed and does not
  // mean "random".
  std::optional<uint64_t> seed;
  std::optional<std::filesystem::path> assets;
  long long plays = 2, width = 540, height = 960;
  bool window = false, mute = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) { return TakeValue(args, i, out); };
    std::string v;
    long long n = 0;
    if (a == "--window") {
      window = true;
    } else if (a == "--mute") {
      mute = true;
    } else if (a == "--server") {
      if (!value(serverUrl) || serverUrl.empty()) return Fail("--server needs the server's address", 2);
    } else if (a == "--seed") {
      // The upper limit of 2^62 leaves room for the seeds runSeed + 1 and runSeed + 2 derived
      // further down.
      if (!value(v) || !ParseInt(v, 0, (1LL << 62), n)) return Fail("--seed needs a number", 2);
      seed = static_cast<uint64_t>(n);
    } else if (a == "--plays") {
      if (!value(v) || !ParseInt(v, 1, 50, plays)) return Fail("--plays needs a number from 1 to 50", 2);
    } else if (a == "--ad") {
      if (!value(adPolicy) || (adPolicy != "wins" && adPolicy != "always" && adPolicy != "never"))
        return Fail("--ad takes wins, always or never", 2);
    } else if (a == "--screenshot") {
      if (!value(screenshotDir) || screenshotDir.empty()) return Fail("--screenshot needs a folder", 2);
    } else if (a == "--assets") {
      if (!value(v) || v.empty()) return Fail("--assets needs a folder", 2);
      assets = std::filesystem::path(v);
    } else if (a == "--size") {
      // A missing value and a value without an 'x' both end up as npos and share one message.
      // "960x540" is split into 960 and 540.
      auto x = value(v) ? v.find('x') : std::string::npos;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), 64, 8192, width) ||
          !ParseInt(v.substr(x + 1), 64, 8192, height))
        return Fail("--size needs WIDTHxHEIGHT, each 64 to 8192", 2);
    } else {
      return Fail(a.rfind('-', 0) == 0 ? "unknown option " + a : "unexpected argument '" + a + "'", 2);
    }
  }
  // Pictures are tied to the steps of the scripted plays, and a window run returns before those
  // steps.
  if (window && !screenshotDir.empty()) return Fail("--window and --screenshot do not go together", 2);
  // Done before the server and the game start, so an unusable folder stops the run at once. A
  // folder that exists already is fine.
  if (!screenshotDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(screenshotDir, ec);
    if (ec) return Fail("cannot create '" + screenshotDir + "': " + ec.message());
  }

  // The game server: a running one, or our own on a free port. The embedded server keeps the
  // program's clock, which a headless run moves on by frames (and past the wait for the next play).
  GameServerConfig config;
  // One number feeds the whole run. With --seed 7 the server's draws, the shared source and the
  // game use 7, the symbol pick 8 and the two ids 9. Separate generators keep an extra draw in one
  // part from shifting the numbers of another.
  const uint64_t runSeed = seed ? *seed : SecureRandom::UInt64();
  auto serverClock = std::make_shared<ServerClock>();
  GameServerConnection server;
  try {
    server = GameServerConnection::Open(serverUrl, "minigame-server", runSeed, serverClock);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  // Borrowed pointer, null with --server. The play loop uses it to tell whether the server follows
  // this program's clock, and so whether a wait can be skipped.
  const LocalGameServer* embedded = server.embedded.get();
  config.apiUrl = server.apiUrl;
  config.tokenUrl = server.tokenUrl;
  config.minigameSymbolRandom = std::make_shared<Random>(runSeed + 1);
  Random idRandom(runSeed + 2);
  // Builds 32 hexadecimal digits. Range(0, 16) has to leave out 16, as index 16 of the literal is
  // its terminating zero.
  auto hexId = [&] {
    std::string s;
    for (int i = 0; i < 32; ++i) s += "0123456789abcdef"[idRandom.Range(0, 16)];
    return s;
  };
  // The order counts: uuid takes the first 32 draws and guid the next 32, so swapping the two
  // would change both ids for a given seed.
  const std::string uuid = hexId(), guid = hexId();

  std::unique_ptr<IHost> host;
  // Borrowed from the host, which the application owns from the move below on. It stays null with
  // --window, so tapAt and the clock jump may be used only after the window branch has returned.
  HeadlessHost* headless = nullptr;
  try {
    if (window) {
      SdlHostOptions options;
      options.title = "Scenara minigame";
      options.width = static_cast<int>(width);
      options.height = static_cast<int>(height);
      options.requireDisplay = true;
      host = std::make_unique<SdlHost>(options);
    } else {
      HeadlessHostOptions options;
      options.screenWidth = static_cast<int>(width);
      options.screenHeight = static_cast<int>(height);
      // Each headless frame is worth 1/30 second however fast it really runs, so the 5 second ad
      // takes about 150 frames and a limit of 3000 frames means 100 seconds of game time.
      options.fixedDelta = 1.0 / 30.0;
      auto h = std::make_unique<HeadlessHost>(options);
      headless = h.get();
      host = std::move(h);
    }
  } catch (const Error& e) {
    return Fail(std::string("cannot open a window: ") + e.what() + " (try without --window)");
  }

  // Declared before the application, which keeps a pointer to it, so that it is destroyed after
  // the application.
  SceneRenderer renderer;
  Application app(std::move(host));
  app.SetTargetFrameRate(30);
  app.SetFrameRenderer(&renderer);
  World& world = app.GetWorld();
  // Has to come before the content is loaded, which would otherwise be looked up under the default
  // root.
  if (assets) AssetLocator::SetRoot(assets);
  const JackpotContent content = JackpotContent::Load();
  if (!content.missing.empty()) {
    return Fail("the slot machine's content is incomplete in " + JackpotContent::DefaultFolder().string() +
                " (first missing: " + content.missing.front() + ")");
  }
  // Seeded before the scene is built, so draws made while building it repeat as well. The game
  // gets a generator of its own, handed over as a pointer below, and that object has to outlive
  // the game.
  Random::SeedShared(runSeed);
  Random gameRandom(runSeed);
  // Writes the stored setting only when asked to mute; without the option the stored value stays
  // as it was.
  if (mute) app.GetPreferences().SetInt(Jackpot::kMutePreference, 1);

  // The story's camera stand-in, on top of the game: it shows the placeholder ad and nothing else.
  auto cameraObject = world.CreateObject("Main Camera");
  cameraObject->GetTransform().SetLocalPosition({0, 0, -10});
  auto mainCamera = cameraObject->AddComponent<Camera>();
  mainCamera->SetIsMain(true);
  // The three settings work together: the high depth draws this camera after the game's, the mask
  // limits it to layer 0, and clearing depth alone leaves the game's picture standing underneath.
  mainCamera->SetDepth(2000.0f);
  mainCamera->SetCullingMask(1 << 0);
  mainCamera->SetClearFlags(CameraClearFlags::Depth);
  AdPlaceholderScreen adScreen(world);
  AdNetworks networks;
  networks.rewarded = std::make_unique<Platform::PlaceholderRewardedVideoNetwork>(
      world.Routines(), Platform::PlaceholderAdOptions{5.0, &adScreen});
  AdsConfig adsConfig;
  adsConfig.rewardedGameId = "placeholder";
  AdsManager ads(world.Routines(), adsConfig, std::move(networks), uuid);

  JackpotSceneOptions sceneOptions;
  sceneOptions.game.random = &gameRandom;
  std::shared_ptr<Jackpot> game = JackpotScene::Build(world, content, sceneOptions);
  if (!game) return Fail("the slot machine could not be set up (see the log)");

  // The client's retry waits run on the program's clock too (a headless run's frames).
  config.transport.clock = app.Host().Clock();
  const std::string package = server.packageName;
  GameServerClient client(package, uuid, guid, nullptr, config);
  // Needs the application's host, so it cannot happen when the server is opened. It precedes the
  // login, so the embedded server and the controller measure the wait for the next play on the
  // same clock.
  serverClock->Set(app.Host().Clock());
  Controller controller(client, ads, *game,
                        adPolicy == "always" ? Controller::AdPolicy::Always
                        : adPolicy == "never" ? Controller::AdPolicy::Never
                                              : Controller::AdPolicy::Wins);

  // Screenshots: the first frame drawn with the reels landed, and the first with the effect over.
  int shots = 0;
  // Kept until the end of the run: a picture that could not be written does not stop the plays,
  // but makes the exit status 1.
  bool writeFailed = false;
  // The picture that is due next; empty means none. It is set together with shotWhen ahead of the
  // moment it waits for, and the hook below clears it.
  std::string shotName;
  std::function<bool()> shotWhen;
  renderer.SetAfterRender([&](GraphicsDevice& device) {
    if (shotName.empty() || screenshotDir.empty() || !shotWhen || !shotWhen()) return;
    if (device.SaveScreenshot((std::filesystem::path(screenshotDir) / shotName).string())) ++shots;
    else writeFailed = true;
    // Cleared whether or not the write worked, so later frames neither overwrite the picture nor
    // repeat a failed attempt.
    shotName.clear();
  });

  // Frames: the clock stands still while the server answers.
  auto frame = [&] {
    // Frames still run while a request is open, but at time scale 0, so animations and timers
    // stand still. The short sleep at the end keeps that loop from spinning at full speed.
    Time::SetTimeScale(controller.pending > 0 ? 0.0 : 1.0);
    controller.Tick();
    app.RunFrames(1);
    if (controller.pending > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  // Runs frames until the condition holds, the limit is reached, a request has failed or the
  // program quits, and returns whether the condition holds then. It tests before each frame, so a
  // condition that is already met costs none.
  auto waitFor = [&](const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !app.IsQuitting(); ++i) {
      if (done() || controller.failed) return done();
      frame();
    }
    return done();
  };
  // Books the tap for the very next frame, runs that frame, then one more so that the game has
  // moved on before the caller looks at it.
  auto tapAt = [&](Vector2 at) {
    headless->Script().Tap(world.GetTime().frameCount + 1, at);
    frame();
    frame();
  };

  controller.Login(uuid, package);
  // While a request is open each frame sleeps at least 1 ms, so 100000 frames give the server 100
  // seconds or more. A failed request ends the wait at once.
  if (!waitFor([&] { return controller.bonus.has_value(); }, 100000)) return Fail("no answer to the login");
  // An empty name differs from any string, so a server that offers no minigame is turned away here
  // too.
  if (controller.bonus->MinigameName != std::string(Jackpot::kName)) {
    return Fail("the server offers the minigame '" + controller.bonus->MinigameName.value_or("") + "', not the slot machine");
  }
  controller.Open();

  if (window) {
    // At 30 frames per second this limit is over a year away, so in practice the wait ends by
    // leaving the game, closing the window or a failed request.
    waitFor([&] { return controller.exited; }, 1 << 30);
    return controller.failed ? 1 : 0;
  }

  const Vector2 centre{static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f};
  for (int p = 1; p <= plays; ++p) {
    if (!game->Available()) {
      // The next play waits for its time; our own server keeps our clock, which jumps there.
      const int64_t next = controller.NextAvailable();
      // Another server's clock cannot be moved, and without a known time there is nothing to move
      // to. The plays end here without counting as a failure, and the game is still left by its
      // exit button.
      if (!embedded || next <= 0) {
        Emit({{"event", "unavailable"}, {"play", p}});
        break;
      }
      // The extra second puts the clock safely past the mark: next 1000 and now 940.5 give 60.5,
      // which lands on 1001. A time already past gives no jump, and the clock is not turned back.
      const double wait = static_cast<double>(next) - world.GetClock().UtcSeconds() + 1.0;
      if (wait > 0) headless->GetSteppedClock().Advance(wait);
      Emit({{"event", "wait"}, {"play", p}});
      if (!waitFor([&] { return game->Available(); }, 30)) return Fail("the machine did not become available");
    }
    // All three have to hold: the machine is idle, its effect is over, and the controller has no
    // offer, ad or bonus under way.
    if (!waitFor([&] { return game->Phase() == JackpotPhase::Idle && !game->IsBusy() && !controller.busy; }, 3000))
      return Fail("the game did not become ready for play " + std::to_string(p));
    tapAt(centre);
    // The tap starts the spin, and this phase follows once the result is in. Frames spent waiting
    // for the server count towards the limit, at 1 ms or more each, so it gets at least 20
    // seconds.
    if (!waitFor([&] { return game->Phase() == JackpotPhase::StopReel1; }, 20000))
      return Fail(controller.failed ? "the spin failed" : "no result for play " + std::to_string(p));
    for (int reel = 0; reel < 3; ++reel) {
      // The condition is never true, so this is a plain delay: 20 frames (0.67 seconds) before the
      // first stop and 12 (0.4 seconds) before each of the other two.
      waitFor([] { return false; }, reel == 0 ? 20 : 12);
      tapAt(centre);
    }
    const std::string name = "play" + std::to_string(p);
    // Armed before the wait, because the hook has to be ready when the first frame in the Result
    // phase is drawn.
    shotName = name + "-landed.png";
    shotWhen = [&] { return game->Phase() == JackpotPhase::Result; };
    if (!waitFor([&] { return game->Phase() == JackpotPhase::Result; }, 300)) return Fail("the reels did not land");
    nlohmann::ordered_json reels = nlohmann::ordered_json::array();
    for (const auto& reel : game->Reels()) reels.push_back(content.symbolNames[static_cast<size_t>(reel->Target())]);
    Emit({{"event", "landed"}, {"play", p}, {"reels", reels}});
    // Gives the hook one more drawn frame for the landed picture before shotName is replaced.
    frame();
    shotName = name + "-end.png";
    shotWhen = [&] { return !game->IsBusy(); };
    if (!waitFor([&] { return !game->IsBusy(); }, 1000)) return Fail("the result effect did not end");
    // Ends the play, which brings the controller's OnResult and with it a possible offer.
    tapAt(centre);
    shotName = name + "-ad.png";
    shotWhen = [&] { return adScreen.IsVisible(); };
    // Both tests are needed: `busy` covers the ad and `pending` the requests. The limit of 1000
    // frames is about 33 seconds, well above the 5 second ad.
    if (!waitFor([&] { return !controller.busy && controller.pending == 0; }, 1000)) return Fail("the offer did not end");
    // Disarms the ad picture when no ad came up, so it cannot be taken later under this play's
    // name.
    shotName.clear();
    if (controller.failed) break;
  }
  if (!controller.failed) {
    // Leaves the way a player would, by a tap on the exit button, found through the game's own
    // camera. That triggers the "exit" event.
    tapAt(ScreenCentre(*game->Parts().exitBtn, *game->Parts().camera));
    waitFor([&] { return controller.exited; }, 100);
  }
  // Looked at after the plays, so the JSON lines are complete even where nothing could be drawn;
  // the run still counts as failed.
  if (!renderer.Device()) return Fail("no graphics device: " + renderer.FailureReason());
  if (writeFailed) return Fail("could not write the screenshots to '" + screenshotDir + "'");
  if (!controller.exited && !controller.failed) return Fail("the game did not close");
  return controller.failed ? 1 : 0;
}

// Constructed at program start; RunMinigame is reached through the pointer handed over here.
CliCommand reg("minigame", "play the slot machine against the local game server (window or headless)", RunMinigame);

}  // namespace
}  // namespace Scenara::Tools
