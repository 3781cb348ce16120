// scenara content: the content cache of a resources list, from the command line. `download`
// fetches the missing files into the cache folder with progress in KB (as the app does before a
// chapter is played), `get` prints one resource's bytes (from the cache, else downloaded), and
// `purge` deletes cache files the list no longer names.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/ManifestResourceProvider.h"
#include "runtime/core/Paths.h"
#include "runtime/core/World.h"
#include "scenara/Cli.h"

namespace {

using namespace Scenara;
using Player::ManifestEntry;
using Player::ManifestResourceProvider;

constexpr const char* kUsage =
    "usage: scenara content download LIST.json [--cache DIR] [NAME...]\n"
    "       scenara content get LIST.json NAME [--cache DIR] [-o FILE]\n"
    "       scenara content purge LIST.json [--cache DIR]\n"
    "\n"
    "LIST.json is a resources list: a JSON array of entries\n"
    "  {\"path\": \"chapters/1.bin\", \"hash\": \"<32 hex digits, MD5 of the file>\", \"url\": \"https://...\",\n"
    "   \"key\": \"<customer key or empty>\", \"encrypted\": false, \"sizeKb\": 12}\n"
    "\n"
    "download  fetches every listed file (or only the NAMEs) that is not in the cache yet, one after\n"
    "          another, printing progress in KB; exit status 0 when all arrived, 3 when the disk is\n"
    "          too full, 1 on a download error\n"
    "get       writes one resource to FILE (default: standard output), read from the cache or\n"
    "          downloaded into it\n"
    "purge     deletes the files in the cache folder that no entry names\n"
    "--cache DIR  the cache folder (default: <data folder>/data/content)\n";

// 64 * 2^20 = 67108864 bytes. The size is compared before the file is read, so an oversized list
// is never loaded into memory.
constexpr uintmax_t kMaxListBytes = 64u << 20;

// Covers failures while working, with status 1; wrong arguments go through UsageError, which
// returns 2.
int Fail(const std::string& message) {
  std::fprintf(stderr, "scenara content: %s\n", message.c_str());
  return 1;
}

// Reads the whole list or throws; one bad entry rejects all of it. The exceptions are not caught
// in RunContent and pass on to its caller.
std::vector<ManifestEntry> ReadList(const std::string& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) throw std::runtime_error("cannot read " + file);
  if (size > kMaxListBytes) throw std::runtime_error(file + " is larger than 64 MB");
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With exceptions turned off, malformed text yields a discarded value. That is not an array
  // either, so the check below catches both cases.
  const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
  if (!list.is_array()) throw std::runtime_error(file + " is not a JSON array of entries");
  std::vector<ManifestEntry> entries;
  for (const auto& item : list) {
    if (!item.is_object()) throw std::runtime_error(file + ": every entry must be an object");
    ManifestEntry e;
    // An absent member takes the default given here, but a member of the wrong type, such as a
    // number for "path", makes value() throw.
    e.path = item.value("path", "");
    e.hash = item.value("hash", "");
    e.url = item.value("url", "");
    e.key = item.value("key", "");
    e.encrypted = item.value("encrypted", false);
    e.sizeKb = item.value("sizeKb", 0);
    entries.push_back(std::move(e));
  }
  return entries;
}

// Steps a headless frame loop (without waiting between frames) until done() or 10 minutes.
void RunUntil(Runtime::World& world, const std::function<bool()>& done) {
  // The steady clock measures real time and is not moved by changes to the system time. Since
  // done() is asked first, work that is already complete costs no step.
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  while (!done() && std::chrono::steady_clock::now() < until) {
    // Each step tells the world that 1/30 s has passed, whatever the real time; the 1 ms sleep
    // keeps the loop from taking a whole core while it waits.
    world.Step(1.0 / 30.0);
    usleep(1000);
  }
}

