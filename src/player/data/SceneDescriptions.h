#pragma once
// The base records of the scene description: node descriptions (one class per node kind derives
// from NodeDescription and registers its own full type name) and layer descriptions. Stored as
// "Scenara.Player.Scene2D+NodeDescription" and "Scenara.Player.Scene2D+LayerDescription".
#include <optional>
#include <string>

#include "player/data/Command.h"
#include "player/serialization/Record.h"

namespace Scenara::Player {

class NodeDescription : public Record {
  SCENARA_RECORD(NodeDescription)
 public:
  NodeDescription() = default;
  // Identifies the description in the scene's description map and names the nodes built from it.
  std::optional<std::string> id = Command::DefaultId();
};

class LayerDescription : public Record {
  SCENARA_RECORD(LayerDescription)
 public:
  std::optional<std::string> name;  // a layer without a name is skipped
  float influence = 1;              // how strongly the camera moves this layer
};

}  // namespace Scenara::Player
