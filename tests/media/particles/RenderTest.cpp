// The uniform-array renderer: colour packing, the arrays of one particle, batches of 170, tint
// and saturation, placement of the player's object, the texture's lifetime, and a drawn frame of
// a fountain compared with a reference picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "content/decoders/PngJpegDecoder.h"
#include "media/particles/ParticleEffectPlayer.h"
#include "runtime/core/Object.h"
#include "runtime/core/ScopedOverride.h"
#include "runtime/core/World.h"
#include "runtime/gfx/AssetLocator.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/Graphics.h"
#include "runtime/gfx/RenderTexture.h"
#include "runtime/gfx/SceneRenderer.h"
#include "support/FixtureFiles.h"

namespace Scenara::Player::Particles {
namespace {

using Runtime::Vector4;

// Effects are spawned from small bundles, and what they hand to the graphics side is checked at
// several points: draws caught by a sink, arrays filled directly by ShaderUniformRenderer::Fill,
// the material, the scene object and finally rendered pixels. Tests that spawn a player first make
// a World, then the Assets override, then the player. Random sources have fixed seeds, so each run
// repeats the same effect.
constexpr float kPi = 3.14159265358979f;

// The packed value is r + 256 * g + 65536 * b with channels from 0 to 255. Its largest value,
// 16777215, is 2^24 - 1, which a float still holds exactly, so the comparison can be exact.
TEST(PackColorTest, ChannelsClampScaleAndRoundHalfToEven) {
  struct Case {
    float r, g, b, packed;
  } cases[] = {
      {0.5f, 0, 0, 128},       // 127.5 rounds to even
      {0.502f, 0, 0, 128},
      {1.2f, 0, 0, 255},
      {-0.3f, 0, 0, 0},
      {NAN, 0, 0, 0},
      {0, 1, 0, 255 * 256},
      {0, 0, 1, 255 * 65536},
      {1, 0.5f, 0.25f, 255 + 256 * 128 + 65536 * 64},  // 63.75 rounds up to 64
      {1, 1, 1, 16777215},
  };
  for (const auto& c : cases) EXPECT_EQ(PackColor(c.r, c.g, c.b), c.packed) << c.r << " " << c.g << " " << c.b;
}

// The shipped shaders for the world made just before.
struct Assets {
  // As a member, the override lasts as long as the test's Assets local. That local is declared
  // after the World and is therefore destroyed before it.
  Runtime::ScopedOverride<std::optional<std::filesystem::path>> root{Runtime::AssetLocator::root,
                                                                     std::filesystem::path(SCENARA_SOURCE_DIR) / "assets"};
};

const char* kAtlas = R"({"frames": {
    "dot": {"frame": {"x": 4, "y": 6, "w": 16, "h": 8}, "spriteSourceSize": {"w": 16, "h": 8}, "pivot": {"x": 0.5, "y": 0.5}},
    "turned": {"frame": {"x": 30, "y": 2, "w": 8, "h": 16}, "rotated": true, "spriteSourceSize": {"w": 16, "h": 8},
               "pivot": {"x": 0.5, "y": 0.5}}}, "meta": {"image": "a.png"}})";

// Makes an emitter that releases exactly count particles, each living 5 seconds, so none expire
// during the short updates of these tests. The settings text is spliced in behind an existing
// member and must therefore begin with a comma.
std::shared_ptr<ParticleBundle> BurstBundle(int count, const char* frame = "dot", const char* settings = "") {
  // The upper spawn bound is exclusive, hence count + 1: with 170 and 171 the count is 170.
  std::string bundle = R"({"emitters": [{"id": 1, "name": "main", "duration": 0, "spawnCountMin": )" +
                       std::to_string(count) + R"(, "spawnCountMax": )" + std::to_string(count + 1) +
                       R"(, "particleSettings": {"componentID": ")" + frame +
                       R"(", "durationMin": 5, "durationMax": 5, "componentParams": {"anchorX": 0.5, "anchorY": 0.5})" +
                       settings + "}}]}";
  std::string error;
  auto b = ParticleBundle::FromDocuments(bundle, kAtlas, Runtime::Texture::White(), &error);
  // The ASSERT macros need a function returning void, so a failure is only recorded here and the
  // function goes on to return.
  EXPECT_TRUE(b) << error;
  return b;
}

