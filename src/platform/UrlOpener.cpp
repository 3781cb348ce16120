/*
 * Checks a web link, then either records it or hands it to an external opener program, depending
 * on the mode. OpenUrl adds every link to links_ with its outcome, refused ones included. Launch
 * starts the opener without waiting and puts its process id in children_. Collect later reaps the
 * finished ones; it runs at each OpenUrl, in WaitForOpeners and in the destructor.
 */
#include "platform/UrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "runtime/core/Log.h"

extern char** environ;

namespace Scenara::Platform {

using Runtime::Log;

namespace {

// A link as it appears in a log line: cut, so a long server link cannot flood the log.
std::string Shown(std::string_view url) {
  constexpr size_t kShown = 200;
  return url.size() <= kShown ? std::string(url) : std::string(url.substr(0, kShown)) + "...";
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

std::string StatusText(int status) {
  if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  return "ended with status " + std::to_string(status);
}

}  // namespace

bool UrlOpener::IsWebLink(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlBytes) return false;
  // Read as unsigned so that bytes from 0x80 up pass; as negative signed values they would count
  // as control characters. Spaces, control characters and DEL are refused.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  size_t rest;
  if (StartsWithNoCase(url, "https://")) rest = 8;
  else if (StartsWithNoCase(url, "http://")) rest = 7;
  else return false;
  // The authority must name a host: not empty, not only user information or a port.
  const size_t end = url.find_first_of("/?#", rest);
  std::string_view authority = url.substr(rest, end == std::string_view::npos ? std::string_view::npos : end - rest);
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  return !authority.empty() && authority.front() != ':';
}

DesktopUrlOpener::DesktopUrlOpener(Mode mode, std::string opener) : mode_(mode), opener_(std::move(opener)) {}

// Reaps only openers that have already ended; one still running is neither waited for nor stopped.
DesktopUrlOpener::~DesktopUrlOpener() { Collect(); }

DesktopUrlOpener::Mode DesktopUrlOpener::DefaultMode() {
  // Either variable with a non-empty value means a desktop is there; a variable set to "" counts
  // as missing.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) return Mode::Launch;
  return Mode::Record;
}

// True means the link was recorded or the opener was started, not that a page appeared: a later
// failure of the opener shows up only as a warning from Collect.
bool DesktopUrlOpener::OpenUrl(const std::string& url) {
  Collect();
  if (!UrlOpener::IsWebLink(url)) {
    Log::Warning("URL opener: refused a link that is not an http or https URL: " + Shown(url));
    links_.push_back({url, false, false});
    return false;
  }
  bool handled = true;
  if (mode_ == Mode::Record) Log::Info("URL opener: recorded " + Shown(url) + " (no desktop)");
  else handled = Launch(url);
  links_.push_back({url, false, handled});
  return handled;
}

bool DesktopUrlOpener::OpenAppLink(const std::string& url) {
  Log::Info("URL opener: no app on this desktop takes the app link " + Shown(url));
  links_.push_back({url, true, false});
  return false;
}

bool DesktopUrlOpener::Launch(const std::string& url) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    Log::Error("URL opener: could not prepare " + opener_);
    return false;
  }
  if (posix_spawnattr_init(&attributes) != 0) {
    // Each early return destroys what was initialised so far; here that is the file actions alone.
    posix_spawn_file_actions_destroy(&actions);
    Log::Error("URL opener: could not prepare " + opener_);
    return false;
  }
  // The opener gets end of file at once instead of reading from the program's own input.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // The browser it starts has no business with our sockets and files.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
  // A blocked or ignored signal stays so across exec. The child therefore starts with an empty
  // mask and the default SIGPIPE action, whatever this process has set.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Without these flags posix_spawn ignores the mask and the default set stored above.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // The URL is the opener's one argument: no shell sees it.
  std::string program = opener_, argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // The opener is looked up in PATH. The error comes back as the return value, so the message
  // below uses rc and not errno.
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    Log::Error("URL opener: could not run " + opener_ + " for " + Shown(url) + ": " + std::strerror(rc));
    return false;
  }
  Log::Info("URL opener: " + opener_ + " opens " + Shown(url));
  // The id must be kept: a child that nobody waits for stays a zombie after it ends.
  children_.push_back({pid, url});
  return true;
}

void DesktopUrlOpener::Collect() {
  for (size_t i = 0; i < children_.size();) {
    int status = 0;
    // WNOHANG makes this return 0 at once for a child still running, so collecting never blocks
    // the caller.
    const pid_t got = ::waitpid(children_[i].pid, &status, WNOHANG);
    if (got == 0) {
      ++i;
      continue;
    }
    if (got < 0) {
      // An interrupted wait says nothing about the child, so the same index is tried again.
      if (errno == EINTR) continue;
      Log::Warning("URL opener: lost track of " + opener_ + " for " + Shown(children_[i].url));
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      Log::Warning("URL opener: " + opener_ + " " + StatusText(status) + " for " + Shown(children_[i].url));
    }
    // Erasing moves the next child to index i, which is why i advances only past running children.
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

bool DesktopUrlOpener::WaitForOpeners(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Collecting comes before the time check, so a timeout of zero still looks once. The 5 ms
    // sleep means the wait can run slightly past its end.
    Collect();
    if (children_.empty()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace Scenara::Platform
