#include "content/UserDataFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "content/AppDataFolder.h"
#include "runtime/core/Log.h"
#include "runtime/core/ResourceNameGuard.h"
#include "runtime/core/WorldService.h"

namespace Scenara::Player {

namespace fs = std::filesystem;
using Runtime::Log;

namespace {

// Where the current world's writes stop (InterruptWritesForTest).
constexpr Runtime::WorldValue<UserDataFiles::WriteStage, "UserDataFiles interruption"> interruption{};

void PutInt32(Bytes& out, size_t at, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
  out[at + 2] = static_cast<uint8_t>(v >> 16);
  out[at + 3] = static_cast<uint8_t>(v >> 24);
}

int32_t GetInt32(const Bytes& in, size_t at) {
  return static_cast<int32_t>(uint32_t(in[at]) | (uint32_t(in[at + 1]) << 8) | (uint32_t(in[at + 2]) << 16) |
                              (uint32_t(in[at + 3]) << 24));
}

uint32_t Crc32(const uint8_t* data, size_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (size > 0) {
    const uInt chunk = size > (1u << 30) ? (1u << 30) : static_cast<uInt>(size);
    crc = crc32(crc, data, chunk);
    data += chunk;
    size -= chunk;
  }
  return static_cast<uint32_t>(crc);
}

// Writes the bytes to a new file and flushes them to the disk.
bool WriteDurably(const std::string& path, const Bytes& bytes, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

// The folder and any missing parents, each made readable by the user alone (0700): the files
// hold the user's identity, progress and purchases. Folders that exist already are left as they are.
void CreatePrivateFolders(const fs::path& folder, std::error_code& ec) {
  ec.clear();
  std::vector<fs::path> missing;
  for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    if (ec) return;
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
      ec = std::error_code(errno, std::generic_category());
      return;
    }
  }
  if (!fs::is_directory(folder, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void UserDataFiles::InterruptWritesForTest(WriteStage stage) { interruption = stage; }

std::string UserDataFiles::GetFolder() { return (fs::path(AppDataFolder::Get()) / kFolder).string(); }

std::string UserDataFiles::GetPath(const std::string& name) {
  if (!Runtime::ResourceNameGuard::IsSafeRelativePath(name)) return std::string();
  return (fs::path(GetFolder()) / name).string();
}

namespace {

void LogRefused(const std::string& name) {
  std::string reason;
  Runtime::ResourceNameGuard::IsSafeRelativePath(name, &reason);
  std::string printable;
  for (char c : name.substr(0, 200)) printable += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  Log::Warning("UserDataFiles: refused the file name \"" + printable + "\": " + reason);
}

}  // namespace

Bytes UserDataFiles::Wrap(const Bytes& data) {
  Bytes out(kHeaderSize, 0);
  PutInt32(out, 4, static_cast<int32_t>(data.size()));
  PutInt32(out, 8, static_cast<int32_t>(Crc32(data.data(), data.size())));
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return Bytes();
  out.resize(kHeaderSize + deflateBound(&stream, static_cast<uLong>(data.size())));
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data() + kHeaderSize;
  stream.avail_out = static_cast<uInt>(out.size() - kHeaderSize);
  const int result = deflate(&stream, Z_FINISH);
  const size_t produced = stream.total_out;
  deflateEnd(&stream);
  if (result != Z_STREAM_END) return Bytes();
  out.resize(kHeaderSize + produced);
  PutInt32(out, 0, static_cast<int32_t>(produced));
  return out;
}

std::optional<Bytes> UserDataFiles::Unwrap(const Bytes& file) {
  if (file.size() < kHeaderSize) return std::nullopt;
  const int32_t compressedSize = GetInt32(file, 0);
  const int32_t length = GetInt32(file, 4);
  const auto crc = static_cast<uint32_t>(GetInt32(file, 8));
  // Even an empty payload is written as a deflate stream of its own: a header that announces no
  // data at all (a zero-filled file) is damage, and the backup is read instead.
  if (compressedSize <= 0 || length < 0) return std::nullopt;
  if (kHeaderSize + static_cast<uint64_t>(compressedSize) > file.size()) return std::nullopt;
  // Deflate cannot expand data by more than about 1032 times; a larger claim is a damaged header.
  if (static_cast<uint64_t>(length) > kMaxPayloadBytes ||
      static_cast<uint64_t>(length) > static_cast<uint64_t>(compressedSize) * 1032 + 64) {
    return std::nullopt;
  }
  Bytes out(static_cast<size_t>(length), 0);
  {
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK) return std::nullopt;
    stream.next_in = const_cast<Bytef*>(file.data() + kHeaderSize);
    stream.avail_in = static_cast<uInt>(compressedSize);
    uint8_t none = 0;  // zlib refuses a null output pointer, even for zero bytes
    stream.next_out = out.empty() ? &none : out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    bool overflow = false;
    bool broken = false;
    for (;;) {
      const int result = inflate(&stream, Z_NO_FLUSH);
      if (result == Z_STREAM_END) break;
      if (result != Z_OK && result != Z_BUF_ERROR) {
        broken = true;  // corrupt data
        break;
      }
      if (stream.avail_out == 0) {
        // The buffer is full: any further output means the header announced too little.
        uint8_t probe = 0;
        stream.next_out = &probe;
        stream.avail_out = 1;
        const int more = inflate(&stream, Z_NO_FLUSH);
        overflow = stream.avail_out == 0;
        broken = !overflow && more != Z_STREAM_END && more != Z_BUF_ERROR && more != Z_OK;
        break;
      }
      if (stream.avail_in == 0 || result == Z_BUF_ERROR) break;  // data ends early: the rest stays zero
    }
    inflateEnd(&stream);
    if (overflow || broken) return std::nullopt;
  }
  if (Crc32(out.data(), out.size()) != crc) return std::nullopt;
  return out;
}

std::optional<Bytes> UserDataFiles::ReadOne(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || ec) return std::nullopt;
  const uint64_t size = fs::file_size(path, ec);
  if (ec || size > kMaxFileBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Bytes bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  if (static_cast<uint64_t>(in.gcount()) != size) return std::nullopt;
  return Unwrap(bytes);
}

std::optional<Bytes> UserDataFiles::Read(const std::string& name, bool useBackup) {
  if (name.empty()) return std::nullopt;
  const std::string path = GetPath(name);
  if (path.empty()) {
    LogRefused(name);
    return std::nullopt;
  }
  if (auto data = ReadOne(path)) return data;
  if (!useBackup) return std::nullopt;
  std::error_code ec;
  const bool present = fs::exists(path, ec);
  auto backup = ReadOne(path + kBackupSuffix);
  if (present) {
    Log::Warning("UserDataFiles: " + name + " is damaged; " +
                 (backup ? "reading its backup" : "its backup is not readable either"));
  } else if (backup) {
    Log::Warning("UserDataFiles: " + name + " is missing; reading its backup");
  } else if (fs::exists(path + kBackupSuffix, ec)) {
    Log::Warning("UserDataFiles: " + name + " is missing and its backup is not readable");
  }
  return backup;
}

bool UserDataFiles::Write(const std::string& name, const Bytes& data, bool keepBackup) {
  if (name.empty()) return false;
  const std::string path = GetPath(name);
  if (path.empty()) {
    LogRefused(name);
    return false;
  }
  const fs::path folder = fs::path(path).parent_path();
  std::error_code ec;
  CreatePrivateFolders(folder, ec);
  if (ec) {
    Log::Error("UserDataFiles: unable to create the folder of " + name + ": " + ec.message());
    return false;
  }
  // A file the reader would refuse as damaged must not be reported as written: it would
  // replace the last good version, which would then be found only as the backup.
  if (data.size() > kMaxPayloadBytes) {
    Log::Error("UserDataFiles: " + name + " is too large to store (" + std::to_string(data.size()) + " bytes)");
    return false;
  }
  const Bytes wrapped = Wrap(data);
  if (wrapped.size() < kHeaderSize) {
    Log::Error("UserDataFiles: unable to compress " + name);
    return false;
  }
  if (wrapped.size() > kMaxFileBytes) {
    Log::Error("UserDataFiles: " + name + " is too large to store (" + std::to_string(wrapped.size()) +
               " bytes compressed)");
    return false;
  }
  const std::string temp = path + kTempSuffix;
  std::string error;
  if (!WriteDurably(temp, wrapped, error)) {
    Log::Error("UserDataFiles: unable to write " + name + ": " + error);
    fs::remove(temp, ec);
    return false;
  }
  if (interruption == WriteStage::AfterTempFileWritten) return false;

  if (keepBackup && ReadOne(path)) {
    // The current file becomes the backup. A hard link keeps the current file in place until the
    // new one replaces it, so no moment exists without a readable current file.
    const std::string backup = path + kBackupSuffix;
    const std::string backupTemp = backup + kTempSuffix;
    fs::remove(backupTemp, ec);
    fs::create_hard_link(path, backupTemp, ec);
    if (!ec) {
      fs::rename(backupTemp, backup, ec);
      // Renaming onto a name that already links the same file does nothing: drop the extra name.
      std::error_code ignored;
      fs::remove(backupTemp, ignored);
    } else {
      ec.clear();
      fs::rename(path, backup, ec);  // file systems without hard links
    }
    if (ec) {
      Log::Error("UserDataFiles: unable to keep the backup of " + name + ": " + ec.message());
      fs::remove(temp, ec);
      return false;
    }
  }
  if (interruption == WriteStage::AfterBackupMade) return false;

  fs::rename(temp, path, ec);
  if (ec) {
    Log::Error("UserDataFiles: unable to replace " + name + ": " + ec.message());
    std::error_code ignored;
    fs::remove(temp, ignored);
    return false;
  }
  SyncFolder(folder);
  return true;
}

std::optional<std::string> UserDataFiles::ReadText(const std::string& name) {
  auto bytes = ReadFile(name);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool UserDataFiles::WriteText(const std::string& name, const std::optional<std::string>& text) {
  Bytes bytes;
  if (text) bytes.assign(text->begin(), text->end());
  return Write(name, bytes, true);
}

}  // namespace Scenara::Player
