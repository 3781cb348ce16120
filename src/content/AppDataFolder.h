#pragma once
// The application's persistent data folder as the content layer sees it: the folder below which
// the directory provider serves files by default and the user data files live ("usrdata").
// An explicit Set wins (tests); otherwise the runtime's data folder (Runtime::Paths: --data-dir,
// SCENARA_DATA_DIR, $XDG_DATA_HOME/scenara, ~/.local/share/scenara), resolved without creating it.
// Main thread (set at start-up and by tests).
#include <string>

namespace Scenara::Player::AppDataFolder {

std::string Get();
// An empty path goes back to the runtime's data folder.
void Set(const std::string& path);

}  // namespace Scenara::Player::AppDataFolder
