// The transition module's bookkeeping without drawing: what each command schedules, which overlay
// shows when, the properties the overlays get at progress 0, 1/2 and 1, the shader fallbacks, and
// that every capture goes back to the pool exactly once.
#include <gtest/gtest.h>

#include <cmath>

#include "player/data/commands/FlowCommands.h"
#include "player/engine/StoryEngine.h"
#include "player/engine/TimelineAnimator.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/gfx/SystemInfo.h"
#include "runtime/gfx/Texture.h"
#include "scene2d/transitions/RenderTextureUtil.h"
#include "scene2d/transitions/SceneTransitions.h"
#include "scene2d/transitions/TransitionTestSupport.h"

namespace Scenara::Player::Testing {
namespace {

using Runtime::RenderTexture;
using Runtime::RenderTextureFormat;
using Runtime::Texture;

struct Fixture {
  Runtime::World world;
  ShippedAssets assets;
  std::shared_ptr<CountingScene> scene = std::make_shared<CountingScene>();
  std::shared_ptr<SceneTransitions> module;
  std::shared_ptr<TimelineAnimator> timeline = std::make_shared<TimelineAnimator>();
  FakeContext context;
  std::map<std::string, int> lookups;

  Fixture() {
    Runtime::InputSnapshot snap;
    snap.screenWidth = 320;
    snap.screenHeight = 200;
    // Captures take this size, so the tests can expect 320 x 200 textures and a ratio of 1.6.
    world.SetInput(snap);
    // The device screen is the live device's when another test made one.
    if (auto* device = Runtime::GraphicsDevice::Current()) device->SetScreenSize(320, 200);
    // The tests compare absolute pool counts, so textures left by an earlier test must not be
    // counted.
    RenderTexture::ClearPool();
    module = SceneTransitions::Create(nullptr, scene);
    // Counts lookups by name and still finds the real shaders. The lambda holds the fixture's
    // address, so a fixture must stay where it was built. Tests that need another answer replace
    // this before they call Apply.
    module->findShader = [this](const std::string& name) {
      ++lookups[name];
      return Runtime::FindShader(name);
    };
  }
  // The body runs before the members are destroyed, so the module, timeline and world still exist
  // while the registry is reset.
  ~Fixture() {
    StoryEngine::ResetRegistry();
    RenderTexture::ClearPool();
  }
  bool Apply(const std::shared_ptr<Command>& c) { return module->Apply(*timeline, c, context); }
  // Plays the timeline up to `seconds` from its start.
  void PlayTo(float seconds) { Testing::PlayTo(*timeline, seconds); }
  // Reads through the overlay's own progressId, because a library shader makes the overlay switch
  // to the property "progress".
  float Progress(const SceneTransitionOverlay& o) const { return o.material->GetFloat(o.progressId); }
};

TEST(SceneTransitionsTest, ApplyTakesEveryTransitionKindAndNothingElse) {
  Fixture f;
  struct Case {
    std::shared_ptr<Command> command;
    bool taken;
  } cases[] = {
      {MakeTransition<ST::Fade>("fade", 0, 1), true},         {MakeTransition<ST::Mask>("mask", 0, 1), true},
      {MakeTransition<ST::Blend>("blend", 0, 1), true},       {MakeTransition<ST::Shader>("shader", 0, 1), true},
      {MakeTransition<ST::PageCurl>("curl", 0, 1), true},     {MakeTransition<ST::WaterDrop>("drop", 0, 1), true},
      {MakeTransition<ST::Zoom>("zoom", 0, 1), true},
      {MakeTransition<ST::TransitionCommand>("plain", 0, 1), false},
      {std::make_shared<Commands::Jump>(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(*c.command->id);
    // The cases share one timeline, so entries pile up and only the difference counts: the fourth
    // taken command moves the total from 9 to 12.
    const size_t before = f.timeline->EntryCount();
    EXPECT_EQ(f.Apply(c.command), c.taken);
    // Taken: a start event, the progress lerp under the command's id and an end event.
    EXPECT_EQ(f.timeline->EntryCount() - before, c.taken ? 3u : 0u);
    EXPECT_EQ(f.timeline->HasEvent(*c.command->id), c.taken);
  }
}

TEST(SceneTransitionsTest, FadeShowsCaptureThenColourAndReleasesAtItsEnd) {
  Fixture f;
  auto fade = MakeTransition<ST::Fade>("fade", 0, 1);
  fade->r = 0.25f, fade->g = 0.5f, fade->b = 0.75f;
  ASSERT_TRUE(f.Apply(fade));
  auto& overlay = *f.module->_fadeTransition;
  // Applying a command only schedules it; the overlay appears when the timeline reaches the start.
  EXPECT_FALSE(overlay.IsShown());

  f.PlayTo(0);
  ASSERT_TRUE(overlay.IsShown());
  ASSERT_EQ(f.scene->rendered.size(), 1u);
  ASSERT_EQ(f.module->renderTextures.size(), 1u);
  // This keeps a second reference past the end of the transition. The pool still counts the
  // texture as free then, so giving it back does not depend on the last reference going away.
  const auto capture = f.module->renderTextures[0];
  EXPECT_EQ(f.scene->rendered[0], capture.get());
  EXPECT_EQ(capture->Width(), 320);
  EXPECT_EQ(capture->Height(), 200);
  EXPECT_EQ(capture->Format(), RenderTextureFormat::RGB565);  // force16Bit, no alpha
  EXPECT_EQ(overlay.material->GetTexture("_MainTex"), capture);
  // 320 / 200 = 1.6, the width over the height.
  EXPECT_FLOAT_EQ(overlay.material->GetFloat("ratio"), 1.6f);
  const auto color = overlay.material->GetVector("_Color");
  EXPECT_FLOAT_EQ(color.x, 0.25f);
  EXPECT_FLOAT_EQ(color.y, 0.5f);
  EXPECT_FLOAT_EQ(color.z, 0.75f);
  // The command sets just r, g and b; full alpha comes from the module.
  EXPECT_FLOAT_EQ(color.w, 1.0f);
  EXPECT_FLOAT_EQ(f.Progress(overlay), 0.0f);

  f.PlayTo(0.5f);
  // The lerp lasts one second, so the tolerance of 0.002 allows two milliseconds of timeline
  // rounding.
  EXPECT_NEAR(f.Progress(overlay), 0.5f, 0.002f);
  EXPECT_TRUE(overlay.IsShown());
  EXPECT_FALSE(f.module->_blendTransition->IsShown());

  f.PlayTo(1.0f);
  EXPECT_FALSE(overlay.IsShown());
  // The material must let go of the capture, since the pool may hand that texture to another user
  // from now on.
  EXPECT_EQ(overlay.material->GetTexture("_MainTex"), Texture::Black());
  EXPECT_TRUE(f.module->renderTextures.empty());
  EXPECT_EQ(RenderTexture::PoolInUseCount(), 0u);
  // One free texture and none in use: the capture was returned for reuse, and once.
  EXPECT_EQ(RenderTexture::PoolFreeCount(), 1u);
}

TEST(SceneTransitionsTest, OvershootingEasingKeepsProgressWithinRange) {
  Fixture f;
  ASSERT_TRUE(f.Apply(MakeTransition<ST::Blend>("blend", 0, 1, EaseType::EaseOutBack)));
  float highest = 0;
  // The last step is 30/31, about 0.97, just before the end. Reaching 1.0 would let the final
  // progress value satisfy the check even if the curve had not overshot.
  for (int i = 0; i <= 30; ++i) {
    f.PlayTo(i / 31.0f);
    highest = std::max(highest, f.Progress(*f.module->_blendTransition));
  }
  EXPECT_LE(highest, 1.0f);
  EXPECT_FLOAT_EQ(highest, 1.0f);  // the curve does overshoot: clamped, not scaled
}

TEST(SceneTransitionsTest, MissingLibraryShaderRunsABlendAndIsLookedUpOnce) {
  Fixture f;
  // Replaces the fixture's counting lookup, so it has to count by itself while it reports that no
  // shader exists.
  f.module->findShader = [&](const std::string& name) {
    ++f.lookups[name];
    return std::shared_ptr<Runtime::Shader>();
  };
  ASSERT_TRUE(f.Apply(MakeTransition<ST::Zoom>("zoom1", 0, 1)));
  ASSERT_TRUE(f.Apply(MakeTransition<ST::Zoom>("zoom2", 2, 1)));
  // Checked before the timeline moves, so the lookup belongs to Apply. The second zoom adds none,
  // which means that a failed lookup is remembered too.
  EXPECT_EQ(f.lookups[SceneTransitions::kZoomShader], 1);
  f.PlayTo(0.5f);
  EXPECT_TRUE(f.module->_blendTransition->IsShown());
  EXPECT_FALSE(f.module->_shaderTransition->IsShown());
  EXPECT_NEAR(f.Progress(*f.module->_blendTransition), 0.5f, 0.002f);
  // 1.5 s lies between the end of zoom1 at 1 s and the start of zoom2 at 2 s, so no overlay should
  // show.
  f.PlayTo(1.5f);
  EXPECT_FALSE(f.module->_blendTransition->IsShown());
  EXPECT_TRUE(f.module->renderTextures.empty());
}

TEST(SceneTransitionsTest, ShaderCommandWithoutNameIsABlendWithoutLookup) {
  // An unset name and an empty one must behave alike. A new fixture for each keeps the lookup and
  // cache checks independent.
  for (std::optional<std::string> name : {std::optional<std::string>(), std::optional<std::string>("")}) {
    Fixture f;
    auto command = MakeTransition<ST::Shader>("s", 0, 1);
    command->name = name;
    ASSERT_TRUE(f.Apply(command));
    EXPECT_TRUE(f.lookups.empty());
    EXPECT_TRUE(f.module->shaderCache.empty());
    f.PlayTo(0.2f);
    EXPECT_TRUE(f.module->_blendTransition->IsShown());
  }
}

TEST(SceneTransitionsTest, MaskUsesItsImageOrFallsBackToABlendDrivenByTheMask) {
  Fixture f;
  auto image = Texture::Create(4, 4, Runtime::TextureFormat::RGBA32);
  f.context.AddTexture("fx/mask.png", image);
  auto mask = MakeTransition<ST::Mask>("mask", 0, 1);
  mask->maskTexture = "fx/mask.png";
  mask->soft = 0.3f;
  // Starts at 2 s, one second after the first mask ends, so the two transitions can be told apart
  // on the overlays.
  auto missing = MakeTransition<ST::Mask>("missing", 2, 1);
  missing->maskTexture = "fx/absent.png";

  FakeCollector collector;
  f.module->CollectResources({mask, missing, MakeTransition<ST::Mask>("none", 0, 1), MakeTransition<ST::Blend>("b", 0, 1)},
                             collector);
  // Four commands give two resources, in command order: the mask without a texture path and the
  // blend ask for nothing. A path whose image does not exist is still requested.
  ASSERT_EQ(collector.added.size(), 2u);
  EXPECT_EQ(collector.added[0].first, std::type_index(typeid(TextureResource)));
  EXPECT_EQ(collector.added[0].second, ResourceKeyOf({"fx/mask.png"}));
  EXPECT_EQ(collector.added[1].second, ResourceKeyOf({"fx/absent.png"}));

  ASSERT_TRUE(f.Apply(mask));
  ASSERT_TRUE(f.Apply(missing));
  auto& maskOverlay = *f.module->_maskTransition;
  auto& blendOverlay = *f.module->_blendTransition;
  f.PlayTo(0.5f);
  EXPECT_TRUE(maskOverlay.IsShown());
  EXPECT_EQ(maskOverlay.material->GetTexture("_MaskTex"), image);
  EXPECT_FLOAT_EQ(maskOverlay.material->GetFloat("_Soft"), 0.3f);
  EXPECT_NEAR(f.Progress(maskOverlay), 0.5f, 0.002f);
  EXPECT_FALSE(blendOverlay.IsShown());
  f.PlayTo(1.5f);
  EXPECT_FALSE(maskOverlay.IsShown());

  // The mask without its image: the blend overlay shows, and the mask's own progress and end
  // drive it; the mask overlay stays hidden.
  f.PlayTo(2.0f);
  EXPECT_TRUE(blendOverlay.IsShown());
  EXPECT_FALSE(maskOverlay.IsShown());
  f.PlayTo(2.5f);
  EXPECT_NEAR(f.Progress(blendOverlay), 0.5f, 0.002f);
  // Had the second mask driven its own overlay, this would read about 0.5 as well.
  EXPECT_NEAR(f.Progress(maskOverlay), 0.999f, 0.002f);  // untouched since the first mask
  f.PlayTo(3.5f);
  EXPECT_FALSE(blendOverlay.IsShown());
  EXPECT_TRUE(f.module->renderTextures.empty());
  EXPECT_EQ(RenderTexture::PoolInUseCount(), 0u);
}

TEST(SceneTransitionsTest, StateStartHidesOverlaysAndReleasesEveryCaptureOnce) {
  Fixture f;
  ASSERT_TRUE(f.Apply(MakeTransition<ST::Fade>("fade", 0, 1)));
  ASSERT_TRUE(f.Apply(MakeTransition<ST::WaterDrop>("drop", 0, 1)));
  f.PlayTo(0.5f);
  EXPECT_TRUE(f.module->_fadeTransition->IsShown());
  EXPECT_TRUE(f.module->_shaderTransition->IsShown());
  EXPECT_EQ(f.module->renderTextures.size(), 3u);  // two captures and the drop's arrival texture
  EXPECT_EQ(RenderTexture::PoolInUseCount(), 3u);

  // The timeline keeps its old entries, so both transitions' ends at 1 s are still due after this
  // clean-up.
  f.module->OnTimelineStart(*f.timeline, {}, f.context);
  EXPECT_FALSE(f.module->_fadeTransition->IsShown());
  EXPECT_FALSE(f.module->_shaderTransition->IsShown());
  EXPECT_TRUE(f.module->renderTextures.empty());
  EXPECT_EQ(RenderTexture::PoolInUseCount(), 0u);
  // Three captures were in use and three are free now, so none was lost or returned twice.
  EXPECT_EQ(RenderTexture::PoolFreeCount(), 3u);

  // Someone else takes a pooled texture; the old transitions' ends must not give it back.
  auto other = RenderTexture::GetTemporary(320, 200, 0, RenderTextureFormat::RGB565);
  // Passes both old ends. A second release by either could put the texture held by the other user
  // back into the pool, and the count below would drop to 0.
  f.PlayTo(1.5f);
  EXPECT_EQ(RenderTexture::PoolInUseCount(), 1u);
  EXPECT_FALSE(other->IsDestroyed());
  RenderTexture::ReleaseTemporary(other);
}

TEST(SceneTransitionsTest, LibraryShaderGetsProgressAndOneLiveTextureRenderedEveryStep) {
  Fixture f;
  ASSERT_TRUE(f.Apply(MakeTransition<ST::WaterDrop>("drop", 0, 1)));
  auto& overlay = *f.module->_shaderTransition;
  f.PlayTo(0);
  ASSERT_TRUE(overlay.IsShown());
  EXPECT_EQ(overlay._shader->Name(), SceneTransitions::kWaterDropShader);
  EXPECT_TRUE(overlay.hasToTexture);
  EXPECT_EQ(overlay.progressId, Runtime::PropertyId("progress"));
  // The start's capture, then the arrival texture made by the first step.
  ASSERT_EQ(f.module->renderTextures.size(), 2u);
  // The order is that of creation: the frozen picture at the start, then the live one.
  const auto from = f.module->renderTextures[0], to = f.module->renderTextures[1];
  EXPECT_EQ(overlay.material->GetTexture("_MainTex"), from);
  EXPECT_EQ(overlay.material->GetTexture("_ToTexture"), to);
  for (float t : {0.25f, 0.5f, 0.75f}) f.PlayTo(t);
  EXPECT_NEAR(overlay.material->GetFloat("progress"), 0.75f, 0.002f);
  EXPECT_EQ(f.module->renderTextures.size(), 2u);  // no new texture per frame
  ASSERT_EQ(f.scene->rendered.size(), 5u);          // capture + arrival, then three re-renders
  // Starts at 1 because entry 0 is the frozen capture, which must not be drawn again while the
  // transition runs.
  for (size_t i = 1; i < f.scene->rendered.size(); ++i) EXPECT_EQ(f.scene->rendered[i], to.get());
  f.PlayTo(1.0f);
  EXPECT_FALSE(overlay.IsShown());
  EXPECT_EQ(overlay.material->GetTexture("_MainTex"), Texture::Black());
  EXPECT_EQ(overlay.material->GetTexture("_ToTexture"), Texture::Black());
  EXPECT_TRUE(f.module->renderTextures.empty());
  EXPECT_EQ(RenderTexture::PoolInUseCount(), 0u);
  // The overlay keeps the library shader and "progress" until another library transition.
  EXPECT_EQ(overlay._shader->Name(), SceneTransitions::kWaterDropShader);
  EXPECT_EQ(overlay.progressId, Runtime::PropertyId("progress"));
}

TEST(SceneTransitionsTest, LibraryShaderWithoutLiveTextureMakesNoArrivalCapture) {
  Fixture f;
  // A library shader that reads only the frozen picture.
  std::string error;
  // Declares _MainTex and progress but no _ToTexture, and that missing property is what the
  // overlay has to notice.
  auto onlyFrom = Runtime::Shader::FromSource("Test/OnlyFrom",
                                              "#pragma property texture _MainTex black\n#pragma property float progress 0\n"
                                              "#pragma vertex\nvoid main() { gl_Position = vec4(scn_Vertex, 1.0); }\n"
                                              "#pragma fragment\nvoid main() { scn_FragColor = vec4(1.0); }\n",
                                              &error);
  ASSERT_TRUE(onlyFrom) << error;
  f.module->findShader = [&](const std::string&) { return onlyFrom; };
  auto command = MakeTransition<ST::Shader>("s", 0, 1);
  // The name must not be empty, or the command would run as a blend without asking for a shader.
  command->name = "Test/OnlyFrom";
  ASSERT_TRUE(f.Apply(command));
  f.PlayTo(0.5f);
  EXPECT_TRUE(f.module->_shaderTransition->IsShown());
  EXPECT_FALSE(f.module->_shaderTransition->hasToTexture);
  EXPECT_EQ(f.module->renderTextures.size(), 1u);
  // The start's capture is the single render; the progress steps add none, unlike with a shader
  // that reads the live scene.
  EXPECT_EQ(f.scene->rendered.size(), 1u);
}

TEST(SceneTransitionsTest, OverlaySetupAndClampedProgress) {
  Fixture f;
  auto& overlay = *f.module->_blendTransition;
  ASSERT_TRUE(overlay.meshRenderer);
  const auto& mesh = *overlay.meshRenderer->GetMesh();
  ASSERT_EQ(mesh.Vertices().size(), 4u);
  EXPECT_EQ(mesh.Vertices()[0].x, -1.0f);
  EXPECT_EQ(mesh.Vertices()[3].y, 1.0f);
  // Two triangles, 0-2-1 and 2-3-1, share the edge between vertices 1 and 2 and together cover the
  // quad.
  EXPECT_EQ(mesh.GetSubMesh(0)->indices, (std::vector<uint16_t>{0, 2, 1, 2, 3, 1}));
  EXPECT_FALSE(overlay.hasToTexture);  // the blend shader reads only the frozen picture
  const auto meshRenderer = overlay.meshRenderer;
  // Setup must be repeatable: a second renderer would leave this overlay's mesh in the scene
  // twice.
  overlay.EnsureSetup();  // again: nothing new
  EXPECT_EQ(overlay.meshRenderer, meshRenderer);
  struct Case {
    // Values outside 0 to 1 go to the nearer limit. NaN needs its own handling, because
    // comparisons with it are false and a plain clamp would pass it through to the shader; here it
    // becomes 0.
    float in, out;
  } cases[] = {{-0.2f, 0.0f}, {0.0f, 0.0f}, {0.4f, 0.4f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {NAN, 0.0f}};
  for (const auto& c : cases) {
    overlay.SetProgress(c.in);
    EXPECT_FLOAT_EQ(f.Progress(overlay), c.out) << c.in;
  }
  overlay.SetFromTexture(nullptr);
  EXPECT_EQ(overlay.material->GetTexture("_MainTex"), Texture::Black());
}

TEST(SceneTransitionsTest, SceneGoneCapturesNothingButTransitionStillRuns) {
  Fixture f;
  // Gives up the fixture's reference before Apply, so the start finds no scene to capture. Showing
  // and hiding must not depend on a successful capture.
  f.scene.reset();
  ASSERT_TRUE(f.Apply(MakeTransition<ST::Blend>("blend", 0, 1)));
  f.PlayTo(0.5f);
  EXPECT_TRUE(f.module->_blendTransition->IsShown());
  f.PlayTo(1.0f);
  EXPECT_FALSE(f.module->_blendTransition->IsShown());
  EXPECT_EQ(RenderTexture::PoolInUseCount(), 0u);
}

TEST(SceneTransitionsTest, ZeroNegativeOrNaNTimeEndsAtItsStart) {
  // With no usable duration, progress cannot be worked out as elapsed time over length: 0 / 0
  // would be NaN.
  for (float time : {0.0f, -1.0f, NAN}) {
    SCOPED_TRACE(time);
    Fixture f;
    ASSERT_TRUE(f.Apply(MakeTransition<ST::Fade>("fade", 0.5f, time)));
    f.PlayTo(0.4f);
    EXPECT_TRUE(f.scene->rendered.empty());
    // A single update crosses the start at 0.5 s, so start and end both happen within it.
    f.PlayTo(0.6f);
    EXPECT_EQ(f.scene->rendered.size(), 1u);  // it started ...
    EXPECT_FALSE(f.module->_fadeTransition->IsShown());  // ... and ended at once
    EXPECT_FLOAT_EQ(f.Progress(*f.module->_fadeTransition), 1.0f);
    EXPECT_TRUE(f.module->renderTextures.empty());
  }
}

TEST(SceneTransitionsTest, DestroyedModuleGivesItsCapturesBack) {
  Fixture f;
  ASSERT_TRUE(f.Apply(MakeTransition<ST::Blend>("blend", 0, 1)));
  f.PlayTo(0.5f);
  EXPECT_EQ(RenderTexture::PoolInUseCount(), 1u);
  // The fixture still holds the module's shared pointer, so the captures must be returned when its
  // object is destroyed, not when the last reference goes.
  f.module->GetObject()->DestroyImmediate();
  EXPECT_EQ(RenderTexture::PoolInUseCount(), 0u);
  f.PlayTo(1.0f);  // its entries find no module
}

}  // namespace
}  // namespace Scenara::Player::Testing
