// The formulas behind the node kinds: the image blend table, the sequence clock, the legacy
// camera alpha and breath values, and the scrolling image's shader vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/gfx/Material.h"
#include "scene2d/nodes/BreathMath.h"
#include "scene2d/nodes/CameraAlphaMath.h"
#include "scene2d/nodes/ImageBlendModes.h"
#include "scene2d/nodes/ImageScrollMath.h"
#include "scene2d/nodes/SequenceTiming.h"

namespace Scenara::Player::Scene2DNodes {
namespace {

// Checks free functions against literal values, or against the same formula written out beside the
// call, so the tests build no scene. Blend rows are fetched by mode number, compared with a table
// and then applied to a material. For the sequence clock, RunSteps carries a time through
// successive frame steps, and the result goes to the frame lookup. Keyword turns a null keyword
// into an empty string, so a pass without one compares equal to the table's "".
std::string Keyword(const ImageBlendPass& p) { return p.keyword ? p.keyword : ""; }

TEST(ImageBlendTableTest, EveryModeHasItsKeywordFactorsAndSecondPass) {
  struct Row {
    int mode;
    const char* keyword;
    int src, dst, op;
    const char* second;  // nullptr: one pass
    int src2, dst2, op2;
  };
  // The keyword alone does not identify a mode: 0 and 8 both have none and differ in the
  // destination factor, 10 against 1. A new mode needs its row here and a new upper bound below.
  const Row rows[] = {
      {0, "", 5, 10, 0, nullptr, 0, 0, 0},
      {1, "BLEND_DARKEN", 1, 1, 3, nullptr, 0, 0, 0},
      {2, "BLEND_MULTIPLY", 2, 10, 0, nullptr, 0, 0, 0},
      {3, "BLEND_COLOR_BURN", 1, 6, 0, nullptr, 0, 0, 0},
      {4, "BLEND_LINEAR_BURN", 1, 1, 0, nullptr, 0, 0, 0},
      {5, "BLEND_LIGHTEN", 1, 1, 4, nullptr, 0, 0, 0},
      {6, "BLEND_MULTIPLY", 1, 6, 0, nullptr, 0, 0, 0},
      {7, "BLEND_COLOR_DODGE", 2, 0, 0, nullptr, 0, 0, 0},
      {8, "", 5, 1, 0, nullptr, 0, 0, 0},
      {9, "BLEND_OVERLAY", 2, 2, 0, "BLEND_OVERLAY2", 2, 0, 0},
      {10, "BLEND_SOFT_LIGHT", 2, 2, 0, "BLEND_SOFT_LIGHT2", 2, 0, 0},
      {11, "BLEND_HARD_LIGHT", 1, 1, 0, "BLEND_HARD_LIGHT2", 2, 0, 0},
      {12, "BLEND_VIVID_LIGHT", 2, 0, 0, "BLEND_VIVID_LIGHT2", 1, 6, 0},
      {13, "BLEND_LINEAR_LIGHT", 1, 1, 0, "BLEND_LINEAR_LIGHT2", 1, 1, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    const ImageBlendRow* row = ImageBlendRowFor(r.mode);
    // Stops the test on a missing row, because the lines after it dereference the pointer.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Keyword(row->first), r.keyword);
    EXPECT_EQ(row->first.srcBlend, r.src);
    EXPECT_EQ(row->first.dstBlend, r.dst);
    EXPECT_EQ(row->first.blendOp, r.op);
    // Catches a pass gained or lost, and stops before an empty second pass is dereferenced.
    ASSERT_EQ(row->second.has_value(), r.second != nullptr);
    if (r.second) {
      EXPECT_EQ(Keyword(*row->second), r.second);
      EXPECT_EQ(row->second->srcBlend, r.src2);
      EXPECT_EQ(row->second->dstBlend, r.dst2);
      EXPECT_EQ(row->second->blendOp, r.op2);
    }
  }
  // One below and one above the modes 0 to 13 give null, not the nearest row.
  EXPECT_EQ(ImageBlendRowFor(-1), nullptr);
  EXPECT_EQ(ImageBlendRowFor(14), nullptr);
}

// Stored scenes were made with these two settings: Screen takes the multiply keyword, and
// ColorBurn shares Screen's factors. Changing either side alone changes how old scenes look.
TEST(ImageBlendTableTest, ScreenAndColorBurnQuirksStay) {
  const ImageBlendRow* screen = ImageBlendRowFor(6);
  const ImageBlendRow* multiply = ImageBlendRowFor(2);
  const ImageBlendRow* burn = ImageBlendRowFor(3);
  // Rows are compared with each other, not with literals, so the relation itself is pinned:
  // editing one row together with its table line still fails here.
  EXPECT_EQ(Keyword(screen->first), Keyword(multiply->first));
  EXPECT_EQ(burn->first.srcBlend, screen->first.srcBlend);
  EXPECT_EQ(burn->first.dstBlend, screen->first.dstBlend);
  EXPECT_EQ(burn->first.blendOp, screen->first.blendOp);
  EXPECT_NE(Keyword(burn->first), Keyword(screen->first));
}

TEST(ImageBlendTableTest, ApplySetsKeywordAndIntegers) {
  Runtime::Material m(nullptr);
  // This pass suits the check because its operation, 2, differs from the 0 of the mode's first
  // pass, so mixing up the two would show.
  ApplyImageBlendPass(m, *ImageBlendRowFor(13)->second);
  EXPECT_TRUE(m.IsKeywordEnabled("BLEND_LINEAR_LIGHT2"));
  EXPECT_EQ(m.GetInt("_SrcBlend"), 1);
  EXPECT_EQ(m.GetInt("_DstBlend"), 1);
  EXPECT_EQ(m.GetInt("_BlendOp"), 2);
  // A fresh material, so that the keyword set above cannot hide the result: a pass without a
  // keyword must enable none.
  Runtime::Material normal(nullptr);
  ApplyImageBlendPass(normal, ImageBlendRowFor(0)->first);
  EXPECT_TRUE(normal.ShaderKeywords().empty());
  EXPECT_EQ(normal.GetInt("_DstBlend"), 10);
}

// Delays 0.5, 0.5, 1.0 (total 2).
float RunSteps(const std::vector<float>& steps, bool loop, float time = 0) {
  // Each step starts from the time the previous one returned, so wrapping can happen at any step.
  // The 2.0f must stay equal to the sum of the delays used in the test below.
  for (float dt : steps) time = AdvanceSequenceTime(time, dt, loop, 2.0f);
  return time;
}

TEST(SequenceTimingTest, LoopWrapsAndOneShotRunsPastTheEnd) {
  const std::vector<float> delays = {0.5f, 0.5f, 1.0f};
  auto frame = [&](float t) { return CurrentSequenceFrame(delays.size(), [&](size_t i) { return delays[i]; }, t); };
  struct Case {
    std::vector<float> steps;
    bool loop;
    size_t frame;  // 3: none
  } cases[] = {
      {{0.25f}, true, 0},          {{0.5f, 0.25f}, true, 1}, {{1.0f, 1.0f, 0.5f}, true, 1},  // 2.5 wraps to 0.5
      {{1.5f}, true, 2},           {{2.0f}, false, 3},       {{1.0f, 1.5f}, false, 3},
      {{0.25f}, false, 0},
  };
  // A frame ends just before its delay runs out. Steps 0.5 and 0.25 give 0.75, inside the second
  // frame (0.5 to 1.0), while a one-shot at exactly 2.0 already has no frame.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << " steps " << c.steps.size());
    EXPECT_EQ(frame(RunSteps(c.steps, c.loop)), c.frame);
  }
  // The frame check would accept any clock within the second frame; this pins the wrapped value
  // itself.
  EXPECT_FLOAT_EQ(RunSteps({1.0f, 1.0f, 0.5f}, true), 0.5f);
  // A looping sequence shorter than 0.001 s stays at 0; zero delays are never current.
  EXPECT_EQ(AdvanceSequenceTime(0, 5, true, 0.0005f), 0.0f);
  const std::vector<float> zeros = {0, 0};
  // The result 2 is the number of delays, which means no frame.
  EXPECT_EQ(CurrentSequenceFrame(zeros.size(), [&](size_t i) { return zeros[i]; }, 0.0f), 2u);
  const std::vector<float> tiny = {0, 0.0004f};
  // The 0.001 s limit belongs to the looping clock: a single delay of 0.0004 s is still current at
  // time 0.
  EXPECT_EQ(CurrentSequenceFrame(tiny.size(), [&](size_t i) { return tiny[i]; }, 0.0f), 1u);
}

TEST(CameraAlphaTest, LinearClampedAndDefinedWhereTheEndsMeet) {
  struct Case {
    float camera, from, alphaFrom, to, alphaTo, alpha;
  } cases[] = {
      {1.5f, 1, 1, 2, 0, 0.5f}, {0.5f, 1, 1, 2, 0, 1.0f}, {3.0f, 1, 1, 2, 0, 0.0f},
      {1.25f, 2, 0, 1, 1, 0.75f},                      // reversed bounds: t = 0.75
      {0, 0, 0.3f, 0, 0.8f, 0.8f},                     // all three 0 (the defaults): scaleAlphaTo
      {1, 1, 0.3f, 1, 0.8f, 0.8f},
      {0.5f, 1, 0.3f, 1, 0.8f, 0.3f},                  // equal ends, below them: the step at scaleFrom
      {1.5f, 1, 0.3f, 1, 0.8f, 0.8f},                  // and above them
  };
  // Reversed bounds, traced: (1.25 - 2) / (1 - 2) = 0.75, and from 0 to 1 that is 0.75. A camera
  // at 0.5 below the range 1 to 2 gives t = -0.5, clamped to 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.camera << " " << c.from << " " << c.to);
    const float a = CameraAlphaFor(c.camera, c.from, c.alphaFrom, c.to, c.alphaTo);
    EXPECT_FALSE(std::isnan(a));
    EXPECT_NEAR(a, c.alpha, 1e-6f);
  }
}

TEST(BreathMathTest, EachComponentUsesItsChannelsSine) {
  // The weights, phases and rates all differ between channels, so a swapped component changes a
  // result.
  const Runtime::Vector4 w1{1, 2, 3, 4}, w2{5, 6, 7, 8}, phases{0.1f, 0.2f, 0.3f, 0.4f}, rates{2, 4, 6, 8};
  const float t = 0.7f;
  const BreathOffsets o = ComputeBreathOffsets(w1, w2, phases, rates, t);
  // One sine per channel, of phase plus time times rate. Both output vectors use the same four, R
  // in x through A in w.
  const float sR = std::sin(0.1f + t * 2), sG = std::sin(0.2f + t * 4), sB = std::sin(0.3f + t * 6),
              sA = std::sin(0.4f + t * 8);
  EXPECT_FLOAT_EQ(o.offsetRG.x, 1 * sR);
  EXPECT_FLOAT_EQ(o.offsetRG.y, 2 * sG);
  EXPECT_FLOAT_EQ(o.offsetRG.z, 3 * sB);
  EXPECT_FLOAT_EQ(o.offsetRG.w, 4 * sA);
  EXPECT_FLOAT_EQ(o.offsetBA.x, 5 * sR);
  EXPECT_FLOAT_EQ(o.offsetBA.y, 6 * sG);
  EXPECT_FLOAT_EQ(o.offsetBA.z, 7 * sB);
  EXPECT_FLOAT_EQ(o.offsetBA.w, 8 * sA);
  // Zero weights must cancel the offset exactly, whatever the sine is at that moment.
  const BreathOffsets zero = ComputeBreathOffsets({}, {}, phases, rates, t);
  EXPECT_EQ(zero.offsetRG.x, 0.0f);
  EXPECT_EQ(zero.offsetBA.w, 0.0f);
}

TEST(ImageScrollMathTest, PerspectiveScaleAndWrappedOffset) {
  const Runtime::Vector4 p = ScrollPerspective(0.3f, -0.2f);
  // The second argument, -0.2, lowers x to 0.8 and the first, 0.3, lowers w to 0.7; y and z stay
  // at 1.
  EXPECT_FLOAT_EQ(p.x, 0.8f);
  EXPECT_FLOAT_EQ(p.y, 1.0f);
  EXPECT_FLOAT_EQ(p.z, 1.0f);
  EXPECT_FLOAT_EQ(p.w, 0.7f);
  const Runtime::Vector4 flat = ScrollPerspective(0, 0);
  EXPECT_EQ(flat.x + flat.y + flat.z + flat.w, 4.0f);
  // The size of a scale is held at 0.001 or more and its sign is kept, with 0 counted as positive.
  // Larger values such as -3 pass through.
  const Runtime::Vector4 s = ScrollScale(0.0f, -0.0005f);
  EXPECT_FLOAT_EQ(s.x, 0.001f);
  EXPECT_FLOAT_EQ(s.y, -0.001f);
  EXPECT_FLOAT_EQ(ScrollScale(2.5f, -3).y, -3.0f);
  EXPECT_FLOAT_EQ(ScrollOffset(0.25f, 0, 1).x, 0.25f);
  // Speed times time, reduced to its fraction: 0.25 * 5 = 1.25 gives 0.25. Negative products wrap
  // upwards, so -0.25 becomes 0.75.
  EXPECT_FLOAT_EQ(ScrollOffset(0.25f, 0, 5).x, 0.25f);
  EXPECT_FLOAT_EQ(ScrollOffset(-0.25f, 0, 1).x, 0.75f);
  EXPECT_FLOAT_EQ(ScrollOffset(0, 0.5f, 3).y, 0.5f);
}

}  // namespace
}  // namespace Scenara::Player::Scene2DNodes
