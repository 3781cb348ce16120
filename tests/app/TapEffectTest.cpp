// The tap effect: one burst per new press, none while disabled (the press is still noted), each
// burst at the press and gone once its particles have flown.
#include <gtest/gtest.h>

#include <memory>

#include "app/GraphicRaycasterFX.h"
#include "runtime/core/Application.h"
#include "runtime/core/HeadlessHost.h"
#include "runtime/core/Object.h"
#include "runtime/ui/EventSystem.h"

namespace Scenara::Player::DramaApp {
namespace {

struct TapStage {
  Runtime::HeadlessHost* host;
  std::unique_ptr<Runtime::Application> app;
  std::shared_ptr<GraphicRaycasterFX> fx;
  TapStage() {
    Runtime::HeadlessHostOptions o;
    o.screenWidth = 270;
    o.screenHeight = 480;
    auto h = std::make_unique<Runtime::HeadlessHost>(o);
    host = h.get();
    app = std::make_unique<Runtime::Application>(std::move(h));
    fx = GraphicRaycasterFX::Create(app->GetWorld(), o.screenWidth, o.screenHeight);
    app->RunFrames(1);
  }
  void TapAt(float x, float y) {
    host->Script().Tap(app->GetWorld().GetTime().frameCount + 1, {x, y});
    app->RunFrames(1);
  }
};

TEST(GraphicRaycasterFX, OneBurstPerNewPress) {
  TapStage s;
  ASSERT_NE(s.fx->effect, nullptr);
  s.TapAt(100, 200);
  ASSERT_EQ(s.fx->LiveBursts(), 1u);
  const double first = *s.fx->LastClickTime();
  // The same press routed again (the same click time) spawns nothing more.
  Runtime::UI::PointerEventData again;
  again.position = {100, 200};
  again.clickTime = first;
  s.fx->OnPress(again);
  EXPECT_EQ(s.fx->LiveBursts(), 1u);
  s.TapAt(50, 60);
  EXPECT_EQ(s.fx->LiveBursts(), 2u);
  EXPECT_GT(*s.fx->LastClickTime(), first);
}

TEST(GraphicRaycasterFX, ADisabledEffectNotesThePressAndSpawnsNothing) {
  TapStage s;
  s.fx->effectEnabled = false;
  s.TapAt(100, 200);
  EXPECT_EQ(s.fx->LiveBursts(), 0u);
  ASSERT_TRUE(s.fx->LastClickTime().has_value());
  // Enabled again, a press at the time already noted still spawns nothing.
  s.fx->effectEnabled = true;
  Runtime::UI::PointerEventData same;
  same.clickTime = *s.fx->LastClickTime();
  s.fx->OnPress(same);
  EXPECT_EQ(s.fx->LiveBursts(), 0u);
}

TEST(GraphicRaycasterFX, BurstsRemoveThemselvesWhenPlayed) {
  TapStage s;
  s.TapAt(100, 200);
  s.TapAt(120, 220);
  ASSERT_EQ(s.fx->LiveBursts(), 2u);
  s.app->RunFrames(45);  // 1.5 s: longer than any particle lives
  EXPECT_EQ(s.fx->LiveBursts(), 0u);
  EXPECT_TRUE(s.fx->GetObject()->Children().empty());
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
