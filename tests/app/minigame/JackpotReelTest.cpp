// One reel: where Step puts each symbol on the strip (and which one bounces), and the landing of
// RollTo: 1.6 s of rolling, the landing callback at 1.2 s, at rest on its symbol afterwards.
#include "app/minigame/JackpotReel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/core/RectTransform.h"
#include "runtime/core/World.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/UiFactory.h"

namespace Scenara::Player::DramaApp {
namespace {

constexpr double kTick1 = 0.0010001;  // one timeline millisecond

struct ReelRig {
  Runtime::World world;
  Runtime::ObjectPtr window;
  std::unique_ptr<JackpotReel> reel;

  explicit ReelRig(int symbols = 4, float width = 100) {
    auto canvas = Runtime::UI::CreateCanvas(world);
    window = Runtime::UI::CreateUiObject("reel", canvas->GetObject());
    window->GetRectTransform()->SetSizeDelta({width, 150});
    std::vector<std::shared_ptr<Runtime::Texture>> textures;
    for (int i = 0; i < symbols; ++i) {
      textures.push_back(Runtime::Texture::Create(8, 8, Runtime::TextureFormat::RGBA32));
      textures.back()->SetName("s" + std::to_string(i));
    }
    reel = std::make_unique<JackpotReel>(*window, textures);
  }
  Runtime::Vector3 At(int i) const { return reel->Symbols()[static_cast<size_t>(i)]->GetObject()->GetTransform().LocalPosition(); }
  float ScaleOf(int i) const { return reel->Symbols()[static_cast<size_t>(i)]->GetObject()->GetTransform().LocalScale().x; }
};

TEST(JackpotReelTest, StepPlacesEachSymbolOnTheStripAroundTheWindowCentre) {
  // Four symbols on a window 100 wide: a strip of 320 (80 per symbol), symbols 70 wide (8-pixel
  // pictures scaled by 8.75), the bounce zone within 24 of the centre.
  ReelRig rig;
  EXPECT_EQ(rig.reel->SymbolCount(), 4u);
  EXPECT_EQ(rig.reel->Symbols()[2]->GetObject()->Name(), "s2");
  struct Case {
    float position;
    float y[4];
  } cases[] = {
      {0.0f, {0, 80, -160, -80}},
      {0.1f, {-32, 48, 128, -112}},
      {0.5f, {-160, -80, 0, 80}},
      {0.9f, {32, 112, -128, -48}},
  };
  for (const Case& c : cases) {
    rig.reel->Reset();
    rig.reel->Spin(c.position);  // strips per second
    rig.reel->Step(1.0f);
    ASSERT_NEAR(rig.reel->Position(), c.position, 1e-5f);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(rig.At(i).y, c.y[i], 1e-3f) << "position " << c.position << " symbol " << i;
      EXPECT_NEAR(rig.At(i).x, 0.0f, 1e-6f);
      EXPECT_NEAR(rig.ScaleOf(i), 8.75f, 1e-5f);
    }
  }
  // Spinning wraps the strip round.
  rig.reel->Reset();
  rig.reel->Spin(1.0f);
  rig.reel->Step(1.25f);
  EXPECT_NEAR(rig.reel->Position(), 0.25f, 1e-5f);
  EXPECT_EQ(rig.reel->CentredSymbol(), 1);
}

TEST(JackpotReelTest, RollToLandsOnItsSymbolAfterOnePointSixSecondsWithTheLandingAtOnePointTwo) {
  ReelRig rig;
  rig.reel->Spin(1.0f);
  rig.reel->Step(0.33f);
  int landedAt = -1, ms = 0;
  bool bounced = false;
  rig.reel->RollTo(3, [&] { landedAt = ms; });
  EXPECT_EQ(rig.reel->Target(), 3);
  EXPECT_EQ(rig.reel->Speed(), 0.0f);
  EXPECT_TRUE(rig.reel->IsRolling());
  int stoppedAt = -1;
  for (ms = 1; ms <= 2000 && stoppedAt < 0; ++ms) {
    rig.reel->Step(static_cast<float>(kTick1));
    if (rig.reel->Bounce() > 1.05f) {
      bounced = true;
      // Only the symbol in the centre bounces.
      EXPECT_NEAR(rig.ScaleOf(3), 8.75f * rig.reel->Bounce(), 1e-4f);
      EXPECT_NEAR(rig.ScaleOf(1), 8.75f, 1e-5f);
    }
    if (!rig.reel->IsRolling()) stoppedAt = ms;
  }
  EXPECT_NEAR(landedAt, 1200, 5);
  EXPECT_NEAR(stoppedAt, 1600, 6);
  EXPECT_TRUE(bounced);
  EXPECT_NEAR(rig.reel->Bounce(), 1.0f, 1e-3f);
  EXPECT_EQ(rig.reel->CentredSymbol(), 3);
  EXPECT_NEAR(rig.At(3).y, 0.0f, 1.0f);
  // At rest it stays put.
  const float at = rig.reel->Position();
  rig.reel->Step(0.5f);
  EXPECT_EQ(rig.reel->Position(), at);
}

TEST(JackpotReelTest, WrapStaysInsideZeroToOne) {
  for (float x : {0.0f, 0.25f, 1.0f, 1.75f, -0.25f, -1e-9f, 3.999999f}) {
    const float w = JackpotReel::Wrap(x);
    EXPECT_GE(w, 0.0f) << x;
    EXPECT_LT(w, 1.0f) << x;
  }
  EXPECT_NEAR(JackpotReel::Wrap(-0.25f), 0.75f, 1e-6f);
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
