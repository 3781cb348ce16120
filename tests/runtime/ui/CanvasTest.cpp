// Canvas placement and scaling, the cached draw list, images (simple, sliced, raw) and their
// pixels on the headless device.
#include <gtest/gtest.h>

#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/Sprite.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Layout.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UiTestSupport.h"

namespace Scenara::Runtime::UI {
namespace {

using namespace Testing;

// One scaler serves all rows, so each pass sets every property again and nothing carries over from
// the row before. With the 1080 x 1920 reference, a 540 x 3840 screen gives 540/1080 = 0.5 by
// width and 3840/1920 = 2 by height. Expand takes the smaller ratio and shrink the larger.
TEST(CanvasScalerTest, ScaleFactorPerMode) {
  struct Case {
    const char* name;
    CanvasScaleMode mode;
    ScreenMatchMode match;
    // Weight between the two ratios: 0 follows the width alone, 1 the height alone. The rows for
    // the other modes just leave it at 0.
    float matchValue;
    Vector2 screen;
    float expected;
  } cases[] = {
      {"constant", CanvasScaleMode::ConstantPixelSize, ScreenMatchMode::MatchWidthOrHeight, 0, {540, 960}, 2.0f},
      {"width", CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0, {540, 960}, 0.5f},
      {"height", CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 1, {540, 1920}, 1.0f},
      // Half way in log space between 0.5 (width) and 2 (height): 1.
      {"mixed", CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f, {540, 3840}, 1.0f},
      {"expand", CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand, 0, {540, 3840}, 0.5f},
      {"shrink", CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::Shrink, 0, {540, 3840}, 2.0f},
      {"physical", CanvasScaleMode::ConstantPhysicalSize, ScreenMatchMode::MatchWidthOrHeight, 0, {540, 960}, 2.0f},
  };
  World world;
  auto o = world.CreateObject("c");
  auto scaler = o->AddComponent<CanvasScaler>();
  for (const auto& c : cases) {
    scaler->SetScaleMode(c.mode);
    scaler->SetScaleFactor(2);
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetMatchMode(c.match);
    scaler->SetMatchWidthOrHeight(c.matchValue);
    scaler->SetScreenDpiOverride(144);  // 2 screen pixels per point
    EXPECT_NEAR(scaler->ComputeScaleFactor(c.screen), c.expected, 1e-4f) << c.name;
  }
  // A degenerate reference or screen never gives an unusable factor.
  scaler->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
  // Only a positive result is required here, not a particular value: the canvas size is the screen
  // divided by this factor, so zero would break the division.
  scaler->SetScaleFactor(0);
  EXPECT_GT(scaler->ComputeScaleFactor({0, 0}), 0.0f);
}

// The screen is half the reference on both axes, so the factor is 0.5 and the canvas measures 540
// / 0.5 = 1080 by 960 / 0.5 = 1920 units.
TEST(CanvasTest, OverlayCanvasIsTheScreenOverTheScaleAndRebuildsOnlyOnChange) {
  UiScene s(540, 960);
  auto scaler = s.Root().GetComponent<CanvasScaler>();
  scaler->SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080, 1920});
  auto box = Box(s.Root(), "box", 10, 10, 100, 50, Color::Red());
  s.Step();
  EXPECT_FLOAT_EQ(s.canvas->ScaleFactor(), 0.5f);
  EXPECT_FLOAT_EQ(s.Root().GetRectTransform()->Size().x, 1080);
  EXPECT_FLOAT_EQ(s.Root().GetRectTransform()->Size().y, 1920);
  ASSERT_EQ(s.canvas->Items().size(), 1u);

  // Taken after the first step has built the list, so the later checks count only the rebuilds
  // caused by the edits below.
  const uint64_t built = s.canvas->RebuildCount();
  s.Steps(3);
  EXPECT_EQ(s.canvas->RebuildCount(), built) << "nothing changed";
  box->SetColor(Color::Blue());
  s.Step();
  EXPECT_EQ(s.canvas->RebuildCount(), built + 1);
  // A move alone, with the colour and size kept, must also cost exactly one rebuild.
  box->GetObject()->GetRectTransform()->SetAnchoredPosition({20, 10});
  s.Step();
  EXPECT_EQ(s.canvas->RebuildCount(), built + 2);
  // An inactive object and a disabled component are separate ways to hide a graphic. Each must
  // take the item out of the list, and activating the object again must bring it back.
  box->GetObject()->SetActive(false);
  s.Step();
  EXPECT_TRUE(s.canvas->Items().empty());
  box->GetObject()->SetActive(true);
  s.Step();
  EXPECT_EQ(s.canvas->Items().size(), 1u);
  box->SetEnabled(false);
  s.Step();
  EXPECT_TRUE(s.canvas->Items().empty());
}

