// The transitions drawn on the headless GL device: a scene camera draws "before" (red left half,
// blue right half, a yellow square in the centre), the module captures it, the scene changes to
// "after" (green with a white square), and the overlay camera draws each transition over the live
// scene at progress 0, 1/4, 1/2, 3/4 and at its end. Frames are written to
// <build>/test-output/transitions/ for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "player/engine/StoryEngine.h"
#include "player/engine/TimelineAnimator.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/SceneRenderer.h"
#include "runtime/gfx/Sprite.h"
#include "runtime/gfx/SpriteRenderer.h"
#include "runtime/gfx/Texture.h"
#include "scene2d/transitions/SceneTransitions.h"
#include "scene2d/transitions/TransitionTestSupport.h"

namespace Scenara::Player::Testing {
namespace {

using namespace Scenara::Runtime;

constexpr int kWidth = 160, kHeight = 100;
const Color32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255},
    kYellow{255, 255, 0, 255};

Color32 Mix(Color32 a, Color32 b, float t) {
  auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

// The captured picture is 16-bit (RGB565), so compare with a tolerance.
::testing::AssertionResult Near(Color32 actual, Color32 expected, int tolerance = 10) {
  auto d = [](uint8_t x, uint8_t y) { return std::abs(static_cast<int>(x) - static_cast<int>(y)); };
  if (d(actual.r, expected.r) <= tolerance && d(actual.g, expected.g) <= tolerance && d(actual.b, expected.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                       << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", "
                                       << int(expected.b) << ")";
}

// A scene on render layer 0 seen by its own camera; it renders itself into captures.
class PixelScene : public IRenderTextureUser {
 public:
  explicit PixelScene(World& world) {
    cameraObject = world.CreateObject("SceneCamera");
    cameraObject->GetTransform().SetLocalPosition({kWidth / 2.0f, kHeight / 2.0f, -10});
    camera = cameraObject->AddComponent<Camera>();
    camera->SetOrthographicSize(kHeight / 2.0f);
    camera->SetCullingMask(1 << 0);
    camera->SetBackgroundColor(Color::Black());
    before.push_back(Rect(world, kRed, {40, 50}, {80, 100}));
    before.push_back(Rect(world, kBlue, {120, 50}, {80, 100}));
    before.push_back(Rect(world, kYellow, {80, 50}, {20, 20}, 1));
    after.push_back(Rect(world, kGreen, {80, 50}, {160, 100}));
    after.push_back(Rect(world, kWhite, {80, 50}, {20, 20}, 1));
    Show(false);
  }
  // false: before, true: after.
  void Show(bool changed) {
    for (auto& o : before) o->SetActive(!changed);
    for (auto& o : after) o->SetActive(changed);
  }
  int GetDepth() override { return 0; }
  void RenderToTexture(RenderTexture* texture) override {
    if (!texture) return;
    camera->SetTargetTexture(std::shared_ptr<RenderTexture>(std::shared_ptr<void>(), texture));  // not owned
    camera->Render();
    camera->SetTargetTexture(nullptr);
  }
  void SetVisible(bool) override {}

  ObjectPtr cameraObject;
  std::shared_ptr<Camera> camera;
  std::vector<ObjectPtr> before, after;

 private:
  static ObjectPtr Rect(World& world, Color32 c, Vector2 centre, Vector2 size, int order = 0) {
    auto t = Texture::Create(4, 4, TextureFormat::RGBA32);
    t->Fill(c);
    t->Apply();
    auto o = world.CreateObject("Rect");
    o->GetTransform().SetLocalPosition({centre.x, centre.y, 0});
    o->GetTransform().SetLocalScale({size.x, size.y, 1});
    auto r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprite::Create(t, 4.0f));
    r->SetSortingOrder(order);
    return o;
  }
};

struct Probe {
  Vector2 at;
  Color32 expected;
};

struct Frame {
  float time;
  std::vector<Probe> probes;
};

struct Case {
  const char* name;
  std::function<std::shared_ptr<Command>()> make;
  std::vector<Frame> frames;
};

const Vector2 kLeft{20, 30}, kRight{140, 30}, kLowerRight{155, 4}, kUpperLeft{5, 96};

std::vector<Case> Cases() {
  const Color32 magenta{255, 0, 255, 255};
  auto ends = [](std::vector<Frame> middle) {
    std::vector<Frame> frames{{0.0f, {{kLeft, kRed}, {kRight, kBlue}}}};
    // Every quarter is drawn (and written out); the middle frames given carry probes.
    for (float t : {0.25f, 0.5f, 0.75f}) {
      auto given = std::find_if(middle.begin(), middle.end(), [t](const Frame& f) { return f.time == t; });
      frames.push_back(given != middle.end() ? *given : Frame{t, {}});
    }
    frames.push_back({1.0f, {{kLeft, kGreen}, {kRight, kGreen}}});
    return frames;
  };
  return {
      {"blend", [] { return MakeTransition<ST::Blend>("blend", 0, 1); },
       ends({{0.5f, {{kLeft, Mix(kRed, kGreen, 0.5f)}, {kRight, Mix(kBlue, kGreen, 0.5f)}}}})},
      {"fade",
       [] {
         auto c = MakeTransition<ST::Fade>("fade", 0, 1);
         c->r = 1, c->g = 0, c->b = 1;
         return c;
       },
       ends({{0.25f, {{kLeft, Mix(kRed, magenta, 0.5f)}, {kRight, Mix(kBlue, magenta, 0.5f)}}},
             {0.5f, {{kLeft, magenta}, {kRight, magenta}}},
             {0.75f, {{kLeft, Mix(magenta, kGreen, 0.5f)}}}})},
      {"mask",
       [] {
         auto c = MakeTransition<ST::Mask>("mask", 0, 1);
         c->maskTexture = "mask.png";
         c->soft = 0.1f;
         return c;
       },
       // The mask's red channel rises from left to right: the left side changes first.
       ends({{0.5f, {{kLeft, kGreen}, {kRight, kBlue}}}})},
      {"mask-missing",
       [] {
         auto c = MakeTransition<ST::Mask>("mask", 0, 1);
         c->maskTexture = "absent.png";
         return c;
       },
       // Without its image the mask runs as a blend, driven by the mask's own progress.
       ends({{0.5f, {{kLeft, Mix(kRed, kGreen, 0.5f)}, {kRight, Mix(kBlue, kGreen, 0.5f)}}}})},
      {"zoom", [] { return MakeTransition<ST::Zoom>("zoom", 0, 1); },
       // The old picture is magnified about its centre: the yellow centre square has grown.
       ends({{0.5f, {{{100, 50}, kYellow}, {kRight, kBlue}}}})},
      {"waterdrop", [] { return MakeTransition<ST::WaterDrop>("drop", 0, 1); },
       // Outside the ripple the two pictures are mixed by the progress.
       ends({{0.5f, {{kUpperLeft, Mix(kRed, kGreen, 0.5f)}, {kLowerRight, Mix(kBlue, kGreen, 0.5f)}}}})},
      {"pagecurl", [] { return MakeTransition<ST::PageCurl>("curl", 0, 1); },
       // The page turns from the lower right: the new scene shows there first.
       ends({{0.5f, {{kLowerRight, kGreen}, {kUpperLeft, kRed}}}})},
  };
}

TEST(TransitionPixelTest, TransitionsCarryTheCaptureOverToTheLiveScene) {
  SCENARA_REQUIRE_GL();
  device->SetScreenSize(kWidth, kHeight);
  const auto out = std::filesystem::path(SCENARA_BINARY_DIR) / "test-output" / "transitions";
  std::filesystem::create_directories(out);

  auto maskImage = Texture::Create(16, 1, TextureFormat::RGBA32);
  for (int x = 0; x < 16; ++x) maskImage->SetPixel(x, 0, {static_cast<uint8_t>(x * 17), 0, 0, 255});
  maskImage->Apply();

  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    World world;
    ShippedAssets assets;
    auto scene = std::make_shared<PixelScene>(world);
    auto module = SceneTransitions::Create(nullptr, scene);
    auto timeline = std::make_shared<TimelineAnimator>();
    FakeContext context;
    context.AddTexture("mask.png", maskImage);
    ASSERT_TRUE(module->Apply(*timeline, c.make(), context));

    timeline->TimelineUpdate(0);  // the start: the scene is captured as it is
    scene->Show(true);            // the state's other commands change the scene behind the overlay
    for (const auto& frame : c.frames) {
      PlayTo(*timeline, frame.time);
      SceneRenderer::RenderCameras(world);
      const auto name = std::string(c.name) + "_" + std::to_string(static_cast<int>(frame.time * 100)) + ".png";
      device->SaveScreenshot((out / name).string());
      for (const auto& p : frame.probes)
        EXPECT_TRUE(Near(device->ReadPixel(static_cast<int>(p.at.x), static_cast<int>(p.at.y)), p.expected))
            << "at " << frame.time << " s, pixel (" << p.at.x << ", " << p.at.y << ")";
    }
    EXPECT_TRUE(module->renderTextures.empty());
    StoryEngine::ResetRegistry();
  }
  RenderTexture::ClearPool();
}

}  // namespace
}  // namespace Scenara::Player::Testing
