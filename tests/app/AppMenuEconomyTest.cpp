// The menu presenter's currency check, shop opening, review prompt, banners and app links, over
// the real menus: which shortage dialog shows and where it leads, the shop behind its loader, the
// review timing on the world's clock, the weighted banner draw with its metrics, and an app link
// opened once however often it is tapped within the delay.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/PresenterTestSupport.h"
#include "content/UrlResourceProvider.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/ui/Selectable.h"
#include "support/FixtureFiles.h"
#include "ui/menus/LoadingUI.h"

namespace Scenara::Player::DramaApp {
namespace {

using namespace Testing;
using Runtime::CapturingLogSink;
using Runtime::LogLevel;
using UI::ShopTab;

// --- CheckRequiredAssets ---

struct AssetCase {
  // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  // Without a value UpdateStatus is not called, and the presenter has no status at all.
  std::optional<UserStatus> status;
  // The amounts asked for, not those the player holds; the latter are in status.
  int rubies, tickets, points;
  // Text key for the message; without one the currency's default text shows.
  std::optional<std::string> key;
  bool answer;
  std::string dialog;
  int dialogs;             // queued menu dialogs
  std::string confirmOpens;  // the shop tab the dialog's button opens, "-" for none
};

class CurrencyCheck : public ::testing::TestWithParam<AssetCase> {};

// Checks the answer and the dialog first, then presses the dialog's button to see which shop tab
// it leads to.
TEST_P(CurrencyCheck, AnswersAndShowsOneShortage) {
  PresenterFixture f;
  const AssetCase& c = GetParam();
  if (c.status) f.presenter->UpdateStatus(c.status, nullptr);
  EXPECT_EQ(f.presenter->CheckRequiredAssets(c.rubies, c.tickets, c.points, c.key), c.answer);
  EXPECT_EQ(f.Dialog(), c.dialog);
  // The queue is counted as well as the visible dialog, since a second shortage could be waiting
  // behind the first.
  EXPECT_EQ(f.Modal().Queue().size(), static_cast<size_t>(c.dialogs));
  if (c.dialogs == 0) return;
  f.PressDialog("Buttons/OK");
  f.screen.Step();
  std::string opened = "-";
  // The tab is compared as its number: in the cases below the ruby shortage leads to 0 and the
  // ticket shortage to 1.
  if (f.menu._shop.Lock()->IsVisible()) opened = std::to_string(static_cast<int>(f.menu._shop.Lock()->CurrentTab()));
  EXPECT_EQ(opened, c.confirmOpens);
}

// Holding exactly the amount is enough: 5 rubies for 5. With 0 of 5 rubies and 0 of 1 ticket, only
// the ruby dialog is queued. A points shortage, 4 of 5, has a dialog whose button opens no shop.
// Without a status even a request for nothing is answered false.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurrencyCheck,
    ::testing::Values(
        AssetCase{"Enough", Status(5, 1, 10), 5, 1, 10, std::nullopt, true, "-", 0, "-"},
        AssetCase{"TicketsShortWithTheDefaultText", Status(0, 0, 0), 0, 1, 0, std::nullopt, false,
                  "Not enough tickets: Get tickets now?", 1, "1"},
        AssetCase{"BothShortShowOnlyTheRubies", Status(0, 0, 0), 5, 1, 0, std::nullopt, false,
                  "Not enough rubies: Not enough rubies.", 1, "0"},
        AssetCase{"TheCallersMessage", Status(2, 0, 0), 3, 0, 0, "NOT_ENOUGH_RUBY_TO_CHOICE", false,
                  "Not enough rubies: This choice needs more rubies.", 1, "0"},
        AssetCase{"PointsShort", Status(9, 9, 4), 0, 0, 5, std::nullopt, false, "Message: Not enough points.", 1, "-"},
        AssetCase{"NoStatusAnswersFalseWithoutADialog", std::nullopt, 0, 0, 0, std::nullopt, false, "-", 0, "-"}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST can share the name with the fixture class, because the parameterised tests are
// registered under Cases/CurrencyCheck.
TEST(CurrencyCheck, DecliningTheShortageLeavesTheShopClosed) {
  PresenterFixture f;
  f.presenter->UpdateStatus(Status(0, 0, 0), nullptr);
  EXPECT_FALSE(f.presenter->CheckRequiredAssets(0, 1, 0, std::nullopt));
  f.PressDialog("Close");
  EXPECT_EQ(f.Screen(), "-");
}

// --- ShowShop ---

struct ShopCase {
  const char* name;
  // withLoader starts without products and hands over a loader; loads tells whether products are
  // there in the end, so it is also true for products given up front.
  bool withLoader, loads;
  std::string screen, dialog;
  int loaderRuns;
};

class ShopOpening : public ::testing::TestWithParam<ShopCase> {};

// Opens the shop once through whatever the case provides, then a second time if products arrived,
// to show that the loader is not run again.
TEST_P(ShopOpening, ThroughTheLoaderWhenProductsAreMissing) {
  PresenterFixture f;
  const ShopCase& c = GetParam();
  int runs = 0;
  std::vector<UI::ShopOffer> offers{{ShopTab::Tickets, UI::ShopCurrency::Ticket, "$0.99", 5, false, nullptr}};
  AppMenuPresenter::ShopLoader loader;
  if (c.withLoader)
    loader = [&](std::function<void()> onDone) {
      ++runs;
      // The products have to be set before onDone. That callback carries no result, so the
      // presence of products is all that tells a successful load from a failed one. Passing
      // nullptr also drops the loader.
      if (c.loads) f.presenter->SetShopProducts(offers, nullptr);
      onDone();
    };
  // nullopt means the products are missing and need the loader; an empty list would count as
  // products at hand.
  f.presenter->SetShopProducts(c.withLoader ? std::nullopt : std::optional(offers), loader);
  f.presenter->ShowShop(ShopTab::Tickets);
  f.screen.Step();
  EXPECT_EQ(f.Screen(), c.screen);
  EXPECT_EQ(f.Dialog(), c.dialog);
  EXPECT_EQ(runs, c.loaderRuns);
  if (c.screen == "Shop") {
    EXPECT_EQ(f.menu._shop.Lock()->CurrentTab(), ShopTab::Tickets);
  }
  // A shop that loaded opens the next time without the loader.
  if (c.loads) {
    // Closed first, so that the Shop found below comes from the second opening and not from the
    // first.
    f.menu.CloseMenu();
    f.presenter->ShowShop(ShopTab::Rubies);
    EXPECT_EQ(runs, c.loaderRuns);
    EXPECT_EQ(f.Screen(), "Shop");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShopOpening,
                         ::testing::Values(ShopCase{"ProductsAtHand", false, true, "Shop", "-", 0},
                                           ShopCase{"TheLoaderSucceeds", true, true, "Shop", "-", 1},
                                           ShopCase{"TheLoaderFails", true, false, "-", "Message: The connection failed.", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShopOpening, TheEarnPointsButtonRunsTheCurrentHandler) {
  PresenterFixture f;
  int earned = 0;
  // An empty list is enough to open the shop without a loader, and the test needs no offers, only
  // the button.
  f.presenter->SetShopProducts(std::vector<UI::ShopOffer>{}, nullptr);
  f.presenter->onEarnPoints = [&] { ++earned; };  // replaced after the products were given
  f.presenter->ShowShop(ShopTab::Exchange);
  f.screen.Step();
  f.menu._shop.Lock()->_earnPoints.Lock()->OnClick();
  EXPECT_EQ(earned, 1);
}

// --- Review prompt ---

constexpr int64_t kDay = 86400;

struct ReviewStep {
  // Added to the time of the previous step, whether or not that step asked.
  int64_t secondsAfterPrevious;
  int stars;            // what the player gives if asked: 0 dismisses
  bool asked;
  int answered;         // on-review's argument
};

// Moves the clock from check to check and plays the player's reaction, comparing the stored time,
// the dialog, the callback, the metrics and the opened links.
TEST(ReviewPrompt, TimingOnTheWorldsClock) {
  PresenterFixture f;
  f.presenter->SetSocialUrls([] {
    SocialUrls l;
    l.StoreUrl = "https://store.example/app";
    return l;
  }());
  const int64_t start = AppMenuPresenter::UnixTimeNow();
  // The gap is measured from the last check, not from the last time the player was asked. The
  // check at 604799 s does not ask but still moves the stored time, so the next one needs a full
  // 604800 s (7 × 86400) again. After five stars the limit is 63 days: 63 × 86400 = 5443200 s is
  // not enough, one second more is.
  const std::vector<ReviewStep> steps = {
      {0, 0, true, 0},                       // a new player is asked at the first check; dismisses
      {604799, 3, false, 0},                 // exactly 7 days less a second: not yet
      {604800, 3, true, 3},                  // more than 7 days after the previous check
      {604800, 5, true, 5},                  // five stars
      {30 * kDay, 4, false, 0},              // a five-star player is not asked again...
      {5443200, 4, false, 0},                // ...not after exactly 63 days either...
      {5443201, 2, true, 2},                 // ...only after more than 63 days between two checks
  };
  int64_t now = start;
  int changes = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    const ReviewStep& s = steps[i];
    now += s.secondsAfterPrevious;
    // The clock is set to an absolute time, so steps of the world within one round cannot add up
    // and disturb the limits tested to the second.
    f.screen.clock->SetUtcSeconds(static_cast<double>(now));
    std::vector<int> answers;
    f.presenter->ShowReview([&](int score) { answers.push_back(score); });
    // One change is counted per check even when nothing is asked; five stars add a second one
    // further down.
    EXPECT_EQ(f.settingsChanges, ++changes);  // every check is stored
    EXPECT_EQ(f.presenter->Settings()->lastAskedForReviewTime, now);
    // rfind at position 0 is a starts-with test, so this compares "a review dialog is showing"
    // with the expected answer.
    EXPECT_EQ(f.Dialog().rfind("Review", 0) == 0, s.asked);
    if (s.asked) {
      f.screen.Step();  // the dialog starts
      // Only the chosen star is switched on; with 0 stars the dialog is cancelled untouched.
      if (s.stars > 0) f.ShownDialog()->FindChild("Body/Stars/Star" + std::to_string(s.stars))->GetComponent<Runtime::UI::Toggle>()->SetIsOn(true);
      f.PressDialog(s.stars > 0 ? "Buttons/Submit" : "Buttons/Cancel");
      if (s.stars == 5) ++changes;  // the mark is stored too
      if (s.stars >= 1 && s.stars <= 4) {
        EXPECT_EQ(f.Dialog(), "Message: Thank you!");
        EXPECT_TRUE(answers.empty());  // on-review waits for the thank-you
        f.PressDialog("Buttons/OK");
      }
    }
    // The callback has run exactly once on each path: with 0 when the player was not asked or
    // dismissed the dialog, otherwise with the stars, after the thank-you for one to four.
    EXPECT_EQ(answers, (std::vector<int>{s.answered}));
    EXPECT_EQ(f.Dialog(), "-");
  }
  // The dismissed dialog of the first step sends no metric, and of the three submitted scores only
  // the five stars open the store link.
  EXPECT_EQ(f.Events(), (std::vector<std::string>{"review:3", "review:5", "review:2"}));
  EXPECT_EQ(f.opener->Urls(), (std::vector<std::string>{"https://store.example/app"}));
}

// --- Banners ---

AdBanner Banner(const std::string& package, int weight, std::vector<AdPlacement> placements) {
  AdBanner b;
  b.PackageName = package;
  b.Weight = weight;
  b.Placements = std::move(placements);
  // Built from the package name, so each banner gets an address, and with it a cache file, of its
  // own.
  b.Image = "https://banners.example/" + package + ".png";
  b.Url = "https://apps.example/" + package;
  return b;
}

// Puts a picture in the banner cache for the banner's image, so it loads without the network.
void Cache(const PresenterFixture& f, const AdBanner& b) {
  std::filesystem::create_directories(f.BannerFolder());
  const auto bytes = Scenara::Testing::ReadFixture("images/png_rgba.png");
  // The name has to come from CacheFileName, as the picture is looked up by its address. The
  // stream is a temporary, so the file is written and closed by the end of this statement.
  std::ofstream(f.BannerFolder() + "/" + DiskCachedResourceProvider::CacheFileName(*b.Image), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct DrawCase {
  // Draws count from 1 up to the total weight, not from 0.
  int64_t draw;
  std::string chosen;
};

// Only a (1) and b (3) take part, giving running sums of 1 and 4: draw 1 falls to a, draws 2, 3
// and 4 to b.
TEST(Banners, WeightsOneAndThreeUnderAnInjectedDraw) {
  for (const DrawCase& c : {DrawCase{1, "a"}, DrawCase{2, "b"}, DrawCase{3, "b"}, DrawCase{4, "b"}}) {
    SCOPED_TRACE(c.draw);
    PresenterFixture f;
    // One not naming the placement and one of no weight in between: neither takes part.
    const std::vector<AdBanner> banners = {Banner("other", 5, {AdPlacement::Launch}), Banner("a", 1, {AdPlacement::Menu}),
                                           Banner("zero", 0, {AdPlacement::Menu}), Banner("negative", -7, {AdPlacement::Menu}),
                                           Banner("b", 3, {AdPlacement::Start, AdPlacement::Menu})};
    // The banners that must not be chosen are cached too, so a wrong choice would show up as a
    // wrong package and not as a failed load.
    for (const auto& b : banners) Cache(f, b);
    f.presenter->SetBanners(banners);
    f.draw = c.draw;
    std::vector<bool> results;
    f.presenter->ShowAd(AdPlacement::Menu, [&](bool clicked) { results.push_back(clicked); });
    // The total of 4 proves the filter: counting "other" would make it 9, and adding the negative
    // weight would make it -3.
    EXPECT_EQ(f.drawTotals, (std::vector<int64_t>{4}));
    // The cached picture lets the dialog appear without running the world.
    EXPECT_EQ(f.Dialog(), "Ad");
    EXPECT_FALSE(UI::LoadingUI::IsHudWanted());
    // Pressing OK counts as the click: the callback gets true, a jump metric follows the display
    // metric, and the banner's link opens.
    f.PressDialog("Buttons/OK");
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_EQ(f.Events(), (std::vector<std::string>{"ad:" + c.chosen + ";disp;menu", "ad:" + c.chosen + ";jump;menu"}));
    EXPECT_EQ(f.opener->Urls(), (std::vector<std::string>{"https://apps.example/" + c.chosen}));
  }
}

TEST(Banners, ASingleBannerIsAlwaysChosenAndClosingSendsOnlyTheDisplay) {
  PresenterFixture f;
  f.draw = 1;
  const AdBanner b = Banner("solo", 1, {AdPlacement::Back});
  Cache(f, b);
  f.presenter->SetBanners(std::vector<AdBanner>{b});
  std::vector<bool> results;
  f.presenter->ShowAd(AdPlacement::Back, [&](bool clicked) { results.push_back(clicked); });
  // Closing still answers the callback, with false, so a caller waiting for the ad can go on.
  f.PressDialog("Close");
  EXPECT_EQ(results, (std::vector<bool>{false}));
  EXPECT_EQ(f.Events(), (std::vector<std::string>{"ad:solo;disp;back"}));
  EXPECT_TRUE(f.opener->Urls().empty());
}

struct NoBannerCase {
  const char* name;
  std::function<void(PresenterFixture&)> setUp;
  // Whether the choice got as far as a weighted draw before it ended without a dialog.
  bool drawn;
};

class NoBanner : public ::testing::TestWithParam<NoBannerCase> {};

// Whatever the reason for showing no banner, the callback must run exactly once with false, and
// neither the HUD nor a metric may be left behind.
TEST_P(NoBanner, AnswersFalseWithoutADialog) {
  PresenterFixture f;
  GetParam().setUp(f);
  std::vector<bool> results;
  f.presenter->ShowAd(AdPlacement::Menu, [&](bool clicked) { results.push_back(clicked); });
  // Gives a load that fails time to report back before the results are read.
  f.Run(0.2);
  EXPECT_EQ(results, (std::vector<bool>{false}));
  EXPECT_EQ(f.Dialog(), "-");
  EXPECT_EQ(f.drawTotals.empty(), !GetParam().drawn);
  EXPECT_FALSE(UI::LoadingUI::IsHudWanted());
  EXPECT_TRUE(f.Events().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoBanner,
    ::testing::Values(
        NoBannerCase{"NoBannerList", [](PresenterFixture&) {}, false},
        NoBannerCase{"NoneNamesThePlacement",
                     [](PresenterFixture& f) { f.presenter->SetBanners(std::vector<AdBanner>{Banner("x", 3, {AdPlacement::Slot})}); },
                     false},
        NoBannerCase{"NoWeightAtAll",
                     [](PresenterFixture& f) {
                       // With no positive weight there is nothing to draw from, so the random
                       // source is not asked.
                       f.presenter->SetBanners(
                           std::vector<AdBanner>{Banner("x", 0, {AdPlacement::Menu}), Banner("y", -3, {AdPlacement::Menu})});
                     },
                     false},
        NoBannerCase{"TheStoryShowsTheRubyCounter",
                     [](PresenterFixture& f) {
                       // This banner would qualify on its own, so the visible counter is the only
                       // thing that stops it; the ticket case below works the same way.
                       f.presenter->SetBanners(std::vector<AdBanner>{Banner("x", 1, {AdPlacement::Menu})});
                       f.presenter->SetRubiesVisible(true);
                     },
                     false},
        NoBannerCase{"TheStoryShowsTheTicketCounter",
                     [](PresenterFixture& f) {
                       f.presenter->SetBanners(std::vector<AdBanner>{Banner("x", 1, {AdPlacement::Menu})});
                       f.presenter->SetTicketsVisible(true);
                     },
                     false},
        // Not an http link: nothing is fetched, the load fails at once.
        NoBannerCase{"TheImageDoesNotLoad",
                     [](PresenterFixture& f) {
                       AdBanner b = Banner("x", 1, {AdPlacement::Menu});
                       b.Image = "banner-that-is-nowhere.png";
                       f.presenter->SetBanners(std::vector<AdBanner>{b});
                     },
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

// Each weight fits in an int, but their sum, 3 × 2000000000 = 6000000000, is beyond even an
// unsigned 32-bit value. The running sums are 2, 4 and 6 billion, so a draw of 4000000001 falls to
// c.
TEST(Banners, WeightsAreSummedIn64Bits) {
  PresenterFixture f;
  std::vector<AdBanner> banners;
  for (const char* p : {"a", "b", "c"}) banners.push_back(Banner(p, 2000000000, {AdPlacement::Start}));
  for (const auto& b : banners) Cache(f, b);
  f.presenter->SetBanners(banners);
  f.draw = 4000000001;  // past the second banner's running sum
  // The callback is optional; the display metric is sent without one.
  f.presenter->ShowAd(AdPlacement::Start, nullptr);
  EXPECT_EQ(f.drawTotals, (std::vector<int64_t>{6000000000}));
  f.PressDialog("Close");
  EXPECT_EQ(f.Events(), (std::vector<std::string>{"ad:c;disp;start"}));
}

// Sets up its own screen and presenter because PresenterFixture replaces the draw with a fixed
// value, while here the default draw is under test.
TEST(Banners, TheDefaultDrawComesFromTheWorldsSeededSource) {
  // Draws over weights 1 and 3 from a seeded world source: both banners come up, the heavier
  // one more often, and the same seed gives the same sequence.
  auto run = [](uint64_t seed) {
    Player::Testing::TempFolder temp;
    UI::Testing::TestScreen screen{1080, 1920};
    UI::CreateMenuLayers(screen.world, 1080, 1920);
    AppMenuPresenter::Options options;
    options.bannerCacheFolder = temp.String();
    AppMenuPresenter presenter(nullptr, options);
    AdBanner light = Banner("a", 1, {AdPlacement::Menu}), heavy = Banner("b", 3, {AdPlacement::Menu});
    light.Image = "not-a-link-a.png";  // fails at once: only the choice matters here
    heavy.Image = "not-a-link-b.png";
    presenter.SetBanners(std::vector<AdBanner>{light, heavy});
    // Seeded after the set-up, so numbers drawn while building the screen cannot shift the
    // sequence.
    Runtime::Random::SeedShared(seed);
    CapturingLogSink log;
    for (int i = 0; i < 400; ++i) presenter.ShowAd(AdPlacement::Menu, nullptr);
    std::string picks;
    // The log is the only trace of the choice here: each failed load names its banner, which gives
    // one letter per ShowAd in the order of the calls.
    for (const auto& e : log.Entries())
      if (e.message.find("the image did not load") != std::string::npos) picks += e.message.find("Banner a") == 0 ? 'a' : 'b';
    return picks;
  };
  const std::string picks = run(11);
  // One letter for each of the 400 calls shows that every draw ended in a choice.
  ASSERT_EQ(picks.size(), 400u);
  const auto as = std::count(picks.begin(), picks.end(), 'a');
  // With a quarter of the weight, a is expected 100 times in 400, with a standard deviation of
  // about 8.7, so the limits of 60 and 140 leave ample room for any seed likely to be used.
  EXPECT_GT(as, 60);
  EXPECT_LT(as, 140);
  EXPECT_EQ(run(11), picks);
}

// --- OpenApp ---

TEST(OpenApp, TwoTapsWithinTheDelayOpenTheAppLinkOnce) {
  PresenterFixture f;
  f.presenter->openAppDelay = 0.5f;
  f.presenter->OpenApp("fb://page/1", "https://facebook.example/page");
  f.Run(0.2);
  // The second tap comes at 0.2 s, inside the first one's 0.5 s, and must neither open the app
  // link again nor restart the wait.
  f.presenter->OpenApp("fb://page/1", "https://facebook.example/page");
  EXPECT_TRUE(f.presenter->IsOpenPending());
  EXPECT_EQ(f.opener->Urls(), (std::vector<std::string>{"app:fb://page/1"}));
  // This reaches 0.6 s, past the first tap's end at 0.5 s but short of 0.7 s, where a wait
  // restarted by the second tap would end.
  f.Run(0.4);  // past the first tap's delay
  EXPECT_FALSE(f.presenter->IsOpenPending());
  EXPECT_EQ(f.opener->Urls(), (std::vector<std::string>{"app:fb://page/1", "https://facebook.example/page"}));
  // After the wait a tap opens again.
  f.presenter->OpenApp("fb://page/1", "https://facebook.example/page");
  // Two links from before plus the app link of this tap; its web link is still waiting.
  EXPECT_EQ(f.opener->Urls().size(), 3u);
}

struct DelayCase {
  const char* name;
  float delay;
  // Stands for another app having come to the front, which means that the app link worked.
  bool paused;
  std::optional<std::string> appLink;
  double waitBefore, waitAfter;  // no web link before the first, the web link by the second
  bool webOpened;
};

class OpenAppDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P(OpenAppDelay, TheWebLinkFollowsUnlessAnotherAppCameToTheFront) {
  PresenterFixture f;
  const DelayCase& c = GetParam();
  f.presenter->openAppDelay = c.delay;
  f.presenter->OpenApp(c.appLink, "https://web.example/page");
  // A missing and an empty app link are treated alike: there is nothing to wait for.
  const bool atOnce = !c.appLink || c.appLink->empty();
  auto webOpened = [&] {
    const auto urls = f.opener->Urls();
    return std::find(urls.begin(), urls.end(), "https://web.example/page") != urls.end();
  };
  if (!atOnce) {
    // Set only after OpenApp, as the app is put in the background by the link it has just opened.
    f.presenter->appPaused = c.paused;
    f.Run(c.waitBefore);
    // Holds for the negative delay too: even a wait of zero does not open the web link within the
    // OpenApp call itself.
    EXPECT_FALSE(webOpened());
  }
  f.Run(c.waitAfter);
  EXPECT_EQ(webOpened(), c.webOpened);
  // The wait ends even when the web link is left out; otherwise later taps would go on being
  // ignored.
  EXPECT_FALSE(f.presenter->IsOpenPending());
}

// The one-second cases look at 0.9 s and again at 1.1 s, on either side of the limit. The cases
// without an app link wait 0 s, since the web link has to be open when OpenApp returns.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenAppDelay,
    ::testing::Values(DelayCase{"OneSecond", 1.0f, false, "app://x", 0.9, 0.2, true},
                      DelayCase{"APausedAppOpenedTheLink", 1.0f, true, "app://x", 0.9, 0.2, false},
                      DelayCase{"ANegativeDelayCountsAsZero", -5.0f, false, "app://x", 0.0, 0.1, true},
                      DelayCase{"NoAppLinkOpensTheWebLinkAtOnce", 1.0f, false, std::nullopt, 0.0, 0.0, true},
                      DelayCase{"AnEmptyAppLinkToo", 1.0f, false, "", 0.0, 0.0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpenApp, WithoutAnOpenerNothingOpensAndItIsLogged) {
  PresenterFixture f;
  // Has to exist before the call, because without an app link the web link is tried, and the
  // warning logged, at once.
  CapturingLogSink log;
  // The fixture's own presenter has an opener, so a second one is made without it; the fixture
  // still provides the world around it.
  AppMenuPresenter bare(nullptr);
  bare.OpenApp(std::nullopt, "https://web.example/page");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no URL opener; not opened: https://web.example/page"));
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
