// The game server over loopback: requests per second through the whole client (facade, API
// client, transport with two exchanges in flight, libcurl) against the local game server, next to
// a plain cpp-httplib POST of the same body (the library underneath); and the local server's own
// requests per second with 8 concurrent clients on nine status reads to one save, each save on
// disk before it is answered.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include "runtime/core/Clock.h"
#include "runtime/core/Log.h"
#include "runtime/core/Paths.h"
#include "runtime/core/World.h"
#include "server/client/GameServerClient.h"
#include "server/local/LocalGameServer.h"
#include "server/records/ApiCodec.h"

namespace {

using namespace Scenara::Player::DramaApp;
using Local::LocalGameServer;

// The first call makes the folder and also sets the process-wide paths and log level; later calls
// only return the path. The process id and a random number in the name keep runs at the same time
// apart.
std::filesystem::path BenchFolder() {
  static const std::filesystem::path dir = [] {
    std::random_device rd;
    auto d = std::filesystem::temp_directory_path() / ("scenara-server-bench-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(d);
    Scenara::Runtime::Paths::Configure({d / "client", d / "cache"});
    Scenara::Runtime::Log::SetConsoleLevel(Scenara::Runtime::LogLevel::Error);
    return d;
  }();
  return dir;
}

// Started on first use and shared by the benchmarks in this file, so accounts persist from one to
// the next and each benchmark uses its own user names. BenchFolder() is called while the options
// are filled, which puts the paths and log level in place before the server starts.
LocalGameServer& Server() {
  static std::unique_ptr<LocalGameServer> server = [] {
    Local::LocalServerOptions o;
    // Port 0 lets the system pick a free port, so callers must ask the server for Port(), ApiUrl()
    // or TokenUrl() instead of assuming a number.
    o.port = 0;
    o.dataDir = BenchFolder() / "server";
    o.threads = 16;
    auto s = std::make_unique<LocalGameServer>(o);
    s->Start();
    return s;
  }();
  return *server;
}

// Gets a bearer token by a password grant, bypassing the game client. The password is derived from
// the user name, so a repeated call for the same user sends the same credentials. Throws if there
// is no answer or the status is not 200.
std::string GrantToken(const std::string& user) {
  httplib::Client http("127.0.0.1", Server().Port());
  httplib::Params form{{"grant_type", "password"}, {"client_id", "2"},
                       {"client_secret", Local::LocalServerOptions::DefaultClientSecret()},
                       {"username", user}, {"password", "bench-password-" + user}};
  auto res = http.Post("/oauth/token", form);
  if (!res || res->status != 200) throw std::runtime_error("no token");
  return nlohmann::json::parse(res->body).at("access_token").get<std::string>();
}

template <class R>
std::string Body(const R& record) {
  auto bytes = ApiCodec::Encode(record);
  return std::string(bytes.begin(), bytes.end());
}

// Builds a save whose command number identifies it: the number goes into the record's command id
// and into the JSON text, so 7 gives "commandId":"c7". The durability check of the mixed run
// relies on the number growing with each save.
SaveGameProgressRequest SaveBatch(int32_t command) {
  SaveGameProgressRequest r;
  const auto& d = Server().Drama();
  r.SetDramaId(d.dramaId);
  r.SetEpisodeId(d.episodes.front().serverId);
  r.SetChapterId(1);
  r.SetStoryId(1);
  r.SetCommandId(command);
  r.SetSaveSlot(1);
  r.SetData(std::string(R"({"nickName":"Ann","episodeId":"ep1","chapterId":"ep1-ch1","commandId":"c)") +
            std::to_string(command) + R"(","variables":{"met_tom":"1","route":"wait"},"variablesInit":{}})");
  r.SetNickname(std::string("Ann"));
  r.SetSystemVolume(1.0f);
  r.SetAppVolume(1.0f);
  return r;
}

// Anchor: one POST of a status read with cpp-httplib's client, keep-alive.
void BM_HttplibPostStatusRead(benchmark::State& state) {
  const std::string token = GrantToken("anchor");
  httplib::Client http("127.0.0.1", Server().Port());
  http.set_keep_alive(true);
  http.set_tcp_nodelay(true);
  httplib::Headers headers{{"Authorization", "Bearer " + token}, {"Accept", "application/json"}};
  // Encoded once, so the loop times the exchange and not the codec.
  const std::string body = Body(GetUserStatusRequest{});
  for (auto _ : state) {
    auto res = http.Post("/api", headers, body, "application/x-msgpack");
    // Success is read from the X-Status header, where "1" is the good value; a missing response is
    // tested first because res would otherwise be dereferenced empty.
    if (!res || res->get_header_value("X-Status") != "1") state.SkipWithError("request failed");
  }
  state.SetItemsProcessed(state.iterations());
}
// Real time, because the request is served on other threads and the caller's own CPU time would
// leave out the wait.
BENCHMARK(BM_HttplibPostStatusRead)->UseRealTime();

// The whole client: saves (or status reads) through the facade, two in flight, frames as fast
// as the CPU allows.
void RunClient(benchmark::State& state, bool saves) {
  Scenara::Runtime::World world;
  // The transport takes its time from this clock, which the function itself never advances.
  auto clock = std::make_shared<Scenara::Runtime::SteppedClock>();
  GameServerConfig config;
  config.apiUrl = Server().ApiUrl();
  config.tokenUrl = Server().TokenUrl();
  config.transport.clock = clock;
  const std::string device = saves ? "bench-client-saves" : "bench-client-reads";
  GameServerClient client(Server().Drama().packageName, device, "bench-password", nullptr, config);
  bool ready = false;
  // The set-up steps are chained, each started from the success callback of the one before. Error
  // callbacks set ready too, so a reported failure ends the wait below instead of leaving it
  // stepping forever.
  client.DownloadLanguageList([&](auto) {
    client.SetLanguage(std::string("English"), [&] {
      client.Login(device, Server().Drama().packageName, "", [&](auto, auto, auto, auto) { ready = true; },
                   [&](const std::string&) { ready = true; });
    }, [&](const std::string&) { ready = true; });
  }, [&](const std::string&) { ready = true; });
  while (!ready) world.Step(1.0 / 30);
  auto save = std::make_shared<SaveData>();
  save->episodeId = "ep1";
  save->chapterId = "ep1-ch1";
  save->variables = SaveData::Variables{{"met_tom", "1"}};
  int inFlight = 0, failed = 0;
  // Starts one request without waiting for it. The count goes up before the call, so it stays
  // right even if a callback runs at once. Exactly one of the two callbacks is expected to bring
  // it down again.
  auto one = [&] {
    ++inFlight;
    auto fail = [&](const std::string&) { --inFlight, ++failed; };
    if (saves) client.SaveGameProgress(save, [&](auto) { --inFlight; }, fail);
    else client.GetUserStatus([&](auto) { --inFlight; }, fail);
  };
  // Keeps at most two requests open: the first two iterations send straight away, and the third
  // steps the world until one has finished. The remaining requests are drained after the timed
  // loop. That drain must stay, because the callbacks refer to local variables of this function
  // and the failure count is not final before it.
  for (auto _ : state) {
    while (inFlight >= 2) world.Step(1.0 / 30);
    one();
  }
  while (inFlight > 0) world.Step(1.0 / 30);
  if (failed) state.SkipWithError("requests failed");
  state.SetItemsProcessed(state.iterations());
}
void BM_ClientStatusReads(benchmark::State& state) { RunClient(state, false); }
void BM_ClientSaves(benchmark::State& state) { RunClient(state, true); }
BENCHMARK(BM_ClientStatusReads)->UseRealTime();
BENCHMARK(BM_ClientSaves)->UseRealTime();

// Logins run strictly one after another, so the time per iteration is the latency of a full login,
// unlike the overlapping requests of RunClient. Waiting for done inside the iteration also keeps
// that variable alive until its callback has run.
void BM_ClientLogin(benchmark::State& state) {
  Scenara::Runtime::World world;
  GameServerConfig config;
  config.apiUrl = Server().ApiUrl();
  config.tokenUrl = Server().TokenUrl();
  GameServerClient client(Server().Drama().packageName, "bench-login", "bench-password", nullptr, config);
  bool ready = false;
  client.DownloadLanguageList([&](auto) { client.SetLanguage(std::string("English"), [&] { ready = true; }, nullptr); }, nullptr);
  while (!ready) world.Step(1.0 / 30);
  int failed = 0;
  for (auto _ : state) {
    bool done = false;
    client.Login("bench-login", Server().Drama().packageName, "", [&](auto, auto, auto, auto) { done = true; },
                 [&](const std::string&) { done = true, ++failed; });
    while (!done) world.Step(1.0 / 30);
  }
  if (failed) state.SkipWithError("logins failed");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClientLogin)->UseRealTime();

// The server: 8 client threads, each with its own keep-alive connection and account, sending nine
// status reads and then one save, again and again. After the run every client's last answered
// save must be the one the server holds.
void BM_ServerNineReadsOneSave(benchmark::State& state) {
  constexpr int kClients = 8;
  constexpr int kPerClient = 400;  // requests per client per iteration
  std::vector<std::string> tokens;
  for (int c = 0; c < kClients; ++c) tokens.push_back(GrantToken("mix-" + std::to_string(c)));
  // The command number each client will send next. A thread touches only its own element, and the
  // main thread reads them after the joins, so no lock is needed; the failure count is shared by
  // all the threads and is therefore atomic.
  std::vector<int32_t> nextCommand(kClients, 1);
  std::atomic<int> failures{0};
  const std::string read = Body(GetUserStatusRequest{});
  int64_t total = 0;
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
      // The index is captured by value, since the loop changes c while the threads run. Starting
      // the threads and opening their connections is part of the timed iteration, spread over 400
      // requests each.
      threads.emplace_back([&, c] {
        httplib::Client http("127.0.0.1", Server().Port());
        http.set_keep_alive(true);
        http.set_tcp_nodelay(true);
        httplib::Headers headers{{"Authorization", "Bearer " + tokens[c]}};
        for (int i = 0; i < kPerClient; ++i) {
          // Saves fall on i = 9, 19, ... 399, which makes 40 saves and 360 reads per client. The
          // number is advanced whether or not the request succeeds.
          std::string body = i % 10 == 9 ? Body(SaveBatch(nextCommand[c]++)) : read;
          auto res = http.Post("/api", headers, body, "application/x-msgpack");
          if (!res || res->get_header_value("X-Status") != "1") ++failures;
        }
      });
    }
    for (auto& t : threads) t.join();
    total += kClients * kPerClient;
  }
  // Durability: each account's stored save is its last answered one.
  for (int c = 0; c < kClients; ++c) {
    auto account = Server().FindAccount("mix-" + std::to_string(c));
    // An account that is not found gives an empty list of the same type, which the next test
    // counts as a lost save. The call inside decltype is never run.
    auto saves = account ? Server().Saves(account->id) : decltype(Server().Saves(0)){};
    // nextCommand is one past the last number sent: after one iteration it is 41, so the newest
    // stored save must carry 40.
    if (saves.empty() || saves.back().second != nextCommand[c] - 1) state.SkipWithError("a save was lost");
  }
  if (failures) state.SkipWithError("requests failed");
  // Reads and saves are counted alike, 8 * 400 = 3200 requests per iteration.
  state.SetItemsProcessed(total);
}
BENCHMARK(BM_ServerNineReadsOneSave)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
