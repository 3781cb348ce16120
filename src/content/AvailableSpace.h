#pragma once
// Free storage on the volume that holds a folder, in whole megabytes (MiB) available to this
// user; negative when unknown (the folder cannot be queried). Any thread.
#include <cstdint>
#include <string>

namespace Scenara::Player {

int64_t AvailableSpaceMb(const std::string& folder);

}  // namespace Scenara::Player
