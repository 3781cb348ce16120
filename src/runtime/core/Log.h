#pragma once
// Process-wide log with levels. Messages go to stderr (from the configured minimum level) and to
// any installed sinks; tests install a CapturingLogSink to read what was logged, and quiet the
// console for a scope with ScopedConsoleLog.
// Global on purpose: every thread logs, before an Application exists and while the process
// exits, so the log cannot belong to one World or Application. Its sinks attach for a scope
// (a sink object installs itself and leaves when destroyed).
// Thread-safe: any thread may log; sinks are called under the log's lock.
// Never log secrets (tokens, passwords, keys). Outside text (names and addresses from content, a
// server or a deep link) goes in through Printable, so that it cannot break or forge a line; the
// log itself escapes every other control character but the line break and the tab.
// Process-wide (state): every thread logs, also before and after any World or Application.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Scenara::Runtime {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Critical = 4 };

const char* LogLevelName(LogLevel level);

struct LogEntry {
  LogLevel level;
  std::string message;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogEntry& entry) = 0;
};

class Log {
 public:
  static void Debug(std::string_view message);
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  // Logs the message with a stack trace of the calling thread.
  static void Critical(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // Minimum level printed to stderr (sinks see every level). Default: Info, or the
  // SCENARA_LOG_LEVEL environment variable (debug, info, warning, error; another value is
  // reported once and Info stays).
  static void SetConsoleLevel(LogLevel level);
  static LogLevel ConsoleLevel();
  static void SetConsoleEnabled(bool enabled);
  static bool ConsoleEnabled();

  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);

  // A printable stack trace of the calling thread (best effort).
  static std::string StackTrace(int skipFrames = 1);

  // Text from outside as it may stand in a log line (or a stored field shown later): each
  // control character as an escape (\n, \r, \t, \x1b, ...), everything else as it is.
  static std::string Printable(std::string_view text);
};

// Turns the console output on or off for its lifetime, then back to what it was (tests that
// provoke errors on purpose).
class ScopedConsoleLog {
 public:
  explicit ScopedConsoleLog(bool enabled) : previous_(Log::ConsoleEnabled()) { Log::SetConsoleEnabled(enabled); }
  ~ScopedConsoleLog() { Log::SetConsoleEnabled(previous_); }
  ScopedConsoleLog(const ScopedConsoleLog&) = delete;
  ScopedConsoleLog& operator=(const ScopedConsoleLog&) = delete;

 private:
  bool previous_;
};

// Collects entries while alive; installs itself on construction and removes itself on destruction.
class CapturingLogSink : public LogSink {
 public:
  CapturingLogSink();
  ~CapturingLogSink() override;
  CapturingLogSink(const CapturingLogSink&) = delete;
  CapturingLogSink& operator=(const CapturingLogSink&) = delete;

  void Write(const LogEntry& entry) override;
  std::vector<LogEntry> Entries() const;
  // True when any entry at the level (or any level when omitted) contains the text.
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  size_t Count(LogLevel level) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogEntry> entries_;
};

}  // namespace Scenara::Runtime
