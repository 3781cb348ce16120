// The armature's scene display: slot objects in drawing order, poses written into their meshes,
// world hit tests, and a headless frame of an animated armature against a reference picture.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <filesystem>

#include "DragonBonesTestSupport.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/gfx/MeshRenderer.h"
#include "runtime/gfx/RenderTexture.h"
#include "runtime/gfx/Shader.h"
#include "../../gfx/GfxTestDevice.h"
#include "support/FixtureFiles.h"

namespace Scenara::Runtime::DragonBones {
namespace {

using Testing::DragonFactory;
using Testing::DragonTexture;

// Checks the armature's display from two sides: through the child objects and meshes it keeps
// under one root object, and through a rendered picture. In both tests Play chooses the animation
// and AdvanceTime poses the armature and carries the pose over to the scene objects, so checks and
// rendering come after it. Armature coordinates have y pointing the other way from the scene,
// hence the negated y values. The picture test needs a GL device, while the first one reads
// objects and vertices without rendering.
TEST(DragonBonesDisplayTest, SlotObjectsFollowTheDrawOrderAndThePose) {
  World world;
  auto factory = DragonFactory(DragonTexture());
  auto display = factory->BuildArmatureDisplay("dragon", "dragon");
  ASSERT_NE(display, nullptr);
  const auto& root = display->GetObject();
  // Has to stop the test on failure, because the children are indexed directly below.
  ASSERT_EQ(root->ChildCount(), 5u);
  EXPECT_EQ(root->Child(0)->Name(), "body_img");
  display->GetArmature().GetAnimation().Play("wave");
  display->AdvanceTime(0.5f);  // the draw order moves body_img behind arm_mesh
  // Child order is draw order: when body_img goes from place 0 to place 2, torso_mesh drops to
  // place 0.
  EXPECT_EQ(root->Child(0)->Name(), "torso_mesh");
  EXPECT_EQ(root->Child(2)->Name(), "body_img");
  // Mesh vertices are the armature's with y turned up.
  auto torso = root->FindChild("torso_mesh")->GetComponent<MeshRenderer>()->GetMesh();
  // A flat list of x, y pairs, so entries 0 and 1 belong to the first mesh vertex.
  const auto& world0 = display->GetArmature().GetSlot("torso_mesh")->WorldVertices();
  ASSERT_EQ(torso->Vertices().size(), 4u);
  EXPECT_FLOAT_EQ(torso->Vertices()[0].x, world0[0]);
  EXPECT_FLOAT_EQ(torso->Vertices()[0].y, -world0[1]);
  // A hidden slot's object is switched off.
  display->GetArmature().GetSlot("head_img")->SetDisplayIndex(-1);
  // Zero time moves no animation but still carries the new display index over to the object.
  display->AdvanceTime(0);
  EXPECT_FALSE(root->FindChild("head_img")->ActiveSelf());
  // Bone positions in the object's space, and hit tests through the object's transform.
  root->GetTransform().SetLocalPosition({100, 0, 0});
  Vector2 body = display->BoneLocalPosition("body");
  EXPECT_FLOAT_EQ(body.y, -display->GetArmature().GetBone("body")->Global().y);
  // An unknown bone gives a zero position instead of failing.
  EXPECT_EQ(display->BoneLocalPosition("nobody").x, 0);
  const auto& v = display->GetArmature().GetSlot("torso_mesh")->WorldVertices();
  // Values 0, 1 and 4, 5 are opposite corners of the quad, so their mean is its centre. The 100 is
  // the root's position.
  Vector3 centre{100 + (v[0] + v[4]) / 2, -(v[1] + v[5]) / 2, 0};
  EXPECT_TRUE(display->HitTestWorld(centre));
  // Taking the 100 off again gives the point that would hit if the object's transform were
  // ignored.
  EXPECT_FALSE(display->HitTestWorld({centre.x - 100, centre.y, 0}));
  display->Release();
  EXPECT_EQ(display->GetObject(), nullptr);
}

// Returns an empty vector on failure and leaves width and height untouched, so callers test for
// emptiness.
std::vector<Color32> ReadPng(const std::string& path, int& width, int& height) {
  png_image image{};
  // libpng refuses an image struct whose version is not set before reading begins.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Set after the header is read, since that step fills in the file's own format. The size macro
  // on the next line depends on it.
  image.format = PNG_FORMAT_RGBA;
  std::vector<Color32> pixels(PNG_IMAGE_SIZE(image) / 4);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}

TEST(DragonBonesDisplayTest, AnimatedFrameMatchesTheReferencePicture) {
  SCENARA_REQUIRE_GL();
  World world;
  auto cameraObject = world.CreateObject("Camera");
  cameraObject->GetTransform().SetLocalPosition({16, 30, -10});
  auto camera = cameraObject->AddComponent<Camera>();
  camera->SetOrthographicSize(50);
  camera->SetBackgroundColor(Color{0.1f, 0.1f, 0.1f, 1});
  auto target = RenderTexture::Create(128, 128);
  camera->SetTargetTexture(target);

  auto texture = DragonTexture();
  auto factory = DragonFactory(texture);
  auto atlas = factory->GetTextureAtlasData("dragon").front();
  // Replaces the shaderless material from DragonFactory, which could not draw the sprites.
  atlas->material = Material::Create(Shader::Find("Sprites/Default"));
  atlas->material->SetMainTexture(texture);
  auto display = factory->BuildArmatureDisplay("dragon", "dragon");
  display->GetArmature().GetAnimation().Play("wave");
  display->AdvanceTime(0.6f);
  ASSERT_TRUE(camera->Render());

  const std::string actual = std::string(SCENARA_BINARY_DIR) + "/dragonbones_wave.png";
  ASSERT_TRUE(target->SaveToPng(actual));
  const std::string reference = Scenara::Testing::FixturePath("dragonbones/dragon_wave_0.6.png").string();
  // The variable's presence is enough, whatever its value. The comparison then runs against the
  // fresh copy.
  if (std::getenv("SCENARA_UPDATE_REFERENCE")) std::filesystem::copy_file(actual, reference,
                                                                          std::filesystem::copy_options::overwrite_existing);
  int rw = 0, rh = 0, aw = 0, ah = 0;
  auto want = ReadPng(reference, rw, rh);
  auto got = ReadPng(actual, aw, ah);
  ASSERT_FALSE(want.empty()) << "no reference picture " << reference;
  // Equal sizes let one index address both pictures. An unreadable actual picture leaves aw at 0
  // and stops here too.
  ASSERT_EQ(rw, aw);
  ASSERT_EQ(rh, ah);
  // The limit below is an integer division: 128 x 128 = 16384 pixels allow 163 differing ones.
  int differing = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    // Sums three channels and leaves alpha out: differences of 20, 20 and 8 give 48 and still
    // pass, 49 counts.
    int d = std::abs(want[i].r - got[i].r) + std::abs(want[i].g - got[i].g) + std::abs(want[i].b - got[i].b);
    if (d > 48) ++differing;
  }
  // Edges may fall differently on another rasteriser: a few pixels in a hundred.
  EXPECT_LE(differing, static_cast<int>(want.size()) / 100) << "see " << actual;
}

}  // namespace
}  // namespace Scenara::Runtime::DragonBones
