#pragma once
// The scene commands' placement resolution and their random source. Scene2D::Apply (in this
// folder) takes the object, camera and transition commands and schedules them on the state's
// timeline; the resolutions below turn a move command into the concrete target it aims at, and
// are resolved again at every step of a timed move (a move to a moving target follows it).
// Main thread.
#include "player/data/commands/Scene2DCommands.h"
#include "runtime/core/Random.h"
#include "scene2d/commands/SceneCommandMath.h"

namespace Scenara::Player {
class Scene2D;
}

namespace Scenara::Player::SceneCommands {

// Where a move puts an object. A MoveObjectXY is its own placement. A MoveObjectID aims at the
// object `targetID`: at its anchor node `anchor` when there is one (the anchor's world position in
// the camera's transform for the anchor's layer, scale = target scale × anchor scale), otherwise
// at the target's own position and scale. A missing target, or any other class: (0, 0, 1).
Placement ResolveObjectPlacement(const Scene2D& scene, const Commands::Scene2D::MoveObject& move);

// The camera view a camera move aims at. A MoveCameraXY is its own view. A MoveCameraID (and a
// MoveCameraIDS, whose `scale` plays no part) centres the screen on the target object, or on its
// anchor with the anchor's scale relative to the camera's layer transform as zoom; a missing
// target, or any other class: (0, 0, 1).
Placement ResolveCameraPlacement(const Scene2D& scene, const Commands::Scene2D::MoveCamera& move);

// The random source of the camera shake: the current world's seedable one (so a seeded headless
// run repeats its shakes). Without a world it throws Runtime::Error (the timeline logs it).
Runtime::Random& ShakeRandom();

}  // namespace Scenara::Player::SceneCommands
