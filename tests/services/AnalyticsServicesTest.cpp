// The hub's outside services: attribution start and events, push start-up codes and the topic,
// the social SDK's deferred link, deep links and the install referrer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/CrashReportMetadata.h"
#include "platform/DeepLinkOption.h"
#include "platform/RecordingAnalyticsSdks.h"
#include "runtime/core/Log.h"
#include "services/AnalyticsHub.h"
#include "services/DeepLink.h"
#include "services/ServicesTestSupport.h"

namespace Scenara::Player::DramaApp {
namespace {

using Platform::CrashReportMetadata;
using Platform::PushDependencyStatus;
using Runtime::CapturingLogSink;
using Runtime::Log;
using Runtime::LogLevel;

// The fixture tests build a real AnalyticsHub over recording fakes, drive it through its public
// methods, then read what the fakes, the crash-report metadata and the captured log have kept.
// Services holds the fakes twice: through `owned`, which Make moves into the hub, and as raw
// pointers, which a test uses to set answers and read calls. After Make the raw pointers rely on
// the hub for the fakes' lifetime. Answers used during the hub's construction must be set before
// Make. A test that builds another hub first moves a new Services over the old one.
struct Services {
  Platform::RecordingAttributionSdk* attribution = nullptr;
  Platform::RecordingPushService* push = nullptr;
  Platform::RecordingSocialSdk* social = nullptr;
  Platform::FixedInstallReferrer* referrer = nullptr;
  AnalyticsServices owned;
  Services() {
    auto a = std::make_unique<Platform::RecordingAttributionSdk>();
    auto p = std::make_unique<Platform::RecordingPushService>();
    auto s = std::make_unique<Platform::RecordingSocialSdk>();
    auto r = std::make_unique<Platform::FixedInstallReferrer>();
    // The raw pointers are taken before the moves below; a moved-from unique_ptr is null, so get()
    // would then return nullptr.
    attribution = a.get();
    push = p.get();
    social = s.get();
    referrer = r.get();
    owned.attribution = std::move(a);
    owned.push = std::move(p);
    owned.social = std::move(s);
    owned.installReferrer = std::move(r);
  }
};

// The identifier has a fourth component, so the store reported to attribution is "amazon" and not
// the fallback. The key and the social value are filled in because a hub built from a default
// AnalyticsConfig makes no attribution calls and asks for no social link.
AnalyticsConfig Config() {
  AnalyticsConfig c;
  c.packageIdentifier = "com.maker.stories.amazon.eu";
  c.attributionDevKey = "dev-key";
  c.socialAppValue = "social";
  return c;
}

// `data` comes first, so the fresh folder and the cleared metadata are in place before a test body
// creates its hub. The hub is a local of the test body and so is destroyed before the scheduler it
// refers to.
struct ServicesFixture : ::testing::Test {
  Testing::UserDataScope data;
  Runtime::RoutineScheduler scheduler;
  Services services;
  // Good for one hub per Services, since it moves `owned` away.
  std::unique_ptr<AnalyticsHub> Make(AnalyticsConfig config = Config()) {
    return std::make_unique<AnalyticsHub>(scheduler, std::move(config), std::move(services.owned));
  }
  std::string Push() const { return CrashReportMetadata::Get("firebase").value_or("<none>"); }
};

TEST(AnalyticsStoreName, FourthComponentOrTheMainStore) {
  EXPECT_EQ(AnalyticsHub::StoreName("com.maker.stories"), "googleplay");
  EXPECT_EQ(AnalyticsHub::StoreName("com.maker.stories.amazon"), "amazon");
  EXPECT_EQ(AnalyticsHub::StoreName("com.maker.stories.amazon.eu"), "amazon");
  EXPECT_EQ(AnalyticsHub::StoreName(""), "googleplay");
  // Splitting at the dots gives "a", "", "", "": the fourth component exists and is empty, so it
  // is returned as it is. The fallback is for identifiers with fewer than four components, such as
  // the first one above.
  EXPECT_EQ(AnalyticsHub::StoreName("a..."), "");
}

TEST_F(ServicesFixture, StartsAttributionThenPushThenSocial) {
  services.social->deferredLink = "stories://referrer?referrer=camp%201";
  auto hub = Make();
  // Comparing the whole list fixes the order too: the store is reported after the start.
  EXPECT_EQ(services.attribution->calls,
            (std::vector<std::string>{"init com.maker.stories.amazon.eu", "start", "store amazon"}));
  EXPECT_EQ(Push(), "rd");
  EXPECT_TRUE(services.push->analyticsCollection);
  EXPECT_EQ(services.social->activations, 1);
  EXPECT_EQ(hub->GetReferrer(), "camp 1");
  // The deferred link has already set the referrer, so GetReferrer had no need to ask the install
  // source.
  EXPECT_EQ(services.referrer->calls, 0);
}

TEST_F(ServicesFixture, EmptyConfigurationLeavesServicesOff) {
  auto hub = Make(AnalyticsConfig{});
  EXPECT_TRUE(services.attribution->calls.empty());
  EXPECT_EQ(services.social->linkRequests, 0);
  // With attribution off, tracking is a quiet no-op and not an error.
  hub->TrackLogin();
  EXPECT_TRUE(services.attribution->events.empty());
}

TEST_F(ServicesFixture, AttributionFailureIsLoggedAndTheOthersStillStart) {
  CapturingLogSink log;
  services.attribution->failStart = "no network";
  auto hub = Make();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "no network"));
  EXPECT_EQ(Push(), "rd");
  EXPECT_EQ(services.social->activations, 1);
}

