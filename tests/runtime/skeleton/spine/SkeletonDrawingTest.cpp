// The skeleton component on the headless device: the hand-made skeleton with its weighted flag
// mesh, drawn at two times of "wave", against reference pictures in tests/fixtures/spine. Set
// SCENARA_WRITE_REFERENCE=1 to write them anew (then look at them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "content/decoders/PngJpegDecoder.h"
#include "runtime/core/Object.h"
#include "runtime/core/ScopedOverride.h"
#include "runtime/core/World.h"
#include "runtime/gfx/AssetLocator.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/Graphics.h"
#include "runtime/gfx/RenderTexture.h"
#include "runtime/gfx/SceneRenderer.h"
#include "runtime/skeleton/spine/SkeletonAnimation.h"
#include "runtime/skeleton/spine/SpineTestKit.h"
#include "support/FixtureFiles.h"

namespace Scenara::Runtime::Spine {
namespace {

// Draws the hero skeleton through a camera into a small texture and compares the pixels with
// stored pictures, and separately checks that the component animates itself when the world steps.
// This struct holds the world, camera and target of the drawing test. That test stops the clock
// and sets track times by hand, then has to advance, refresh the mesh and render in that order
// before the pixels are read. The second test lets World::Step do the advancing and mesh building,
// and renders nothing.
struct Stage {
  World world;
  std::shared_ptr<Camera> camera;
  std::shared_ptr<RenderTexture> target;
  Stage() {
    auto cameraObject = world.CreateObject("Camera");
    cameraObject->GetTransform().SetLocalPosition({14, 32, -10});
    camera = cameraObject->AddComponent<Camera>();
    camera->SetOrthographicSize(38);
    camera->SetBackgroundColor({0.1f, 0.1f, 0.15f, 1});
    // The comparison expects 96 x 96 pixels, so this size and the reference pictures change
    // together.
    target = RenderTexture::GetTemporary(96, 96);
    camera->SetTargetTexture(target);
  }
  // Running in the destructor, this returns the target even when an ASSERT leaves the test early.
  ~Stage() { RenderTexture::ReleaseTemporary(target); }
};

// Mean channel difference below 2 and few pixels far off (rasteriser rounding at edges).
void ExpectMatchesReference(GraphicsDevice* device, const RenderTexture* target, const std::string& name) {
  auto pixels = device->ReadPixels(target);
  const auto reference = std::filesystem::path(SCENARA_FIXTURES_DIR) / "spine" / name;
  const char* write = std::getenv("SCENARA_WRITE_REFERENCE");
  // Only the exact value 1 writes. The new file is then read back and compared like any other.
  if (write && std::string(write) == "1") {
    ASSERT_TRUE(device->SaveScreenshot(reference.string(), target));
  }
  auto expected = Player::PngJpegDecoder::DecodePng(Scenara::Testing::ReadBytes(reference));
  // The size checks keep the shared index below inside both buffers.
  ASSERT_EQ(expected.width, 96);
  ASSERT_EQ(expected.height, 96);
  ASSERT_EQ(pixels.size(), 96u * 96u);
  long total = 0, far = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Four bytes for each decoded pixel; the fourth, alpha, is not compared.
    const uint8_t* e = &expected.bytes[4 * i];
    // Takes the largest channel difference, not the sum: 10, 50 and 0 give 50, which counts as far
    // off.
    int d = std::max({std::abs(pixels[i].r - e[0]), std::abs(pixels[i].g - e[1]), std::abs(pixels[i].b - e[2])});
    total += d;
    if (d > 48) ++far;
  }
  // Over 9216 pixels a mean of 2 is a total of 18432, so a faint shift of the whole picture fails
  // even with no pixel far off.
  EXPECT_LT(double(total) / double(pixels.size()), 2.0) << name;
  EXPECT_LT(far, 30) << name;
}

TEST(SkeletonDrawingTest, MeshSkeletonAtTwoTimesMatchesItsReferences) {
  SCENARA_REQUIRE_GL();
  Stage stage;
  // Has to be in place before the page material is made, since its shader is required just below.
  ScopedOverride assets(AssetLocator::root, std::filesystem::path(SCENARA_SOURCE_DIR) / "assets");
  auto material = NewPageMaterial();
  ASSERT_TRUE(material->GetShader());
  auto hero = Testing::LoadHero(material);
  ASSERT_TRUE(hero.data);
  auto animation = SkeletonAnimation::NewSkeletonAnimationObject(stage.world, hero.data, "hero");
  // Leaves time to the explicit Advance calls, so each shot shows exactly its own track time.
  animation->advanceEveryFrame = false;
  animation->GetSkeleton()->SetSkin("red");
  // Resets the slots to their setup attachments, looked up with the red skin chosen just before.
  animation->GetSkeleton()->SetSlotsToSetupPose();
  auto entry = animation->GetState()->SetAnimation(0, "wave", true);
  entry->SetTimeScale(0);
  struct Shot {
    float time;
    const char* file;
  } shots[] = {{0.25f, "hero_wave_025.png"}, {0.5f, "hero_wave_050.png"}};
  for (const auto& shot : shots) {
    SCOPED_TRACE(shot.file);
    entry->SetTrackTime(shot.time);
    animation->Advance(0);
    // The world is not stepped here, so the mesh has to be rebuilt by hand before rendering.
    animation->RefreshMesh();
    ASSERT_EQ(animation->GetMesh()->SubMeshCount(), 1);  // one page: one run
    // Four corners for body, six flag vertices and four corners for the red hat.
    EXPECT_EQ(animation->GetMesh()->VertexCount(), 4u + 6u + 4u);
    SceneRenderer::RenderCameras(stage.world);
    // Empties the queue so that the first shot's draws do not carry over into the second.
    Graphics::ClearQueue(stage.world);
    ExpectMatchesReference(device, stage.target.get(), shot.file);
  }
}

TEST(SkeletonDrawingTest, ComponentAdvancesItselfAndBoundsFollowThePose) {
  // No shader is needed, as this test only looks at positions and bounds.
  auto hero = Testing::LoadHero(Material::Create(nullptr));
  ASSERT_TRUE(hero.data);
  World world;
  auto animation = SkeletonAnimation::NewSkeletonAnimationObject(world, hero.data);
  ASSERT_TRUE(animation->GetRenderer());
  EXPECT_EQ(animation->GetRenderer()->GetMesh(), animation->GetMesh());
  EXPECT_EQ(animation->GetRenderer()->GetMaterials().size(), 1u);
  // Kept as the baseline: body's left edge is at -16 and the flag's right edge at 48.
  Bounds setup = animation->GetMesh()->GetBounds();
  EXPECT_NEAR(setup.Min().x, -16, 1e-3f);
  EXPECT_NEAR(setup.Max().x, 48, 1e-3f);
  animation->GetState()->SetAnimation(0, "walk", true);
  world.Step(0.25f);  // Update advances, LateUpdate rebuilds the mesh
  // Walk moves the hip from -10 by 40 a second: 0 after 0.25 s and 10 after 0.5 s.
  EXPECT_NEAR(animation->GetSkeleton()->FindBone("hip")->worldX, 0, 1e-3f);
  world.Step(0.25f);
  EXPECT_NEAR(animation->GetSkeleton()->FindBone("hip")->worldX, 10, 1e-3f);
  float body[8];
  ASSERT_EQ(animation->GetSkeleton()->ComputeWorldVertices(*animation->GetSkeleton()->FindSlot("body"), body), 4);
  // Body is the leftmost part, so its smallest corner x must be the mesh bound as well.
  EXPECT_NEAR(animation->GetMesh()->GetBounds().Min().x, std::min({body[0], body[2], body[4], body[6]}), 1e-3f);
  EXPECT_GT(animation->GetMesh()->GetBounds().Min().x, setup.Min().x + 5);
  // Missing skeleton data is refused with an exception, not a null component.
  EXPECT_THROW(SkeletonAnimation::NewSkeletonAnimationObject(world, nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace Scenara::Runtime::Spine
