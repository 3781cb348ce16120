// Value tables of the scene commands' arithmetic: moves, colour fades, camera views, the shake,
// and the object transitions' effects, flips, pops and wipe directions.
#include <gtest/gtest.h>

#include <cmath>

#include "scene2d/commands/SceneCommandMath.h"

namespace Scenara::Player::SceneCommands {
namespace {

using Type = Commands::Scene2D::ObjectTransition::Type;

// Position and scale are interpolated without clamping: at 1.1, x becomes 10 + 1.1 x 100 = 120.
// Clamping here would flatten easings that overshoot.
TEST(SceneCommandMathTest, PlacementLerpIncludingOvershoot) {
  const Placement from{10, 20, 1}, to{110, -20, 3};
  EXPECT_EQ(LerpPlacement(from, to, 0), from);
  EXPECT_EQ(LerpPlacement(from, to, 1), to);
  EXPECT_EQ(LerpPlacement(from, to, 0.5f), (Placement{60, 0, 2}));
  EXPECT_EQ(LerpPlacement(from, to, 1.1f).x, 120) << "overshooting easings pass the target";
}

TEST(SceneCommandMathTest, ViewCentredOnAPoint) {
  // an object at (W/2 + 100, H/2) puts the view at (100, 0)
  EXPECT_EQ(ViewCentredOn(640.0f, 360.0f, 1.5f, 1080, 720), (Placement{100, 0, 1.5f}));
  // Half of the odd width is 540.5. Integer division would give 540 and leave the view half a unit
  // off.
  EXPECT_EQ(ViewCentredOn(540.5f, 360.0f, 1.0f, 1081, 720).x, 0.0f);
}

// Unlike placements, colours and saturation hold progress within 0 to 1, so an overshooting easing
// cannot push a channel out of range.
TEST(SceneCommandMathTest, ColourFadeHalfwayAndClamped) {
  const Runtime::Color white = Runtime::Color::White();
  const Runtime::Color red = TargetColor(1, 0, 0);
  EXPECT_EQ(LerpColor(white, red, 0.5f), (Runtime::Color{1, 0.5f, 0.5f, 1}));
  EXPECT_FLOAT_EQ(LerpSaturation(1, 0, 0.5f), 0.5f);
  EXPECT_EQ(LerpColor(white, red, 1.7f), red) << "progress is clamped";
  EXPECT_EQ(LerpColor(white, red, -0.3f), white);
  // Unclamped, a progress of 2 would give a saturation of -1.
  EXPECT_FLOAT_EQ(LerpSaturation(1, 0, 2.0f), 0.0f);
}

TEST(SceneCommandMathTest, ShakeStaysInItsDecayingBoundsAndRepeatsWithTheSeed) {
  struct Case {
    float amountX, amountY, t;
  } cases[] = {{10, 0, 0.5f}, {10, 4, 0.0f}, {3, 7, 0.9f}, {10, 10, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    // A fixed seed for each case makes the 2000 draws, and so the maxima below, the same on every
    // run.
    Runtime::Random random(7);
    float maxX = 0, maxY = 0;
    for (int i = 0; i < 2000; ++i) {
      auto o = ShakeOffset(random, c.amountX, c.amountY, c.t);
      maxX = std::max(maxX, std::fabs(o.x));
      maxY = std::max(maxY, std::fabs(o.y));
    }
    // The bound shrinks linearly with progress: amount 10 at t = 0.5 allows 5, and amount 3 at t =
    // 0.9 allows 0.3. The small extra absorbs float rounding.
    EXPECT_LE(maxX, c.amountX * (1 - c.t) + 1e-5f);
    EXPECT_LE(maxY, c.amountY * (1 - c.t) + 1e-5f);
    // the draws cover the range, not only a corner of it
    if (c.t < 1) {
      // Left out at t = 1, where both sides are 0 and a strict comparison would fail.
      EXPECT_GT(maxX, 0.9f * c.amountX * (1 - c.t));
    }
    if (c.amountY == 0 || c.t == 1) {
      EXPECT_EQ(maxY, 0.0f);
    }
  }
  Runtime::Random a(42), b(42), other(43);
  auto first = ShakeOffset(a, 10, 10, 0.2f);
  EXPECT_EQ(first, ShakeOffset(b, 10, 10, 0.2f)) << "one seed, one shake";
  EXPECT_NE(first, ShakeOffset(other, 10, 10, 0.2f));
  // Generator a has already moved on by one draw, so the same arguments now give another offset.
  EXPECT_NE(first, ShakeOffset(a, 10, 10, 0.2f)) << "every step draws anew";
}

// The table lists raw numbers so that it can include 11 and -1, which lie outside the known types
// and must fall back to a fade.
TEST(SceneCommandMathTest, TransitionTypesChooseTheirEffect) {
  struct Case {
    int type;
    TransitionEffect effect;
    std::optional<std::string> shader;
  } cases[] = {
      {0, TransitionEffect::Fade, std::nullopt},  {1, TransitionEffect::Fade, std::nullopt},
      {2, TransitionEffect::Fade, std::nullopt},  {3, TransitionEffect::Blur, "ObjectTransition/Blur"},
      {4, TransitionEffect::Flip, std::nullopt},  {5, TransitionEffect::PopBottom, std::nullopt},
      {6, TransitionEffect::PopLeft, std::nullopt}, {7, TransitionEffect::PopRight, std::nullopt},
      {8, TransitionEffect::Wipe, "ObjectTransition/Wipe"}, {9, TransitionEffect::Wipe, "ObjectTransition/Wipe"},
      {10, TransitionEffect::Wipe, "ObjectTransition/Wipe"}, {11, TransitionEffect::Fade, std::nullopt},
      {-1, TransitionEffect::Fade, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const auto effect = EffectOf(static_cast<Type>(c.type));
    EXPECT_EQ(effect, c.effect);
    // Fade has no shader name here although it counts as a material effect, so an empty name must
    // not be read as "needs no material".
    EXPECT_EQ(ShaderNameOf(effect), c.shader);
    EXPECT_EQ(IsMaterialEffect(effect), c.effect == TransitionEffect::Fade || c.effect == TransitionEffect::Blur ||
                                            c.effect == TransitionEffect::Wipe);
  }
}

TEST(SceneCommandMathTest, WipeDirections) {
  EXPECT_EQ(WipeDirection(Type::WipeBottom), Runtime::Vector4(0, 1, 0, 0));
  EXPECT_EQ(WipeDirection(Type::WipeLeft), Runtime::Vector4(1, 0, 0, 0));
  EXPECT_EQ(WipeDirection(Type::WipeRight), Runtime::Vector4(-1, 0, 0, 0));
  // Effects without a direction return an empty optional, which callers can tell apart from a zero
  // vector.
  EXPECT_FALSE(WipeDirection(Type::Fade));
  EXPECT_FALSE(WipeDirection(Type::Blur));
}

TEST(SceneCommandMathTest, FlipWidthFollowsASine) {
  EXPECT_FLOAT_EQ(FlipScaleX(0), 0);
  EXPECT_NEAR(FlipScaleX(0.5f), 0.70710678f, 1e-6f);
  EXPECT_FLOAT_EQ(FlipScaleX(1), 1);
  // The sign is dropped, so a negative progress widens the object instead of mirroring it.
  EXPECT_NEAR(FlipScaleX(-0.5f), 0.70710678f, 1e-6f) << "|v|";
}

// Each offset is the full distance times (1 - v), which puts v = 1 exactly in place. For PopRight
// the distance is 1080 - 300 + 200 = 980, hence 490 at v = 0.5.
TEST(SceneCommandMathTest, PopOffsets) {
  // k = 1 scene unit per world unit; object 200 x 100 world units at x = 300 in a 1080-wide scene
  struct Case {
    TransitionEffect effect;
    float v;
    Runtime::Vector3 offset;
  } cases[] = {
      {TransitionEffect::PopBottom, 0, {0, -100, 0}},  // one object height below
      {TransitionEffect::PopBottom, 0.5f, {0, -50, 0}},
      {TransitionEffect::PopBottom, 1, {0, 0, 0}},
      {TransitionEffect::PopLeft, 0, {-500, 0, 0}},  // x plus width to the left
      {TransitionEffect::PopLeft, 1, {0, 0, 0}},
      {TransitionEffect::PopRight, 0, {980, 0, 0}},  // W − x plus width to the right
      {TransitionEffect::PopRight, 0.5f, {490, 0, 0}},
      {TransitionEffect::PopRight, 1, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    // The work is split in two: PopStepOf uses progress, x and scene width, and PopOffset then
    // adds the object's size, converted from world to scene units by the last argument.
    auto o = PopOffset(PopStepOf(c.effect, c.v, 300, 1080), 200, 100, 1.0f);
    EXPECT_FLOAT_EQ(o.x + 0.0f, c.offset.x);
    EXPECT_FLOAT_EQ(o.y + 0.0f, c.offset.y);
    EXPECT_EQ(o.z, 0);
  }
  // world to scene units: H 720 over a view of 2 × 5 world units
  EXPECT_FLOAT_EQ(UnitsPerWorld(720, 5), 72);
  // With a real factor the height is converted first: 1.5 world units x 72 = 108 scene units
  // below.
  EXPECT_FLOAT_EQ(PopOffset(PopStepOf(TransitionEffect::PopBottom, 0, 0, 1080), 2, 1.5f, 72).y, -108);
  // A view size of 0 would mean dividing by zero. The factor becomes 0 instead, which cancels the
  // object's size but keeps the distance to the scene edge.
  EXPECT_EQ(UnitsPerWorld(720, 0), 0) << "no view, no size term";
}

}  // namespace
}  // namespace Scenara::Player::SceneCommands
