/*
 * Chooses the data and cache folders and hands them out from one mutex-guarded state. TakeOptions
 * pulls the folder flags out of the argument list, Configure stores them, and DataDir or CacheDir
 * then resolves, creates and remembers a folder on first request. Later requests return the
 * remembered path without touching the disk, until Configure clears it.
 */
#include "runtime/core/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "runtime/core/Error.h"

namespace Scenara::Runtime {
namespace fs = std::filesystem;
namespace {

struct PathState {
  std::mutex mutex;
  PathOptions options;
  std::optional<fs::path> data;
  std::optional<fs::path> cache;
};

// A function-local static is built on the first call with thread-safe initialisation, so the
// start-up order of source files does not matter.
PathState& State() {
  static PathState state;
  return state;
}

// A variable set to the empty string counts as unset, so the next source in the precedence is
// tried.
std::optional<fs::path> Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return fs::path(v);
}

fs::path Home() {
  if (auto h = Env("HOME")) return *h;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  // Last resort without HOME or a passwd entry: uid 1000 with /tmp as the temporary folder gives
  // /tmp/scenara-1000, so users do not share one path.
  return fs::temp_directory_path() / ("scenara-" + std::to_string(getuid()));
}

fs::path Resolve(const std::optional<fs::path>& option, const char* envName, const char* xdgName, const char* homeSub) {
  if (option && !option->empty()) return *option;
  if (auto e = Env(envName)) return *e;
  // The XDG base directory rules ignore relative values.
  if (auto x = Env(xdgName); x && x->is_absolute()) return *x / "scenara";
  return Home() / homeSub / "scenara";
}

fs::path Ensure(const fs::path& dir) {
  std::error_code ec;
  // Mode 0700 is set just on a folder made here; one that already exists keeps its mode.
  if (!fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) throw Error("cannot create folder " + dir.string() + ": " + ec.message());
    ::chmod(dir.c_str(), 0700);
  }
  return dir;
}

bool TakeValue(std::vector<std::string>& args, size_t& i, const std::string& name, std::optional<fs::path>& out) {
  const std::string& a = args[i];
  if (a == name) {
    if (i + 1 >= args.size() || args[i + 1].empty()) throw Error(name + " needs a folder");
    out = fs::path(args[i + 1]);
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    return true;
  }
  if (a.rfind(name + "=", 0) == 0) {
    std::string v = a.substr(name.size() + 1);
    if (v.empty()) throw Error(name + " needs a folder");
    out = fs::path(v);
    args.erase(args.begin() + static_cast<long>(i));
    return true;
  }
  return false;
}

}  // namespace

PathOptions Paths::TakeOptions(std::vector<std::string>& args) {
  PathOptions o;
  for (size_t i = 0; i < args.size();) {
    // The "--" and everything after it stay in args untouched.
    if (args[i] == "--") break;
    // A match erases its own arguments, so i already points at the next one and must not advance:
    // {"--data-dir", "d", "run"} becomes {"run"} with i still 0. A repeated flag overwrites the
    // earlier value.
    if (TakeValue(args, i, "--data-dir", o.dataDir) || TakeValue(args, i, "--cache-dir", o.cacheDir)) continue;
    ++i;
  }
  return o;
}

void Paths::Configure(const PathOptions& options) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().options = options;
  State().data.reset();
  State().cache.reset();
}

PathOptions Paths::Options() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().options;
}

fs::path Paths::ResolveDataDir() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return Resolve(State().options.dataDir, "SCENARA_DATA_DIR", "XDG_DATA_HOME", ".local/share");
}

fs::path Paths::ResolveCacheDir() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return Resolve(State().options.cacheDir, "SCENARA_CACHE_DIR", "XDG_CACHE_HOME", ".cache");
}

fs::path Paths::DataDir() {
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().data) return *State().data;
  }
  // The first lock must be released by now: ResolveDataDir takes the same non-recursive mutex and
  // would deadlock.
  fs::path dir = Ensure(ResolveDataDir());
  std::lock_guard<std::mutex> lock(State().mutex);
  State().data = dir;
  return dir;
}

fs::path Paths::CacheDir() {
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().cache) return *State().cache;
  }
  fs::path dir = Ensure(ResolveCacheDir());
  std::lock_guard<std::mutex> lock(State().mutex);
  State().cache = dir;
  return dir;
}

}  // namespace Scenara::Runtime
