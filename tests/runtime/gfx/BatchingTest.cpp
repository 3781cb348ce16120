// Merging consecutive draws into one call: counted on the recording device (no GL), and the
// batched picture compared with the one drawn item by item on the headless device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/PropertyId.h"
#include "runtime/gfx/RecordingDevice.h"
#include "runtime/gfx/SpriteRenderer.h"
#include "runtime/gfx/TextRenderer.h"

namespace Scenara::Runtime {
namespace {

// Every texel of the 32 by 32 atlas has its own mix of red and green, so a wrong cell or a shifted
// texture coordinate changes the picture. Alpha is fixed at 200 whatever the tint says, which
// makes overlapping sprites blend and so makes their drawing order visible.
std::shared_ptr<Texture> Atlas(Color32 tint) {
  auto t = Texture::Create(32, 32, TextureFormat::RGBA32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      t->SetPixel(x, y, {static_cast<uint8_t>(tint.r ^ (x * 8)), static_cast<uint8_t>(tint.g ^ (y * 8)), tint.b, 200});
  t->Apply();
  return t;
}

// A camera seeing y in -100..100 (and at least x in -56..56 on any screen shape).
struct Stage {
  // Declared first, so the world is built before the camera and root that come from it, and is
  // destroyed after these pointers are released.
  World world;
  std::shared_ptr<Camera> camera;
  ObjectPtr root;
  Stage() {
    auto cam = world.CreateObject("Camera");
    // Set back along z so that sprites at z = 0 lie in front of the camera.
    cam->GetTransform().SetLocalPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    camera->SetOrthographicSize(100);
    root = world.CreateObject("Root");
  }
  // Each sprite becomes the last child of root. Calls to Add therefore fix the tree order, which
  // decides which draws are neighbours and can merge. The renderer is returned so that a test can
  // change its state afterwards.
  std::shared_ptr<SpriteRenderer> Add(const std::shared_ptr<Sprite>& sprite, float x, float y) {
    auto o = world.CreateObject("Sprite", root.get());
    o->GetTransform().SetLocalPosition({x, y, 0});
    auto r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(sprite);
    return r;
  }
};

// Cuts a 32 by 32 atlas into four 16 by 16 sprites; index 3, for example, starts at (16, 16). At
// one pixel per unit each is 16 units wide. They share one texture, so using different cells does
// not by itself break a batch.
std::vector<std::shared_ptr<Sprite>> Cells(const std::shared_ptr<Texture>& atlas) {
  std::vector<std::shared_ptr<Sprite>> cells;
  for (int i = 0; i < 4; ++i)
    cells.push_back(Sprite::Create(atlas, Rect{(i % 2) * 16.0f, (i / 2) * 16.0f, 16, 16}, {0.5f, 0.5f}, 1.0f));
  return cells;
}

TEST(BatchingTest, SpritesFromOneAtlasMakeOneCallUpToTheBatchSize) {
  Stage s;
  auto cells = Cells(Atlas({255, 0, 0, 255}));
  // x stays within -40 to 39 and y within -90 to 89, so all sprite centres are in the camera's
  // view.
  for (int i = 0; i < 2000; ++i) s.Add(cells[static_cast<size_t>(i) % 4], static_cast<float>(i % 80 - 40), static_cast<float>(i % 180 - 90));
  RecordingDevice rec(540, 960);
  // Render returns the number of draw calls. Each quad gives four vertices and six indices, hence
  // the 8,000 and 12,000 for 2,000 sprites below.
  EXPECT_EQ(s.camera->Render(rec), 1u);
  ASSERT_EQ(rec.DrawCalls(), 1u);
  EXPECT_TRUE(rec.Calls()[0].batched);
  EXPECT_EQ(rec.Calls()[0].items, 2000u);
  EXPECT_EQ(rec.Calls()[0].vertices, 8000u);
  EXPECT_EQ(rec.Calls()[0].indices, 12000u);

  // Past the batch size the run is cut: 20,000 quads are 80,000 vertices.
  for (int i = 2000; i < 20000; ++i) s.Add(cells[0], 0, 0);
  // Clears the calls of the first picture; without it they would be counted along with the next
  // ones.
  rec.Reset();
  s.camera->Render(rec);
  // Four vertices per quad give the number of sprites that fit into one batch. The check below
  // divides and rounds up: if 8,000 fitted, (20,000 + 7,999) / 8,000 would give 3 calls.
  const size_t perBatch = DrawBatcher::kMaxBatchVertices / 4;
  ASSERT_EQ(rec.DrawCalls(), (20000 + perBatch - 1) / perBatch);
  EXPECT_EQ(rec.Calls()[0].items, perBatch);
  // Nothing may be lost or drawn twice where the run is cut.
  EXPECT_EQ(rec.ItemsDrawn(), 20000u);

  // Without batching every item is its own call.
  rec.Reset();
  rec.SetBatchingEnabled(false);
  EXPECT_EQ(s.camera->Render(rec), 20000u);
}

TEST(BatchingTest, CallsBreakWhereTextureMaterialClipOrStencilChange) {
  Stage s;
  auto a = Cells(Atlas({255, 0, 0, 255})), b = Cells(Atlas({0, 255, 0, 255}));
  // Odd sprites use atlas b and even ones atlas a, so no two neighbours share a texture.
  for (int i = 0; i < 2000; ++i) s.Add((i % 2 ? b : a)[0], 0, 0);
  RecordingDevice rec(540, 960);
  EXPECT_EQ(s.camera->Render(rec), 2000u);  // alternating textures: nothing merges

  // Grouped by texture in tree order: two calls.
  for (size_t i = 0; i < s.root->ChildCount(); ++i)
    if (i % 2) s.root->Child(i)->GetComponent<SpriteRenderer>()->SetSprite(a[1]);
  rec.Reset();
  // The odd sprites now show another cell of atlas a. With one texture throughout, the whole run
  // merges into a single call.
  EXPECT_EQ(s.camera->Render(rec), 1u);
  struct Breaker {
    const char* what;
    std::function<void(SpriteRenderer&)> apply;
  };
  // The copy holds the same values as the default material, yet being a different material object
  // is enough to break the run.
  auto material = Renderer::DefaultMaterial()->Copy();
  // Each entry changes one thing on one sprite. The functions capture the sprites and the material
  // by reference, so they may only run while those locals exist.
  const Breaker breakers[] = {
      {"another texture", [&](SpriteRenderer& r) { r.SetSprite(b[2]); }},
      {"another material", [&](SpriteRenderer& r) { r.SetMaterial(material); }},
      {"a clip rectangle", [&](SpriteRenderer& r) { r.SetClipRect(Rect{0, 0, 100, 100}); }},
      {"a stencil test", [&](SpriteRenderer& r) { r.SetStencil(StencilOp::Equal, 1); }},
      {"a property block", [&](SpriteRenderer& r) {
         MaterialPropertyBlock block;
         block.SetFloat("_Saturation", 0.5f);
         r.SetPropertyBlock(block);
       }},
  };
  for (const auto& br : breakers) {
    // A new stage for each entry keeps one breaker's change from reaching the next.
    Stage t;
    std::vector<std::shared_ptr<SpriteRenderer>> rs;
    for (int i = 0; i < 30; ++i) rs.push_back(t.Add(a[0], 0, 0));
    br.apply(*rs[10]);
    RecordingDevice r(100, 100);
    t.camera->Render(r);
    // Stops the test if the count is wrong, since the lines below index calls 1 and 2.
    ASSERT_EQ(r.DrawCalls(), 3u) << br.what;  // 10 merged, the odd one alone, 19 merged
    EXPECT_EQ(r.Calls()[0].items, 10u) << br.what;
    // A run of one item goes out as an ordinary draw and is not marked as batched.
    EXPECT_FALSE(r.Calls()[1].batched) << br.what;
    EXPECT_EQ(r.Calls()[2].items, 19u) << br.what;
  }
}

TEST(BatchingTest, ShadersThatReadTheObjectMatrixAreNeverMerged) {
  std::string error;
  // The colour depends on where the object's origin lies in the world, read from
  // scn_ObjectToWorld. A merged call has a single object matrix for all its items, so the separate
  // origins would be lost.
  auto shader = Shader::FromSource("Test/ObjectSpace",
                                   "#pragma vertex\nout vec2 p;\nvoid main() { p = (scn_ObjectToWorld * vec4(0, 0, 0, 1)).xy;"
                                   " gl_Position = scn_MatrixMVP * vec4(scn_Vertex, 1.0); }\n"
                                   "#pragma fragment\nin vec2 p;\nvoid main() { scn_FragColor = vec4(fract(p), 0, 1); }\n",
                                   &error);
  ASSERT_TRUE(shader) << error;
  EXPECT_TRUE(shader->UsesObjectMatrix());
  // The default shader does not read that matrix, which is what lets ordinary sprites merge.
  EXPECT_FALSE(Renderer::DefaultMaterial()->GetShader()->UsesObjectMatrix());
  Stage s;
  auto material = Material::Create(shader);
  auto cells = Cells(Atlas({255, 0, 0, 255}));
  // The sprites share texture, cell and material, so only the shader's use of the matrix can keep
  // them apart.
  for (int i = 0; i < 5; ++i) s.Add(cells[0], static_cast<float>(i), 0)->SetMaterial(material);
  RecordingDevice rec(100, 100);
  EXPECT_EQ(s.camera->Render(rec), 5u);
}

// The scene drawn merged and item by item gives the same pixels.
TEST(BatchingTest, BatchedPixelsMatchTheUnbatchedPath) {
  // The pixel tests need a real GL device, unlike the counting tests above, which run on the
  // recording device.
  SCENARA_REQUIRE_GL();
  Stage s;
  auto cells = Cells(Atlas({200, 40, 90, 255}));
  auto other = Cells(Atlas({10, 200, 250, 255}));
  // Mixes what could go wrong in merging: a second atlas on every 37th sprite, rotation, uneven
  // scale and separate colours. Alpha runs from 0.4 to 0.9, so a changed order among overlapping
  // sprites shows in the pixels.
  for (int i = 0; i < 300; ++i) {
    auto r = s.Add((i % 37 == 0 ? other : cells)[static_cast<size_t>(i) % 4], static_cast<float>((i * 13) % 100 - 50),
                   static_cast<float>((i * 29) % 180 - 90));
    r->GetTransform()->SetLocalRotationZ(static_cast<float>(i * 7 % 360));
    r->GetTransform()->SetLocalScale({1.0f + (i % 5) * 0.3f, 1.0f + (i % 3) * 0.4f, 1});
    r->SetColor({1.0f, (i % 10) / 10.0f, 0.5f, 0.4f + (i % 6) * 0.1f});
    // Six sprites, 0 to 250 in steps of 50, move to a later sorting order, so the drawing order is
    // not simply the tree order.
    if (i % 50 == 0) r->SetSortingOrder(1);
  }
  auto label = s.world.CreateObject("Label", s.root.get())->AddComponent<TextRenderer>();
  label->SetText("Batched Привет");
  label->SetFontSize(12);
  label->SetSize({120, 30});
  // The setting belongs to the device, not to this test, so it is remembered here and put back
  // after both pictures are taken.
  const auto previous = device->BatchingEnabled();
  device->SetBatchingEnabled(true);
  // The counter keeps running across renders, so each picture's calls are found by subtracting
  // what came before.
  const uint64_t c0 = device->Stats().drawCalls;
  ASSERT_TRUE(s.camera->Render());
  const uint64_t batchedCalls = device->Stats().drawCalls - c0;
  // Read before the second render, which draws over the same target.
  auto batched = device->ReadPixels(nullptr);
  device->SetBatchingEnabled(false);
  ASSERT_TRUE(s.camera->Render());
  const uint64_t singleCalls = device->Stats().drawCalls - c0 - batchedCalls;
  auto single = device->ReadPixels(nullptr);
  device->SetBatchingEnabled(previous);
  // 300 sprites and one call for the label.
  EXPECT_EQ(singleCalls, 301u);
  EXPECT_LT(batchedCalls, 40u);
  ASSERT_EQ(batched.size(), single.size());
  size_t differing = 0, lit = 0;
  for (size_t i = 0; i < batched.size(); ++i) {
    const Color32 a = batched[i], b = single[i];
    // A difference of one step in a channel is allowed for rounding; anything larger counts the
    // pixel as differing.
    differing += std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 || std::abs(a.b - b.b) > 1 || std::abs(a.a - b.a) > 1;
    // Adds up to 255 per pixel, so this is a sum of brightness and not a count of pixels. The
    // check on it below keeps two equal but black pictures from passing.
    lit += a.r | a.g | a.b;
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(lit, batched.size() / 3);
}

// The batch buffers are kept and reused across frames: frames whose batches grow, shrink and
// come back (more frames than there are buffers), with the sprites moved each time, each show
// their own sprites, not a kept buffer's older geometry.
TEST(BatchingTest, KeptBatchBuffersShowEachFramesOwnSprites) {
  SCENARA_REQUIRE_GL();
  Stage s;
  auto cells = Cells(Atlas({220, 60, 30, 255}));
  std::vector<std::shared_ptr<SpriteRenderer>> sprites;
  for (int i = 0; i < 600; ++i)
    sprites.push_back(s.Add(cells[static_cast<size_t>(i) % 4], static_cast<float>((i * 17) % 100 - 50),
                            static_cast<float>((i * 31) % 180 - 90)));
  const auto previous = device->BatchingEnabled();
  float shift = 0;
  // The counts rise and fall, and 5 and 300 come back, so a buffer filled by a larger batch is
  // later used for a smaller one and the other way round.
  for (size_t shown : {5u, 300u, 40u, 600u, 5u, 300u, 2u}) {
    // Inactive objects are not drawn but keep their place in the tree, so the same first sprites
    // show each time.
    for (size_t i = 0; i < sprites.size(); ++i) sprites[i]->GetObject()->SetActive(i < shown);
    // The shift grows by 3 per frame and is never reset, so frames with equal counts, such as the
    // first and the fifth, still differ in position.
    s.root->GetTransform().SetLocalPosition({shift += 3, 0, 0});  // every frame's vertices differ
    device->SetBatchingEnabled(true);
    ASSERT_TRUE(s.camera->Render());
    auto batched = device->ReadPixels(nullptr);
    // The same scene is drawn again item by item, which gives this frame its own reference
    // picture.
    device->SetBatchingEnabled(false);
    ASSERT_TRUE(s.camera->Render());
    auto single = device->ReadPixels(nullptr);
    ASSERT_EQ(batched.size(), single.size());
    size_t differing = 0;
    for (size_t i = 0; i < batched.size(); ++i) {
      const Color32 a = batched[i], b = single[i];
      differing += std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 || std::abs(a.b - b.b) > 1 || std::abs(a.a - b.a) > 1;
    }
    EXPECT_EQ(differing, 0u) << shown << " sprites";
  }
  device->SetBatchingEnabled(previous);
}

// Materials sharing one program: each draw gets its own values although GL keeps the last ones.
TEST(BatchingTest, MaterialsSharingAProgramKeepTheirOwnValues) {
  SCENARA_REQUIRE_GL();
  Stage s;
  // With the camera at (32, 32) and a half height of 32, the view starts at y = 0 and ends at 64,
  // so the sprite centres can be read back at pixels with the same numbers.
  s.camera->SetOrthographicSize(32);
  s.camera->GetTransform()->SetLocalPosition({32, 32, -10});
  auto white = Sprite::Create(Texture::White(), 4.0f);
  // Red returns after green: the third draw has to set its colour again and cannot rely on the
  // first having set it.
  const Color colours[] = {Color::Red(), Color::Green(), Color::Red(), Color::Blue()};
  for (int i = 0; i < 4; ++i) {
    auto r = s.Add(white, 8.0f + i * 16, 32);
    r->GetTransform()->SetLocalScale({16, 16, 1});
    // Each copy is a separate material with the same shader, so the four differ only in the value
    // stored for _Color.
    auto m = Renderer::DefaultMaterial()->Copy();
    m->SetColor(PropertyId("_Color"), colours[i]);
    r->SetMaterial(m);
  }
  ASSERT_TRUE(s.camera->Render());
  // Reads the centre of each sprite, at x = 8, 24, 40 and 56.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(device->ReadPixel(8 + i * 16, 32), colours[i].ToColor32()) << i;
}

TEST(PropertyIdTest, OneIdPerNameAndBlocksFindByIdOrName) {
  // Ids made separately from the same name compare equal, so a block filled through one can be
  // searched through another.
  const PropertyId a("_Tint"), b("_Tint"), c("_Other");
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(a.Name(), "_Tint");
  EXPECT_TRUE(PropertyId().IsNone());
  EXPECT_TRUE(PropertyId("").IsNone());
  MaterialPropertyBlock block;
  block.SetFloat(a, 2.0f);
  block.SetFloat("_Tint", 3.0f);  // the same entry
  ASSERT_EQ(block.Size(), 1u);
  // The value set by name has replaced the one set by id. std::get throws if the entry held
  // another type.
  EXPECT_EQ(std::get<float>(*block.Find(b)), 3.0f);
  block.SetColor(a, Color::Red());  // a new type replaces the value
  EXPECT_TRUE(std::holds_alternative<Color>(*block.Find("_Tint")));
  // Made without a shader: setting and reading properties does not depend on one.
  Material m(nullptr);
  m.SetTextureScale("_MainTex", {2, 3});
  // Texture and scale share a name but are set apart, so replacing the texture must leave the
  // scale at (2, 3).
  m.SetTexture(PropertyId("_MainTex"), Texture::White());  // keeps the scale
  EXPECT_EQ(m.GetTextureScale("_MainTex").y, 3.0f);
  EXPECT_EQ(m.MainTexture(), Texture::White());
}

}  // namespace
}  // namespace Scenara::Runtime
