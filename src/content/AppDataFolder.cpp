/*
 * Looks the folder up at every call, so a later Set takes effect at once.
 */
#include "content/AppDataFolder.h"

#include "runtime/core/Paths.h"

namespace Scenara::Player::AppDataFolder {

std::string Get() {
  std::string chosen = folder;
  if (!chosen.empty()) return chosen;
  return Runtime::Paths::ResolveDataDir().string();
}

}  // namespace Scenara::Player::AppDataFolder