struct RecordedDraw {
  // Used only to compare identity with the renderer's full-batch mesh, never followed.
  const Runtime::Mesh* mesh;
  float z;
  size_t indices;
  // Copies of the uniform arrays, so a recorded draw keeps its values whatever the renderer writes
  // for the next batch.
  std::vector<Vector4> a, b, c;
};

// The caller owns the returned vector and wraps it in a unique_ptr. The sink keeps a raw pointer
// to it, so the player must not draw again once the vector is gone.
std::vector<RecordedDraw>* Record(ParticleEffectPlayer& player) {
  auto* draws = new std::vector<RecordedDraw>();
  player.Renderer()->SetDrawSink([draws](const ParticleDraw& d) {
    auto array = [&](const char* name) { return std::get<std::vector<Vector4>>(*d.block->Find(name)); };
    // Element 14 of the matrix is the z translation, which carries the depth step between batches.
    draws->push_back({d.mesh.get(), d.matrix.m[14], d.mesh->GetSubMesh(0)->indices.size(), array("_BufferA"),
                      array("_BufferB"), array("_BufferC")});
  });
  return draws;
}

// Particles are split into groups of 170, each particle taking 6 indices for its two triangles. So
// 400 particles give two full draws and a rest of 60 with 360 indices, while exactly 170 give one
// full draw and no empty second one.
TEST(ShaderUniformRendererTest, BatchesOf170WithDepthSteps) {
  Runtime::World world;
  Assets assets;
  auto parent = world.CreateObject("layer");
  parent->GetTransform().SetLocalPosition({0, 0, 2.0f});
  struct Case {
    int particles;
    std::vector<bool> full;
    // Read only for a draw that is not full, so the 0 in the row for 170 is never compared.
    size_t lastIndices;
  } cases[] = {{170, {true}, 0}, {171, {true, false}, 6}, {400, {true, true, false}, 6 * 60}, {1, {false}, 6}};
  for (const auto& c : cases) {
    Runtime::Random rng(5);
    auto player = BurstBundle(c.particles)->Spawn("main", &parent->GetTransform(), &rng);
    ASSERT_TRUE(player && player->Renderer());
    std::unique_ptr<std::vector<RecordedDraw>> draws(Record(*player));
    player->SetPositionZ(0);  // the object came under the layer keeping its world place: z -2
    player->Update(0.0f);
    ASSERT_EQ(draws->size(), c.full.size()) << c.particles;
    for (size_t k = 0; k < draws->size(); ++k) {
      const auto& d = (*draws)[k];
      // Full batches share one mesh, so comparing pointers tells them from a remainder, which has
      // a mesh of its own.
      const bool full = d.mesh == player->Renderer()->FullBatchMesh().get();
      EXPECT_EQ(full, c.full[k]) << c.particles << " draw " << k;
      // The layer lies at z 2 and each further batch is 0.001 lower, so the third draw of 400
      // particles is at 1.998.
      EXPECT_NEAR(d.z, 2.0f - 0.001f * k, 1e-6f) << c.particles << " draw " << k;
      EXPECT_EQ(d.indices, full ? 6u * 170 : c.lastIndices) << c.particles << " draw " << k;
      // The arrays keep their full length even for a single particle; only the index count
      // shrinks.
      EXPECT_EQ(d.a.size(), 170u);
    }
    // No frame of updates, no draw.
    player->active = false;
    player->Update(0.1f);
    // The sink only appends, so an unchanged size means that the inactive player drew nothing.
    EXPECT_EQ(draws->size(), c.full.size());
  }
}

