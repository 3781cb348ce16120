/*
 * Does the arithmetic behind the scene commands, without touching scene or timeline. Moves blend
 * placements, tints blend colour and saturation, and shakes draw a fading random offset. For
 * transitions, the type is first reduced to an effect, which then selects a shader or the flip and
 * pop formulas; a pop goes through PopStepOf and then PopOffset, with UnitsPerWorld scaling the
 * bounds.
 */
#include "scene2d/commands/SceneCommandMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Scenara::Player::SceneCommands {

using Commands::Scene2D::ObjectTransition;
using Runtime::Color;
using Runtime::Vector2;
using Runtime::Vector3;
using Runtime::Vector4;

namespace {
float Clamp01(float t) {
  if (!(t > 0.0f)) return 0.0f;  // NaN too
  return t < 1.0f ? t : 1.0f;
}
}  // namespace

// Here t is not clamped, so a value beyond 1 overshoots: from 0 to 10 at 1.2 gives 12.
Placement LerpPlacement(const Placement& from, const Placement& to, float t) {
  return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.scale + (to.scale - from.scale) * t};
}

// Turns a centre point into the view's corner. In a 1280 by 720 scene, (700, 360) gives (60, 0);
// the scale passes through and does not affect the offset.
Placement ViewCentredOn(float x, float y, float scale, int sceneWidth, int sceneHeight) {
  return {x - static_cast<float>(sceneWidth) * 0.5f, y - static_cast<float>(sceneHeight) * 0.5f, scale};
}

// Clamped, unlike LerpPlacement, so a blend never leaves the range between the two colours; alpha
// blends too.
Color LerpColor(const Color& base, const Color& target, float t) {
  const float k = Clamp01(t);
  return {base.r + (target.r - base.r) * k, base.g + (target.g - base.g) * k, base.b + (target.b - base.b) * k,
          base.a + (target.a - base.a) * k};
}

float LerpSaturation(float base, float target, float t) { return base + (target - base) * Clamp01(t); }

Vector2 ShakeOffset(Runtime::Random& random, float amountX, float amountY, float t) {
  const float rx = random.Range(-amountX, amountX);
  const float ry = random.Range(-amountY, amountY);
  // The shake dies out linearly: with amountX 10 and t 0.75, x stays within 2.5 either way, and at
  // t 1 it is zero.
  const float fall = 1.0f - t;
  return {fall * rx, fall * ry};
}

TransitionEffect EffectOf(ObjectTransition::Type type) {
  switch (type) {
    case ObjectTransition::Type::Blur:
      return TransitionEffect::Blur;
    case ObjectTransition::Type::Flip:
      return TransitionEffect::Flip;
    case ObjectTransition::Type::PopBottom:
      return TransitionEffect::PopBottom;
    case ObjectTransition::Type::PopLeft:
      return TransitionEffect::PopLeft;
    case ObjectTransition::Type::PopRight:
      return TransitionEffect::PopRight;
    case ObjectTransition::Type::WipeBottom:
    case ObjectTransition::Type::WipeLeft:
    case ObjectTransition::Type::WipeRight:
      // The three wipes share one effect, so the side is lost here; WipeDirection recovers it from
      // the type.
      return TransitionEffect::Wipe;
    default:  // FadeIn, FadeOut, Fade and any value outside the list
      return TransitionEffect::Fade;
  }
}

std::optional<std::string> ShaderNameOf(TransitionEffect effect) {
  switch (effect) {
    case TransitionEffect::Blur:
      return std::string("ObjectTransition/Blur");
    case TransitionEffect::Wipe:
      return std::string("ObjectTransition/Wipe");
    default:
      return std::nullopt;
  }
}

std::optional<Vector4> WipeDirection(ObjectTransition::Type type) {
  switch (type) {
    case ObjectTransition::Type::WipeBottom:
      return Vector4(0, 1, 0, 0);
    case ObjectTransition::Type::WipeLeft:
      return Vector4(1, 0, 0, 0);
    case ObjectTransition::Type::WipeRight:
      return Vector4(-1, 0, 0, 0);
    default:
      return std::nullopt;
  }
}

// Width follows a sine: 0 gives 0, 0.5 gives about 0.707 and 1 gives full width.
float FlipScaleX(float v) { return std::sin(std::fabs(v) * std::numbers::pi_v<float> * 0.5f); }

// The direction shrinks to zero as v reaches 1, so each pop ends at the node's own place. PopLeft
// at v 0, with nodeX 300 and a scaled width of 200, shifts by -500, to x -200.
PopStep PopStepOf(TransitionEffect effect, float v, float nodeX, int sceneWidth) {
  switch (effect) {
    case TransitionEffect::PopLeft:
      return {{v - 1.0f, 0.0f}, {nodeX, 0.0f}};
    case TransitionEffect::PopRight:
      return {{1.0f - v, 0.0f}, {static_cast<float>(sceneWidth) - nodeX, 0.0f}};
    default:  // PopBottom
      return {{0.0f, v - 1.0f}, {0.0f, 0.0f}};
  }
}

Vector3 PopOffset(const PopStep& step, float boundsWidth, float boundsHeight, float unitsPerWorld) {
  return {(step.offset.x + unitsPerWorld * boundsWidth) * step.direction.x,
          (step.offset.y + unitsPerWorld * boundsHeight) * step.direction.y, 0.0f};
}

float UnitsPerWorld(int sceneHeight, float orthographicSize) {
  // Also catches NaN. The zero removes the bounds from PopOffset instead of dividing by zero;
  // otherwise height 720 and size 5 give 72.
  if (!(orthographicSize > 0.0f)) return 0.0f;
  return static_cast<float>(sceneHeight) / (2.0f * orthographicSize);
}

}  // namespace Scenara::Player::SceneCommands
