#pragma once
// Full-screen scene transitions (namespace Scenara.Player.Commands.SceneTransition).
#include <optional>
#include <string>

#include "player/data/Command.h"
#include "player/data/EaseType.h"

namespace Scenara::Player::Commands::SceneTransition {

// A transition of the given duration and easing; concrete (may itself appear in a file).
class TransitionCommand : public Command {
  SCENARA_RECORD(TransitionCommand)
 public:
  float time = 0;
  EaseType easing = EaseType::Linear;
};

// Fade through the colour (r, g, b).
class Fade : public TransitionCommand {
  SCENARA_RECORD(Fade)
 public:
  float r = 0;
  float g = 0;
  float b = 0;
};

class Blend : public TransitionCommand {
  SCENARA_RECORD(Blend)
};

// Shaped by a mask image, with edge softness.
class Mask : public TransitionCommand {
  SCENARA_RECORD(Mask)
 public:
  std::optional<std::string> maskTexture;
  float soft = 0;
};

class PageCurl : public TransitionCommand {
  SCENARA_RECORD(PageCurl)
};

class WaterDrop : public TransitionCommand {
  SCENARA_RECORD(WaterDrop)
};

class Zoom : public TransitionCommand {
  SCENARA_RECORD(Zoom)
};

// Drawn by the named transition shader.
class Shader : public TransitionCommand {
  SCENARA_RECORD(Shader)
 public:
  std::optional<std::string> name;
};

}  // namespace Scenara::Player::Commands::SceneTransition
