/*
 * Turns marked-up text into positioned glyph quads. Populate parses the tags into visible code
 * points with one style item each, picks a font size, and runs LayoutAt, which shapes, breaks
 * lines and, when asked to emit, places characters and quads. Best fit and the preferred-size
 * calls run the same layout without emitting, so they measure with the same rules that draw.
 * Layout works in scaled pixels, and results are divided by the scale factor on the way out.
 * FillMesh then copies the quads of the last Populate.
 */
#include "runtime/gfx/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "runtime/core/Utf8.h"
#include "runtime/gfx/Mesh.h"

namespace Scenara::Runtime {

// Style of one visible code point. The item vector runs parallel to the visible text, so both are
// indexed by the same position.
struct TextGenerator::Item {
  int sourceIndex = 0;
  bool bold = false, italic = false;
  int size = 0;  // 0: the base size
  bool hasColor = false;
  Color color;
};

struct TextGenerator::Layout {
  struct Line {
    // The two ends differ only for a line closed by a newline: the newline is reported as a
    // character but takes no part in width or drawing.
    size_t begin = 0, end = 0, charEnd = 0;  // [begin, end) laid out; [begin, charEnd) reported
    float width = 0, height = 0, ascent = 0;
  };
  std::vector<Line> lines;
  float totalHeight = 0, maxWidth = 0;
};

namespace {

std::optional<Color> NamedColor(const std::string& name) {
  static const std::map<std::string, Color> names = {
      {"black", {0, 0, 0, 1}},       {"white", {1, 1, 1, 1}},         {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}},    {"lime", {0, 1, 0, 1}},          {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 1, 0, 1}},      {"cyan", {0, 1, 1, 1}},          {"aqua", {0, 1, 1, 1}},
      {"magenta", {1, 0, 1, 1}},     {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
      {"orange", {1, 0.65f, 0, 1}},  {"purple", {0.5f, 0, 0.5f, 1}},  {"brown", {0.65f, 0.16f, 0.16f, 1}},
      {"silver", {0.75f, 0.75f, 0.75f, 1}}};
  auto it = names.find(name);
  if (it == names.end()) return std::nullopt;
  return it->second;
}

// The no-break space 0xA0 is left out on purpose: it must neither be trimmed at a line end nor
// allow a break.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing punctuation that must not start a line, opening that must not end one.
bool NoBreakBefore(char32_t c) {
  static const std::u32string set = U"、。，．・：；？！）」』】〕〉》ー…‥ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ,.!?:;)]}";
  return set.find(c) != std::u32string::npos;
}
bool NoBreakAfter(char32_t c) {
  static const std::u32string set = U"（「『【〔〈《([{";
  return set.find(c) != std::u32string::npos;
}

// The cast relies on FontStyle numbering bold as 1, italic as 2 and both together as 3.
FontStyle StyleOf(bool bold, bool italic) {
  return static_cast<FontStyle>((bold ? 1 : 0) | (italic ? 2 : 0));
}

}  // namespace

namespace {
// Rich-text parse: visible code points and their styles.
template <class ItemT>
void ParseRich(const std::u32string& text, bool rich, std::u32string& visible, std::vector<ItemT>& items) {
  // Bold and italic are counters, and size and colour are stacks, so nested tags restore the outer
  // style when the inner one closes.
  int bold = 0, italic = 0;
  std::vector<int> sizes;
  std::vector<Color> colors;
  for (size_t i = 0; i < text.size(); ++i) {
    if (rich && text[i] == U'<') {
      size_t close = text.find(U'>', i);
      // The length limit keeps a lone '<' from pairing with a '>' much further on; such a '<' is
      // kept as text.
      if (close != std::u32string::npos && close - i < 64) {
        std::string tag = Utf8::FromUtf32(text.substr(i + 1, close - i - 1));
        bool handled = true;
        // A closing tag with nothing open falls through to the last branch and stays literal. The
        // length test on size admits one to four digits, so stoi cannot overflow before the clamp.
        if (tag == "b") ++bold;
        else if (tag == "/b" && bold > 0) --bold;
        else if (tag == "i") ++italic;
        else if (tag == "/i" && italic > 0) --italic;
        else if (tag == "/size" && !sizes.empty()) sizes.pop_back();
        else if (tag == "/color" && !colors.empty()) colors.pop_back();
        else if (tag.rfind("size=", 0) == 0 && tag.size() > 5 && tag.size() < 10 &&
                 tag.find_first_not_of("0123456789", 5) == std::string::npos)
          sizes.push_back(std::clamp(std::stoi(tag.substr(5)), Font::kMinPixelSize, Font::kMaxPixelSize));
        else if (tag.rfind("color=", 0) == 0) {
          std::string v = tag.substr(6);
          if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
          auto c = Color::ParseHtml(v);
          if (!c) c = NamedColor(v);
          if (c) colors.push_back(*c);
          else handled = false;
        } else {
          handled = false;
        }
        if (handled) {
          // The loop's own increment then steps past the '>'.
          i = close;
          continue;
        }
      }
    }
    ItemT item;
    // The index counts tags too: in "<b>Hi</b>" the H is visible character 0 but has source index
    // 3.
    item.sourceIndex = static_cast<int>(i);
    item.bold = bold > 0;
    item.italic = italic > 0;
    item.size = sizes.empty() ? 0 : sizes.back();
    if (!colors.empty()) item.hasColor = true, item.color = colors.back();
    visible.push_back(text[i]);
    items.push_back(item);
  }
}
}  // namespace

