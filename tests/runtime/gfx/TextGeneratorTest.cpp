/*
 * Checks text layout through its results: the vertices, characters, lines and glyph bounds that
 * Populate leaves in a generator. Each test builds settings with Box, calls Populate and reads the
 * getters, which describe the latest call, so a reused generator has to be read before it is
 * populated again. The assertions are mostly relations and tolerances, not exact sizes, because
 * the measurements depend on the installed fonts. The last test fills a mesh from the generator
 * and draws it, to show that the reported bounds match the pixels.
 */
#include "runtime/gfx/TextGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/gfx/Material.h"
#include "runtime/gfx/Mesh.h"
#include "runtime/gfx/Shader.h"
#include "runtime/gfx/GfxTestDevice.h"

namespace Scenara::Runtime {
namespace {

// Settings for a box with its lower left corner at (0, 0), so that glyph bounds can be compared
// with the width and height directly. What is not set here keeps its default, and a test adjusts
// the copy it gets.
TextGenerationSettings Box(float width, float height, int size = 20) {
  TextGenerationSettings s;
  s.fontSize = size;
  s.generationExtents = {width, height};
  s.pivot = {0.0f, 0.0f};  // rectangle from (0, 0) to (width, height)
  return s;
}

void ExpectInside(const Rect& inner, const Rect& outer) {
  EXPECT_GE(inner.XMin(), outer.XMin() - 0.01f);
  EXPECT_GE(inner.YMin(), outer.YMin() - 0.01f);
  EXPECT_LE(inner.XMax(), outer.XMax() + 0.01f);
  EXPECT_LE(inner.YMax(), outer.YMax() + 0.01f);
}

TEST(TextGeneratorTest, LatinCyrillicAndCjkAllGetGlyphsInsideTheBox) {
  auto font = Font::Default();
  ASSERT_TRUE(font) << "no fonts installed (fonts-dejavu-core, fonts-droid-fallback)";
  EXPECT_TRUE(font->HasCharacter(U'Ж'));
  EXPECT_TRUE(font->HasCharacter(U'語'));
  TextGenerator gen;
  ASSERT_TRUE(gen.Populate("Hello Привет 日本語", Box(400, 50)));
  // 5 Latin, 6 Cyrillic and 3 CJK glyphs with four vertices each. The 2 spaces produce none but
  // count as characters, hence 16 on the next line.
  EXPECT_EQ(gen.Vertices().size(), 4u * 14u);  // 14 glyphs with ink, 2 spaces
  EXPECT_EQ(gen.CharacterCountVisible(), 16);
  ASSERT_EQ(gen.Lines().size(), 1u);
  ExpectInside(gen.GlyphBounds(), {0, 0, 400, 50});
  auto families = font->FaceFamilies();
  // The CJK glyphs come from this fallback face, so it has to be among the font's faces.
  EXPECT_NE(std::find(families.begin(), families.end(), "Droid Sans Fallback"), families.end());
}

TEST(TextGeneratorTest, RichTextTagsStyleTheText) {
  TextGenerator plain, bold, big, coloured;
  auto box = Box(1000, 200);
  ASSERT_TRUE(plain.Populate("Wide words", box));
  ASSERT_TRUE(bold.Populate("<b>Wide words</b>", box));
  ASSERT_TRUE(big.Populate("<size=40>Wide words</size>", box));
  ASSERT_TRUE(coloured.Populate("a<color=#ff000080>b</color>c<color=blue>d</color>", box));
  EXPECT_GT(bold.GlyphBounds().width, plain.GlyphBounds().width);
  // Size 40 is twice the 20 of the box settings; 1.5 leaves room for rounding of the glyph
  // heights.
  EXPECT_GT(big.GlyphBounds().height, plain.GlyphBounds().height * 1.5f);
  // Four visible letters with four vertices each, and none for the tags. The letter b therefore
  // starts at vertex 4 and d at vertex 12.
  ASSERT_EQ(coloured.Vertices().size(), 16u);
  EXPECT_EQ(coloured.Vertices()[0].color, (Color32{255, 255, 255, 255}));
  // The tag's last two hex digits are the alpha: 80 is 128.
  EXPECT_EQ(coloured.Vertices()[4].color, (Color32{255, 0, 0, 128}));
  EXPECT_EQ(coloured.Vertices()[12].color, (Color32{0, 0, 255, 255}));
  // Italic leans: the same text's glyph box gets wider at the top.
  TextGenerator italic;
  ASSERT_TRUE(italic.Populate("<i>Wide words</i>", box));
  EXPECT_NE(italic.GlyphBounds().width, plain.GlyphBounds().width);
  // Unknown and malformed tags stay text; the character's source index skips known tags.
  EXPECT_EQ(TextGenerator::StripTags("<b>x</b><u>y</u><size=ab>z"), "x<u>y</u><size=ab>z");
  // The index counts in the text with its tags: a is at 0, the opening tag takes 17 characters
  // from 1 to 17, so b is at 18.
  EXPECT_EQ(coloured.Characters()[1].sourceIndex, 18);
}

TEST(TextGeneratorTest, WrapsAtSpacesAndBetweenCjkButNotAtNoBreakSpace) {
  TextGenerator gen;
  auto box = Box(120, 500);
  ASSERT_TRUE(gen.Populate("one two three four five", box));
  EXPECT_GT(gen.Lines().size(), 1u);
  // A space at the end of a line may hang over the edge, so only its start is checked; other
  // characters must fit with their full width.
  for (const auto& c : gen.Characters()) EXPECT_LE(c.cursorPos.x + (c.codePoint == U' ' ? 0 : c.charWidth), 120.5f);
  // Lines start at word starts.
  for (size_t l = 1; l < gen.Lines().size(); ++l)
    EXPECT_NE(gen.Characters()[static_cast<size_t>(gen.Lines()[l].startCharIdx)].codePoint, U' ');
  // There is no space in this text, so more than one line means that it broke between characters.
  ASSERT_TRUE(gen.Populate("日本語の文章を折り返します日本語の文章", box));
  EXPECT_GT(gen.Lines().size(), 1u);
  // A width that fits "aaaa bb": an ordinary space breaks after "aaaa ", a no-break space does not.
  const float fits = gen.GetPreferredWidth("aaaa bb", box);
  ASSERT_TRUE(gen.Populate("aaaa bbbb", Box(fits, 500)));
  ASSERT_EQ(gen.Lines().size(), 2u);
  // Characters 0 to 4 are "aaaa" and the space, so the second line starts with the first b.
  EXPECT_EQ(gen.Lines()[1].startCharIdx, 5);
  ASSERT_TRUE(gen.Populate("aaaa\u00A0bbbb", Box(fits, 500)));
  ASSERT_EQ(gen.Lines().size(), 2u);
  EXPECT_GT(gen.Lines()[1].startCharIdx, 5);  // cut inside the word instead
  // Every newline ends a line, and two in a row leave an empty one: a, b, the empty line and c.
  ASSERT_TRUE(gen.Populate("a\nb\n\nc", box));
  EXPECT_EQ(gen.Lines().size(), 4u);
}

TEST(TextGeneratorTest, AlignmentTruncationBestFitAndPreferredSize) {
  TextGenerator gen;
  auto s = Box(300, 100);
  s.alignment = TextAnchor::MiddleRight;
  ASSERT_TRUE(gen.Populate("Hi", s));
  // The tolerance allows for the gap between a glyph's ink and its advance width.
  EXPECT_NEAR(gen.GlyphBounds().XMax(), 300.0f, 3.0f);
  EXPECT_NEAR(gen.GlyphBounds().Center().y, 50.0f, 8.0f);

  const std::string lines = "1\n2\n3\n4\n5\n6\n7\n8";
  s = Box(300, 60);
  ASSERT_TRUE(gen.Populate(lines, s));
  // Eight lines at font size 20 do not fit into a height of 60, so by default the surplus lines
  // are dropped.
  EXPECT_LT(gen.Lines().size(), 8u);  // truncated
  s.verticalOverflow = VerticalWrapMode::Overflow;
  ASSERT_TRUE(gen.Populate(lines, s));
  EXPECT_EQ(gen.Lines().size(), 8u);

  // Starts from fresh settings, because the overflow mode set above would let the lines run out of
  // the box and leave nothing to fit.
  s = Box(300, 60);
  s.resizeTextForBestFit = true;
  s.resizeTextMinSize = 4;
  s.resizeTextMaxSize = 40;
  ASSERT_TRUE(gen.Populate(lines, s));
  // Eight lines in a height of 60 leave 7.5 per line, so the chosen size has to fall below 10, but
  // not below the minimum of 4.
  EXPECT_LT(gen.FontSizeUsedForBestFit(), 10);
  EXPECT_GE(gen.FontSizeUsedForBestFit(), 4);
  EXPECT_EQ(gen.Lines().size(), 8u);
  ASSERT_TRUE(gen.Populate("x", s));
  // A single letter would fit at a larger size still, so the maximum decides.
  EXPECT_EQ(gen.FontSizeUsedForBestFit(), 40);

  auto font = Font::Default();
  float expected = 0;
  for (char32_t c : std::u32string(U"Hello")) expected += font->CharacterAdvance(c, 20);
  // The 10 x 10 box is narrower than the word: the preferred width is measured without wrapping
  // and equals the sum of the advances.
  EXPECT_NEAR(gen.GetPreferredWidth("Hello", Box(10, 10)), expected, 1.0f);
  // The preferred height does depend on the box width: at 60 the five words wrap to several lines,
  // more than 2.5 times as high as one.
  EXPECT_GT(gen.GetPreferredHeight("one two three four five", Box(60, 10)),
            gen.GetPreferredHeight("one", Box(60, 10)) * 2.5f);
}

TEST(TextGeneratorTest, HostileInputIsBounded) {
  TextGenerator gen;
  auto s = Box(200, 200);
  s.fontSize = 1 << 30;  // clamped
  // Combines an oversized size tag, two bytes that never occur in valid UTF-8 and bold tags that
  // are not closed. Populate still has to succeed.
  EXPECT_TRUE(gen.Populate("<size=999999999>x</size>\xff\xfe<b><b><b>", s));
  // Empty text in an empty box counts as success and leaves no vertices, not even those of the
  // call before.
  EXPECT_TRUE(gen.Populate("", Box(0, 0)));
  EXPECT_TRUE(gen.Vertices().empty());
}

TEST(TextGeneratorTest, GlyphsDrawInsideTheirBounds) {
  SCENARA_REQUIRE_GL();
  TextGenerator gen;
  auto s = Box(64, 64, 14);
  s.alignment = TextAnchor::MiddleCenter;
  s.color = Color::Red();
  ASSERT_TRUE(gen.Populate("Жж 語", s));
  Mesh mesh;
  gen.FillMesh(mesh);
  Material material(Shader::Find("Sprites/Default"));
  // Taken after Populate, when the glyphs of this text have been placed in the atlas; the mesh's
  // texture coordinates refer to it.
  material.SetMainTexture(gen.UsedFont()->AtlasTexture());
  device->SetRenderTarget(nullptr);
  device->Clear(Color::Black());
  // Matches the 64 x 64 box, so that generator coordinates are pixel coordinates.
  device->SetViewProjection(Matrix4x4::Ortho(0, 64, 0, 64, -1, 1));
  ASSERT_TRUE(device->Draw(mesh, 0, Matrix4x4::Identity(), material));
  auto pixels = device->ReadPixels(nullptr);
  Rect b = gen.GlyphBounds();
  int inside = 0, outside = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const Color32 p = pixels[static_cast<size_t>(y) * 64 + x];
      // The text is red on black, so green in any pixel would mean that the vertex colour was not
      // applied.
      EXPECT_EQ(p.g, 0);
      if (p.r == 0) continue;
      if (x >= b.XMin() - 1 && x <= b.XMax() + 1 && y >= b.YMin() - 1 && y <= b.YMax() + 1) ++inside;
      else ++outside;
    }
  EXPECT_GT(inside, 40);
  EXPECT_EQ(outside, 0);
  // The CJK glyph sits to the right of the Cyrillic ones and has ink.
  float cjkX = gen.Characters()[3].cursorPos.x;
  // Character 3 is the CJK one, after two Cyrillic letters and the space. Its cursor position
  // gives the first column to search.
  int cjkInk = 0;
  // The comparison yields 0 or 1, so the sum counts strongly red pixels from that column to the
  // right edge. A missing glyph would leave the count near 0.
  for (int y = 0; y < 64; ++y)
    for (int x = static_cast<int>(cjkX) + 1; x < 64; ++x) cjkInk += pixels[static_cast<size_t>(y) * 64 + x].r > 128;
  EXPECT_GT(cjkInk, 10);
}

}  // namespace
}  // namespace Scenara::Runtime
