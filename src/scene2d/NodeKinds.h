#pragma once
// The node kinds the scene knows: RegisterNodeKinds() registers every kind's factory for its
// description class (and the description's stored type name, so that scene data can be read).
// Call it once at start-up before scene data is read or objects are built; calling it again does
// nothing. UnregisterNodeKinds() takes back what it registered (tests).
// Process-wide (kinds, registered): the one registration call of the node kind registry, which stays for the process.
namespace Scenara::Player {

void RegisterNodeKinds();
void UnregisterNodeKinds();

}  // namespace Scenara::Player