std::string TextGenerator::StripTags(const std::string& utf8) {
  std::u32string visible;
  std::vector<Item> items;
  ParseRich(Utf8::ToUtf32(utf8), true, visible, items);
  return Utf8::FromUtf32(visible);
}

// Lays the text out at one base size and fills out with lines and totals. Needs font_ to be set
// and items to match text in length. Only with emit does it go on to write the generator's
// vertices, characters, lines and glyph bounds.
bool TextGenerator::LayoutAt(const std::u32string& text, const std::vector<Item>& items,
                             const TextGenerationSettings& s, int baseSize, Layout& out, bool emit) {
  const float scale = s.scaleFactor > 0.0f ? s.scaleFactor : 1.0f;
  const size_t n = text.size();
  // Final pixel size of a character: a size tag wins over the base size, so best fit does not
  // change tagged text. Size 14 at scale 1.5 gives 21.
  auto px = [&](const Item& it) {
    int size = it.size > 0 ? it.size : baseSize;
    return std::clamp(static_cast<int>(std::lround(size * scale)), Font::kMinPixelSize, Font::kMaxPixelSize);
  };
  auto styleOf = [&](const Item& it) {
    return StyleOf(it.bold || s.fontStyle == FontStyle::Bold || s.fontStyle == FontStyle::BoldAndItalic,
                   it.italic || s.fontStyle == FontStyle::Italic || s.fontStyle == FontStyle::BoldAndItalic);
  };

  // Shape runs of one size and style.
  std::vector<Font::ShapedGlyph> glyphs;
  // Shaping may merge or split characters, so advances and glyph indices are gathered under the
  // code point each glyph's cluster names. A code point that no glyph names keeps advance 0 and
  // draws nothing.
  std::vector<float> advance(n, 0.0f);
  std::vector<std::vector<size_t>> glyphsOf(n);
  // Colour does not end a run, so a colour change inside a word leaves its shaping intact.
  for (size_t begin = 0; begin < n;) {
    size_t end = begin + 1;
    while (end < n && px(items[end]) == px(items[begin]) && styleOf(items[end]) == styleOf(items[begin])) ++end;
    size_t first = glyphs.size();
    font_->Shape(text, begin, end, px(items[begin]), styleOf(items[begin]), glyphs);
    for (size_t g = first; g < glyphs.size(); ++g) {
      size_t c = std::min<size_t>(glyphs[g].cluster, n - 1);
      // Line breaks are handled by the breaker below; a glyph the font has for them must not add
      // width or a quad.
      if (text[c] == U'\n' || text[c] == U'\r') continue;
      advance[c] += glyphs[g].xAdvance;
      glyphsOf[c].push_back(g);
    }
    begin = end;
  }

  std::map<std::pair<int, int>, Font::Metrics> metricCache;
  auto metrics = [&](int size, FontStyle style) {
    auto key = std::make_pair(size, static_cast<int>(style));
    auto it = metricCache.find(key);
    if (it == metricCache.end()) it = metricCache.emplace(key, font_->GetMetrics(size, style)).first;
    return it->second;
  };
  // A default item has size 0 and no style, so it yields the base size and the settings' style.
  Item baseItem;
  const Font::Metrics baseMetrics = metrics(px(baseItem), styleOf(baseItem));

  // Greedy line breaking.
  const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
  // With infinite width the overflow test below can never succeed, and only newlines end a line.
  const float maxWidth = wrap ? s.generationExtents.x * scale : std::numeric_limits<float>::infinity();
  // Tells whether a line may end after character i. The no-break test comes first so that it
  // overrules both a neighbouring space and the CJK rule.
  auto breakAfter = [&](size_t i) {
    if (i + 1 >= n) return true;
    char32_t a = text[i], b = text[i + 1];
    if (a == 0xA0 || b == 0xA0) return false;
    if (IsSpace(a)) return true;
    if ((IsCjk(a) || IsCjk(b)) && !NoBreakBefore(b) && !NoBreakAfter(a) && !IsSpace(b)) return true;
    return false;
  };
  out.lines.clear();
  auto addLine = [&](size_t begin, size_t end, size_t charEnd) {
    Layout::Line line;
    line.begin = begin;
    line.end = end;
    line.charEnd = charEnd;
    // Trailing spaces stay in the line but not in its width, so they do not shift centred or
    // right-aligned text.
    size_t trimmed = end;
    while (trimmed > begin && IsSpace(text[trimmed - 1])) --trimmed;
    for (size_t i = begin; i < trimmed; ++i) line.width += advance[i];
    float ascent = 0, lineHeight = 0;
    for (size_t i = begin; i < std::max(end, begin + 1) && i < n; ++i) {
      if (i >= end && end > begin) break;
      auto m = metrics(px(items[i]), styleOf(items[i]));
      ascent = std::max(ascent, m.ascent);
      lineHeight = std::max(lineHeight, m.lineHeight);
    }
    // An empty line has no characters to measure, so it takes the base metrics, whatever size its
    // newline is tagged with.
    if (end == begin) ascent = baseMetrics.ascent, lineHeight = baseMetrics.lineHeight;
    line.ascent = ascent;
    line.height = lineHeight * s.lineSpacing;
    out.lines.push_back(line);
  };
  size_t lineStart = 0;
  float width = 0;
  long lastBreak = -1;
  for (size_t i = 0; i < n;) {
    char32_t c = text[i];
    if (c == U'\n') {
      addLine(lineStart, i, i + 1);
      lineStart = i + 1;
      width = 0;
      lastBreak = -1;
      ++i;
      continue;
    }
    // Spaces may hang over the edge instead of starting a new line. Requiring i > lineStart puts
    // at least one character on each wrapped line, so the loop advances even when the width is
    // zero.
    if (wrap && i > lineStart && !IsSpace(c) && width + advance[i] > maxWidth + 0.01f) {
      // Without a break opportunity on this line, the word is cut right before the character that
      // does not fit.
      size_t end = lastBreak >= static_cast<long>(lineStart) ? static_cast<size_t>(lastBreak) + 1 : i;
      addLine(lineStart, end, end);
      lineStart = end;
      width = 0;
      lastBreak = -1;
      // Characters between the break and i move to the new line and are measured again; i stays
      // put and is tested once more. With "abc defg", 10 pixels a character and width 50, the e
      // overflows, the line ends after the space, and the new one starts with d at width 10.
      for (size_t j = lineStart; j < i; ++j) {
        width += advance[j];
        if (breakAfter(j)) lastBreak = static_cast<long>(j);
      }
      continue;
    }
    width += advance[i];
    if (breakAfter(i)) lastBreak = static_cast<long>(i);
    ++i;
  }
  // A final newline opens one more, empty line, so "a\n" has two lines, while empty text has none.
  if (lineStart < n || (n > 0 && text[n - 1] == U'\n')) addLine(lineStart, n, n);

  out.totalHeight = 0;
  out.maxWidth = 0;
  for (const auto& l : out.lines) {
    out.totalHeight += l.height;
    out.maxWidth = std::max(out.maxWidth, l.width);
  }
  // Measuring stops here, before truncation, so the totals cover all lines and the results of an
  // earlier Populate stay as they were.
  if (!emit) return true;

  // Keep the lines that fit, then place them.
  const float W = s.generationExtents.x * scale, H = s.generationExtents.y * scale;
  // For a 200 by 100 rectangle with a centred pivot, the left edge is at -100 and the top at 50.
  const float xMin = -s.pivot.x * W, yMax = (1.0f - s.pivot.y) * H;
  size_t kept = out.lines.size();
  // Whole lines are kept from the top until the first that does not fit, with half a pixel of
  // slack. Height 40 holds two lines of 18, as a third would need 54.
  if (s.verticalOverflow == VerticalWrapMode::Truncate) {
    float used = 0;
    kept = 0;
    for (const auto& l : out.lines) {
      if (used + l.height > H + 0.5f) break;
      used += l.height;
      ++kept;
    }
  }
  float keptHeight = 0;
  for (size_t i = 0; i < kept; ++i) keptHeight += out.lines[i].height;
  // Depends on the declared order of TextAnchor, three columns per row: MiddleRight is 5, giving
  // row 1 and column 2. Reordering the enum would break this.
  int vertical = static_cast<int>(s.alignment) / 3, horizontal = static_cast<int>(s.alignment) % 3;
  float top = vertical == 0 ? yMax : vertical == 1 ? yMax - (H - keptHeight) / 2.0f : yMax - H + keptHeight;
  // The top, each line's left edge and its baseline are rounded to whole pixels before the
  // division by the scale.
  top = std::round(top);

  // Populate may emit several times in a row, so each pass must start from empty results.
  vertices_.clear();
  characters_.clear();
  lines_.clear();
  // Starts inside out, so the first quad sets all four sides.
  float bx0 = std::numeric_limits<float>::infinity(), by0 = bx0, bx1 = -bx0, by1 = -bx0;
  for (size_t li = 0; li < kept; ++li) {
    const auto& line = out.lines[li];
    float x0 = horizontal == 0 ? xMin : horizontal == 1 ? xMin + (W - line.width) / 2.0f : xMin + W - line.width;
    x0 = std::round(x0);
    const float baseline = std::round(top - line.ascent);
    // Pushed before the line's characters, so the current count is the index of its first one.
    lines_.push_back({static_cast<int>(characters_.size()), line.height / scale, top / scale, line.width / scale});
    float pen = x0;
    for (size_t i = line.begin; i < line.charEnd && i < n; ++i) {
      TextCharInfo info;
      info.cursorPos = {pen / scale, top / scale};
      info.charWidth = (i < line.end ? advance[i] : 0.0f) / scale;
      info.sourceIndex = items[i].sourceIndex;
      info.line = static_cast<int>(li);
      info.codePoint = text[i];
      characters_.push_back(info);
      if (i >= line.end) continue;
      const Color32 colour = (items[i].hasColor ? items[i].color : s.color).ToColor32();
      // One character can own several glyphs. They advance a pen of their own, while the line's
      // pen moves once by their summed advance.
      float glyphPen = pen;
      for (size_t gi : glyphsOf[i]) {
        const auto& g = glyphs[gi];
        // A null result adds no quad, but the pen still moves on.
        if (const Font::AtlasGlyph* ag = font_->Glyph(g, px(items[i]))) {
          float gx0 = glyphPen + g.xOffset + ag->left, gy1 = baseline + g.yOffset + ag->top;
          float gx1 = gx0 + ag->width, gy0 = gy1 - ag->height;
          const Rect& uv = ag->uv;
          vertices_.push_back({{gx0 / scale, gy0 / scale, 0}, colour, {uv.x, uv.y}});
          vertices_.push_back({{gx1 / scale, gy0 / scale, 0}, colour, {uv.XMax(), uv.y}});
          vertices_.push_back({{gx1 / scale, gy1 / scale, 0}, colour, {uv.XMax(), uv.YMax()}});
          vertices_.push_back({{gx0 / scale, gy1 / scale, 0}, colour, {uv.x, uv.YMax()}});
          bx0 = std::min(bx0, gx0 / scale), by0 = std::min(by0, gy0 / scale);
          bx1 = std::max(bx1, gx1 / scale), by1 = std::max(by1, gy1 / scale);
        }
        glyphPen += g.xAdvance;
      }
      pen += advance[i];
    }
    top -= line.height;
  }
  glyphBounds_ = vertices_.empty() ? Rect{} : Rect::MinMax(bx0, by0, bx1, by1);
  return true;
}

