#pragma once
// The story engine's logging, under the name its code calls it by (`Platform`); the file is named
// for what it holds, as src/platform is the platform layer. LogCritical reports each message
// format once per run (later reports with the same format are dropped, whatever their arguments).
// Formats use "{0}"-style placeholders ("{{" and "}}" are literal braces). Any thread (the set of
// reported formats is guarded).
// Process-wide (m, reported): part of the log, which every thread writes: a critical format is reported once per run.
//
// Platform is a namespace so that it does not hide the platform layer's namespace inside
// Scenara::Player: it passes every name of ::Scenara::Platform through.
#include <exception>
#include <string>
#include <vector>

namespace Scenara::Platform {}

namespace Scenara::Player::Platform {

using namespace ::Scenara::Platform;

// Writes an error entry "Critical error: " + message + "\n" + trace + "End", where the trace is
// the current stack trace. `error` may be null; its message is not part of the entry.
void LogCritical(const std::exception* error, const std::string& format, const std::vector<std::string>& args = {});
void LogWarning(const std::string& message);
// Does nothing: the engine's step-by-step debug tracing is kept as calls so the call sites
// document what happens, but nothing is formatted or written (it would flood the log every frame).
void Log(const std::string& format, const std::vector<std::string>& args = {});

// Composite formatting: "{N}" (also "{N:fmt}" and "{N,width}", whose extras are ignored) is
// replaced by args[N]; a placeholder without an argument is kept as written.
std::string Format(const std::string& format, const std::vector<std::string>& args);

// For tests: forget the reported formats.
void ResetReported();

}  // namespace Scenara::Player::Platform
