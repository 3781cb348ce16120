#pragma once
// UserDataFiles: the store of the app's small files (settings, reading position, server caches,
// analytics queue, identity backup, backlog texts) under "<persistent data folder>/usrdata".
//
// Each file is wrapped: a 12-byte little-endian header (compressed size, uncompressed length,
// CRC-32 of the uncompressed bytes) followed by the raw-deflate compressed bytes. A read checks
// sizes and checksum and falls back to the ".backup" copy (saying so in the log); a header with
// no compressed data (a zero-filled file) counts as damaged, since every write has some. A write never
// destroys the last good copy: the new file is written to a temporary file and flushed to disk;
// the current file, when it reads back valid, becomes the ".backup"; then the temporary file is
// renamed over the current one. A damaged or missing current file is replaced without touching
// the backup.
//
// All operations are static and synchronous and never throw: failures give none or false.
// Names are relative paths (folders allowed); names that could leave the folder are refused.
// Folders the store makes (the data folder, "usrdata", subfolders) are 0700 and its files 0600.
// Thread: main thread (no locking between concurrent writers of one file).
#include <cstdint>
#include <optional>
#include <string>

#include "content/ResourceProvider.h"

namespace Scenara::Player {

class UserDataFiles {
 public:
  static constexpr const char* kFolder = "usrdata";
  static constexpr const char* kBackupSuffix = ".backup";
  static constexpr const char* kTempSuffix = ".tmp";
  static constexpr size_t kHeaderSize = 12;
  // Files are small; anything beyond these is treated as damaged rather than allocated.
  static constexpr uint64_t kMaxFileBytes = 64ull << 20;
  static constexpr uint64_t kMaxPayloadBytes = 256ull << 20;

  // The folder holding the files: the app data folder followed by "usrdata".
  static std::string GetFolder();
  // The full path of name; empty for an empty or refused name.
  static std::string GetPath(const std::string& name);

  static std::optional<Bytes> Read(const std::string& name, bool useBackup);
  static bool Write(const std::string& name, const Bytes& data, bool keepBackup);

  // What callers use.
  static std::optional<Bytes> ReadFile(const std::string& name) { return Read(name, true); }
  static bool WriteFile(const std::string& name, const std::optional<Bytes>& data) {
    return Write(name, data ? *data : Bytes(), true);
  }
  static std::optional<std::string> ReadText(const std::string& name);
  static bool WriteText(const std::string& name, const std::optional<std::string>& text);

  static Bytes Wrap(const Bytes& data);
  static std::optional<Bytes> Unwrap(const Bytes& file);

  // Fault injection for tests: makes Write stop as if the process were killed at that point.
  enum class WriteStage { None, AfterTempFileWritten, AfterBackupMade };
  static void InterruptWritesForTest(WriteStage stage);

 private:
  static std::optional<Bytes> ReadOne(const std::string& path);
};

}  // namespace Scenara::Player