// Old results are cleared before the font is checked, so a failed call leaves no stale quads
// behind.
bool TextGenerator::Populate(const std::string& utf8, const TextGenerationSettings& settings) {
  vertices_.clear();
  characters_.clear();
  lines_.clear();
  glyphBounds_ = {};
  font_ = settings.font ? settings.font : Font::Default();
  if (!font_) return false;
  std::u32string visible;
  std::vector<Item> items;
  ParseRich(Utf8::ToUtf32(utf8), settings.richText, visible, items);

  int size = std::clamp(settings.fontSize, Font::kMinPixelSize, Font::kMaxPixelSize);
  Layout layout;
  if (settings.resizeTextForBestFit) {
    int lo = std::clamp(settings.resizeTextMinSize, Font::kMinPixelSize, Font::kMaxPixelSize);
    int hi = std::clamp(settings.resizeTextMaxSize, lo, Font::kMaxPixelSize);
    const float scale = settings.scaleFactor > 0.0f ? settings.scaleFactor : 1.0f;
    auto fits = [&](int candidate) {
      LayoutAt(visible, items, settings, candidate, layout, false);
      bool ok = layout.totalHeight <= settings.generationExtents.y * scale + 0.5f;
      // Under Wrap the breaker already limits the width, so only the height decides; without
      // wrapping the widest line must fit too.
      if (settings.horizontalOverflow == HorizontalWrapMode::Overflow)
        ok = ok && layout.maxWidth <= settings.generationExtents.x * scale + 0.5f;
      return ok;
    };
    // Binary search for the largest size that fits, assuming that any smaller size fits as well.
    // If none does, the minimum stays. For 10 to 40 with 27 as the answer, it tries 25, 33, 29, 27
    // and 28.
    size = lo;
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      if (fits(mid)) size = mid, lo = mid + 1;
      else hi = mid - 1;
    }
  }
  fontSizeUsed_ = size;
  // A glyph that overflows the atlas clears it; lay out again so every quad points into the new one.
  for (int attempt = 0; attempt < 3; ++attempt) {
    uint64_t generation = font_->AtlasGeneration();
    LayoutAt(visible, items, settings, size, layout, true);
    if (font_->AtlasGeneration() == generation) break;
  }
  font_->CommitAtlas();
  return true;
}

