// The API client: header values, the request bytes and header names of each endpoint, analytics
// riding on requests, the maintenance and update hooks, error reports and reply decoding.
#include <gtest/gtest.h>

#include <set>

#include "runtime/core/Log.h"
#include "server/client/ApiClient.h"
#include "server/client/ClientTestKit.h"

namespace Scenara::Player::DramaApp {
namespace {

using Testing::FakeExchange;
using Testing::Pump;
using Testing::Reply;

// Runs the API client against a fake exchange and reads back what it sent and which callbacks it
// called. A test sets the exchange's reply handler if it needs one, calls an endpoint, then pumps
// frames, because requests and replies advance only as frames pass. The fake event source stands
// in for the analytics queue: the client reads events from it, and a reply's confirmed ids remove
// them. Exchange and client take the pump's clock, so time moves with the pumped frames.
class FakeAnalytics : public IApiAnalyticsSource {
 public:
  std::vector<std::string> queue;
  bool enabled = true;
  // Turning uploads off hides the queue without emptying it, so events can remain queued while
  // this returns false.
  bool HasPendingEvents() override { return enabled && !queue.empty(); }
  // Builds the array by hand, for example ["e1","e2"]. Ids are not escaped, so tests must use
  // plain ones. Reading leaves the queue as it is; an event goes away when it is confirmed.
  std::string GetPendingEventsJson() override {
    std::string s = "[";
    // The first id gets just an opening quote, later ones a comma before it; an empty queue gives
    // [].
    for (size_t i = 0; i < queue.size(); ++i) s += (i ? ",\"" : "\"") + queue[i] + "\"";
    return s + "]";
  }
  // A missing list confirms nothing, null entries are skipped, and an id that is not queued has no
  // effect.
  void ConfirmEvents(const TextList& ids) override {
    if (!ids) return;
    for (const auto& id : *ids) {
      if (id) std::erase(queue, *id);
    }
  }
  void DisableUpload() override { enabled = false; }
};

struct ClientFixture {
  // Must stay the first member: the exchange and the client are initialised from its clock, and
  // members are built in declaration order.
  Pump pump;
  std::shared_ptr<FakeExchange> exchange = std::make_shared<FakeExchange>(pump.clock);
  std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>();
  // "2" and "3.1.4" come back as the X-osType and X-appVersion headers. The 0 after the analytics
  // source is the app kind, which is sent as app type 1.
  ApiClient client{"com.example.app", "http://api.test/api", "http://api.test/oauth/token", "2", "secret",
                   "uuid-1", "guid-1", "3.1.4", analytics, 0, TransportOptions{exchange, pump.clock}};
  // Sending and answering are spread over frames, so a request is not finished when the endpoint
  // call returns.
  void Settle() { pump.Frames(5); }
};

// Strips the whitespace but keeps the keys in their written order, which the plain nlohmann::json
// type would sort. Comparing the dumps therefore checks key order too.
std::string Compact(const std::string& json) { return nlohmann::ordered_json::parse(json).dump(); }

TEST(ApiClientTest, EveryEndpointSendsItsBatchAndHeaders) {
  // The distinct numbers make swapped fields visible: 12, 340, 2 and 9 must arrive as drama_id,
  // episode_id, chapter_id and command_id, written as text.
  const SavePosition position{12, 340, 1, 2, 9, 1, std::string("{}")};
  const std::string save =
      R"({"id":"050004","drama_id":"12","episode_id":"340","story_id":"1","chapter_id":"2","command_id":"9","point":"1","save_slot":"1","data":"{}"})";
  // Shared by the batches that also ask for the user's status. The separate null that closes the
  // Login and GetUserStatus batches is the place where analytics events ride when there are some.
  const std::string status = R"({"id":"050001","011002":null})";
  const std::vector<std::string> content = {"Content-Type", "Accept", "Authorization"};
  // Puts an endpoint's own headers before the three common ones. The order matters, since the
  // names are later compared as a list.
  auto with = [&](std::vector<std::string> names) {
    names.insert(names.end(), content.begin(), content.end());
    return names;
  };
  struct Row {
    const char* name;
    // Takes the client as a parameter, because each row runs against a client made later in the
    // loop.
    std::function<void(ApiClient&)> send;
    std::string body;
    std::vector<std::string> headers;
  };
  // Ignores the failure text; a failing request would still show up below as a logged error.
  auto none = [](const std::string&) {};
  // Ids travel mostly as text, but DownloadResourcesList sends drama_id as the number 7. Whole
  // volumes lose their fraction, so 1.0f becomes "1" while 0.5f becomes "0.5", and
  // AssetGroup::Point is sent as "4". LoadGameProgress takes the chapter before the save slot: its
  // arguments 2 and 1 become chapter_id "2" and save_slot "1".
  const std::vector<Row> rows = {
      {"Login", [&](ApiClient& c) { c.Login("uuid-1", "com.x", "ref", "7", "Pixel", "JP", nullptr, none); },
       R"([{"id":"010001","account_id":"uuid-1"},{"id":"020001","package_name":"com.x"},{"id":"010004"},)"
       R"({"id":"010006","version":"7"},)" + status + R"(,{"id":"013003"},{"id":"070001","app_type_id":"1"},)"
       R"({"id":"060001"},{"id":"060002"},{"id":"010005","package_name":"com.x"},{"id":"010007"},null])",
       with({"X-versionCheck", "X-appVersion", "X-osType", "X-countryCode", "X-deviceName", "X-referrer", "X-appType",
             "X-packagename"})},
      {"GetUserStatus", [&](ApiClient& c) { c.GetUserStatus(nullptr, none); }, "[" + status + ",null]", content},
      {"RequestTicketRefill", [&](ApiClient& c) { c.RequestTicketRefill(nullptr, none); },
       R"([{"id":"050011"},)" + status + "]", content},
      {"DownloadLanguageList", [&](ApiClient& c) { c.DownloadLanguageList("com.x", nullptr, none); },
       R"([{"id":"070001","app_type_id":"1"}])", with({"X-versionCheck", "X-appType", "X-packagename"})},
      {"SetLanguage", [&](ApiClient& c) { c.SetLanguage(3, nullptr, none); },
       R"([{"id":"050007","language_id":"3"},)" + status + "]", with({"X-appType"})},
      {"DownloadI18N", [&](ApiClient& c) { c.DownloadI18N(3, nullptr, none); }, R"([{"id":"070002","language_id":"3"}])",
       content},
      {"DownloadResourcesList", [&](ApiClient& c) { c.DownloadResourcesList(7, "pkg", TextList({"h1", "h2"}), nullptr, none); },
       R"([{"id":"020002","drama_id":7,"package_name":"pkg","hash_list":["h1","h2"]}])", with({"X-ignoreError"})},
      {"LoadGameProgress", [&](ApiClient& c) { c.LoadGameProgress(12, 340, 2, 1, nullptr, none); },
       R"([{"id":"050008","drama_id":"12","episode_id":"340","chapter_id":"2","save_slot":"1"},)" + status +
           R"(,{"id":"080001","drama_id":"12","episode_id":"0"},{"id":"050005","drama_id":"12"},{"id":"050014","drama_id":"12"}])",
       with({"X-appVersion", "X-osType", "X-referrer", "X-versionCheck"})},
      {"SaveGameProgress", [&](ApiClient& c) { c.SaveGameProgress(position, "Nick", 1.0f, 0.5f, nullptr, none); },
       "[" + save + R"(,{"id":"050015","drama_id":"12","nickname":"Nick"},)"
           R"({"id":"011006","drama_id":"12","episode_id":"340","chapter_id":"2","systemvol":"1","appvol":"0.5"}])",
       with({"X-ignoreError"})},
      {"EndChapter", [&](ApiClient& c) { c.EndChapter(position, nullptr, none); },
       R"([{"id":"050017","drama_id":"12","episode_id":"340","chapter_id":"2"},)" + save + "," + status + "]", content},
      {"ResetGameProgress", [&](ApiClient& c) { c.ResetGameProgress(12, 340, 1, nullptr, none); },
       R"([{"id":"050006","drama_id":"12","episode_id":"340","save_slot":"1"}])", content},
      {"JumpToChapter", [&](ApiClient& c) { c.JumpToChapter(12, 340, 3, 1, nullptr, none); },
       R"([{"id":"050019","drama_id":"12","episode_id":"340","chapter_id":"3","save_slot":"1"},)" + status +
           R"(,{"id":"050005","drama_id":"12","episode_id":"340"},{"id":"050014","drama_id":"12"}])",
       with({"X-appVersion", "X-osType", "X-versionCheck"})},
      {"RestartChapter", [&](ApiClient& c) { c.RestartChapter(12, 340, 3, 1, nullptr, none); },
       R"([{"id":"050009","drama_id":"12","episode_id":"340","chapter_id":"3","save_slot":"1"},)" + status +
           R"(,{"id":"050005","drama_id":"12"},{"id":"050014","drama_id":"12"}])",
       content},
      {"RequestLocalPurchase", [&](ApiClient& c) { c.RequestLocalPurchase("gown", 1, 12, 340, 2, nullptr, none); },
       R"([{"id":"080002","product_key":"gown","drama_id":"12","episode_id":"340","chapter_id":"2","product_num":"1"},)"
       R"({"id":"080001","drama_id":"12","episode_id":"340"},)" + status + "]",
       content},
      {"RequestExchange", [&](ApiClient& c) { c.RequestExchange(7, 100, AssetGroup::Point, 30, nullptr, none); },
       R"([{"id":"060004","asset_id":"7","asset_num":"100","exchange_asset_group_id":"4","exchange_asset_num":"30"},)" +
           status + "]",
       content},
      {"RequestVideoBonus", [&](ApiClient& c) { c.RequestVideoBonus(nullptr, none); }, R"([{"id":"050018"},)" + status + "]",
       content},
      {"RequestMinigameStart", [&](ApiClient& c) { c.RequestMinigameStart(nullptr, none); },
       R"([{"id":"013001"},)" + status + "]", content},
      {"RequestMinigameAdBonus", [&](ApiClient& c) { c.RequestMinigameAdBonus(nullptr, none); },
       R"([{"id":"013002"},)" + status + "]", content},
      {"SendErrorReport", [&](ApiClient& c) { c.SendErrorReport("req", "err", nullptr); },
       R"([{"id":"011004","request":"req","response":"err"}])", with({"X-ignoreError", "X-report"})},
      {"GetDramaManifest", [&](ApiClient& c) { c.GetDramaManifest(12, 4, nullptr, none); },
       R"([{"id":"020007","drama_id":"12","serial":"4"}])", content},
      {"SearchDramas", [&](ApiClient& c) { c.SearchDramas("sea", nullptr, none); },
       R"([{"id":"020005","keyword":"sea"}])", content},
      {"GetAuxList", [&](ApiClient& c) { c.GetAuxList(nullptr, none); }, R"([{"id":"012004"}])", content},
  };
  // The calls that spend or grant currency travel on a connection of their own (none is resent).
  const std::set<std::string> paid = {"RestartChapter", "RequestLocalPurchase", "RequestExchange", "RequestVideoBonus",
                                      "RequestMinigameStart", "RequestMinigameAdBonus"};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new client per row keeps the request count at one and lets no state carry over between
    // endpoints.
    ClientFixture f;
    Runtime::CapturingLogSink log;
    row.send(f.client);
    f.Settle();
    auto api = f.exchange->ApiRequests();
    // Stops the test here because the checks below index the first request. A second one would
    // mean a resend or an error report.
    ASSERT_EQ(api.size(), 1u);
    EXPECT_EQ(api[0].Json().dump(), Compact(row.body));
    EXPECT_EQ(api[0].HeaderNames(), row.headers);
    // True for the endpoints in the paid set and false for the rest, so a wrongly marked endpoint
    // fails either way.
    EXPECT_EQ(api[0].request.freshConnection, paid.count(row.name) == 1);
    EXPECT_EQ(log.Count(Runtime::LogLevel::Error), 0u) << "every required header was filled";
  }
}

TEST(ApiClientTest, LoginHeaderValues) {
  ClientFixture f;
  // The referrer is left out on purpose: its header must still be sent, with an empty value.
  f.client.Login("uuid-1", "com.x", std::nullopt, "0", "Pixel 7", "JP", nullptr, nullptr);
  f.Settle();
  const auto r = f.exchange->ApiRequests().at(0);
  EXPECT_EQ(r.Header("X-versionCheck"), "1");
  EXPECT_EQ(r.Header("X-appVersion"), "3.1.4");
  EXPECT_EQ(r.Header("X-osType"), "2");
  EXPECT_EQ(r.Header("X-countryCode"), "JP");
  EXPECT_EQ(r.Header("X-deviceName"), "Pixel 7");
  EXPECT_EQ(r.Header("X-referrer"), "");
  EXPECT_EQ(r.Header("X-appType"), "1");
  EXPECT_EQ(r.Header("X-packagename"), "com.x");
}

TEST(ApiClientTest, MissingRequiredValuesAreSentEmptyAndLogged) {
  ClientFixture f;
  Runtime::CapturingLogSink log;
  // Without values the four names behave differently. X-deviceName is sent empty and logged,
  // X-referrer is sent empty without a log entry, X-langId is logged but not sent, and X-adid is
  // neither sent nor logged.
  const std::string_view required[] = {"X-deviceName", "X-langId", "X-referrer", "X-adid"};
  RequestHeaders h = f.client.FillHeaders(required, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(h.Names(), std::vector<std::string>({"X-deviceName", "X-referrer"}));
  EXPECT_EQ(*h.Find("X-deviceName"), "");
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Error, "Header X-deviceName was not set while was required"));
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Error, "Header X-langId was not set while was required"));
  EXPECT_FALSE(log.Contains("X-referrer was not set"));
  EXPECT_FALSE(log.Contains("X-adid"));
}

