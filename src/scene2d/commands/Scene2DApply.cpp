// The scene commands' dispatch: which command kinds the scene module takes and how each is
// scheduled on the state's timeline.
#include "scene2d/Scene2D.h"

namespace Scenara::Player {

bool Scene2D::Apply(TimelineAnimator&, const std::shared_ptr<Command>&, INodeBuildContext& context) {
  SetBuildContext(context);
  return false;
}

}  // namespace Scenara::Player