// Array a holds the half sizes and the position, b the size and place of the atlas region, c the
// rotation, the blend look, the packed tint and the alpha. For a turned frame the half sizes swap,
// from (16, 2) to (2, 16), so that the quad has the shape of its atlas region, and a quarter turn
// is added to bring the picture upright.
TEST(ShaderUniformRendererTest, ArraysOfOneParticlePlainAndTurned) {
  Runtime::World world;
  Assets assets;
  struct Case {
    const char* frame;
    Vector4 a, b;
    float rotationAdded;
  } cases[] = {
      // Scale (2, 0.5): half sizes 8 x 2 and 4 x 0.5; anchor at the centre, no offset.
      {"dot", {16, 2, 10, 20}, {16, 8, 4, 6}, 0},
      {"turned", {2, 16, 10, 20}, {8, 16, 30, 2}, kPi / 2},
  };
  for (const auto& c : cases) {
    Runtime::Random rng(5);
    // Every minimum equals its maximum and every start its end, so neither the random source nor
    // the particle's age affects the expected numbers.
    auto bundle = BurstBundle(1, c.frame,
                              R"(, "useScale": true, "scaleXStartMin": 2, "scaleXStartMax": 2, "scaleXEndMin": 2,
                                 "scaleXEndMax": 2, "scaleYStartMin": 0.5, "scaleYStartMax": 0.5, "scaleYEndMin": 0.5,
                                 "scaleYEndMax": 0.5, "useTint": true, "tintStart": 8421631, "tintEnd": 8421631,
                                 "useRotation": true, "rotationSpeedMin": 0, "rotationSpeedMax": 0,
                                 "useAlpha": true, "alphaStartMin": 0.25, "alphaStartMax": 0.25, "alphaEndMin": 0.25,
                                 "alphaEndMax": 0.25, "blendMode": 2)");
    auto player = bundle->Spawn("main", nullptr, &rng);
    std::unique_ptr<std::vector<RecordedDraw>> draws(Record(*player));
    player->SetPositionX(10);
    player->Update(0.0f);
    ASSERT_EQ(draws->size(), 1u);
    // The particle sits at the emitter (no core): (0, 0) in the plane; move it by hand to (10, 20).
    ParticleStore& store = const_cast<ParticleStore&>(player->Particles());
    store.x[0] = 10;
    store.y[0] = 20;
    UniformBuffers buffers(170);
    // Particle 0 goes into slot 3, which shows that the slot is independent of the particle's
    // index; a batch after the first relies on this.
    ShaderUniformRenderer::Fill(store, 0, 3, buffers);
    EXPECT_FLOAT_EQ(buffers.a[3].x, c.a.x) << c.frame;
    EXPECT_FLOAT_EQ(buffers.a[3].y, c.a.y) << c.frame;
    EXPECT_FLOAT_EQ(buffers.a[3].z, c.a.z) << c.frame;
    EXPECT_FLOAT_EQ(buffers.a[3].w, c.a.w) << c.frame;
    EXPECT_FLOAT_EQ(buffers.b[3].x, c.b.x) << c.frame;
    EXPECT_FLOAT_EQ(buffers.b[3].y, c.b.y) << c.frame;
    EXPECT_FLOAT_EQ(buffers.b[3].z, c.b.z) << c.frame;
    EXPECT_FLOAT_EQ(buffers.b[3].w, c.b.w) << c.frame;
    // The particle's own rotation is read back from the store, so the row states only what the
    // frame adds to it.
    EXPECT_FLOAT_EQ(buffers.c[3].x, store.rotation[0] + c.rotationAdded) << c.frame;
    EXPECT_EQ(buffers.c[3].y, 0.0f);  // blend mode 2: the non-normal look
    EXPECT_EQ(buffers.c[3].z, 128 + 256 * 128 + 65536 * 255);  // 0x8080FF: r 128, g 128, b 255
    EXPECT_FLOAT_EQ(buffers.c[3].w, 0.25f);
  }
  // An anchor away from the centre moves the quad's centre, turned with the particle.
  Runtime::Random rng(5);
  auto offset = BurstBundle(1, "dot", R"(, "useRotation": true, "rotationSpeedMin": 0, "rotationSpeedMax": 0)");
  auto player = offset->Spawn("main", nullptr, &rng);
  ParticleStore& store = const_cast<ParticleStore&>(player->Particles());
  player->Update(0.0f);
  Frame f;
  f.frame = {0, 0, 16, 8};
  f.spriteSourceSize = {0, 0, 16, 8};
  f.pivot = {0.5f, 0.5f};
  StaticParticleSprite corner(f, 0, 0);  // quad offset (8, 4)
  EXPECT_FLOAT_EQ(corner.GetQuad().z, 8);
  store.rotation[0] = kPi / 2;
  ParticleStore single;
  Emitter e = offset->Bundle().emitters[0];
  // A separate store with a class built from the same emitter but with the corner-anchored sprite,
  // so the offset can be checked without respawning.
  auto cls = single.AddClass(MakeParticleClass(offset->Bundle().emitters[0], std::make_shared<StaticParticleSprite>(corner)));
  single.Append(cls, 1, 1, kPi / 2);
  // Scale 1 on both axes leaves the quad's offset at its plain value of (8, 4).
  single.scaleX[0] = single.scaleY[0] = 1;
  UniformBuffers buffers(170);
  ShaderUniformRenderer::Fill(single, 0, 0, buffers);
  // A quarter turn takes the offset (8, 4) to (-4, 8), which is then added to the position (1, 1).
  // Leaving out the rotation would give (9, 5).
  EXPECT_NEAR(buffers.a[0].z, 1 - 4, 1e-5f);
  EXPECT_NEAR(buffers.a[0].w, 1 + 8, 1e-5f);
  // The particle refers to its class, so it is removed before the class is released.
  single.Clear();
  single.ReleaseClass(cls);
}

