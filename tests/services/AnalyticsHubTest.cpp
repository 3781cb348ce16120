// The analytics hub's queue: payload budgets in UTF-16 units, the dropped oversized event,
// coalesced writes on a fake clock, the restart round trip and the stored-file failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/UserDataFiles.h"
#include "player/data/ServiceRecords.h"
#include "player/serialization/BinarySerializer.h"
#include "runtime/core/Log.h"
#include "services/AnalyticsHub.h"
#include "services/TextUnits.h"
#include "services/ServicesTestSupport.h"

namespace Scenara::Player::DramaApp {
namespace {

using Runtime::CapturingLogSink;
using Runtime::RoutineScheduler;
using Testing::FramePump;
using Testing::UserDataScope;

// The key is fixed, so padding the value is enough to steer the size of the JSON.
std::shared_ptr<Data::MetricsAnalyticsData> Metric(const std::string& value) {
  auto m = std::make_shared<Data::MetricsAnalyticsData>();
  m->key = "k";
  m->value = value;
  return m;
}

size_t Units(const Data::AnalyticsData& e) {
  return TextUnits::Utf16Length(e.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// A metric whose JSON object is exactly `units` UTF-16 code units, padded with `pad` (one or two
// units per copy).
std::shared_ptr<Data::MetricsAnalyticsData> MetricOfUnits(size_t units, const std::string& pad = "x") {
  // Measures the event with an empty value, then pads up to the target. A two-unit pad can end one
  // unit short, which a "y" fills. Pad characters must not need JSON escaping, or they take more
  // room than counted; the check at the end catches that, as well as a target below the base size.
  auto m = Metric("");
  const size_t base = Units(*m);
  const size_t per = TextUnits::Utf16Length(pad);
  std::string value;
  size_t have = base;
  while (have + per <= units) {
    value += pad;
    have += per;
  }
  while (have < units) {
    value += "y";
    ++have;
  }
  m->value = value;
  EXPECT_EQ(Units(*m), units);
  return m;
}

// Hubs made from one fixture share the scheduler and the user data folder, so making a second hub
// stands for a restart. The folder scope is declared first and therefore goes away last.
struct HubFixture : ::testing::Test {
  UserDataScope data;
  RoutineScheduler scheduler;
  FramePump pump{scheduler};
  std::unique_ptr<AnalyticsHub> MakeHub() { return std::make_unique<AnalyticsHub>(scheduler, AnalyticsConfig{}, AnalyticsServices{}); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(data.UserData(name)); }
};

TEST_F(HubFixture, PayloadBudgetsCountUtf16Units) {
  struct Case {
    const char* what;
    size_t headUnits;
    std::string pad;
    bool headKept;
  };
  // The wrapper takes 9 units before the event and 2 after it: 9 + 9989 + 2 = 10000 just fits,
  // while 9990 makes 10001. The emoji is four UTF-8 bytes but two units, and the Cyrillic letter
  // two bytes but one unit, so counting bytes would reject events that fit.
  const std::vector<Case> cases = {
      {"largest that fits", 9989, "x", true},
      {"one unit too many is dropped when queued", 9990, "x", false},
      {"supplementary characters count two units", 9989, "\xF0\x9F\x98\x80", true},
      {"supplementary, one unit too many", 9990, "\xF0\x9F\x98\x80", false},
      {"two-unit-per-byte scripts count one unit per character", 9989, "\xD0\x96", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A hub reads the stored queue when it is created, so the previous case's file has to be gone
    // before MakeHub.
    std::filesystem::remove_all(data.Folder().Path() / "usrdata");
    CapturingLogSink log;
    auto hub = MakeHub();
    auto head = MetricOfUnits(c.headUnits, c.pad);
    hub->Add(head);
    auto tail = Metric("after");
    hub->Add(tail);
    EXPECT_EQ(log.Contains(Runtime::LogLevel::Warning, "dropped"), !c.headKept);
    // An oversized event is refused when it is added and never enters the queue, so it cannot
    // block the small one behind it.
    ASSERT_EQ(hub->Events().size(), c.headKept ? 2u : 1u);
    const std::string payload = hub->GetPayload();
    const size_t units = TextUnits::Utf16Length(payload);
    EXPECT_LE(units, AnalyticsHub::kPayloadLimit);
    auto json = nlohmann::json::parse(payload);
    ASSERT_TRUE(json["list"].is_array());
    if (c.headKept) {
      // The head fills the payload to the limit and holds back the small event behind it.
      EXPECT_EQ(units, 10000u);
      ASSERT_EQ(json["list"].size(), 1u);
      EXPECT_EQ(json["list"][0]["id"], *head->id);
    } else {
      ASSERT_EQ(json["list"].size(), 1u);
      EXPECT_EQ(json["list"][0]["id"], *tail->id);
    }
    // A dropped event still leads to a write of the queue.
    pump.Run(1.1);
    EXPECT_TRUE(Exists(AnalyticsHub::kFileName));
  }
}

// Events leave strictly in queue order: one that does not fit ends the payload, even if a later
// one would still fit.
TEST_F(HubFixture, PayloadStopsAtTheFirstEventThatDoesNotFit) {
  auto hub = MakeHub();
  auto a = MetricOfUnits(150), b = MetricOfUnits(200), c = MetricOfUnits(90);
  hub->Add(a);
  hub->Add(b);
  hub->Add(c);
  // Room for a and c, not for b: b and everything after it wait.
  const size_t limit = 9 + 150 + 1 + 90 + 2;
  EXPECT_EQ(hub->GetPayload(limit), "{\"list\":[" + a->ToJson().dump() + "]}");
  // At exactly 362 both a and b go in, so the limit is inclusive. Comparing size() works because
  // these events are plain ASCII, one byte per unit.
  EXPECT_EQ(hub->GetPayload(9 + 150 + 1 + 200 + 2).size(), 9 + 150 + 1 + 200 + 2u);
  // The empty wrapper is 11 units long. Below that the result is an empty string, not cut-off
  // JSON.
  EXPECT_EQ(hub->GetPayload(10), "");
  EXPECT_EQ(hub->GetPayload(11), "{\"list\":[]}");
  EXPECT_EQ(hub->GetPayload(0), "");
}

TEST_F(HubFixture, EventJsonCarriesIdTypeAndFields) {
  auto hub = MakeHub();
  // The context is stamped on events logged after this call, so it has to come first.
  hub->SetStoryContext(2, 3, std::nullopt);
  hub->LogAssetDownload(7, 1234);
  hub->TrackReview(5);
  auto json = nlohmann::json::parse(hub->GetPayload());
  ASSERT_EQ(json["list"].size(), 2u);
  const auto& d = json["list"][0];
  EXPECT_EQ(d["type"], "asset_download");
  EXPECT_EQ(d["episode_id"], 2);
  EXPECT_EQ(d["chapter_id"], 3);
  EXPECT_EQ(d["asset_num"], 7);
  EXPECT_EQ(d["ms"], 1234);
  EXPECT_EQ(d["id"].get<std::string>().size(), 8u);
  EXPECT_EQ(json["list"][1]["type"], "review");
  EXPECT_EQ(json["list"][1]["star"], 5);
  // An absent string is null.
  auto m = std::make_shared<Data::MetricsAnalyticsData>();
  // Added directly and not through LogMetric, so its key was never set.
  hub->Add(m);
  json = nlohmann::json::parse(hub->GetPayload());
  EXPECT_TRUE(json["list"][2]["key"].is_null());
}

TEST_F(HubFixture, TenEventsWithinASecondAreWrittenOnceASecondAfterTheLast) {
  auto hub = MakeHub();
  for (int i = 0; i < 10; ++i) {
    // Logs at t = 0.0, 0.1 and so on up to 0.9, each one pushing the write back.
    hub->LogMetric("click", {"gl_url"});
    pump.Step(0.1);
  }
  // The tenth came at t = 0.9 (before the last step); nothing is written for a second.
  pump.Run(0.8);
  EXPECT_FALSE(Exists(AnalyticsHub::kFileName));
  EXPECT_TRUE(hub->IsWritePending());
  pump.Run(0.2);
  EXPECT_TRUE(Exists(AnalyticsHub::kFileName));
  EXPECT_FALSE(hub->IsWritePending());
  // A second write would have kept the first file as the backup.
  EXPECT_FALSE(Exists(std::string(AnalyticsHub::kFileName) + ".backup"));
  // Reading the file back shows that the single write held the whole burst, not just its first
  // event.
  auto again = MakeHub();
  EXPECT_EQ(again->Events().size(), 10u);
}

TEST_F(HubFixture, QueueSurvivesARestart) {
  std::string payload;
  std::vector<std::string> ids;
  {
    auto hub = MakeHub();
    hub->SetStoryContext(1, 4, std::map<std::string, std::string>{{"c1", "brave"}});
    hub->LogMetric("choice", {"c1"});
    hub->LogAssetDownload(3, 250);
    hub->TrackReview(4);
    pump.Run(1.1);
    payload = hub->GetPayload();
    // The ids are copied out because this hub is gone by the time they are compared.
    for (const auto& e : hub->Events()) ids.push_back(*e->id);
  }
  auto hub = MakeHub();
  ASSERT_EQ(hub->Events().size(), 3u);
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(*hub->Events()[i]->id, ids[i]);
  // The queue is a list of base-class pointers, so these checks show that the concrete type of
  // each event survives storage, as does the order.
  EXPECT_EQ(hub->Events()[0]->type(), "metrics");
  EXPECT_EQ(hub->Events()[1]->type(), "asset_download");
  EXPECT_EQ(hub->Events()[2]->type(), "review");
  EXPECT_EQ(hub->GetPayload(), payload);
  // The choice id was replaced by its name when the event was logged. The second hub was given no
  // story context and still produces the same payload.
  EXPECT_NE(payload.find("\"value\":\"brave\""), std::string::npos);
}

// No time is pumped, so the coalesced write never comes due and the event can reach the file only
// through the hub's destruction.
TEST_F(HubFixture, PendingWriteIsDoneWhenTheHubGoesAway) {
  {
    auto hub = MakeHub();
    hub->TrackReview(3);
  }
  EXPECT_EQ(MakeHub()->Events().size(), 1u);
}

TEST_F(HubFixture, UnusableStoredQueuesStartEmpty) {
  auto listWithNullHead = [] {
    std::optional<std::vector<std::shared_ptr<Data::AnalyticsData>>> list;
    list.emplace();
    // An absent first element rejects the whole list: the valid metric after it is not rescued.
    list->push_back(nullptr);
    list->push_back(Metric("kept?"));
    SerializeOptions o;
    o.compression = SerializerCompression::CompressionDeflate;
    return *BinarySerializer::SerializeValue(list, o);
  };
  auto tooLarge = [] {
    // A valid container of more than 100000 bytes (stored without compression).
    std::optional<std::vector<std::shared_ptr<Data::AnalyticsData>>> list;
    list.emplace();
    // A fixed seed gives the same text on each run. 1200 values of 90 letters are 108000 bytes
    // before any overhead, already past the limit. The letter comes from the upper bits because
    // the low bits of such a generator repeat quickly.
    uint32_t seed = 12345;
    for (int i = 0; i < 1200; ++i) {
      std::string text;
      for (int k = 0; k < 90; ++k) {
        seed = seed * 1103515245u + 12345u;
        text += static_cast<char>('a' + (seed >> 16) % 26);
      }
      list->push_back(Metric(text));
    }
    SerializeOptions o;
    o.compression = SerializerCompression::CompressionNone;
    auto bytes = *BinarySerializer::SerializeValue(list, o);
    // Guards the case itself: if the container came out smaller, an empty queue would no longer
    // say anything about the size limit.
    EXPECT_GT(bytes.size(), AnalyticsHub::kMaxStoredBytes);
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"not a container", {'n', 'o', 'p', 'e'}},
      {"damaged container", {0x54, 0x42, 0x53, 0x44, 2, 2, 9, 9, 9, 9, 1, 2, 3}},
      {"first element absent", listWithNullHead()},
      {"larger than 100000 bytes", tooLarge()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The file must be in place before MakeHub, since that is when it is loaded.
    ASSERT_TRUE(UserDataFiles::WriteFile(AnalyticsHub::kFileName, c.bytes));
    auto hub = MakeHub();
    EXPECT_TRUE(hub->Events().empty());
    EXPECT_FALSE(hub->HasPending());
    // The next write replaces the file with a readable queue.
    hub->TrackReview(1);
    // Lets the one-second delay pass so that the file is written while this hub is still alive;
    // the hub created next then reads the new queue.
    pump.Run(1.1);
    EXPECT_EQ(MakeHub()->Events().size(), 1u);
    std::filesystem::remove_all(data.Folder().Path() / "usrdata");
  }
}

TEST_F(HubFixture, MetricValuesAndChoiceNames) {
  auto hub = MakeHub();
  // Logged before any story context is set, so it carries episode 0 and chapter 0, and the context
  // set next does not change it.
  hub->LogMetric("click", {"before"});
  hub->SetStoryContext(2, 5, std::map<std::string, std::string>{{"cmd-7", "took_the_key"}});
  hub->LogMetric("choice", {"cmd-7"});
  // Two values are joined with a semicolon and stay as ids, although cmd-7 has a name. The lookup
  // applies to a "choice" with a single value; an unknown id passes through, and so does the same
  // id under "click".
  hub->LogMetric("choice", {"cmd-7", "cmd-8"});
  hub->LogMetric("choice", {"unknown"});
  hub->LogMetric("click", {"cmd-7"});
  // The missing middle value leaves an empty place between the separators, so "menu" is still the
  // third field.
  hub->LogMetric("ad", {"com.other.game", std::nullopt, "menu"});
  const auto& e = hub->Events();
  ASSERT_EQ(e.size(), 6u);
  // The cast is unchecked; it holds because LogMetric is the sole source of events in this test.
  auto metric = [&](size_t i) { return std::static_pointer_cast<Data::MetricsAnalyticsData>(e[i]); };
  EXPECT_EQ(metric(0)->episode_id, 0);
  EXPECT_EQ(metric(0)->chapter_id, 0);
  EXPECT_EQ(*metric(1)->value, "took_the_key");
  EXPECT_EQ(metric(1)->episode_id, 2);
  EXPECT_EQ(metric(1)->chapter_id, 5);
  EXPECT_EQ(*metric(2)->value, "cmd-7;cmd-8");
  EXPECT_EQ(*metric(3)->value, "unknown");
  EXPECT_EQ(*metric(4)->value, "cmd-7");
  EXPECT_EQ(*metric(5)->value, "com.other.game;;menu");
}

TEST_F(HubFixture, RemoveAndDisable) {
  auto hub = MakeHub();
  hub->TrackReview(1);
  hub->TrackReview(2);
  // Flushes the write caused by the two reviews, so that a pending write seen later must come from
  // Remove.
  pump.Run(1.1);
  ASSERT_FALSE(hub->IsWritePending());
  const std::string first = *hub->Events()[0]->id;

  // Neither a missing set nor one without a match changes the queue, so no write is scheduled.
  hub->Remove(std::nullopt);
  hub->Remove(std::set<std::string>{"notqueued"});
  EXPECT_FALSE(hub->IsWritePending());
  EXPECT_EQ(hub->Events().size(), 2u);

  // Ids that are not queued are ignored while the matching one is still removed.
  hub->Remove(std::set<std::string>{first, "notqueued"});
  EXPECT_TRUE(hub->IsWritePending());
  ASSERT_EQ(hub->Events().size(), 1u);
  EXPECT_NE(*hub->Events()[0]->id, first);

  EXPECT_TRUE(hub->HasPending());
  hub->Disable();
  // Disabling hides the queue from HasPending without emptying it: the remaining event is still
  // listed, and the review added next is ignored.
  EXPECT_FALSE(hub->HasPending());
  hub->TrackReview(5);
  EXPECT_EQ(hub->Events().size(), 1u);
  pump.Run(1.1);
  // The next start queues again, with what was stored.
  auto next = MakeHub();
  // The disabled state is not stored. One event, not two, shows that the removal was still written
  // although the hub was disabled while that write was pending.
  EXPECT_TRUE(next->HasPending());
  EXPECT_EQ(next->Events().size(), 1u);
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
