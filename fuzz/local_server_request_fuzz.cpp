// The local game server's request bodies are outside input: any bytes sent to its API endpoint
// are answered by a handler's reply or refused (Runtime::Error), never a crash, a hang or an
// allocation beyond the wire limits. One account and one database serve every input, as one
// server serves one device; a reply that is given must decode as a MessagePack document.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "server/local/LocalGameServer.h"
#include "server/local/ServerCalls.h"
#include "server/records/WireDocument.h"

namespace {

using namespace Scenara::Player::DramaApp;
using namespace Scenara::Player::DramaApp::Local;

class Services : public CallServices {
 public:
  std::string ContentUrl(const std::string& hash) const override { return "http://127.0.0.1:1/content/" + hash; }
  int32_t DrawPrize(int32_t count) override { return static_cast<int32_t>(next_++ % static_cast<uint32_t>(count)); }

 private:
  uint32_t next_ = 0;
};

struct Server {
  std::filesystem::path folder;
  DemoDrama drama;
  std::unique_ptr<SqliteDb> db;
  Services services;
  CallTable calls;
  int64_t account = 0;
  int64_t now = 1'700'000'000;

  Server() {
    Scenara::Runtime::Log::SetConsoleEnabled(false);
    folder = std::filesystem::temp_directory_path() / ("scenara-server-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    drama = DemoDrama::Load(LocalServerOptions::DefaultContentDir());
    db = std::make_unique<SqliteDb>(folder / "server.db");
    db->Write([](SqliteConnection& c) { CreateTables(c); });
    account = GrantToken(*db, "fuzz-device", "fuzz-password", drama.economy)->account;
    AddAccountCalls(calls);
    AddStoryCalls(calls);
    AddProgressCalls(calls);
    AddEconomyCalls(calls);
  }
  ~Server() {
    db.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Server server;
  const CallTable::Transaction transaction = [](Access access, const std::function<void(CallContext&)>& body) {
    auto run = [&](SqliteConnection& c) {
      Account account = LoadAccount(c, server.account);
      CallContext context{c, account, server.now, server.drama, server.services};
      body(context);
    };
    if (access == Access::Write) server.db->Write(run);
    else server.db->Read(run);
  };
  std::vector<uint8_t> reply;
  try {
    reply = server.calls.Dispatch(std::span<const uint8_t>(data, size), transaction);
  } catch (const Scenara::Runtime::Error&) {
    return 0;
  }
  try {
    WireDocument::Parse(reply.data(), reply.size());
  } catch (const Scenara::Runtime::Error&) {
    std::abort();  // the server answered bytes its own reader refuses
  }
  server.now += 61;
  return 0;
}
