#include "content/AppDataFolder.h"

#include <cstdlib>

namespace Scenara::Player::AppDataFolder {

namespace {

std::string& Override() {
  static std::string path;
  return path;
}

std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::string Get() {
  if (!Override().empty()) return Override();
  if (std::string dir = FromEnvironment("SCENARA_DATA_DIR"); !dir.empty()) return dir;
  if (std::string xdg = FromEnvironment("XDG_DATA_HOME"); !xdg.empty()) return xdg + "/scenara";
  if (std::string home = FromEnvironment("HOME"); !home.empty()) return home + "/.local/share/scenara";
  return "scenara-data";
}

void Set(const std::string& path) { Override() = path; }

}  // namespace Scenara::Player::AppDataFolder
