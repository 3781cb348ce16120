/*
 * Fills NodeFactoryRegistry with one factory per description class and keeps its own list of the
 * pairs the registry took. Registration runs through a template that handles one kind at a time;
 * removal walks the list and hands back the same type and factory pointers. A flag shared by both
 * directions makes registration a one-time step until removal lowers it.
 */
#include "scene2d/NodeKinds.h"

#include <functional>
#include <memory>
#include <vector>

#include "scene2d/Node.h"
#include "scene2d/commands/MediaCommands.h"
#include "scene2d/nodes/AnchorNode.h"
#include "scene2d/nodes/AnimationNode.h"
#include "scene2d/nodes/BreathNode.h"
#include "scene2d/nodes/CameraAlphaNode.h"
#include "scene2d/nodes/ImageNode.h"
#include "scene2d/nodes/ImageScrollNode.h"
#include "scene2d/nodes/ParticlesNode.h"
#include "scene2d/nodes/SequenceNode.h"
#include "scene2d/nodes/TextNode.h"
#include "scene2d/nodes/TransformNodeInstance.h"
#include "scene2d/nodes/VariantsNode.h"
#include "scene2d/nodes/VideoNode.h"
#include "scene2d/nodes/spine/SpineNode.h"
#include "scene2d/nodes/spine/SpineSkinNode.h"
#include "scene2d/nodes/dragonbones/DragonbonesNode.h"
#include "scene2d/nodes/dragonbones/DragonbonesTargetNodes.h"

namespace Scenara::Player {

namespace {

struct Registered {
  std::type_index descriptionClass;
  std::shared_ptr<INodeFactory> factory;
};

// A function-local static is built on first use, so the list exists whenever registration or
// removal asks for it.
std::vector<Registered>& Kinds() {
  static std::vector<Registered> kinds;
  return kinds;
}

// One kind: Factory is an INodeFactory with a nested Description record class.
template <class Factory, class Description = typename Factory::Description>
void Kind() {
  Description::StaticType();  // makes the stored type name known to the reader
  auto factory = std::make_shared<Factory>();
  // Only a factory that Register accepted is remembered, so removal later names no kind that was
  // turned down here.
  if (NodeFactoryRegistry::Register(typeid(Description), factory)) Kinds().push_back({typeid(Description), factory});
}

bool registered = false;

}  // namespace

void RegisterNodeKinds() {
  if (registered) return;
  registered = true;
  SceneCommands::RegisterCommandResources();  // what the Particles and Video commands load
  using namespace Scene2DNodes;
  // One line per node kind.
  Kind<TransformNode>();
  Kind<VideoNode>();
  Kind<ParticlesNode>();
  VideoNode::InstallCommandHook();
  ParticlesNode::InstallCommandHook();
  Kind<AnchorNode>();
  Kind<SequenceNode>();
  SequenceNode::Frame::StaticType();  // the frame record inside sequence descriptions
  Kind<VariantsNode>();
  Kind<ImageNode>();
  Kind<ImageScrollNode>();
  Kind<TextNode>();
  Kind<Legacy::BreathNode>();
  Kind<Legacy::CameraAlphaNode>();
  Kind<SpineNode>();
  Kind<SpineSkinNode>();
  Kind<AnimationNode>();
  Kind<DragonbonesNode>();
  Kind<DragonbonesAnchorNode>();
  Kind<DragonbonesSkinNode>();
  Kind<DragonbonesVariantsNode>();
  Kind<Legacy::DragonbonesTagsNode>();
}

void UnregisterNodeKinds() {
  // The list still owns each factory here, which keeps k.factory.get() valid during the call;
  // clearing comes after the loop for that reason.
  for (auto& k : Kinds()) NodeFactoryRegistry::Unregister(k.descriptionClass, k.factory.get());
  Kinds().clear();
  registered = false;
}

}  // namespace Scenara::Player
