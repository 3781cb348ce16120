#pragma once
// JackpotScene: builds the slot machine's screen in a world from its content and sets the game up:
// a root object far from the story's scene (hidden until the game opens) holding the game's own
// camera, which sees only the game's render layer, and a canvas in front of it laid out for
// portrait or landscape screens (re-laid out when the screen turns): the background (which takes
// the screen's taps), the title and the points, the machine with its three reel windows, the glows,
// chests, coin and star effects and the points won, the available / unavailable / lose texts, the
// exit and sound buttons, and the fade. The music and effect sources sit on the root.
//
// Returns the game (registered with the minigame registry), or none when the content cannot make
// one (the reason is logged once, and nothing is left in the world). The objects belong to the
// world; the game's component lives on the root. Main thread only.
#include <memory>

#include "app/minigame/Jackpot.h"
#include "app/minigame/JackpotContent.h"
#include "runtime/core/World.h"

namespace Scenara::Player::DramaApp {

struct JackpotSceneOptions {
  JackpotOptions game;
  // The render layer of everything the game draws (its camera sees only that one).
  int layer = 28;
  // Above the story's cameras, below the UI overlay (modals of the app stay on top).
  float cameraDepth = 1000.0f;
  // Where the root stands: far from the story's scene so that its cameras never see the game.
  Runtime::Vector3 origin{0.0f, -100000.0f, 0.0f};
};

class JackpotScene {
 public:
  static std::shared_ptr<Jackpot> Build(Runtime::World& world, const JackpotContent& content,
                                        JackpotSceneOptions options = {});

  // The texts of the screen.
  static constexpr const char* kTitle = "JACKPOT";
  static constexpr const char* kPointsLabel = "POINTS";
  static constexpr const char* kAvailable = "Tap to spin!";
  static constexpr const char* kUnavailable = "No spins left. Come back later!";
  static constexpr const char* kLose = "Not this time...";
};

}  // namespace Scenara::Player::DramaApp
