#pragma once
// The scene module set up for a test as a story sets it up, without the story engine: the world's
// screen, the module in the current world with its scene size and layers, and objects put on it
// as a state's AddObject commands put them. Main thread.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/ResourceSet.h"
#include "player/engine/TimelineAnimator.h"
#include "runtime/core/World.h"
#include "scene2d/Scene2D.h"

namespace Scenara::Testing {

// A layer description of that name and influence.
std::shared_ptr<Player::LayerDescription> Layer(const std::string& name, float influence = 1);

// The world's input reports a screen of width x height (as the host's would).
void ReportScreen(Runtime::World& world, int width, int height);

// The scene module in the current world with a scene of width x height and these layers.
std::shared_ptr<Player::Scene2D> CreateScene(int width, int height,
                                             const std::vector<std::shared_ptr<Player::LayerDescription>>& layers);

// Puts the objects (object id, description id) on the scene: collects their resources into
// `resources` and loads them (they must load at once: false when they do not), starts the state
// on the timeline, and builds each object visible, in the draw order given.
bool ShowObjects(Player::Scene2D& scene, Player::ResourceSet& resources, Player::TimelineAnimator& timeline,
                 const std::vector<std::pair<std::string, std::string>>& objects);

}  // namespace Scenara::Testing
