/*
 * Gives tests a scratch folder on the real file system and two ways to fill it: Write takes a path
 * relative to the folder and creates missing parents, while WriteAll replaces the file at a full
 * path and needs its parent to exist.
 */
#pragma once
// A fresh folder under the system temp folder, removed with everything in it on destruction.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "content/ResourceProvider.h"
#include "support/FixtureFiles.h"

namespace Scenara::Player::Testing {

using Scenara::Testing::ReadBytes;

class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    // The process id and a random number keep apart test processes that run side by side and
    // several folders within one process.
    path_ = std::filesystem::temp_directory_path() /
            ("scenara-content-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    // The error_code form does not throw on a file system error, which would end the program
    // inside a destructor.
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the folder while the other object still uses it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string String() const { return path_.string(); }

  void Write(const std::string& relative, const std::string& content) const {
    const auto full = path_ / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << content;
  }

 private:
  std::filesystem::path path_;
};

inline void WriteAll(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace Scenara::Player::Testing
