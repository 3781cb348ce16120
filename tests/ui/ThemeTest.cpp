// The shared look: rounded panels through the shipped shader, the font's reach, the icons.
#include <gtest/gtest.h>

#include "runtime/core/Object.h"
#include "runtime/core/RectTransform.h"
#include "runtime/gfx/Texture.h"
#include "runtime/ui/Graphic.h"
#include "ui/Theme.h"
#include "ui/UiWorld.h"
#include "ui/ingame/RoundedCorners.h"

namespace Scenara::Player::UI {
namespace {

using Testing::UiWorld;

// Checks the shared look at the level of components, fonts and pixels, with no reference pictures.
// The panel tests change a rect or radius, step a UiWorld once and then read the material's
// floats, since the values are expected after a frame and not at the moment of the change. The
// theme tests need no world: they ask the font for characters and read icon textures directly.
TEST(RoundedCorners, PanelsTakeTheShaderAndFollowTheirRectAndRadius) {
  UiWorld w;
  auto image = Theme::Panel(w.Root(), "Panel", Runtime::Color::White(), 24);
  auto& rt = *image->GetObject()->GetRectTransform();
  // Fractional sizes show that the shader receives the rect as it is, without rounding to whole
  // pixels.
  rt.SetSizeDelta({300.7f, 120.2f});
  w.Step();
  auto corners = image->GetObject()->GetComponent<RoundedCorners>();
  auto material = corners->GetMaterial();
  ASSERT_NE(material, nullptr) << "the rounded-corners shader was not found";
  EXPECT_EQ(image->GetMaterial(), material);
  EXPECT_EQ(material->GetShader()->Name(), RoundedCorners::kShaderName);
  EXPECT_FLOAT_EQ(material->GetFloat("_Width"), 300.7f);
  EXPECT_FLOAT_EQ(material->GetFloat("_Height"), 120.2f);
  EXPECT_FLOAT_EQ(material->GetFloat("_Radius"), 24);

  // The field is written directly, with no setter to announce it, so the step itself has to pick
  // up the new radius. The checks read the material fetched earlier, which means it must be
  // updated in place and not replaced.
  corners->_radius = 40;
  rt.SetSizeDelta({500, 90});
  w.Step();
  EXPECT_FLOAT_EQ(material->GetFloat("_Radius"), 40);
  EXPECT_FLOAT_EQ(material->GetFloat("_Width"), 500);
  EXPECT_FLOAT_EQ(material->GetFloat("_Height"), 90);

  // A copy draws with a material of its own, so resizing one leaves the other's corners alone.
  auto copy = Runtime::Object::Instantiate(*image->GetObject(), &w.Root());
  copy->GetRectTransform()->SetSizeDelta({80, 80});
  w.Step();
  auto copied = copy->GetComponent<RoundedCorners>()->GetMaterial();
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, material);
  EXPECT_FLOAT_EQ(copied->GetFloat("_Width"), 80);
  EXPECT_FLOAT_EQ(material->GetFloat("_Width"), 500);
}

// The component needs an Image to draw through; without one it must survive a frame and leave its
// material null.
TEST(RoundedCorners, AnObjectWithoutAnImageGetsNoMaterial) {
  UiWorld w;
  auto o = Runtime::UI::CreateUiObject("Empty", &w.Root());
  auto corners = o->AddComponent<RoundedCorners>();
  w.Step();
  EXPECT_EQ(corners->GetMaterial(), nullptr);
}

TEST(Theme, TheFontReachesCyrillicAndCjk) {
  auto font = Theme::Font();
  ASSERT_NE(font, nullptr);
  // The cast makes a failure print the code point as a number, such as 65 for 'A', as a narrow
  // stream does not print char32_t as a character.
  for (char32_t c : {U'A', U'Ж', U'あ', U'漢', U'國'}) EXPECT_TRUE(font->HasCharacter(c)) << static_cast<uint32_t>(c);
}

TEST(Theme, EveryIconHasAShapeInsideItsSquare) {
  for (ThemeIcon icon : {ThemeIcon::Ready, ThemeIcon::Auto, ThemeIcon::Close, ThemeIcon::Backlog, ThemeIcon::Ruby,
                         ThemeIcon::Ticket, ThemeIcon::Restart, ThemeIcon::Forward, ThemeIcon::Home}) {
    auto sprite = Theme::Icon(icon);
    // Pixels can only be read from a Runtime::Texture; the cast yields null for another texture
    // type and the assertion then ends the test.
    auto texture = std::dynamic_pointer_cast<Runtime::Texture>(sprite->Texture());
    ASSERT_NE(texture, nullptr);
    // The two counts use different limits: covered takes nearly solid pixels, with alpha above
    // 200, while edge takes border pixels with the faintest alpha. A border pixel of alpha 120
    // adds to edge but not to covered.
    int covered = 0, edge = 0;
    for (int y = 0; y < texture->Width(); ++y)
      for (int x = 0; x < texture->Height(); ++x) {
        const auto a = texture->GetPixel32(x, y).a;
        covered += a > 200;
        if (x == 0 || y == 0 || x == texture->Width() - 1 || y == texture->Height() - 1) edge += a > 0;
      }
    EXPECT_GT(covered, 200) << static_cast<int>(icon);
    EXPECT_EQ(edge, 0) << static_cast<int>(icon) << ": the shape touches the border";
  }
}

}  // namespace
}  // namespace Scenara::Player::UI
