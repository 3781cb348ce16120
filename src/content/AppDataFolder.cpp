#include "content/AppDataFolder.h"

#include "runtime/core/Paths.h"

namespace Scenara::Player::AppDataFolder {

namespace {

std::string& Override() {
  static std::string path;
  return path;
}

}  // namespace

std::string Get() {
  if (!Override().empty()) return Override();
  return Runtime::Paths::ResolveDataDir().string();
}

void Set(const std::string& path) { Override() = path; }

}  // namespace Scenara::Player::AppDataFolder
