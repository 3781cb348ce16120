#pragma once
// The application's persistent data folder as the content layer sees it: the folder below which
// the directory provider serves files by default and the user data files live ("usrdata").
// Set explicitly by the app (or a test); otherwise SCENARA_DATA_DIR, then
// $XDG_DATA_HOME/scenara, then $HOME/.local/share/scenara, then ./scenara-data.
// Main thread (read and written at start-up and by tests).
#include <string>

namespace Scenara::Player::AppDataFolder {

std::string Get();
// An empty path goes back to the default.
void Set(const std::string& path);

}  // namespace Scenara::Player::AppDataFolder
