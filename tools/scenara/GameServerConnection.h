#pragma once
// The game server a command talks to: the running one that --server URL names, or else the local
// game server started in this process (127.0.0.1, a free port) with its data in a folder of the
// app's data folder (so accounts, currencies and saves outlive the run), the bundled demo drama,
// the command's seed and the command's clock. `scenara app` and `scenara minigame` share it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "runtime/core/Clock.h"
#include "server/local/LocalGameServer.h"

namespace Scenara::Tools {

// A clock that can be handed to the embedded server before the program's own clock exists (the
// server starts first, the runtime that owns the clock after it); until then, and after Clear,
// it reads the system clock. Thread-safe.
class ServerClock {
 public:
  void Set(std::shared_ptr<const Runtime::IClock> clock);
  void Clear() { Set(nullptr); }
  int64_t UnixSeconds() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const Runtime::IClock> clock_;
};

struct GameServerConnection {
  // The embedded server, when no URL was given.
  std::unique_ptr<Player::DramaApp::Local::LocalGameServer> embedded;
  std::string apiUrl;
  std::string tokenUrl;
  // The drama's package: the embedded server's, else the demo's.
  std::string packageName;

  // url empty: start the local server (dataFolder under the data folder, the seed of its prize
  // draws, its clock). Throws Runtime::Error when it cannot start or the URL is not http(s).
  static GameServerConnection Open(const std::string& url, const std::string& dataFolder, std::optional<uint64_t> seed,
                                   std::shared_ptr<ServerClock> clock);
};

}  // namespace Scenara::Tools
