// The scene commands' dispatch: which command kinds the scene module takes and how each is
// scheduled on the state's timeline. Nothing visible happens here; the scheduled callbacks act
// when the timeline reaches them (and again when a jump replays them).
#include "scene2d/Scene2D.h"
#include "scene2d/commands/detail/CommandHandlers.h"

namespace Scenara::Player {

namespace {

using SceneCommands::ApplyCall;
using Handler = bool (*)(const ApplyCall&);

// Tested in this order; each test also takes the kind's subclasses (MoveObjectXY and MoveObjectID
// are moves, MoveCameraXY, MoveCameraID and MoveCameraIDS camera moves).
constexpr Handler kHandlers[] = {
    SceneCommands::ApplyAddObject,        SceneCommands::ApplySetObjectVars,  SceneCommands::ApplyRemoveObject,
    SceneCommands::ApplyMoveObject,       SceneCommands::ApplyFollowObject,   SceneCommands::ApplyFlipObject,
    SceneCommands::ApplyPushObjectFront,  SceneCommands::ApplySetObjectColor, SceneCommands::ApplyObjectTransition,
    SceneCommands::ApplyAnimateObject,    SceneCommands::ApplySetObjectClickable, SceneCommands::ApplyMoveCamera,
    SceneCommands::ApplyCameraFollow,     SceneCommands::ApplyShakeCamera,    SceneCommands::ApplyCameraColor,
    SceneCommands::ApplyParticles,        SceneCommands::ApplyVideo,
};

}  // namespace

bool Scene2D::Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command, INodeBuildContext& context) {
  SetBuildContext(context);
  if (!layerDescriptions || !descriptions || !command) return false;  // no scene data yet
  const ApplyCall call{*this, timeline, command, context};
  for (Handler handler : kHandlers) {
    if (handler(call)) return true;
  }
  return false;
}

}  // namespace Scenara::Player
