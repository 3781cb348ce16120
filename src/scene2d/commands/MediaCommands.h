#pragma once
// What the Particles and Video commands need of the node kinds that show particle effects and
// videos. The particles command starts the effect itself (the loaded bundle's Spawn under the
// object's transform for the command's layer, then position, scale and rotation) and hands it to
// `makeParticlesNode`, which hangs a particles node for it under the object's root node; the video
// command asks `makeVideoDescription` for the video node description it then builds under the
// object's root. By default these are the particles node and the video node kinds; tests install
// doubles (and put Defaults() back). Without a hook the command makes its (empty) object and shows
// nothing.
//
// RegisterCommandResources() makes the scene module's resource collection ask for what these two
// commands need: the particle bundle (path, atlas path) and the video file. RegisterNodeKinds calls
// it. Main thread.
// Process-wide (hooks, registered): command handlers, filled once by RegisterNodeKinds; tests swap the hooks with ScopedOverride.
#include <functional>
#include <memory>
#include <string>

#include "player/data/SceneDescriptions.h"

namespace Scenara::Player {
class Node;
class TransformNodeInstance;
namespace Particles {
class ParticleEffectPlayer;
}
}  // namespace Scenara::Player

namespace Scenara::Player::SceneCommands {

struct VideoDescriptionRequest {
  std::string path;
  std::string layer;
  float x = 0, y = 0, w = 0, h = 0;
  bool loop = false;
};

struct MediaCommandHooks {
  // (object id, the object's root node as parent, the started effect, layer name) -> the node.
  std::function<std::shared_ptr<Node>(const std::string& objectId, TransformNodeInstance* parent,
                                      std::unique_ptr<Particles::ParticleEffectPlayer> effect,
                                      const std::string& layer)>
      makeParticlesNode;
  std::function<std::shared_ptr<NodeDescription>(const VideoDescriptionRequest& request)> makeVideoDescription;

  // The process-wide hooks.
  static MediaCommandHooks& Current();
  // The particles node and video node kinds.
  static MediaCommandHooks Defaults();
};

// Once per process; later calls do nothing.
void RegisterCommandResources();

}  // namespace Scenara::Player::SceneCommands
