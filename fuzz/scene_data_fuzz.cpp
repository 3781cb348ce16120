// Fuzzes the scene data reader (container or JSON) and builds what it accepts: the layers, one
// object per description, its node tree and a live update back to the same descriptions. No
// crash, no hang, however deep or odd the description trees.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "content/INodeBuildContext.h"
#include "player/data/StoryDataTypes.h"
#include "player/engine/TimelineAnimator.h"
#include "runtime/core/World.h"
#include "scene2d/NodeKinds.h"
#include "scene2d/Scene2D.h"
#include "scene2d/SceneDataFile.h"

namespace {

using namespace Scenara::Player;

class NoResources : public INodeBuildContext {
 public:
  Resource* FindResource(const std::string&) override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RegisterStoryDataTypes();
  RegisterNodeKinds();
  std::string error;
  auto scene = ReadSceneDataFile(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!scene) return 0;
  if (scene->descriptions && scene->descriptions->size() > 64) return 0;  // keeps a run's work small
  if (scene->layers && scene->layers->size() > 64) return 0;
  Scenara::Runtime::World world;
  auto module = Scene2D::CreateInWorld();
  scene->width = std::clamp(scene->width, -100000, 100000);
  scene->height = std::clamp(scene->height, -100000, 100000);
  ApplySceneData(*scene);
  CommandList state;
  if (scene->descriptions)
    for (auto& d : *scene->descriptions) {
      if (!d || !d->id) continue;
      auto add = std::make_shared<Commands::Scene2D::AddObject>();
      add->objectID = "o" + *d->id;
      add->descriptionID = d->id;
      state.push_back(add);
    }
  TimelineAnimator timeline;
  NoResources context;
  module->OnTimelineStart(timeline, state, context);
  if (module->objects)
    for (auto& o : *module->objects) {
      o->description = module->FindDescription(o->id.substr(1));
      Scene2D::BuildNode(context, o->description.get(), o->node.get(), o->variables);
      Scene2D::UpdateZORder(o->node.get(), module->_objectZSpacing);
      o->SetVisible(true);
    }
  module->UpdateDrawOrder();
  module->SetCamera({10, 5}, 1.5f);
  module->UpdateModule(timeline, 0.03f);
  ApplySceneData(*scene);  // the same descriptions again: the live update keeps or rebuilds
  world.Step(0.03);
  module->GetObject()->DestroyImmediate();
  Scene2D::SetScreenSize(0, 0);
  return 0;
}