// Newlines still split the text, so this is the width of the widest line. Best fit is ignored
// here: fontSize is measured as given.
float TextGenerator::GetPreferredWidth(const std::string& utf8, const TextGenerationSettings& settings) {
  font_ = settings.font ? settings.font : Font::Default();
  if (!font_) return 0.0f;
  std::u32string visible;
  std::vector<Item> items;
  ParseRich(Utf8::ToUtf32(utf8), settings.richText, visible, items);
  TextGenerationSettings s = settings;
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  Layout layout;
  LayoutAt(visible, items, s, std::clamp(settings.fontSize, Font::kMinPixelSize, Font::kMaxPixelSize), layout, false);
  return layout.maxWidth / (settings.scaleFactor > 0.0f ? settings.scaleFactor : 1.0f);
}

// Wraps only if the settings say so. Lines that Populate would truncate are counted, since
// truncation happens only when emitting.
float TextGenerator::GetPreferredHeight(const std::string& utf8, const TextGenerationSettings& settings) {
  font_ = settings.font ? settings.font : Font::Default();
  if (!font_) return 0.0f;
  std::u32string visible;
  std::vector<Item> items;
  ParseRich(Utf8::ToUtf32(utf8), settings.richText, visible, items);
  Layout layout;
  LayoutAt(visible, items, settings, std::clamp(settings.fontSize, Font::kMinPixelSize, Font::kMaxPixelSize), layout,
           false);
  return layout.totalHeight / (settings.scaleFactor > 0.0f ? settings.scaleFactor : 1.0f);
}