TEST_F(ServicesFixture, PushStartupCodes) {
  {
    // Without an immediate answer the dependency check stays open, which makes the intermediate
    // "in" visible; Answer then completes it by hand.
    services.push->answerAtOnce.reset();
    auto hub = Make();
    EXPECT_EQ(Push(), "in");
    CapturingLogSink log;
    ASSERT_TRUE(services.push->Answer(PushDependencyStatus::UnavailableMissing));
    EXPECT_EQ(Push(), "er UnavailableMissing");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UnavailableMissing"));
    // After a failed check no token handler is installed, so no topic can be subscribed.
    EXPECT_FALSE(services.push->onToken);
  }
  {
    Services again;
    // The first block's hub is gone by now, so the old raw pointers must not be used again; this
    // replaces them with a new set.
    services = std::move(again);
    services.push->failCheck = "broken";
    auto hub = Make();
    // The entry carries the type of the exception, not its text "broken".
    EXPECT_EQ(Push(), "ex std::logic_error");
  }
}

TEST_F(ServicesFixture, PushTokenSubscribesTheTopicOfTheBuild) {
  struct Case {
    bool development;
    const char* topic;
  };
  std::vector<std::unique_ptr<AnalyticsHub>> hubs;  // each keeps its services alive
  for (const Case c : {Case{false, "prod.allDevices.any"}, Case{true, "dev.allDevices.any"}}) {
    Services fresh;
    services = std::move(fresh);
    auto config = Config();
    config.developmentBuild = c.development;
    hubs.push_back(Make(config));
    ASSERT_TRUE(services.push->onToken);
    services.push->onToken("token-is-not-kept");
    EXPECT_EQ(services.push->subscribedTopics, std::vector<std::string>{c.topic});
    EXPECT_EQ(Push(), "st");
  }
  CapturingLogSink log;
  // `services` still points at the fakes of the last loop pass, the development build, hence the
  // "dev." topic in the error below.
  services.push->onMessage("sender-7");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Received a new message from: sender-7"));
  services.push->subscribeAccepted = false;
  services.push->onToken("t");
  EXPECT_EQ(Push(), "tr");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "dev.allDevices.any"));
}