TEST(ApiClientTest, AppKindGivesAppType) {
  // Kinds 0 to 2 map to types 1 to 3; a kind outside that range, on either side, gives 0.
  const std::pair<int, int32_t> table[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {-1, 0}};
  for (auto [kind, type] : table) {
    ApiClient c("p", "http://a/api", "http://a/oauth/token", "2", "s", "u", "g", "1", nullptr, kind);
    EXPECT_EQ(c.AppType(), type) << kind;
  }
}

TEST(ApiClientTest, AnalyticsRideOnOneRequestAtATime) {
  ClientFixture f;
  f.analytics->queue = {"e1", "e2", "e3"};
  f.exchange->handler = [](const Testing::SentRequest& r) {
    // The login reply acknowledges two of the three events.
    LoginResponse reply;
    // Leaves out e2, so the test can tell confirming by id from clearing the whole queue.
    reply.analyticsIds = TextList({"e1", "e3"});
    // The first record's id tells the login batch from the status request, whichever is posted
    // first.
    if (r.Json().at(0).at("id") == "010001") return Reply(Testing::Body(reply));
    return Reply(Testing::Body(GetUserStatusResponse{}));
  };
  // Holds back the replies so that both requests are under way together; otherwise the login could
  // finish and free the events before the second request is built.
  f.exchange->autoComplete = false;
  bool loggedIn = false;
  f.client.Login("u", "p", "", "0", "d", "c", [&](LoginResponse) { loggedIn = true; }, nullptr);
  f.client.GetUserStatus(nullptr, nullptr);
  f.pump.Frames(3);
  f.exchange->autoComplete = true;
  // Waits for the login callback instead of a fixed number of frames, then a few more frames let
  // the other request finish.
  f.pump.Until([&] { return loggedIn; });
  f.pump.Frames(3);
  auto api = f.exchange->ApiRequests();
  ASSERT_EQ(api.size(), 2u);
  // The runner may post them in either order; find the login batch.
  if (api[0].Json().size() != 12) std::swap(api[0], api[1]);
  EXPECT_EQ(api[0].Header("X-analytics"), "1");
  // Index 11 is the last of the login batch's twelve entries, which is null when no events ride
  // along. The event array is sent as a string inside the record, hence the escaped quotes.
  EXPECT_EQ(api[0].Json().at(11).dump(), R"({"id":"011002","json":"[\"e1\",\"e2\",\"e3\"]"})");
  EXPECT_FALSE(api[1].HasHeader("X-analytics")) << "the second request was sent while the first carried events";
  EXPECT_EQ(api[1].Json().at(1).dump(), "null");
  // Being sent is not enough to leave the queue: e2 was sent as well but not acknowledged.
  EXPECT_EQ(f.analytics->queue, std::vector<std::string>({"e2"}));
  // The pending mark must be cleared after the reply, or the remaining event could not ride on a
  // later request.
  EXPECT_FALSE(f.client.AnalyticsPending());
  // The rest rides on the next request that can carry it; "X-analytics: 0" switches it off.
  f.exchange->handler = [](const Testing::SentRequest&) {
    return Reply(Testing::Body(GetUserStatusResponse{}), {{"X-analytics", "0"}});
  };
  // This request still carries e2, because the order to stop arrives with its reply.
  f.client.GetUserStatus(nullptr, nullptr);
  f.pump.Frames(5);
  EXPECT_EQ(f.exchange->ApiRequests().back().Header("X-analytics"), "1");
  EXPECT_FALSE(f.analytics->enabled);
  f.client.GetUserStatus(nullptr, nullptr);
  f.pump.Frames(5);
  // e2 is still queued, so the header is missing because uploads are off and not because there is
  // nothing to send.
  EXPECT_FALSE(f.exchange->ApiRequests().back().HasHeader("X-analytics"));
}