// Returns the exit status. Download and get start work that reports through a callback, then step
// the world until that callback has run; purge finishes within its call.
int RunContent(const std::vector<std::string>& args) {
  if (args.empty()) return Tools::UsageError("content", "no action given (download, get or purge)");
  // Help is looked for in every argument and before the action is checked, so "content get --help"
  // works without a list.
  if (Tools::WantsHelp(args)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const std::string action = args[0];
  if (action != "download" && action != "get" && action != "purge")
    return Tools::UsageError("content", "unknown action '" + action + "'");
  std::vector<std::string> positional;
  std::string cacheDir = (Runtime::Paths::DataDir() / "data" / "content").string();
  std::string output;
  for (size_t i = 1; i < args.size(); ++i) {
    // The word after the option is taken as its value even if it starts with '-'. When the option
    // is the last argument this test fails and the next branch reports the missing value.
    if ((args[i] == "--cache" || args[i] == "-o") && i + 1 < args.size()) {
      (args[i] == "--cache" ? cacheDir : output) = args[i + 1];
      ++i;
    } else if (!args[i].empty() && args[i][0] == '-') {
      return Tools::UsageError("content", (args[i] == "--cache" || args[i] == "-o") ? args[i] + " needs a value"
                                                                                   : "unknown option " + args[i]);
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.empty()) return Tools::UsageError("content", action + " needs a LIST.json");
  // The list itself is positional[0], so two positional arguments mean one NAME.
  if (action == "get" && positional.size() != 2) return Tools::UsageError("content", "get needs LIST.json and one NAME");
  if (action == "purge" && positional.size() != 1) return Tools::UsageError("content", "purge takes LIST.json only");
  const std::vector<ManifestEntry> entries = ReadList(positional[0]);
  // Declared before the provider, so it is destroyed after it.
  Runtime::World world;
  ManifestResourceProvider provider(entries, true, cacheDir);
  if (!provider.CacheDir()) return Fail("cannot create the cache folder " + cacheDir);

  if (action == "purge") {
    provider.PurgeCache();
    std::printf("purged %s\n", cacheDir.c_str());
    return 0;
  }
  if (action == "get") {
    bool done = false;
    std::optional<Player::Bytes> bytes;
    // The callback fills two locals by reference: done says that an answer came, bytes whether it
    // was a good one. A failed load sets done and leaves bytes empty.
    provider.LoadDataImplementation(positional[1], Player::DataLoadedCallback([&](std::optional<Player::Bytes> b) {
      bytes = std::move(b);
      done = true;
    }));
    RunUntil(world, [&] { return done; });
    // Also reached when the ten minutes run out, as bytes is then still empty.
    if (!bytes) return Fail("cannot load " + positional[1]);
    // The file is opened after the load has succeeded, so a failed get does not truncate an
    // existing FILE.
    FILE* out = output.empty() ? stdout : std::fopen(output.c_str(), "wb");
    if (out == nullptr) return Fail("cannot write " + output);
    const bool ok = std::fwrite(bytes->data(), 1, bytes->size(), out) == bytes->size();
    // The standard output belongs to the process and stays open.
    if (out != stdout) std::fclose(out);
    return ok ? 0 : Fail("cannot write " + output);
  }
  // What follows the list are the wanted names; with none given, every path in the list is
  // fetched.
  std::vector<std::string> names(positional.begin() + 1, positional.end());
  if (names.empty())
    for (const auto& e : entries) names.push_back(e.path);
  bool finished = false;
  int result = 1;
  provider.Download(names, [&](int done, int total, bool outOfSpace, bool last) {
    // Just the last report carries a word: "5/12 KB", then "12/12 KB done". The output is flushed
    // at each report so that progress shows at once through a pipe.
    std::printf("%d/%d KB%s\n", done, total, last ? (done == total ? " done" : outOfSpace ? " out of space" : " failed") : "");
    std::fflush(stdout);
    if (last) {
      finished = true;
      // Completeness is tested before space, so a download that got everything returns 0 even if
      // outOfSpace is set. Otherwise a full disk gives 3 and any other end 1.
      result = done == total ? 0 : outOfSpace ? 3 : 1;
    }
  }, 0);
  RunUntil(world, [&] { return finished; });
  // Tells a timeout apart from a download that ended badly, which has set finished and its own
  // result.
  if (!finished) return Fail("the download did not finish in 10 minutes");
  return result;
}

Tools::CliCommand reg("content", "download resources into the content cache, read or purge it", RunContent);

}  // namespace
