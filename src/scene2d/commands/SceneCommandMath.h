#pragma once
// The arithmetic of the scene commands, apart from any node: timed moves between placements,
// colour fades, camera views of a target point, the decaying shake offset, and the object
// transitions' choice of effect with the flip and pop transforms. Value functions; any thread.
#include <optional>
#include <string>

#include "player/data/commands/Scene2DCommands.h"
#include "runtime/core/Random.h"
#include "runtime/core/Vector2.h"
#include "runtime/core/Vector3.h"
#include "runtime/core/Vector4.h"
#include "runtime/gfx/Color.h"

namespace Scenara::Player::SceneCommands {

// A `time` at or below this many seconds selects a command's instant form; object transitions
// are instant only strictly below it.
inline constexpr float kInstantTime = 0.001f;
inline bool IsInstant(float time) { return time <= kInstantTime; }
inline bool IsInstantTransition(float time) { return time < kInstantTime; }

// Lerp orders: object follows run after every order-0 entry of a frame, camera moves to a target
// and camera follows after the object follows, and the shake after the camera is placed.
inline constexpr int kObjectOrder = 0;
inline constexpr int kFollowObjectOrder = 1;
inline constexpr int kCameraTargetOrder = 16;
inline constexpr int kShakeOrder = 17;

// A position and a scale in scene units (object placements and camera views).
struct Placement {
  float x = 0.0f;
  float y = 0.0f;
  float scale = 1.0f;
  friend bool operator==(const Placement&, const Placement&) = default;
};

// from + (to - from)·t on x, y and scale (t unclamped: overshooting easings go past the target).
Placement LerpPlacement(const Placement& from, const Placement& to, float t);

// The camera view that shows scene point (x, y) at the screen centre with the given zoom.
Placement ViewCentredOn(float x, float y, float scale, int sceneWidth, int sceneHeight);

// A colour fade step: base + (target − base)·clamp(t, 0, 1) on all four channels (and the same
// for the saturation).
Runtime::Color LerpColor(const Runtime::Color& base, const Runtime::Color& target, float t);
float LerpSaturation(float base, float target, float t);
// The target colour of SetObjectColor and CameraColor: (r, g, b, 1).
inline Runtime::Color TargetColor(float r, float g, float b) { return {r, g, b, 1.0f}; }

// One shake step at linear progress t: a uniform value in [−amountX, amountX] and one in
// [−amountY, amountY], both drawn from `random` at every call (x first), scaled by (1 − t).
Runtime::Vector2 ShakeOffset(Runtime::Random& random, float amountX, float amountY, float t);

// What an object transition type does. Unknown type values are fades.
enum class TransitionEffect { Fade, Blur, Wipe, Flip, PopBottom, PopLeft, PopRight };
TransitionEffect EffectOf(Commands::Scene2D::ObjectTransition::Type type);
inline bool IsMaterialEffect(TransitionEffect e) {
  return e == TransitionEffect::Fade || e == TransitionEffect::Blur || e == TransitionEffect::Wipe;
}
// The shader a material effect asks for: "ObjectTransition/Blur", "ObjectTransition/Wipe", or none
// for the fade (which uses the scene's fade shader).
std::optional<std::string> ShaderNameOf(TransitionEffect effect);
// The "_direction" vector of a wipe type (the direction of an appearing object): WipeBottom
// (0, 1, 0, 0), WipeLeft (1, 0, 0, 0), WipeRight (−1, 0, 0, 0); none for other types.
std::optional<Runtime::Vector4> WipeDirection(Commands::Scene2D::ObjectTransition::Type type);

// The effect's value at linear progress t: t for an appearing object, 1 − t for a disappearing one.
inline float TransitionValue(float t, bool outTransition) { return outTransition ? 1.0f - t : t; }

// The flip's x scale multiplier: sin(|v|·π/2) (no width at 0, full width at 1).
float FlipScaleX(float v);

// A pop's direction d and base offset o at value v, for an object whose position x is `nodeX`, in a
// scene `sceneWidth` units wide. Only for PopBottom, PopLeft and PopRight.
struct PopStep {
  Runtime::Vector2 direction;
  Runtime::Vector2 offset;
};
PopStep PopStepOf(TransitionEffect effect, float v, float nodeX, int sceneWidth);
// The node offset of a pop: ((o.x + k·width)·d.x, (o.y + k·height)·d.y, 0), with the object's
// world bounds size and k scene units per world unit.
Runtime::Vector3 PopOffset(const PopStep& step, float boundsWidth, float boundsHeight, float unitsPerWorld);
// k = H / (2 × the main camera's orthographic size); 0 when the size is not positive.
float UnitsPerWorld(int sceneHeight, float orthographicSize);

}  // namespace Scenara::Player::SceneCommands
