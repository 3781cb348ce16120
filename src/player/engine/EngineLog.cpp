/*
 * Turns engine messages into log entries, filling numbered placeholders and dropping repeats of a
 * critical format. The set of formats already seen is shared by all callers and touched only under
 * its mutex. LogCritical records the format first and builds the text and stack trace only for a
 * new one.
 */
#include "player/engine/EngineLog.h"

#include <mutex>
#include <set>

#include "runtime/core/Log.h"

namespace Scenara::Player::Platform {

namespace {
std::mutex& ReportedMutex() {
  static std::mutex m;
  return m;
}
std::set<std::string>& Reported() {
  static std::set<std::string> reported;
  return reported;
}
}  // namespace

std::string Format(const std::string& format, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(format.size());
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    // Escapes are tested before placeholders, so "{{0}}" gives "{0}" and never looks up an
    // argument.
    if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
      out += '}';
      i += 2;
      continue;
    }
    if (c == '{') {
      const size_t close = format.find('}', i + 1);
      if (close != std::string::npos) {
        size_t j = i + 1;
        size_t index = 0;
        bool digits = false;
        // The cap keeps the index from overflowing: "{1234567}" stops at 123456 with a digit left
        // over, fails the next test and stays as written.
        while (j < close && format[j] >= '0' && format[j] <= '9' && index < 100000) {
          index = index * 10 + static_cast<size_t>(format[j] - '0');
          digits = true;
          ++j;
        }
        if (digits && (j == close || format[j] == ':' || format[j] == ',') && index < args.size()) {
          out += args[index];
          i = close + 1;
          continue;
        }
      }
    }
    out += c;
    ++i;
  }
  return out;
}

void LogCritical(const std::exception* /*error*/, const std::string& format,
                           const std::vector<std::string>& args) {
  {
    std::lock_guard<std::mutex> lock(ReportedMutex());
    // Keyed on the unformatted text, so different arguments still count as a repeat; the lock ends
    // before the slower formatting and tracing.
    if (!Reported().insert(format).second) return;
  }
  const std::string message = Format(format, args);
  const std::string trace = Runtime::Log::StackTrace(2);
  Runtime::Log::Error("Critical error: " + message + "\n" + trace + "End");
}

void LogWarning(const std::string& message) { Runtime::Log::Warning(message); }

void Log(const std::string&, const std::vector<std::string>&) {}

void ResetReported() {
  std::lock_guard<std::mutex> lock(ReportedMutex());
  Reported().clear();
}

}  // namespace Scenara::Player::Platform
