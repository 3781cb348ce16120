/*
 * Resolves where the game server is: an address given by the caller is checked and used, and an
 * empty one starts a server inside this process. Both ways end in the same API and token
 * addresses, built after trailing slashes are cut. An embedded server is owned by the returned
 * connection and reads its time through a ServerClock, whose source can be replaced later under a
 * mutex.
 */
#include "scenara/GameServerConnection.h"

#include "runtime/core/Error.h"
#include "runtime/core/Paths.h"

namespace Scenara::Tools {

void ServerClock::Set(std::shared_ptr<const Runtime::IClock> clock) {
  std::lock_guard lock(mutex_);
  clock_ = std::move(clock);
}

int64_t ServerClock::UnixSeconds() const {
  std::lock_guard lock(mutex_);
  return clock_ ? clock_->UnixSeconds() : Runtime::SystemClock().UnixSeconds();
}

GameServerConnection GameServerConnection::Open(const std::string& url, const std::string& dataFolder,
                                                std::optional<uint64_t> seed, std::shared_ptr<ServerClock> clock) {
  GameServerConnection c;
  std::string base = url;
  if (base.empty()) {
    Player::DramaApp::Local::LocalServerOptions o;
    // Port 0 lets the system pick a free port, so the base address is known only after Start().
    o.port = 0;
    o.dataDir = Runtime::Paths::DataDir() / dataFolder;
    o.seed = seed;
    // The lambda holds its own shared pointer, keeping the clock alive as long as the server may
    // ask for the time.
    if (clock) o.now = [clock] { return clock->UnixSeconds(); };
    c.embedded = std::make_unique<Player::DramaApp::Local::LocalGameServer>(o);
    try {
      c.embedded->Start();
    } catch (const std::exception& e) {
      throw Runtime::Error(std::string("cannot start the local game server: ") + e.what());
    }
    base = c.embedded->BaseUrl();
    c.packageName = c.embedded->Drama().packageName;
  } else {
    if (base.rfind("http://", 0) != 0 && base.rfind("https://", 0) != 0)
      throw Runtime::Error("--server takes an http or https address, not '" + base + "'");
    c.packageName = "com.scenara.demo";
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  c.apiUrl = base + "/api";
  c.tokenUrl = base + "/oauth/token";
  return c;
}

}  // namespace Scenara::Tools
