#pragma once
// The 2D scene module's data file: reference size, layers and node descriptions. Data files may
// also name it "Scenara.Player.DramaApp.Scene2DData". A description whose class is not registered
// is an absent (null) entry of `descriptions`.
#include <memory>
#include <optional>
#include <vector>

#include "player/data/SceneDescriptions.h"
#include "player/serialization/Record.h"

namespace Scenara::Player::Drama {

class Scene2DData : public Record {
  SCENARA_RECORD(Scene2DData)
 public:
  int32_t width = 0;
  int32_t height = 0;
  std::optional<std::vector<std::shared_ptr<LayerDescription>>> layers;
  std::optional<std::vector<std::shared_ptr<NodeDescription>>> descriptions;
};

}  // namespace Scenara::Player::Drama
