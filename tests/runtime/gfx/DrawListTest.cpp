// A camera's draw list: tree order, the sort key, worlds, clip rectangles and stencil masks.
#include <gtest/gtest.h>

#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/Graphics.h"
#include "runtime/gfx/SpriteRenderer.h"

namespace Scenara::Runtime {
namespace {

constexpr Color32 kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

std::shared_ptr<Sprite> SolidSprite(Color32 c) {
  auto t = Texture::Create(4, 4, TextureFormat::RGBA32);
  t->Fill(c);
  t->Apply();
  return Sprite::Create(t, 4.0f);  // 1 x 1 world units
}

// A world whose camera sees world (0..64, 0..64) on the 64 x 64 test screen.
struct Stage {
  World world;
  std::shared_ptr<Camera> camera;

  Stage() {
    auto o = world.CreateObject("Camera");
    o->GetTransform().SetLocalPosition({32, 32, -10});
    camera = o->AddComponent<Camera>();
    camera->SetOrthographicSize(32);
    camera->SetBackgroundColor(Color::Black());
  }
  // A size x size square centred at (x, y), z = 0, under parent (or a root).
  ObjectPtr Square(Color32 c, float x, float y, float size, Object* parent = nullptr) {
    auto o = world.CreateObject("Square", parent);
    o->GetTransform().SetPosition({x, y, 0});
    o->GetTransform().SetLocalScale({size, size, 1});
    o->AddComponent<SpriteRenderer>()->SetSprite(SolidSprite(c));
    return o;
  }
  // An empty object at the origin.
  ObjectPtr Group(Object* parent = nullptr) { return world.CreateObject("Group", parent); }
};

TEST(DrawListTest, SortKeyOrdersLayerThenOrderThenQueueThenFartherFirst) {
  struct Case {
    const char* what;
    DrawItem first, second;  // first must draw before second
  };
  auto item = [](int layer, int order, int queue, float depth) {
    DrawItem d;
    d.sortingLayer = layer, d.sortingOrder = order, d.renderQueue = queue, d.depth = depth;
    return d;
  };
  const Case cases[] = {
      {"sorting layer beats order in layer", item(0, 100, 3000, 0), item(1, -100, 3000, 0)},
      {"order in layer beats queue", item(0, 0, 4000, 0), item(0, 1, 1000, 0)},
      {"queue beats depth", item(0, 0, 2000, -5), item(0, 0, 3000, 5)},
      {"farther first", item(0, 0, 3000, 10), item(0, 0, 3000, 2)},
      {"farther first behind the camera too", item(0, 0, 3000, -2), item(0, 0, 3000, -10)},
      {"negative orders", item(0, -2, 3000, 0), item(0, -1, 3000, 0)},
      {"negative layers", item(-3, 0, 3000, 0), item(-2, 0, 3000, 0)},
      {"orders past the range clamp but keep their side", item(0, -100000, 3000, 0), item(0, 100000, 3000, 0)},
  };
  for (const auto& c : cases) EXPECT_LT(DrawSortKey(c.first), DrawSortKey(c.second)) << c.what;
  EXPECT_EQ(DrawSortKey(item(0, 0, 3000, 0.0f)), DrawSortKey(item(0, 0, 3000, -0.0f)));
}

TEST(DrawListTest, SiblingsDrawInSiblingOrderDepthFirstAndSetSiblingIndexReorders) {
  SCENARA_REQUIRE_GL();
  Stage s;
  auto a = s.Group();
  auto aChild = s.Square(kRed, 32, 32, 20, a.get());  // inside the first root
  auto b = s.Square(kGreen, 32, 32, 20);              // the second root, same place and depth
  ASSERT_TRUE(s.camera->Render());
  EXPECT_EQ(device->ReadPixel(32, 32), kGreen);  // a later sibling draws over an earlier one's subtree
  b->SetAsFirstSibling();
  ASSERT_TRUE(s.camera->Render());
  EXPECT_EQ(device->ReadPixel(32, 32), kRed);

  // Children of one parent; enabling again (last in enable order) does not move a renderer.
  auto blue = s.Square(kBlue, 32, 32, 20, a.get());
  ASSERT_TRUE(s.camera->Render());
  EXPECT_EQ(device->ReadPixel(32, 32), kBlue);
  auto blueRenderer = blue->GetComponent<SpriteRenderer>();
  auto redRenderer = aChild->GetComponent<SpriteRenderer>();
  redRenderer->SetEnabled(false);
  redRenderer->SetEnabled(true);
  ASSERT_TRUE(s.camera->Render());
  EXPECT_EQ(device->ReadPixel(32, 32), kBlue);
  blue->SetSiblingIndex(0);
  ASSERT_TRUE(s.camera->Render());
  EXPECT_EQ(device->ReadPixel(32, 32), kRed);

  // An inactive parent hides its whole subtree.
  a->SetActive(false);
  ASSERT_TRUE(s.camera->Render());
  EXPECT_EQ(device->ReadPixel(32, 32), kGreen);
  std::vector<DrawItem> list;
  s.camera->BuildDrawList(list);
  EXPECT_EQ(list.size(), 1u);
}

// Makes a root object the first time it is asked for its draws, as the UI's canvas makes its
// overlay camera on first use.
class MakesAnObjectWhileDrawn : public Renderer {
 public:
  Bounds LocalBounds() const override { return Bounds({0, 0, 0}, {1, 1, 0}); }
  void CollectDraws(std::vector<DrawItem>&, const Matrix4x4&) override {
    if (!made) made = GetWorld()->CreateObject("Made while drawn");
  }
  ObjectPtr made;
};

TEST(DrawListTest, AnObjectMadeWhileTheListIsBuiltDoesNotUpsetTheWalk) {
  SCENARA_REQUIRE_GL();
  Stage s;
  auto maker = s.world.CreateObject("Maker");
  maker->GetTransform().SetPosition({32, 32, 0});
  auto renderer = maker->AddComponent<MakesAnObjectWhileDrawn>();
  auto later = s.Square(kRed, 32, 32, 4);
  // Fill the root list to its capacity, so that the new root moves it elsewhere.
  const auto& roots = s.world.ActiveScene().RootObjects();
  while (roots.size() < roots.capacity()) s.Group();
  std::vector<DrawItem> list;
  s.camera->BuildDrawList(list);
  ASSERT_NE(renderer->made, nullptr);
  EXPECT_EQ(list.size(), 1u) << "the square after the maker is still drawn";
}

TEST(DrawListTest, OrderInLayerBeatsSiblingOrder) {
  SCENARA_REQUIRE_GL();
  Stage s;
  auto first = s.Square(kRed, 32, 32, 20);
  s.Square(kGreen, 32, 32, 20);
  first->GetComponent<SpriteRenderer>()->SetSortingOrder(1);
  ASSERT_TRUE(s.camera->Render());
  EXPECT_EQ(device->ReadPixel(32, 32), kRed);
  first->GetComponent<SpriteRenderer>()->SetSortingOrder(-1);
  ASSERT_TRUE(s.camera->Render());
  EXPECT_EQ(device->ReadPixel(32, 32), kGreen);
}

TEST(DrawListTest, EachWorldsCamerasSeeOnlyThatWorldsObjects) {
  SCENARA_REQUIRE_GL();
  Stage one, two;
  one.Square(kRed, 16, 32, 16);
  two.Square(kGreen, 48, 32, 16);
  EXPECT_EQ(Camera::Main(one.world), one.camera.get());
  EXPECT_EQ(Camera::Main(two.world), two.camera.get());
  ASSERT_EQ(Camera::AllCameras(one.world).size(), 1u);
  ASSERT_TRUE(one.camera->Render());
  EXPECT_EQ(device->ReadPixel(16, 32), kRed);
  EXPECT_EQ(device->ReadPixel(48, 32), kBlack);
  ASSERT_TRUE(two.camera->Render());
  EXPECT_EQ(device->ReadPixel(16, 32), kBlack);
  EXPECT_EQ(device->ReadPixel(48, 32), kGreen);

  // The main flag picks within a world only.
  auto extra = two.world.CreateObject("Second camera")->AddComponent<Camera>();
  extra->SetIsMain(true);
  EXPECT_EQ(Camera::Main(two.world), extra.get());
  EXPECT_EQ(Camera::Main(one.world), one.camera.get());
  extra->SetEnabled(false);
  EXPECT_EQ(Camera::Main(two.world), two.camera.get());

  // Immediate draws belong to a world too: one for a camera goes to the camera's world, one for
  // every camera to the current world (the last one made); neither shows in the other world.
  std::string error;
  auto shader = Shader::FromSource("Test/Flat",
                                   "#pragma vertex\nvoid main() { gl_Position = scn_MatrixMVP * vec4(scn_Vertex, 1.0); }\n"
                                   "#pragma fragment\nuniform vec4 _Color;\nvoid main() { scn_FragColor = _Color; }\n",
                                   &error);
  ASSERT_TRUE(shader) << error;
  auto quad = [](float x0, float x1) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{x0, 0, 0}, {x1, 0, 0}, {x1, 64, 0}, {x0, 64, 0}});
    const uint16_t idx[] = {0, 1, 2, 0, 2, 3};
    mesh->SetTriangles(idx);
    return mesh;
  };
  auto blue = Material::Create(shader);
  blue->SetColor("_Color", Color::Blue());
  ASSERT_EQ(World::Current(), &two.world);
  Graphics::DrawMesh(quad(0, 32), Matrix4x4::Identity(), blue, 0, one.camera.get());
  Graphics::DrawMesh(quad(32, 64), Matrix4x4::Identity(), blue, 0);
  EXPECT_EQ(Graphics::QueuedCount(one.world), 1u);
  EXPECT_EQ(Graphics::QueuedCount(two.world), 1u);
  ASSERT_TRUE(one.camera->Render());
  EXPECT_EQ(device->ReadPixel(4, 4), kBlue);
  EXPECT_EQ(device->ReadPixel(60, 4), kBlack);
  ASSERT_TRUE(two.camera->Render());
  EXPECT_EQ(device->ReadPixel(4, 4), kBlack);
  EXPECT_EQ(device->ReadPixel(60, 4), kBlue);
  Graphics::ClearQueue(one.world);
  EXPECT_EQ(Graphics::QueuedCount(one.world), 0u);
  EXPECT_EQ(Graphics::QueuedCount(two.world), 1u);
}