TEST(ApiClientTest, EventsOfAFailedRequestStayQueued) {
  ClientFixture f;
  f.analytics->queue = {"e1"};
  f.exchange->handler = [](const Testing::SentRequest&) { return Reply("", {{"X-Status", "2"}}); };
  std::string error;
  f.client.GetUserStatus(nullptr, [&](const std::string& e) { error = e; });
  f.pump.Frames(5);
  EXPECT_EQ(error, "X_RESPONSE_STATUS: ServerError");
  EXPECT_EQ(f.analytics->queue, std::vector<std::string>({"e1"}));
  // The failure must also release the pending mark; otherwise the kept event would stay stuck
  // behind a request that is already over.
  EXPECT_FALSE(f.client.AnalyticsPending());
}

TEST(ApiClientTest, MaintenanceAndUpdateGoToTheirHooks) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> headers;
    int32_t till;
    std::optional<std::string> fb, vk;
  };
  // The second row gives a valid link but an unreadable time: the time becomes 0 and the link is
  // dropped with it. The fourth row shows that one link can come without the other.
  const Case cases[] = {
      {{{"X-Status", "100"}, {"X-MaintenanceTill", "1767300000"}, {"X-MaintenanceFb", "https://fb.test/x"}},
       1767300000, "https://fb.test/x", std::nullopt},
      {{{"X-Status", "100"}, {"X-MaintenanceTill", "soon"}, {"X-MaintenanceFb", "https://fb.test/x"}}, 0, std::nullopt,
       std::nullopt},
      {{{"X-Status", "100"}}, 0, std::nullopt, std::nullopt},
      {{{"X-Status", "100"}, {"X-MaintenanceTill", "5"}, {"X-MaintenanceVk", "https://vk.test"}}, 5, std::nullopt,
       "https://vk.test"},
  };
  for (const Case& c : cases) {
    ClientFixture f;
    // Stays empty until the hook runs, which separates a hook that was not called from one called
    // with 0 and no links.
    std::optional<std::tuple<int32_t, std::optional<std::string>, std::optional<std::string>>> seen;
    f.client.onMaintenance = [&](int32_t t, std::optional<std::string> a, std::optional<std::string> b) { seen.emplace(t, a, b); };
    bool failed = false;
    f.exchange->handler = [&](const Testing::SentRequest&) { return Reply("", c.headers); };
    f.client.GetUserStatus(nullptr, [&](const std::string&) { failed = true; });
    f.pump.Frames(5);
    ASSERT_TRUE(seen);
    EXPECT_EQ(std::get<0>(*seen), c.till);
    EXPECT_EQ(std::get<1>(*seen), c.fb);
    EXPECT_EQ(std::get<2>(*seen), c.vk);
    EXPECT_FALSE(failed) << "the hook replaces the failure callback";
  }
  ClientFixture f;
  int updates = 0;
  std::string error;
  // Both requests below get this same reply; only the hook set between them changes who is told.
  f.exchange->handler = [&](const Testing::SentRequest&) { return Reply("", {{"X-Status", "3"}}); };
  f.client.GetUserStatus(nullptr, [&](const std::string& e) { error = e; });
  f.pump.Frames(5);
  EXPECT_EQ(error, "X_RESPONSE_STATUS: UpdateRequired") << "without a hook the failure callback hears it";
  // From here the hook takes the place of the failure callback, so the error text cleared next
  // must stay empty.
  f.client.onUpdateRequired = [&] { ++updates; };
  error.clear();
  f.client.GetUserStatus(nullptr, [&](const std::string& e) { error = e; });
  f.pump.Frames(5);
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(error.empty());
}

