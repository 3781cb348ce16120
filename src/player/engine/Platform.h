#pragma once
// Logging operations of the story engine. LogCritical reports each message format once per run
// (later reports with the same format are dropped, whatever their arguments). Formats use
// "{0}"-style placeholders ("{{" and "}}" are literal braces). Main thread (the set of reported
// formats is guarded anyway).
#include <exception>
#include <set>
#include <string>
#include <vector>

namespace Scenara::Player {

class Platform {
 public:
  // Writes an error entry "Critical error: " + message + "\n" + trace + "End", where the trace is
  // the current stack trace. `error` may be null; its message is not part of the entry.
  static void LogCritical(const std::exception* error, const std::string& format,
                          const std::vector<std::string>& args = {});
  static void LogWarning(const std::string& message);
  // Does nothing (debug output of the original platform layer).
  static void Log(const std::string& format, const std::vector<std::string>& args = {});

  // Composite formatting: "{N}" (also "{N:fmt}" and "{N,width}", whose extras are ignored) is
  // replaced by args[N]; a placeholder without an argument is kept as written.
  static std::string Format(const std::string& format, const std::vector<std::string>& args);

  // For tests: forget the reported formats.
  static void ResetReported();
};

}  // namespace Scenara::Player
