#pragma once
// Quick-time event commands (namespace Scenara.Player.Commands.QTE).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/data/Command.h"

namespace Scenara::Player::Commands::QTE {

// A tap-count event: continues at `nextID` on success and at `failID` on failure.
class Count : public UICommand {
  SCENARA_RECORD(Count)
 public:
  int32_t count = 0;
  float time = 0;
  std::optional<std::string> nextID;
  std::optional<std::string> failID;
};

// A rhythm event over a strip of frame images.
class Rythm : public UICommand {
  SCENARA_RECORD(Rythm)
 public:
  // An RGBA colour, stored as "Scenara.Player.Commands.QTE.Rythm+Color" (not a command).
  class Color : public Record {
    SCENARA_RECORD(Color)
   public:
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
  };

  float speed = 0;
  float width = 0;
  float height = 0;
  std::optional<std::string> bkgImg;
  float markX = 0;
  std::optional<std::string> markImg;
  std::optional<std::vector<std::optional<std::string>>> frames;
  std::shared_ptr<Color> frameColor = std::make_shared<Color>();
  std::shared_ptr<Color> framePassColor = std::make_shared<Color>();
  std::shared_ptr<Color> frameFailColor = std::make_shared<Color>();
  std::optional<std::string> nextID;
  std::optional<std::string> failID;
};

}  // namespace Scenara::Player::Commands::QTE
