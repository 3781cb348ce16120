// scenara server: the local game server on 127.0.0.1, serving the demo story, with accounts,
// currencies and saves kept in SQLite in its data folder; optional faults for testing clients.
#include <algorithm>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/core/Error.h"
#include "runtime/core/Paths.h"
#include "scenara/Cli.h"
#include "server/local/LocalGameServer.h"

namespace Scenara::Tools {
namespace {

using Player::DramaApp::Local::FaultKind;
using Player::DramaApp::Local::LocalGameServer;
using Player::DramaApp::Local::LocalServerOptions;

constexpr const char* kUsage =
    "usage: scenara server [--port N] [--data DIR] [--content DIR] [--threads N] [--seed N]\n"
    "                      [--fault-rate R] [--fault-seed S] [--fault-kinds LIST] [--slow-ms MS]\n"
    "                      [--maintenance-until UTC] [--update-required]\n"
    "\n"
    "Runs the local game server on 127.0.0.1 until interrupted (Ctrl-C).\n"
    "  --port N               port to listen on (default 8780; 0 picks a free one)\n"
    "  --data DIR             folder of the server's database (default: <data dir>/server)\n"
    "  --content DIR          story folder with server/drama.json (default: the demo story)\n"
    "  --threads N            worker threads (default 8)\n"
    "  --seed N               seed of the slot machine's prize draws, so that a scripted run\n"
    "                         of spins repeats exactly (default: a fresh random seed)\n"
    "  --fault-rate R         share of requests (0..1) that fail, drawn evenly from the kinds\n"
    "  --fault-seed S         seed of the fault choice (default 1)\n"
    "  --fault-kinds LIST     the kinds of failure, comma-separated (default all four):\n"
    "                         drop   the request is carried out, the reply is cut off after\n"
    "                                its status line\n"
    "                         503    an HTTP 503 before anything happens\n"
    "                         slow   the reply is held back (--slow-ms)\n"
    "                         close  the request is carried out, and its kept-alive connection\n"
    "                                closes without a byte of reply\n"
    "  --slow-ms MS           how long a held-back reply waits (default 200)\n"
    "  --maintenance-until T  answer every API request with maintenance until UTC second T\n"
    "  --update-required      answer every API request with update required\n"
    "\n"
    "Prints \"listening on http://127.0.0.1:PORT\" once it serves.\n";

// The one thing the signal handler and the main loop share. A volatile sig_atomic_t is the kind of
// object the language lets a handler write; stopping the server or printing has to stay out of the
// handler.
volatile std::sig_atomic_t gStopRequested = 0;

void OnSignal(int) { gStopRequested = 1; }

// Reads the whole text as a T or throws UsageProblem naming the option. "12abc" parses as 12 but
// uses 2 of 5 characters, so it falls through to the throw. Empty text, and text beyond the range
// of stod or stoll, ends there too, because their exceptions are swallowed.
template <class T>
T Number(const std::string& name, const std::string& text) {
  try {
    size_t used = 0;
    if constexpr (std::is_floating_point_v<T>) {
      T v = static_cast<T>(std::stod(text, &used));
      if (used == text.size()) return v;
    } else {
      T v = static_cast<T>(std::stoll(text, &used));
      if (used == text.size()) return v;
    }
  } catch (const std::exception&) {
  }
  throw UsageProblem(name + " needs a number, not '" + text + "'");
}

// Splits at commas and throws on any name it does not know. An empty piece is such a name, so an
// empty list, "drop,,slow" and a trailing comma are all refused. Repeated names are kept as
// repeated entries.
std::vector<FaultKind> FaultKinds(const std::string& list) {
  std::vector<FaultKind> kinds;
  size_t start = 0;
  while (start <= list.size()) {
    // After the last comma find gives npos, which min turns into the end of the list. For
    // "drop,slow" (9 characters) the pieces are 0 to 4 and 5 to 9; start then becomes 10 and the
    // loop ends.
    const size_t end = std::min(list.find(',', start), list.size());
    const std::string name = list.substr(start, end - start);
    if (name == "drop") kinds.push_back(FaultKind::Drop);
    else if (name == "503") kinds.push_back(FaultKind::Unavailable);
    else if (name == "slow") kinds.push_back(FaultKind::Slow);
    else if (name == "close") kinds.push_back(FaultKind::Close);
    else throw UsageProblem("--fault-kinds: unknown kind '" + name + "' (drop, 503, slow, close)");
    start = end + 1;
  }
  return kinds;
}

int RunServer(const std::vector<std::string>& args) {
  if (WantsHelp(args)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  LocalServerOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Steps i onto the value, so the loop does not see it as an option. The reference a stays
    // bound to the option's own string, so messages still name the option after i has moved.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw UsageProblem(a + " needs a value");
      return args[++i];
    };
    if (a == "--port") {
      options.port = Number<int>(a, value());
      // 0 is within the range on purpose: it asks for a free port, and the address printed after
      // Start tells which one was taken.
      if (options.port < 0 || options.port > 65535) throw UsageProblem("--port must be 0..65535");
    } else if (a == "--data") {
      options.dataDir = value();
    } else if (a == "--content") {
      options.contentDir = value();
    } else if (a == "--threads") {
      options.threads = Number<int>(a, value());
      if (options.threads < 1 || options.threads > 256) throw UsageProblem("--threads must be 1..256");
    } else if (a == "--seed") {
      options.seed = Number<uint64_t>(a, value());
    } else if (a == "--fault-rate") {
      options.faults.rate = Number<double>(a, value());
      // Written as a negated "inside the range" so that NaN, which stod accepts as text, is
      // refused too: each comparison with NaN is false.
      if (!(options.faults.rate >= 0 && options.faults.rate <= 1)) throw UsageProblem("--fault-rate must be 0..1");
    } else if (a == "--fault-seed") {
      options.faults.seed = Number<uint64_t>(a, value());
    } else if (a == "--fault-kinds") {
      options.faults.kinds = FaultKinds(value());
    } else if (a == "--slow-ms") {
      options.faults.slowMs = Number<int>(a, value());
      if (options.faults.slowMs < 0 || options.faults.slowMs > 60000) throw UsageProblem("--slow-ms must be 0..60000");
    } else if (a == "--maintenance-until") {
      options.faults.maintenanceUntil = Number<int64_t>(a, value());
    } else if (a == "--update-required") {
      options.faults.updateRequired = true;
    } else {
      // Returned at once, before a server exists; bad values leave by a UsageProblem exception
      // instead, which this function lets pass to its caller.
      return UsageError("server", "unknown option " + a);
    }
  }
  // Filled in after parsing, so the default data folder is looked up only when --data gave none.
  if (options.dataDir.empty()) options.dataDir = Runtime::Paths::DataDir() / "server";
  LocalGameServer server(options);
  // The flag is cleared before the handlers go in, and the handlers go in before Start. A Ctrl-C
  // during start-up is therefore remembered, and the loop below ends at its first test.
  gStopRequested = 0;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  server.Start();
  std::printf("listening on %s\n", server.BaseUrl().c_str());
  // Into a pipe or file stdout is normally buffered in blocks; without the flush, a script waiting
  // for this line would not see it while the server runs.
  std::fflush(stdout);
  // Start serves on its own thread; wait here until a signal asks to stop.
  while (!gStopRequested && server.IsRunning()) {
    // Sleeps 50 ms at a time, so a stop request is noticed within about that time even if the
    // signal arrives on another thread. A signal on this thread cuts the sleep short. IsRunning is
    // tested as well, so the command also ends when the server stops by itself.
    struct timespec ts{0, 50 * 1000 * 1000};
    nanosleep(&ts, nullptr);
  }
  // Reached after a signal and after the server ended by itself alike; both give exit code 0.
  server.Stop();
  return 0;
}

// Constructed during static initialisation, which is how the command is announced without
// RunServer being called.
CliCommand reg("server", "run the local game server (demo story, accounts, saves) on 127.0.0.1", RunServer);

}  // namespace
}  // namespace Scenara::Tools
