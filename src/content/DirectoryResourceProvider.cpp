/*
 * Maps resource names to files below a root folder and reads or lists them synchronously. A load
 * first asks TryGetLocalPathImplementation for a path and reads the file only if one comes back,
 * so the name check and the link check guard both. Listings apply the same two checks to the start
 * folder, then walk the tree recursively. Failures reach the callback as none; exceptions from the
 * folder walk are caught in ListImplementation.
 */
#include "content/DirectoryResourceProvider.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "content/AppDataFolder.h"
#include "runtime/core/Log.h"
#include "runtime/core/ResourceNameGuard.h"

namespace Scenara::Player {

namespace fs = std::filesystem;
using Runtime::Log;

namespace {

// The name as it may appear in a log line (control characters shown as '?').
std::string Printable(const std::string& name) {
  std::string out;
  // At most 200 bytes are kept. The unsigned cast matters where char is signed: UTF-8 bytes from
  // 0x80 up would otherwise be negative and turn into '?'.
  for (char c : name.substr(0, 200)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  return out;
}

bool Accept(const std::string& name) {
  std::string reason;
  if (Runtime::ResourceNameGuard::IsSafeRelativePath(name, &reason)) return true;
  Log::Warning("DirectoryResourceProvider: refused \"" + Printable(name) + "\": " + reason);
  return false;
}

// Whether path, with every symbolic link followed, exists and lies inside realRoot (itself
// resolved): a link inside the folder must not lead out of it.
bool ResolvesUnder(const fs::path& realRoot, const fs::path& path) {
  std::error_code ec;
  // canonical fails for a path that does not exist, so a missing file or a dangling link counts as
  // not under the root.
  const fs::path real = fs::canonical(path, ec);
  if (ec) return false;
  auto p = real.begin();
  // Compared segment by segment, not as text: with the root /data/app, /data/app2/x is rejected
  // because "app2" differs from "app". The root itself passes.
  for (auto r = realRoot.begin(); r != realRoot.end(); ++r, ++p) {
    if (p == real.end() || *p != *r) return false;
  }
  return true;
}

// `cut` is the length of the listed folder's path and stays the same through the recursion.
// Listing /d/img (cut 6) turns /d/img/a.png into "/a.png"; listing /d/img/ (cut 7) gives "a.png".
void ProcessDirectory(const fs::path& realRoot, const fs::path& folder, size_t cut, std::vector<std::string>& names) {
  std::vector<fs::path> files;
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::error_code ec;
    // Must come before the type tests: is_directory and is_regular_file follow links and would
    // accept a target outside the root.
    if (entry.is_symlink(ec) && !ResolvesUnder(realRoot, entry.path())) continue;
    if (entry.is_directory(ec)) {
      folders.push_back(entry.path());
    } else if (entry.is_regular_file(ec)) {
      files.push_back(entry.path());
    }
  }
  // Directory iteration has no defined order; sorting makes the listing repeatable.
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const auto& file : files) {
    const std::string full = file.generic_string();
    names.push_back(full.size() > cut ? full.substr(cut) : std::string());
  }
  for (const auto& sub : folders) ProcessDirectory(realRoot, sub, cut, names);
}

}  // namespace

DirectoryResourceProvider::DirectoryResourceProvider(std::optional<std::string> rootPath)
    : rootPath_(rootPath ? *rootPath : AppDataFolder::Get()) {}

bool DirectoryResourceProvider::TryGetLocalPathImplementation(const std::string& name,
                                                              std::optional<std::string>& path) {
  path.reset();
  if (!Accept(name)) return true;
  std::error_code ec;
  const fs::path full = fs::path(rootPath_) / name;
  // A missing file returns quietly here, before the link check, so that the warning below is not
  // logged for it.
  if (!fs::is_regular_file(full, ec) || ec) return true;
  const fs::path realRoot = fs::canonical(rootPath_, ec);
  if (ec || !ResolvesUnder(realRoot, full)) {
    Log::Warning("DirectoryResourceProvider: refused \"" + Printable(name) + "\": a link leads outside the folder");
    return true;
  }
  path = full.string();
  return true;
}

void DirectoryResourceProvider::LoadDataImplementation(const std::string& name, DataLoadedCallback onLoaded) {
  std::optional<std::string> path;
  TryGetLocalPathImplementation(name, path);
  if (!path) return onLoaded(std::nullopt);
  std::error_code ec;
  const uint64_t size = fs::file_size(*path, ec);
  if (ec) return onLoaded(std::nullopt);
  // Checked before the array is allocated, so an oversized file costs no memory.
  if (size > kMaxFileBytes) {
    Log::Error("DirectoryResourceProvider: \"" + Printable(name) + "\" is too large (" + std::to_string(size) +
               " bytes)");
    return onLoaded(std::nullopt);
  }
  std::ifstream in(*path, std::ios::binary);
  if (!in) return onLoaded(std::nullopt);
  Bytes bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  // A file that shrank after its size was taken fails here instead of yielding an array with a
  // zero-filled tail.
  if (static_cast<uint64_t>(in.gcount()) != size) return onLoaded(std::nullopt);
  onLoaded(std::move(bytes));
}

bool DirectoryResourceProvider::ListImplementation(const std::string& subPath, ListReadyCallback onReady) {
  if (!subPath.empty() && !Accept(subPath)) {
    onReady(std::nullopt);
    return false;
  }
  const std::string fullPath = subPath.empty() ? rootPath_ : ResourceProvider::JoinPath(rootPath_, subPath);
  std::vector<std::string> names;
  try {
    const fs::path realRoot = fs::canonical(rootPath_);
    if (!ResolvesUnder(realRoot, fs::path(fullPath))) {
      // ResolvesUnder is also false for a missing folder; this test keeps the link warning for
      // folders that do exist.
      if (fs::exists(fullPath)) {
        Log::Warning("DirectoryResourceProvider: refused \"" + Printable(subPath) + "\": a link leads outside the folder");
      }
      onReady(std::nullopt);
      return false;
    }
    ProcessDirectory(realRoot, fs::path(fullPath), fs::path(fullPath).generic_string().size(), names);
  } catch (const std::exception& e) {
    Log::Warning("DirectoryResourceProvider: unable to list \"" + Printable(subPath) + "\": " + e.what());
    onReady(std::nullopt);
    return false;
  }
  // Runs after the try block, so an exception thrown by this callback reaches the caller and is
  // not taken for a listing failure.
  onReady(std::move(names));
  return true;
}

}  // namespace Scenara::Player
