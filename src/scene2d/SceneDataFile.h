#pragma once
// The scene data of a story (reference size, layers, node descriptions) from a file: the tagged
// binary container the story data uses, or its JSON form (records as objects with "$type", as
// `scenara data dump` prints them). Register the node kinds first (RegisterNodeKinds), so that
// their descriptions are known to the reader; a description of an unknown kind is an absent entry.
#include <memory>
#include <string>
#include <string_view>

#include "player/data/Scene2DData.h"

namespace Scenara::Player {

// None, with a message in error, when the bytes hold no scene data.
std::shared_ptr<Drama::Scene2DData> ReadSceneDataFile(std::string_view bytes, std::string& error);

// Hands the data to the scene module as the app does before a chapter plays: the screen size, the
// layers, then the node descriptions.
void ApplySceneData(const Drama::Scene2DData& data);

}  // namespace Scenara::Player