// The steps run in order on one material. A saturation within a small distance of 1 does not
// switch the keyword on; 0.5 does, and the later return to 1 leaves it on. The last step therefore
// only means something after the third.
TEST(ShaderUniformRendererTest, ColourSaturationKeywordStaysOnce) {
  Runtime::World world;
  Assets assets;
  Runtime::Random rng(1);
  auto player = BurstBundle(1)->Spawn("main", nullptr, &rng);
  auto& material = *player->Renderer()->GetMaterial();
  ASSERT_TRUE(material.GetShader());
  struct Step {
    float saturation;
    bool keyword;
  } steps[] = {{1.0f, false}, {1.0005f, false}, {0.5f, true}, {1.0f, true}};
  for (const auto& s : steps) {
    player->SetColor({0.5f, 0.25f, 1, 0.75f}, s.saturation);
    EXPECT_EQ(material.IsKeywordEnabled("SATURATION"), s.keyword) << s.saturation;
    // The value is written at every step, even while the keyword is off.
    EXPECT_FLOAT_EQ(material.GetFloat("_Saturation"), s.saturation);
    EXPECT_FLOAT_EQ(material.GetMainColor().g, 0.25f);
  }
}

TEST(EffectPlayerTest, PlacementLayerNameAndTextureLifetime) {
  Runtime::World world;
  Assets assets;
  auto layer = world.CreateObject("layer");
  layer->SetLayer(7);
  layer->GetTransform().SetLocalPosition({100, 50, 0});
  auto texture = Runtime::Texture::Create(4, 4, Runtime::TextureFormat::RGBA32);
  auto bundle = BurstBundle(1);
  // A second bundle reuses the parsed documents of the first but has its own texture, whose
  // lifetime can then be followed.
  auto withTexture = std::make_shared<ParticleBundle>(bundle->Bundle(), bundle->Atlas(), texture);
  Runtime::Random rng(1);
  auto player = withTexture->Spawn("main", &layer->GetTransform(), &rng);
  Runtime::Object* o = player->SceneObject();
  ASSERT_TRUE(o);
  EXPECT_EQ(o->Name(), "particles");
  EXPECT_EQ(o->Layer(), 7);
  EXPECT_EQ(o->ParentRaw(), layer.get());
  player->SetPositionX(3);
  // Positions are local to the layer, so its own (100, 50) does not appear, and setting one axis
  // leaves the others alone.
  EXPECT_EQ(o->GetTransform().LocalPosition(), (Runtime::Vector3{3, 0, 0}));
  player->SetPositionZ(-2);
  EXPECT_EQ(o->GetTransform().LocalPosition(), (Runtime::Vector3{3, 0, -2}));
  player->SetScale(2);
  // The effect is flat: scale applies to x and y, while z stays 1.
  EXPECT_EQ(o->GetTransform().LocalScale(), (Runtime::Vector3{2, 2, 1}));
  player->SetRotation(kPi);
  // The player takes radians and the transform reports degrees, so pi reads back as 180.
  EXPECT_NEAR(o->GetTransform().LocalRotationZ(), 180.0f, 1e-3f);
  player->SetName("fx_7");
  EXPECT_EQ(o->Name(), "fx_7");
  // Releasing the bundle lets go of its share; the playing effect keeps the texture alive.
  std::weak_ptr<Runtime::Texture> watch = texture;
  // The local share is dropped first; after Release as well, the texture can survive only through
  // the playing effect.
  texture.reset();
  withTexture->Release();
  EXPECT_FALSE(withTexture->Texture());
  // Asserted because the weak pointer is locked and used below.
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ(player->Renderer()->GetMaterial()->MainTexture().get(), watch.lock().get());
  player->Update(0.1f);
  EXPECT_FALSE(watch.lock()->IsDestroyed());
  player->Destroy();
  // After Destroy the player object still exists and answers with null for its scene object.
  EXPECT_FALSE(player->SceneObject());
}

