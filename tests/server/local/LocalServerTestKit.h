#pragma once
// The game-server client talking to a local game server on 127.0.0.1 in the same process: a
// temporary data folder, the server on a free port with a clock the test moves by hand, and a
// frame pump whose stepped clock runs the client's retry waits, so faults cost frames, not seconds.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/Log.h"
#include "server/client/ClientTestKit.h"
#include "server/client/GameServerClient.h"
#include "server/local/LocalGameServer.h"

namespace Scenara::Player::DramaApp::Testing {

struct EndToEnd {
  Runtime::CapturingLogSink log;
  TempDataFolder folder;
  Pump pump{0.5, 1};
  std::unique_ptr<Local::LocalGameServer> server;
  std::shared_ptr<CurlHttpExchange> exchange = std::make_shared<CurlHttpExchange>();
  std::unique_ptr<GameServerClient> client;
  int port = 0;

  // The server's clock (UTC seconds), which the tests move by hand.
  std::shared_ptr<std::atomic<int64_t>> now = std::make_shared<std::atomic<int64_t>>(std::time(nullptr));

  explicit EndToEnd(Local::FaultOptions faults = {}, std::function<void(Local::LocalServerOptions&)> configure = nullptr)
      : configure_(std::move(configure)) {
    StartServer(0, faults);
    MakeClient();
  }
  void StartServer(int atPort, Local::FaultOptions faults = {}) {
    Local::LocalServerOptions o;
    o.port = atPort;
    o.dataDir = folder.Path() / "server";
    o.faults = faults;
    o.now = [now = now] { return now->load(); };
    if (configure_) configure_(o);
    server = std::make_unique<Local::LocalGameServer>(o);
    server->Start();
    port = server->Port();
  }
  void MakeClient(std::string uuid = "0123456789abcdef0123456789abcdef", std::string guid = "fedcba9876543210fedcba9876543210") {
    GameServerConfig config;
    config.apiUrl = server->ApiUrl();
    config.tokenUrl = server->TokenUrl();
    config.transport = TransportOptions{exchange, pump.clock};
    client = std::make_unique<GameServerClient>(server->Drama().packageName, uuid, guid, nullptr, config);
  }
  int64_t AccountId() { return server->FindAccount("0123456789abcdef0123456789abcdef")->id; }

  // Runs an operation that answers through (success, failure) and waits for its answer.
  template <class F>
  std::string Run(F&& start, int maxFrames = 20000) {
    bool done = false;
    std::string error;
    start([&] { done = true; }, [&](const std::string& e) { error = e.empty() ? "<empty>" : e, done = true; });
    EXPECT_TRUE(pump.Until([&] { return done; }, maxFrames)) << "no answer";
    return error;
  }
  // The start-up calls of the app; an error names the step and carries what the server logged.
  std::string StartUp(std::string language = "English") {
    const std::pair<const char*, std::function<void(std::function<void()>, GameServerClient::Failure)>> steps[] = {
        {"language list", [&](auto ok, auto fail) { client->DownloadLanguageList([=](auto) { ok(); }, fail); }},
        {"language", [&](auto ok, auto fail) { client->SetLanguage(language, ok, fail); }},
        {"texts", [&](auto ok, auto fail) { client->DownloadI18N([=](auto) { ok(); }, fail); }},
        {"login", [&](auto ok, auto fail) {
           client->Login("0123456789abcdef0123456789abcdef", server->Drama().packageName, "", [=](auto, auto, auto, auto) { ok(); },
                         fail);
         }},
    };
    for (const auto& [name, step] : steps) {
      const std::string e = Run(step);
      if (!e.empty()) return std::string(name) + ": " + e + ServerLog();
    }
    return "";
  }
  // What the server logged, for failure messages.
  std::string ServerLog() const {
    std::string out;
    for (const auto& entry : log.Entries()) {
      if (entry.message.find("local game server") != std::string::npos) out += "\n  " + entry.message;
    }
    return out;
  }
  UserStatus Status() {
    UserStatus s;
    EXPECT_EQ(Run([&](auto ok, auto fail) { client->GetUserStatus([&, ok](UserStatus u) { s = u, ok(); }, fail); }), "");
    return s;
  }

 private:
  std::function<void(Local::LocalServerOptions&)> configure_;
};

}  // namespace Scenara::Player::DramaApp::Testing