TEST_F(ServicesFixture, SocialInitialisationFailureIsLogged) {
  CapturingLogSink log;
  services.social->initializeSucceeds = false;
  auto hub = Make();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Social SDK failed to initialize"));
  EXPECT_EQ(services.social->linkRequests, 0);
}

TEST_F(ServicesFixture, AlreadyInitialisedSocialSdkActivatesAtOnce) {
  services.social->initialized = true;
  // Initialisation would fail if it were tried, so the activation below shows that an SDK already
  // initialised skips that step.
  services.social->initializeSucceeds = false;
  auto hub = Make();
  EXPECT_EQ(services.social->activations, 1);
  EXPECT_EQ(services.social->linkRequests, 1);
}

TEST_F(ServicesFixture, LaunchLinkIsParsedAfterStartUp) {
  // The pending link lives outside the hub and is picked up during construction, so it has to be
  // set before Make. The hub also takes it away, which leaves nothing for a later hub to parse
  // again.
  Platform::DeepLinkOption::SetPending("stories://referrer?referrer=launch");
  auto hub = Make();
  EXPECT_EQ(hub->GetReferrer(), "launch");
  EXPECT_FALSE(Platform::DeepLinkOption::TakePending());
}

TEST_F(ServicesFixture, ParseLinkVectors) {
  struct Case {
    const char* what;
    // Set through a first ParseLink; nullopt leaves the referrer unset.
    std::optional<std::string> before;
    std::optional<std::string> url;
    // nullopt means unset, which differs from an empty referrer: only the unset one falls through
    // to the install source.
    std::optional<std::string> after;
    bool error;
  };
  // Parameters are split before they are decoded: in "referrer=r%26s" the escaped ampersand does
  // not start a new parameter, and the value becomes "r&s". A refused link leaves the earlier
  // referrer untouched.
  const std::vector<Case> cases = {
      {"percent-decoded value", std::nullopt, "stories://referrer?referrer=abc%20d", "abc d", false},
      {"plus stays plus", std::nullopt, "stories://referrer?referrer=a+b", "a+b", false},
      {"another host changes nothing", "old", "stories://other?referrer=abc", "old", false},
      {"repeated key is an error", "old", "stories://referrer?referrer=a&referrer=b", "old", true},
      {"key without = unsets", "old", "stories://referrer?referrer", std::nullopt, false},
      {"pieces after the second are ignored", std::nullopt, "stories://referrer?referrer=a=b", "a", false},
      {"leading question marks removed", std::nullopt, "stories://referrer??referrer=q", "q", false},
      {"other parameters around it", std::nullopt, "https://referrer:8080/x?utm=1&referrer=r%26s#frag", "r&s", false},
      {"keys compare with case", "old", "stories://referrer?Referrer=x", "old", false},
      {"no referrer key", "old", "stories://referrer?x=1", "old", false},
      {"empty query", "old", "stories://referrer", "old", false},
      {"not absolute", "old", "referrer?referrer=x", "old", true},
      {"blank in the link", "old", "stories://referrer?referrer=a b", "old", true},
      {"line break in the link", "old", "stories://referrer?referrer=a\r\nb", "old", true},
      {"absent link", "old", std::nullopt, "old", false},
      {"empty link", "old", "", "old", false},
      {"bad escape stays", std::nullopt, "stories://referrer?referrer=%zz%4", "%zz%4", false},
      // The referrer travels in a request header and is shown later: decoded control characters
      // stay escaped, and a raw one in a refused link is escaped in the error line.
      {"decoded line break and escape", std::nullopt, "stories://referrer?referrer=a%0Ab%1B%5B2J", "a\\nb\\x1b[2J", false},
      {"raw escape in the link", "old", "stories://referrer?referrer=\x1b[2J", "old", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Services fresh;
    services = std::move(fresh);
    services.referrer->referrer = "native";
    auto hub = Make();
    if (c.before) hub->ParseLink("stories://referrer?referrer=" + *c.before);
    // Created after the preparing link, so only messages of the link under test are counted.
    CapturingLogSink log;
    hub->ParseLink(c.url);
    // Referrer shows the bare stored value, nullopt included, while GetReferrer below puts the
    // install source's answer in its place.
    EXPECT_EQ(hub->Referrer(), c.after);
    EXPECT_EQ(log.Contains(LogLevel::Error, "Error parsing deeplink: "), c.error);
    // The bytes are read as unsigned char; with a signed char, UTF-8 bytes from 0x80 up would be
    // negative and count as control characters.
    for (const auto& entry : log.Entries())
      for (unsigned char ch : entry.message) EXPECT_FALSE(ch < 0x20 || ch == 0x7f) << Log::Printable(entry.message);
    // An unset referrer asks the install-referrer source.
    EXPECT_EQ(hub->GetReferrer(), c.after.value_or("native"));
  }
}

TEST(DeepLinkParse, HostAndQuery) {
  // Scheme and host come out in lower case, without user and port. "b" has no equals sign and maps
  // to nullopt, while "=3" gives an empty key with the value "3".
  auto link = DeepLink::Parse("HTTPS://User@Referrer.Example:443/p?a=1&b&=3");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->scheme, "https");
  EXPECT_EQ(link->host, "referrer.example");
  EXPECT_EQ(link->query.at("a"), "1");
  EXPECT_EQ(link->query.at("b"), std::nullopt);
  EXPECT_EQ(link->query.at(""), "3");
  EXPECT_FALSE(DeepLink::Parse("s://h?a&&"));  // two empty keys
  EXPECT_FALSE(DeepLink::Parse("s://h:port"));
  EXPECT_FALSE(DeepLink::Parse("1s://h"));
  EXPECT_FALSE(DeepLink::Parse(":x"));
  EXPECT_TRUE(DeepLink::Parse("mailto:someone?subject=x"));
  EXPECT_EQ(DeepLink::Parse("mailto:someone")->host, "");
}