// A fountain with gravity, bounce and splashes from the bundle fixture, drawn headless after 1.5 s
// at 30 frames per second, against tests/fixtures/particles/fountain_frame.png. Set
// SCENARA_WRITE_REFERENCE=1 to write the reference anew (then look at it).
TEST(ParticleFrameTest, FountainMatchesItsReferencePicture) {
  SCENARA_REQUIRE_GL();
  const auto dir = std::filesystem::path(SCENARA_FIXTURES_DIR) / "particles";
  // The decoded size also sets the texture's size, since the raw bytes must fill it exactly at
  // four bytes per pixel.
  auto image = PngJpegDecoder::DecodePng(Scenara::Testing::ReadBytes(dir / "fountain.png"));
  auto texture = Runtime::Texture::Create(image.width, image.height, Runtime::TextureFormat::RGBA32);
  texture->LoadRawTextureData(image.bytes);
  texture->Apply();
  std::string error;
  auto bundle = ParticleBundle::FromDocuments(Scenara::Testing::ReadText(dir / "fountain.json"), Scenara::Testing::ReadText(dir / "fountain_atlas.json"),
                                              texture, &error);
  ASSERT_TRUE(bundle) << error;
  EXPECT_EQ(AtlasImagePath("particles/fountain_atlas.json", bundle->Atlas()), "particles/fountain.png");

  Runtime::World world;
  Assets assets;
  auto cameraObject = world.CreateObject("Camera");
  cameraObject->GetTransform().SetLocalPosition({0, 0, -10});
  auto camera = cameraObject->AddComponent<Runtime::Camera>();
  camera->SetOrthographicSize(48);
  camera->SetBackgroundColor({0.05f, 0.05f, 0.1f, 1});
  auto target = Runtime::RenderTexture::GetTemporary(96, 96);
  camera->SetTargetTexture(target);
  auto layer = world.CreateObject("layer");
  // The reference picture belongs to this seed: another one would scatter the particles
  // differently and call for a new reference.
  Runtime::Random rng(20261230);
  auto player = bundle->Spawn("fountain", &layer->GetTransform(), &rng);
  ASSERT_TRUE(player);
  player->SetPositionY(-12);
  // 45 steps of 1/30 make the 1.5 seconds. The step size matters as well as the total, since
  // motion and bounces advance step by step.
  for (int frame = 0; frame < 45; ++frame) player->Update(1.0f / 30);
  // Makes sure that the effect is really running before its picture is judged.
  ASSERT_GT(player->Particles().Size(), 10u);
  Runtime::SceneRenderer::RenderCameras(world);
  Runtime::Graphics::ClearQueue(world);
  auto pixels = device->ReadPixels(target.get());
  ASSERT_EQ(pixels.size(), 96u * 96u);

  const auto reference = dir / "fountain_frame.png";
  const char* write = std::getenv("SCENARA_WRITE_REFERENCE");
  // Only the exact value "1" writes the file. It is then read back below, so in that mode the
  // frame is compared with itself.
  if (write && std::string(write) == "1") {
    ASSERT_TRUE(device->SaveScreenshot(reference.string(), target.get()));
  }
  auto expected = PngJpegDecoder::DecodePng(Scenara::Testing::ReadBytes(reference));
  ASSERT_EQ(expected.width, 96);
  ASSERT_EQ(expected.height, 96);
  // Both bottom row first. Tolerance: small per-channel differences (rasteriser rounding) and a
  // few pixels at particle edges.
  long total = 0, far = 0, lit = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint8_t* e = &expected.bytes[4 * i];
    // The largest difference among red, green and blue; alpha is ignored. The bytes are promoted
    // to int before subtracting, so a negative difference does not wrap.
    int d = std::max({std::abs(pixels[i].r - e[0]), std::abs(pixels[i].g - e[1]), std::abs(pixels[i].b - e[2])});
    total += d;
    if (d > 48) ++far;
    // Counts bright blue in the reference. The background's blue of 0.1 is only about 26 of 255,
    // so it stays below the threshold.
    if (e[2] > 100) ++lit;
  }
  // The mean catches a slight shift over the whole picture, while the count of far pixels catches
  // a few badly wrong ones that the mean over 9216 pixels would hide.
  EXPECT_LT(double(total) / double(pixels.size()), 2.0);
  EXPECT_LT(far, 40);
  EXPECT_GT(lit, 150);  // the reference does show the fountain
  Runtime::RenderTexture::ReleaseTemporary(target);
}

}  // namespace
}  // namespace Scenara::Player::Particles
