#pragma once
// CrashReportMetadata: the process-wide map of short status texts (category key to text) that a
// crash report carries. Linux has no crash reporter service, so the map is written as a JSON
// object to a file: at normal exit and from a handler of the fatal signals (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT), which then passes the signal on to the handler it replaced.
//
// Every Set renders the whole file text into one of two fixed buffers and publishes it, so the
// signal handler only calls write(2) on ready bytes (no allocation, no lock). The map is small:
// a handful of categories with texts of at most a few kilobytes; an entry whose rendering would
// not fit the buffer is written cut short at a code point boundary.
//
// Thread: any thread (a mutex guards the map); the handler runs on the crashing thread.
// Process-wide (m, entries, gBuffers, gLength, gReady, gPath, gHavePath, gInstalled): a signal handler can reach nothing else.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace Scenara::Platform {

class CrashReportMetadata {
 public:
  // Room for the rendered file text; far above six categories of 1024 characters each.
  static constexpr size_t kBufferBytes = 64 * 1024;

  static void Set(const std::string& key, const std::string& value);
  static std::optional<std::string> Get(const std::string& key);
  static std::map<std::string, std::string> Snapshot();
  // Forgets every entry (tests).
  static void Clear();

  // The file text for the current entries: a JSON object, keys sorted, one line.
  static std::string Render();

  // Writes the file at exit and on a fatal signal from now on (the latest path wins). False when
  // the path is empty or too long for the handler's fixed buffer.
  static bool InstallFileWriter(const std::filesystem::path& file);
  // Writes the published text to the installed file now; false when none is installed or the
  // write failed.
  static bool WriteNow();
};

}  // namespace Scenara::Platform