// The expected sizes are the flat ones times the cosine of the turn: 100 * cos 60 = 50 in width
// about y, 40 * cos 60 = 20 in height about x. The cosine ignores the sign, so -60 gives the same
// 50 as 60.
TEST(CanvasTest, AGraphicTurnedAboutItsVerticalAxisNarrowsAsSeenEdgeOn) {
  UiScene s(200, 200);
  auto box = Box(s.Root(), "card", 50, 50, 100, 40, Color::Red());
  Object& card = *box->GetObject();
  struct Case {
    Vector3 euler;
    float width, height;
  } cases[] = {{{0, 0, 0}, 100, 40}, {{0, 60, 0}, 50, 40}, {{0, 90, 0}, 0, 40}, {{60, 0, 0}, 100, 20}, {{0, -60, 0}, 50, 40}};
  for (const Case& c : cases) {
    card.GetTransform().SetLocalEulerAngles(c.euler);
    s.Step();
    // Maps the card's own 100 x 40 rect into the canvas. Only the extent is compared, so where the
    // turned card ends up does not matter.
    const Rect r = s.canvas->CanvasPlacement(card).MapRect({0, 0, 100, 40});
    EXPECT_NEAR(r.width, c.width, 1e-3f) << c.euler.x << " " << c.euler.y;
    EXPECT_NEAR(r.height, c.height, 1e-3f) << c.euler.x << " " << c.euler.y;
  }
}

// The boxes overlap so that each probe settles one question: (25, 25) lies in a and b only, (35,
// 10) in a and c only, (35, 62) in c alone above the top of b at 60, and (62, 62) in none.
TEST(CanvasTest, LaterSiblingsAndHigherSortOrdersDrawOver) {
  SCENARA_REQUIRE_GL();
  UiScene s(64, 64);
  Box(s.Root(), "a", 0, 0, 40, 40, Color::Red());
  auto b = Box(s.Root(), "b", 20, 20, 40, 40, Color::Green());
  auto other = CreateCanvas(s.world, "other");
  Box(*other->GetObject(), "c", 30, 0, 20, 64, Color::Blue());
  other->SetSortOrder(-1);  // below the first canvas
  s.Step();
  s.Render(*device);
  EXPECT_TRUE(Near(device->ReadPixel(10, 10), kRed));
  EXPECT_TRUE(Near(device->ReadPixel(25, 25), kGreen));  // b over a
  EXPECT_TRUE(Near(device->ReadPixel(35, 10), kRed));    // canvas over the lower one
  EXPECT_TRUE(Near(device->ReadPixel(35, 62), kBlue));
  EXPECT_TRUE(Near(device->ReadPixel(62, 62), kBlack));
  // Reverses both orders at once: a now comes after b among the siblings, and the second canvas
  // moves from below the first to above it, so both overlap probes change colour.
  b->GetObject()->SetAsFirstSibling();
  other->SetSortOrder(1);
  s.Step();
  s.Render(*device);
  EXPECT_TRUE(Near(device->ReadPixel(25, 25), kRed));
  EXPECT_TRUE(Near(device->ReadPixel(35, 10), kBlue));
}

TEST(CanvasTest, WorldCanvasFittedToACameraWithAFlatDepthScaleDrawsAndHitTests) {
  SCENARA_REQUIRE_GL();
  UiScene s(64, 64);
  // Takes the scene's own canvas out, leaving the world canvas as the one to be drawn and hit.
  s.canvas->GetObject()->SetActive(false);
  // A camera seeing world (-5..5) vertically; a world canvas 640 x 640 units scaled to it, with
  // the depth scale 0 (a singular 3D matrix).
  auto camObject = s.world.CreateObject("Camera");
  camObject->GetTransform().SetLocalPosition({0, 0, -10});
  auto camera = camObject->AddComponent<Camera>();
  camera->SetOrthographicSize(5);
  camera->SetBackgroundColor(Color::Black());
  camera->SetIsMain(true);
  auto canvas = CreateCanvas(s.world, "World", CanvasRenderMode::World);
  canvas->SetCamera(camera);
  RectTransform& rt = *canvas->GetObject()->GetRectTransform();
  rt.SetSizeDelta({640, 640});
  // The view is 2 * 5 = 10 world units high, so the 640-unit canvas fills it exactly. On the
  // 64-pixel screen ten canvas units make one pixel, and the box from 320 to 640 covers pixels 32
  // to 64.
  const float k = 10.0f / 640;
  // With a zero on the z axis the full 3D matrix has no inverse, so the raycast below must find
  // the box without depending on one.
  rt.SetLocalScale({k, k, 0});
  auto box = Box(*canvas->GetObject(), "Box", 320, 320, 320, 320, Color::Green());  // upper-right quarter
  s.Step();
  s.Render(*device);
  EXPECT_TRUE(Near(device->ReadPixel(48, 48), kGreen));
  EXPECT_TRUE(Near(device->ReadPixel(16, 16), Color32{48, 77, 120, 255}, 3) || Near(device->ReadPixel(16, 16), kBlack));
  auto& events = EventSystem::Of(s.world);
  // The same two points as the pixel probes, so what is drawn and what is hit have to agree.
  EXPECT_EQ(events.Raycast({48, 48}), box.get());
  EXPECT_EQ(events.Raycast({16, 16}), nullptr);
}

