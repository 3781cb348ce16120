/*
 * Puts a Scene2D on stage in three steps: report the screen to the world, create the scene with
 * its size and layers, then show objects on it. The last step feeds one list of AddObject commands
 * to both resource collection and the timeline start, then builds every object's node by hand.
 */
#include "support/SceneStage.h"

#include "player/data/commands/Scene2DCommands.h"
#include "runtime/core/Input.h"

namespace Scenara::Testing {

std::shared_ptr<Player::LayerDescription> Layer(const std::string& name, float influence) {
  auto layer = std::make_shared<Player::LayerDescription>();
  layer->name = name;
  layer->influence = influence;
  return layer;
}

void ReportScreen(Runtime::World& world, int width, int height) {
  Runtime::InputSnapshot screen;
  screen.screenWidth = width;
  screen.screenHeight = height;
  world.SetInput(screen);
}

std::shared_ptr<Player::Scene2D> CreateScene(int width, int height,
                                             const std::vector<std::shared_ptr<Player::LayerDescription>>& layers) {
  auto scene = Player::Scene2D::CreateInWorld();
  // These setters take no scene argument; they run after CreateInWorld has made the module.
  Player::Scene2D::SetScreenSize(width, height);
  Player::Scene2D::SetLayerDescriptions(layers);
  return scene;
}

bool ShowObjects(Player::Scene2D& scene, Player::ResourceSet& resources, Player::TimelineAnimator& timeline,
                 const std::vector<std::pair<std::string, std::string>>& objects) {
  Player::CommandList state;
  for (const auto& [object, description] : objects) {
    auto add = std::make_shared<Player::Commands::Scene2D::AddObject>();
    add->objectID = object;
    add->descriptionID = description;
    state.push_back(add);
  }
  scene.CollectResources(state, resources);
  bool loaded = false;
  resources.Load([&] { loaded = true; });
  if (!loaded) return false;
  scene.OnTimelineStart(timeline, state, resources);
  int order = 0;
  for (const auto& [id, description] : objects) {
    // The object is looked up only after OnTimelineStart has run the state. An unknown id returns
    // false and leaves the objects before it built and visible.
    Player::SceneObject* object = scene.FindObject(id);
    if (object == nullptr) return false;
    object->description = scene.FindDescription(description);
    // BuildNode reads the description assigned just above, so that assignment must come first.
    Player::Scene2D::BuildNode(resources, object->description.get(), object->node.get(), object->variables);
    Player::Scene2D::UpdateZORder(object->node.get(), scene._objectZSpacing);
    // Counts from 1: for objects A, B and C the orders are 1, 2 and 3. UpdateDrawOrder runs once
    // after the loop, when all of them are set.
    object->order = ++order;
    object->SetVisible(true);
  }
  scene.UpdateDrawOrder();
  return true;
}

}  // namespace Scenara::Testing