void TextGenerator::FillMesh(Mesh& mesh) const {
  std::vector<Vector3> positions;
  std::vector<Vector2> uvs;
  std::vector<Color32> colors;
  positions.reserve(vertices_.size());
  uvs.reserve(vertices_.size());
  colors.reserve(vertices_.size());
  // 16-bit indices: at most 16383 quads.
  const size_t quads = std::min<size_t>(vertices_.size() / 4, 16383);
  for (size_t i = 0; i < quads * 4; ++i) {
    positions.push_back(vertices_[i].position);
    uvs.push_back(vertices_[i].uv);
    colors.push_back(vertices_[i].color);
  }
  std::vector<uint16_t> indices;
  indices.reserve(quads * 6);
  for (size_t q = 0; q < quads; ++q) {
    // Two triangles share the diagonal from bottom left to top right: quad 1 gives 4, 5, 6 and 4,
    // 6, 7.
    auto b = static_cast<uint16_t>(q * 4);
    const uint16_t quad[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                              b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
    indices.insert(indices.end(), quad, quad + 6);
  }
  mesh.SetVertices(std::move(positions));
  mesh.SetUVs(std::move(uvs));
  mesh.SetColors(std::move(colors));
  mesh.SetSubMeshCount(1);
  mesh.SetIndices(indices, MeshTopology::Triangles, 0, false, true);
}

}  // namespace Scenara::Runtime
