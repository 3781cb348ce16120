/*
 * Keeps a map of texts and a ready-made JSON rendering of it that can be written to disk without
 * locks or allocation. Set and Clear change the map under the mutex and publish a new rendering;
 * the exit hook, the fatal signal handler and WriteNow all write the last published bytes through
 * the same raw function. InstallFileWriter has to supply a path first, otherwise nothing is
 * written.
 */
#include "platform/CrashReportMetadata.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <nlohmann/json.hpp>

#include "runtime/core/Utf8.h"

namespace Scenara::Platform {

namespace {

constexpr size_t kMaxPathBytes = 4096;
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kSignalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);

std::mutex& MapMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::string>& Entries() {
  static std::map<std::string, std::string> entries;
  return entries;
}

// Published file text for the signal handler: two buffers, the index of the ready one and its
// length. A writer fills the other buffer, then flips the index.
char gBuffers[2][CrashReportMetadata::kBufferBytes];
std::atomic<size_t> gLength[2] = {0, 0};
std::atomic<int> gReady{-1};

char gPath[kMaxPathBytes];
std::atomic<bool> gHavePath{false};
std::atomic<bool> gInstalled{false};
struct sigaction gPrevious[kSignalCount];

// The caller holds the map mutex, so there is one writer at a time. The index goes from -1 to 0,
// then 1, then 0 again.
void PublishLocked() {
  std::string text = CrashReportMetadata::Render();
  const int next = gReady.load() == 0 ? 1 : 0;
  const size_t n = Runtime::Utf8::FirstBytes(text, CrashReportMetadata::kBufferBytes).size();
  std::memcpy(gBuffers[next], text.data(), n);
  // Bytes first, then length, then index: a signal that arrives during the copy still finds the
  // earlier complete text.
  gLength[next].store(n);
  gReady.store(next);
}

// Runs inside a signal handler, so it keeps to atomics and the calls open, write and close, which
// are allowed there.
bool WriteFileRaw() {
  if (!gHavePath.load()) return false;
  const int ready = gReady.load();
  const size_t length = ready < 0 ? 0 : gLength[ready].load();
  const int fd = ::open(gPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  // A path can be set before the first text is published; the two bytes of an empty object are
  // written then.
  const char* p = ready < 0 ? "{}" : gBuffers[ready];
  size_t left = ready < 0 ? 2 : length;
  // write may take only part of the bytes or be interrupted, so the loop goes on from where it
  // stopped.
  while (left > 0) {
    const ssize_t w = ::write(fd, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  if (::close(fd) != 0) ok = false;
  return ok;
}

void OnFatalSignal(int sig, siginfo_t* info, void* context) {
  // The interrupted code may be about to read errno, which the file calls can change.
  const int saved = errno;
  WriteFileRaw();
  errno = saved;
  for (size_t i = 0; i < kSignalCount; ++i) {
    if (kFatalSignals[i] != sig) continue;
    const struct sigaction& prev = gPrevious[i];
    // SA_SIGINFO tells which member of the handler union is valid; calling the other one would
    // pass the wrong arguments.
    if (prev.sa_flags & SA_SIGINFO) {
      if (prev.sa_sigaction) {
        prev.sa_sigaction(sig, info, context);
        return;
      }
    } else if (prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN && prev.sa_handler) {
      prev.sa_handler(sig);
      return;
    }
    // The default action: restore it and raise again (the signal is blocked until we return).
    ::sigaction(sig, &prev, nullptr);
    ::raise(sig);
    return;
  }
}

void WriteAtExit() { WriteFileRaw(); }

}  // namespace

void CrashReportMetadata::Set(const std::string& key, const std::string& value) {
  std::lock_guard lock(MapMutex());
  Entries()[key] = value;
  PublishLocked();
}

std::optional<std::string> CrashReportMetadata::Get(const std::string& key) {
  std::lock_guard lock(MapMutex());
  auto it = Entries().find(key);
  if (it == Entries().end()) return std::nullopt;
  return it->second;
}

std::map<std::string, std::string> CrashReportMetadata::Snapshot() {
  std::lock_guard lock(MapMutex());
  return Entries();
}

void CrashReportMetadata::Clear() {
  std::lock_guard lock(MapMutex());
  Entries().clear();
  PublishLocked();
}

// Takes no lock itself: the mutex is not recursive, and locking it again under PublishLocked would
// deadlock. Invalid UTF-8 is replaced, where the default setting would throw.
std::string CrashReportMetadata::Render() {
  // Called with the map lock held (from PublishLocked) or from tests without writers.
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const auto& [key, value] : Entries()) json[key] = value;
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool CrashReportMetadata::InstallFileWriter(const std::filesystem::path& file) {
  const std::string path = file.string();
  // The longest path accepted has 4095 bytes, which leaves room for the terminating zero.
  if (path.empty() || path.size() >= kMaxPathBytes) return false;
  {
    std::lock_guard lock(MapMutex());
    // Cleared during the copy so that a signal arriving now does not open a half-written path.
    gHavePath.store(false);
    std::memcpy(gPath, path.c_str(), path.size() + 1);
    gHavePath.store(true);
    PublishLocked();
  }
  // Hooks are installed once; later calls only change the path. A second round would save
  // OnFatalSignal as its own predecessor, and the handler would then call itself without end.
  if (!gInstalled.exchange(true)) {
    std::atexit(WriteAtExit);
    for (size_t i = 0; i < kSignalCount; ++i) {
      struct sigaction action {};
      action.sa_sigaction = OnFatalSignal;
      // SA_RESETHAND puts the default action back on entry, so a second signal of the same kind
      // inside the handler ends the process instead of looping.
      action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_NODEFER;
      sigemptyset(&action.sa_mask);
      ::sigaction(kFatalSignals[i], &action, &gPrevious[i]);
    }
  }
  return true;
}

bool CrashReportMetadata::WriteNow() { return WriteFileRaw(); }

}  // namespace Scenara::Platform