TEST(ApiClientTest, ServerErrorSendsOneErrorReportAndAFailedReportSendsNone) {
  ClientFixture f;
  Runtime::CapturingLogSink log;
  // Answers the error report with the same failure, which would start an endless chain if a failed
  // report were reported in turn.
  f.exchange->handler = [](const Testing::SentRequest&) { return Reply("", {{"X-Status", "2"}}); };
  std::string error;
  f.client.RequestExchange(7, 100, AssetGroup::Point, 30, nullptr, [&](const std::string& e) { error = e; });
  // Gives more frames than the other tests, so the report can be sent and fail, and a wrong third
  // request would have time to appear.
  f.pump.Frames(10);
  EXPECT_EQ(error, "X_RESPONSE_STATUS: ServerError");
  auto api = f.exchange->ApiRequests();
  ASSERT_EQ(api.size(), 2u) << "the request and one report (which also failed)";
  const auto report = api[1].Json().at(0);
  EXPECT_EQ(report.at("id"), "011004");
  EXPECT_EQ(report.at("response"), "X_RESPONSE_STATUS: ServerError");
  // The report carries the failed batch as text inside a JSON field, so it has to be parsed a
  // second time to reach asset_id.
  EXPECT_EQ(nlohmann::ordered_json::parse(report.at("request").get<std::string>()).at(0).at("asset_id"), "7");
  EXPECT_EQ(api[1].Header("X-report"), "1");
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Error, "Request error: X_RESPONSE_STATUS: ServerError\nwith request:\n"));
}

