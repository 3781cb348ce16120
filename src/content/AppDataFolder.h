#pragma once
// The application's persistent data folder as the content layer sees it: the folder below which
// the directory provider serves files by default and the user data files live ("usrdata").
// The current world's folder wins when one is set (tests); otherwise the runtime's data folder
// (Runtime::Paths: --data-dir, SCENARA_DATA_DIR, $XDG_DATA_HOME/scenara, ~/.local/share/scenara),
// resolved without creating it. Main thread (set at start-up and by tests).
#include <string>

#include "runtime/core/WorldService.h"

namespace Scenara::Player::AppDataFolder {

// The folder chosen for the current world; empty: the runtime's data folder.
inline constexpr Runtime::WorldValue<std::string, "AppDataFolder::folder"> folder{};

std::string Get();
// An empty path goes back to the runtime's data folder.
inline void Set(const std::string& path) { folder = path; }

}  // namespace Scenara::Player::AppDataFolder
