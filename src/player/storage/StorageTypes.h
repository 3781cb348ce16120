#pragma once
// Registration of the records of the user data files (SaveData inside the save file,
// LocalUserSettings in "cfg.dat") in the process-wide TypeRegistry, so that a reader that goes by
// type name (`scenara data dump` of a save file) finds them before any code has used them. The
// registry is process-wide because these classes are fixed when the program is built; programs
// call RegisterStorageTypes once at start-up, and a further call does nothing. The stores call
// their own classes' StaticType() before they read, so they do not depend on it. Any thread.

namespace Scenara::Player::DramaApp {

void RegisterStorageTypes();

}  // namespace Scenara::Player::DramaApp