TEST(CanvasTest, RenderTextureCanvasDrawsIntoItsTexture) {
  SCENARA_REQUIRE_GL();
  UiScene s(64, 64);
  auto target = RenderTexture::Create(32, 16);
  auto canvas = CreateCanvas(s.world, "Offscreen", CanvasRenderMode::RenderTexture);
  canvas->SetTargetTexture(target);
  Box(*canvas->GetObject(), "Left", 0, 0, 16, 16, Color::Red());
  s.Step();  // the render phase draws it
  auto pixels = device->ReadPixels(target.get());
  // An assertion rather than an expectation, because the indexing below would read out of bounds
  // if the size were wrong.
  ASSERT_EQ(pixels.size(), 32u * 16u);
  // The index is row * width + column: row 8, column 4 falls in the box, which fills the left 16
  // columns. Column 28 in the next check falls in the empty right half.
  EXPECT_TRUE(Near(pixels[8 * 32 + 4], kRed));
  EXPECT_EQ(pixels[8 * 32 + 28].a, 0) << "cleared to transparent";
  // Not on the screen and not under the pointer.
  EXPECT_EQ(EventSystem::Of(s.world).Raycast({4, 4}), nullptr);
}

// 12 x 12 pixels: a 4-pixel red frame around green.
std::shared_ptr<Sprite> FramedSprite() {
  auto t = Texture::Create(12, 12, TextureFormat::RGBA32);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      // Leaves pixels 4 to 7 on each axis green, which matches the border of 4 that the sliced
      // test sets.
      const bool frame = x < 4 || y < 4 || x >= 8 || y >= 8;
      t->SetPixel(x, y, frame ? kRed : kGreen);
    }
  // Point sampling keeps the frame and centre colours from blending where the 4-pixel centre is
  // stretched.
  t->SetFilterMode(FilterMode::Point);
  t->Apply();
  return Sprite::Create(t, 100.0f);
}

TEST(ImageTest, SlicedImageKeepsItsCornersAtTwoSizes) {
  SCENARA_REQUIRE_GL();
  UiScene s(128, 128);
  auto sprite = FramedSprite();
  // White tint, so the sprite's own red and green reach the screen unchanged.
  auto big = Box(s.Root(), "big", 0, 0, 60, 40, Color::White());
  auto small = Box(s.Root(), "small", 70, 0, 30, 100, Color::White());
  for (auto* image : {big.get(), small.get()}) {
    image->SetSprite(sprite);
    image->SetType(ImageType::Sliced);
    image->SetBorder({4, 4, 4, 4});
  }
  s.Step();
  s.Render(*device);
  struct Probe {
    int x, y;
    Color32 want;
  } probes[] = {
      {1, 1, kRed},   {3, 20, kRed},  {58, 20, kRed},  {30, 38, kRed},  // the frame stays 4 pixels wide
      {5, 5, kGreen}, {30, 20, kGreen}, {55, 35, kGreen},              // the centre stretches
      {71, 50, kRed}, {98, 50, kRed},  {85, 2, kRed},   {85, 97, kRed},
      {75, 5, kGreen}, {85, 50, kGreen}, {94, 94, kGreen},
      {64, 50, kBlack}, {110, 50, kBlack},
  };
  for (const auto& p : probes)
    EXPECT_TRUE(Near(device->ReadPixel(p.x, p.y), p.want)) << p.x << "," << p.y;

  // Smaller than its borders: the borders shrink together and the centre vanishes.
  small->GetObject()->GetRectTransform()->SetSizeDelta({6, 6});
  // Borders of 4 + 4 need 8 units but only 6 are there, so each shrinks to 3. Pixel (75, 5) was
  // green centre at the larger size and is now the red far corner.
  s.Step();
  s.Render(*device);
  EXPECT_TRUE(Near(device->ReadPixel(72, 2), kRed));
  EXPECT_TRUE(Near(device->ReadPixel(75, 5), kRed));
}