TEST_F(ServicesFixture, ReferrerFromTheInstallSource) {
  auto hub = Make(AnalyticsConfig{});
  EXPECT_EQ(hub->GetReferrer(), "");
  EXPECT_EQ(hub->GetReferrer(), "");
  // An empty answer is not kept, so both calls asked the source.
  EXPECT_EQ(services.referrer->calls, 2);
  services.referrer->referrer = "utm_source=x";
  EXPECT_EQ(hub->GetReferrer(), "utm_source=x");
  services.referrer->referrer = "changed";
  EXPECT_EQ(hub->GetReferrer(), "utm_source=x");
  // The third call got a non-empty answer and kept it, so the fourth did not ask and never saw
  // "changed".
  EXPECT_EQ(services.referrer->calls, 3);
  // A referrer deep link replaces it.
  hub->ParseLink("x://referrer?referrer=");
  // An empty value from a link counts as set, unlike an empty answer from the source, so the count
  // stays at 3.
  EXPECT_EQ(hub->GetReferrer(), "");
  EXPECT_EQ(services.referrer->calls, 3);
}

TEST_F(ServicesFixture, AttributionEvents) {
  auto hub = Make();
  hub->TrackLogin();
  hub->TrackChapterCompleted("3");
  hub->TrackEpisodeCompleted("2");
  const auto& events = services.attribution->events;
  // An ASSERT, because indexing past the end below would be undefined behaviour.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].name, "af_login");
  EXPECT_TRUE(events[0].values.empty());
  EXPECT_EQ(events[1].name, "g_chapter_completed");
  EXPECT_EQ(events[1].values.at("chapterid"), "3");
  EXPECT_EQ(events[2].name, "g_episode_completed");
  EXPECT_EQ(events[2].values.at("episodeid"), "2");
  CapturingLogSink log;
  // The failure must end in the log; an exception leaving TrackLogin would fail the test.
  services.attribution->failSend = "sdk refused";
  hub->TrackLogin();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "sdk refused"));
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
