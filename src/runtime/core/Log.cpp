/*
 * The level functions all end in Write, which escapes control characters, prints to stderr if the
 * console settings allow it, and hands an entry to the installed sinks. Those settings and the
 * sink list live in one LogState behind one mutex. CapturingLogSink registers itself there and
 * keeps its entries under a mutex of its own, so tests can read them while other threads log.
 */
#include "runtime/core/Log.h"

#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/Hex.h"

namespace Scenara::Runtime {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<LogSink*> sinks;
  LogLevel consoleLevel = LogLevel::Info;
  bool consoleEnabled = true;

  LogState() {
    // Unset or empty leaves Info without a report. The report below goes straight to stderr,
    // because Write would call State() while this object is still being constructed.
    if (const char* env = std::getenv("SCENARA_LOG_LEVEL")) {
      if (std::strcmp(env, "debug") == 0) consoleLevel = LogLevel::Debug;
      else if (std::strcmp(env, "info") == 0) consoleLevel = LogLevel::Info;
      else if (std::strcmp(env, "warning") == 0) consoleLevel = LogLevel::Warning;
      else if (std::strcmp(env, "error") == 0) consoleLevel = LogLevel::Error;
      else if (*env != '\0')
        std::fprintf(stderr, "[warning] SCENARA_LOG_LEVEL '%s' is not a level (debug, info, warning or error); "
                     "logging from info\n", Log::Printable(env).c_str());
    }
  }
};

// Every control character except the line break and the tab, escaped (see Printable).
std::string EscapeControls(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  for (char c : message) {
    // Line breaks stay because messages may span lines; Critical joins its stack trace with them.
    if (c == '\n' || c == '\t') out += c;
    else out += Log::Printable(std::string_view(&c, 1));
  }
  return out;
}

bool HasControls(std::string_view message) {
  // Read as unsigned char: where char is signed, UTF-8 bytes from 0x80 up would be negative and
  // pass for control characters.
  for (unsigned char c : message)
    if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f) return true;
  return false;
}

LogState& State() {
  static LogState* state = new LogState();  // never destroyed: logging works during exit
  return *state;
}

// Made at start-up, so that a SCENARA_LOG_LEVEL that names no level is reported once, also by a
// run that logs nothing.
[[maybe_unused]] const bool kStateAtStart = (State(), true);

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Critical: return "critical";
  }
  return "?";
}

void Log::Debug(std::string_view message) { Write(LogLevel::Debug, message); }
void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Critical(std::string_view message) {
  std::string text(message);
  text += "\n";
  // Skips the frames of StackTrace and of Critical itself, so the trace starts at the caller as
  // long as neither is inlined.
  text += StackTrace(2);
  Write(LogLevel::Critical, text);
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& state = State();
  // Declared outside the block because message may become a view into it and is used until the end
  // of the function.
  std::string escaped;
  if (HasControls(message)) {
    escaped = EscapeControls(message);
    message = escaped;
  }
  // Held for the console and the sinks alike, so entries reach both in the same order. The mutex
  // is not recursive: a sink must not log, or add or remove sinks, from its Write.
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.consoleEnabled && level >= state.consoleLevel) {
    // The length is passed along because a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
  }
  if (!state.sinks.empty()) {
    LogEntry entry{level, std::string(message)};
    for (LogSink* sink : state.sinks) sink->Write(entry);
  }
}

void Log::SetConsoleLevel(LogLevel level) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().consoleLevel = level;
}

LogLevel Log::ConsoleLevel() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().consoleLevel;
}

void Log::SetConsoleEnabled(bool enabled) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().consoleEnabled = enabled;
}

bool Log::ConsoleEnabled() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().consoleEnabled;
}

void Log::AddSink(LogSink* sink) {
  std::lock_guard<std::mutex> lock(State().mutex);
  // The log does not own the sink, which must be removed before it is destroyed. A sink added
  // twice gets each entry twice, and one RemoveSink takes out both.
  State().sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
  // Write holds this lock while it calls sinks, so once RemoveSink returns, no call from the log
  // into this sink is still running.
  std::lock_guard<std::mutex> lock(State().mutex);
  auto& sinks = State().sinks;
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

std::string Log::Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text whole.
    if (u >= 0x20 && u != 0x7f) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += "\\x";
      // The byte 0x1b comes out as \x1b, always with two digits.
      Hex::AppendByte(out, u);
    }
  }
  return out;
}

std::string Log::StackTrace(int skipFrames) {
  void* frames[64];
  // Deeper stacks are cut at 64 frames, and skipFrames counts within those.
  int count = backtrace(frames, 64);
  char** symbols = backtrace_symbols(frames, count);
  std::string out;
  for (int i = skipFrames; i < count; ++i) {
    out += "  at ";
    // backtrace_symbols returns null when it cannot allocate; each frame then shows as "?".
    // Otherwise all the strings share one block, released by the single free below.
    out += symbols ? symbols[i] : "?";
    out += "\n";
  }
  std::free(symbols);
  return out;
}

CapturingLogSink::CapturingLogSink() { Log::AddSink(this); }
CapturingLogSink::~CapturingLogSink() { Log::RemoveSink(this); }

void CapturingLogSink::Write(const LogEntry& entry) {
  // When the log calls this, its own mutex is already held and this one comes second. The readers
  // below take only this one.
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back(entry);
}

std::vector<LogEntry> CapturingLogSink::Entries() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // A copy, so the caller can go through it without the lock while new entries arrive.
  return entries_;
}

bool CapturingLogSink::Contains(std::string_view text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // An empty text is found in every message, so it only tells whether anything was captured.
  for (const auto& e : entries_)
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}

bool CapturingLogSink::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& e : entries_)
    if (e.level == level && e.message.find(text) != std::string::npos) return true;
  return false;
}

size_t CapturingLogSink::Count(LogLevel level) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [level](const LogEntry& e) { return e.level == level; }));
}

void CapturingLogSink::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The sink stays installed and goes on collecting.
  entries_.clear();
}

}  // namespace Scenara::Runtime