// Counts pixels of the 64 x 64 screen equal to c inside and outside the rectangle [x0, x1) x [y0, y1).
struct Coverage {
  int inside = 0, outside = 0;
};
Coverage Count(GraphicsDevice& device, Color32 c, int x0, int y0, int x1, int y1) {
  Coverage out;
  auto pixels = device.ReadPixels(nullptr);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (pixels[static_cast<size_t>(y) * 64 + x] == c) ++(x >= x0 && x < x1 && y >= y0 && y < y1 ? out.inside : out.outside);
  return out;
}

TEST(DrawListTest, ClipRectangleLimitsThePixelsDrawn) {
  SCENARA_REQUIRE_GL();
  Stage s;
  auto full = s.Square(kRed, 32, 32, 64)->GetComponent<SpriteRenderer>();
  full->SetClipRect(Rect{10, 20, 30, 12});
  ASSERT_TRUE(s.camera->Render());
  Coverage c = Count(*device, kRed, 10, 20, 40, 32);
  EXPECT_EQ(c.inside, 30 * 12);
  EXPECT_EQ(c.outside, 0);
  // The clip belongs to that draw only.
  s.Square(kGreen, 32, 32, 64);
  ASSERT_TRUE(s.camera->Render());
  EXPECT_EQ(Count(*device, kGreen, 0, 0, 64, 64).inside, 64 * 64);
}

