/*
 * Pins the easing curves to known numbers. Each curve is sampled through Easing::Apply, first at
 * 0, 0.5 and 1 and then densely over [0, 1] to find its lowest and highest value. A last test
 * covers numbers outside the curve range, where Apply must hand its input back unchanged.
 */
#include "player/engine/detail/Easing.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Scenara::Player {
namespace {

// The cast lets a test pass numbers with no matching curve, such as -1 or 100, as well as ranges
// of curves by number.
EaseType E(int v) { return static_cast<EaseType>(v); }

TEST(EasingTest, EndsAndMiddleTable) {
  struct Case {
    EaseType ease;
    float at0, atHalf, at1;
  };
  const Case cases[] = {
      {EaseType::EaseInQuad, 0, 0.25f, 1},          {EaseType::EaseOutQuad, 0, 0.75f, 1},
      {EaseType::EaseInOutQuad, 0, 0.5f, 1},        {EaseType::EaseInCubic, 0, 0.125f, 1},
      {EaseType::EaseOutCubic, 0, 0.875f, 1},       {EaseType::EaseInOutCubic, 0, 0.5f, 1},
      {EaseType::EaseInExpo, 0.0009765625f, 0.03125f, 1},
      {EaseType::EaseOutExpo, 0, 0.96875f, 0.9990234375f},
      {EaseType::EaseInOutExpo, 0.00048828125f, 0.5f, 0.99951171875f},
      {EaseType::EaseInBack, 0, -0.0876975f, 1},    {EaseType::EaseOutBack, 0, 1.0876975f, 1},
      {EaseType::EaseOutElastic, 0, 1.015625f, 1.00048828f},
      {EaseType::EaseInOutBack, 0, 0.5f, 1},        {EaseType::EaseInSine, 0, 0.29289323f, 1},
      {EaseType::EaseOutSine, 0, 0.70710677f, 1},   {EaseType::EaseInOutSine, 0, 0.5f, 1},
      {EaseType::EaseInBounce, 0, 0.234375f, 1},    {EaseType::EaseOutBounce, 0, 0.765625f, 1},
      {EaseType::EaseInOutBounce, 0, 0.5f, 1},      {EaseType::Linear, 0, 0.5f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_NEAR(Easing::Apply(c.ease, 0.0f), c.at0, 1e-6f);
    EXPECT_NEAR(Easing::Apply(c.ease, 0.5f), c.atHalf, 1e-6f);
    EXPECT_NEAR(Easing::Apply(c.ease, 1.0f), c.at1, 1e-6f);
  }
  // Exact single-precision values at the ends of the exponential curves.
  EXPECT_EQ(Easing::Apply(EaseType::EaseInExpo, 0.0f), 0.0009765625f);
  // The exponential curves miss their ends by 2^-10: 1 - 0.0009765625 = 0.9990234375. The exact
  // comparison catches an Apply that snaps the end to 1.
  EXPECT_EQ(Easing::Apply(EaseType::EaseOutExpo, 1.0f), 0.9990234375f);
  for (int v : {16, 17, 18}) {
    // The tolerance is wider here because a curve may stop just short of its end or pass it:
    // EaseOutElastic ends at 1.00048828, about 0.00049 off, which 0.0005 admits and 1e-6 would
    // not.
    EXPECT_NEAR(Easing::Apply(E(v), 0.0f), 0.0f, 0.0005f) << v;
    EXPECT_NEAR(Easing::Apply(E(v), 1.0f), 1.0f, 0.0005f) << v;
  }
  EXPECT_NEAR(Easing::Apply(EaseType::Spring, 0.0f), 0.0f, 1e-6f);
  EXPECT_NEAR(Easing::Apply(EaseType::Spring, 1.0f), 1.0f, 1e-6f);
}

TEST(EasingTest, PeaksAndDips) {
  struct Case {
    EaseType ease;
    float min, max;  // expected extremes over [0, 1]
  };
  const Case cases[] = {
      {EaseType::EaseOutBack, 0.0f, 1.1f},        {EaseType::EaseInBack, -0.1f, 1.0f},
      {EaseType::EaseOutElastic, 0.0f, 1.373f},   {EaseType::EaseInElastic, -0.373f, 1.0f},
      {EaseType::Spring, 0.0f, 1.084f},           {EaseType::EaseInOutBack, -0.1f, 1.1f},
  };
  for (const Case& c : cases) {
    // Both start values lie far outside any expected extreme, so the first sample replaces them.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i <= 10000; ++i) {
      const float y = Easing::Apply(c.ease, static_cast<float>(i) / 10000.0f);
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
    EXPECT_NEAR(lo, c.min, 0.005f) << static_cast<int>(c.ease);
    EXPECT_NEAR(hi, c.max, 0.005f) << static_cast<int>(c.ease);
  }
  // The others stay inside [0, 1].
  for (int v : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 19, 20, 21}) {
    for (int i = 0; i <= 1000; ++i) {
      const float y = Easing::Apply(E(v), static_cast<float>(i) / 1000.0f);
      // ASSERT leaves the test at the first bad sample instead of reporting up to a thousand of
      // them.
      ASSERT_GE(y, -1e-6f) << v;
      ASSERT_LE(y, 1.0f + 1e-6f) << v;
    }
  }
}

TEST(EasingTest, OutOfRangeValuesAreLinear) {
  // 0 and 23 are the direct neighbours of the valid range 1 to 22, so an off-by-one in IsCurve
  // shows up here.
  for (int v : {0, 23, 100, -1}) {
    EXPECT_FALSE(Easing::IsCurve(E(v)));
    EXPECT_EQ(Easing::Apply(E(v), 0.3f), 0.3f);
  }
  EXPECT_TRUE(Easing::IsCurve(E(1)));
  EXPECT_TRUE(Easing::IsCurve(E(22)));
}

}  // namespace
}  // namespace Scenara::Player