TEST(ApiClientTest, ReplyOfTheWrongShapeFailsWithTheDecodeMessage) {
  const std::pair<std::string, const char*> bodies[] = {
      {Testing::Body(LoginResponse{}), "Error: unable to decode server response: "},  // a map, but 050001 of the wrong type below
      {std::string("\xc0", 1), "Error: unable to decode server response: "},
      {"garbage", "Error: unable to decode server response: "},
  };
  // A user status given as a text instead of a map.
  nlohmann::json wrong = {{"050001", "not a record"}};
  // Replies are MessagePack, so the wrongly typed record is packed properly: the bytes decode well
  // and the failure comes from the shape.
  auto packed = nlohmann::json::to_msgpack(wrong);
  std::string wrongBody(packed.begin(), packed.end());
  // 0xc0 is MessagePack's nil. The text "garbage" starts with 0x67, which reads as the integer 103
  // with bytes left over, so neither yields the map a reply needs.
  for (const std::string& body : {wrongBody, std::string("\xc0", 1), std::string("garbage")}) {
    ClientFixture f;
    f.exchange->handler = [&](const Testing::SentRequest&) { return Reply(body); };
    std::string error;
    bool ok = false;
    f.client.GetUserStatus([&](GetUserStatusResponse) { ok = true; }, [&](const std::string& e) { error = e; });
    f.pump.Frames(5);
    EXPECT_FALSE(ok);
    // rfind with position 0 tests for a prefix; what follows it may differ from body to body.
    EXPECT_EQ(error.rfind("Error: unable to decode server response: ", 0), 0u) << error;
  }
  (void)bodies;
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