TEST(ImageTest, PreserveAspectAndRawImageUvRect) {
  SCENARA_REQUIRE_GL();
  UiScene s(64, 64);
  // 2 x 1 texture: red left, green right.
  auto t = Texture::Create(2, 1, TextureFormat::RGBA32);
  t->SetPixel(0, 0, kRed);
  t->SetPixel(1, 0, kGreen);
  t->SetFilterMode(FilterMode::Point);
  t->Apply();
  auto image = Box(s.Root(), "image", 0, 0, 32, 64, Color::White());
  image->SetSprite(Sprite::Create(t, 100.0f));
  image->SetPreserveAspect(true);  // 32 x 16, centred on the pivot (lower left: at the bottom)
  auto raw = At(s.Root(), "raw", 32, 0, 32, 32)->AddComponent<RawImage>();
  raw->SetTexture(t);
  // The raw image spans x 32 to 64, so with the whole texture its left half would be red. Green at
  // (34, 2) shows that the UV rect is applied.
  raw->SetUvRect({0.5f, 0, 0.5f, 1});  // only the green half
  s.Step();
  s.Render(*device);
  EXPECT_TRUE(Near(device->ReadPixel(8, 8), kRed));
  EXPECT_TRUE(Near(device->ReadPixel(24, 8), kGreen));
  // Inside the 32 x 64 rect but above the 16-pixel-high picture, so it stays black only if the
  // aspect is kept.
  EXPECT_TRUE(Near(device->ReadPixel(8, 30), kBlack));
  EXPECT_TRUE(Near(device->ReadPixel(34, 2), kGreen));
  EXPECT_TRUE(Near(device->ReadPixel(62, 30), kGreen));
}

TEST(TextTest, RichTextColoursAndBestFitInALabel) {
  SCENARA_REQUIRE_GL();
  UiScene s(128, 64);
  // Full-block characters give solid areas of colour, which the scan of a single row can find
  // without depending on letter shapes.
  auto label = AddText(s.Root(), "label", "<color=#ff0000ff>\u2588\u2588</color><color=#00ff00ff>\u2588\u2588</color>", 32,
                       Color::White());
  Place(*label->GetObject()->GetRectTransform(), {0, 0}, {0, 0}, {0, 0}, {128, 64});
  label->SetAlignment(TextAnchor::MiddleLeft);
  s.Step();
  s.Render(*device);
  // Scan the middle row: red glyph pixels first, then green ones.
  int firstRed = -1, firstGreen = -1;
  for (int x = 0; x < 128; ++x) {
    const Color32 c = device->ReadPixel(x, 32);
    // Keeps the first match only, with -1 meaning none yet. The loose limits accept pixels that
    // are not quite pure in colour.
    if (firstRed < 0 && c.r > 200 && c.g < 60) firstRed = x;
    if (firstGreen < 0 && c.g > 200 && c.r < 60) firstGreen = x;
  }
  // Both colours must be found before the order is compared, since a missing red at -1 would pass
  // as being left of green.
  ASSERT_GE(firstRed, 0);
  ASSERT_GE(firstGreen, 0);
  EXPECT_LT(firstRed, firstGreen);

  // Best fit shrinks a long line into the rect.
  label->SetText("A rather long line that cannot fit at the largest size");
  label->SetBestFit(true);
  label->SetBestFitRange(6, 40);
  label->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
  s.Step();
  // Strictly below the upper limit of 40, to prove that the text really shrank, yet never under
  // the lower limit of 6.
  EXPECT_LT(label->FontSizeUsedForBestFit(), 40);
  EXPECT_GE(label->FontSizeUsedForBestFit(), 6);
}

// The fitter sets the rect's width from the text's preferred width, so a change of text must reach
// the rect on the next step.
TEST(TextTest, PreferredWidthGrowsWithTheTextAndDrivesAFitter) {
  UiScene s(540, 960);
  auto label = AddText(s.Root(), "label", "Hi", 20);
  auto fitter = label->GetObject()->AddComponent<ContentSizeFitter>();
  fitter->SetHorizontalFit(FitMode::PreferredSize);
  s.Step();
  const float shortWidth = label->GetObject()->GetRectTransform()->Size().x;
  EXPECT_NEAR(shortWidth, label->PreferredWidth(), 0.01f);
  label->SetText("Hello there, a longer name");
  s.Step();
  // The new text has 26 characters against 2, so a factor of three leaves ample room for differing
  // glyph widths.
  EXPECT_GT(label->GetObject()->GetRectTransform()->Size().x, shortWidth * 3);
}

}  // namespace
}  // namespace Scenara::Runtime::UI