TEST(DrawListTest, StencilMasksLimitThePixelsDrawnAndNest) {
  SCENARA_REQUIRE_GL();
  Stage s;
  // An invisible mask over x 0..32, a nested one over y 0..32 inside it, content over the whole
  // screen at each nesting depth.
  auto outer = s.Square(kBlue, 16, 32, 32)->GetComponent<SpriteRenderer>();
  outer->GetTransform()->SetLocalScale({32, 64, 1});
  outer->SetStencil(StencilOp::IncrementWhereEqual, 0, false);
  auto inOuter = s.Square(kRed, 32, 32, 64)->GetComponent<SpriteRenderer>();
  inOuter->SetStencil(StencilOp::Equal, 1);
  ASSERT_TRUE(s.camera->Render());
  Coverage c = Count(*device, kRed, 0, 0, 32, 64);
  EXPECT_EQ(c.inside, 32 * 64);
  EXPECT_EQ(c.outside, 0);
  EXPECT_EQ(Count(*device, kBlue, 0, 0, 64, 64).inside, 0);  // the mask itself is not seen

  auto inner = s.Square(kBlue, 32, 16, 64)->GetComponent<SpriteRenderer>();
  inner->GetTransform()->SetLocalScale({64, 32, 1});
  inner->SetStencil(StencilOp::IncrementWhereEqual, 1, false);
  auto inBoth = s.Square(kGreen, 32, 32, 64)->GetComponent<SpriteRenderer>();
  inBoth->SetStencil(StencilOp::Equal, 2);
  ASSERT_TRUE(s.camera->Render());
  c = Count(*device, kGreen, 0, 0, 32, 32);
  EXPECT_EQ(c.inside, 32 * 32);
  EXPECT_EQ(c.outside, 0);
  EXPECT_EQ(Count(*device, kRed, 0, 32, 32, 64).inside, 32 * 32);  // the outer mask's content stays

  // Taking the inner mask away again lets later depth-1 content draw where it was.
  auto unmask = s.Square(kBlue, 32, 16, 64)->GetComponent<SpriteRenderer>();
  unmask->GetTransform()->SetLocalScale({64, 32, 1});
  unmask->SetStencil(StencilOp::DecrementWhereEqual, 2, false);
  auto after = s.Square(kRed, 32, 32, 64)->GetComponent<SpriteRenderer>();
  after->SetStencil(StencilOp::Equal, 1);
  ASSERT_TRUE(s.camera->Render());
  c = Count(*device, kRed, 0, 0, 32, 64);
  EXPECT_EQ(c.inside, 32 * 64);
  EXPECT_EQ(c.outside, 0);
}

}  // namespace
}  // namespace Scenara::Runtime
