#include "runtime/gfx/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstring>

#include "runtime/core/Log.h"
#include "runtime/core/WorldService.h"

namespace Scenara::Runtime {
namespace {

// FreeType's library lives as long as the last face that uses it.
struct FreeTypeLibrary {
  FT_Library library = nullptr;
  FreeTypeLibrary() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  ~FreeTypeLibrary() {
    if (library) FT_Done_FreeType(library);
  }
  static std::shared_ptr<FreeTypeLibrary> Get() {
    static std::weak_ptr<FreeTypeLibrary> shared;
    auto lib = shared.lock();
    if (!lib) {
      lib = std::make_shared<FreeTypeLibrary>();
      shared = lib;
    }
    return lib;
  }
};

bool IsSpaceLike(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0xA0 || c == 0x3000; }

struct FontFile {
  std::string path;
  int index = 0;
};

// Fontconfig's fallback order for a family and style (scalable fonts only, at most 12).
std::vector<FontFile> SortedFonts(const std::string& family, FontStyle style) {
  std::vector<FontFile> out;
  if (!FcInit()) return out;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!pattern) return out;
  bool bold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
  bool italic = style == FontStyle::Italic || style == FontStyle::BoldAndItalic;
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
  if (set) {
    for (int i = 0; i < set->nfont && out.size() < 12; ++i) {
      FcChar8* file = nullptr;
      int index = 0;
      FcBool scalable = FcFalse;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
      FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
      if (FcPatternGetBool(set->fonts[i], FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
      out.push_back({reinterpret_cast<const char*>(file), index});
    }
    FcFontSetDestroy(set);
  }
  FcPatternDestroy(pattern);
  return out;
}

}  // namespace

class FontFace {
 public:
  static std::unique_ptr<FontFace> Open(const std::string& path, int index) {
    auto lib = FreeTypeLibrary::Get();
    if (!lib->library) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(lib->library, path.c_str(), index, &face) != 0 || !face) return nullptr;
    if (!FT_IS_SCALABLE(face)) {
      FT_Done_Face(face);
      return nullptr;
    }
    auto f = std::unique_ptr<FontFace>(new FontFace());
    f->library = std::move(lib);
    f->face = face;
    f->path = path;
    f->index = index;
    f->family = face->family_name ? face->family_name : path;
    f->bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    f->italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    FT_Set_Pixel_Sizes(face, 0, 16);
    f->size = 16;
    f->hb = hb_ft_font_create_referenced(face);
    return f;
  }
  ~FontFace() {
    if (hb) hb_font_destroy(hb);
    if (face) FT_Done_Face(face);
  }
  void SetSize(int pixels) {
    if (pixels == size) return;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    hb_ft_font_changed(hb);
    size = pixels;
  }
  bool Has(char32_t c) const { return FT_Get_Char_Index(face, c) != 0; }

  std::shared_ptr<FreeTypeLibrary> library;
  FT_Face face = nullptr;
  hb_font_t* hb = nullptr;
  std::string path, family;
  int index = 0;
  int size = 0;
  bool bold = false, italic = false;
};

Font::~Font() = default;

std::shared_ptr<Font> Font::Build(const std::string& name, const std::string& primaryFile) {
  std::shared_ptr<Font> font(new Font());
  font->name_ = name;
  std::map<std::pair<std::string, int>, int> opened;
  auto faceIndex = [&](const FontFile& f) -> int {
    auto key = std::make_pair(f.path, f.index);
    if (auto it = opened.find(key); it != opened.end()) return it->second;
    auto face = FontFace::Open(f.path, f.index);
    int idx = -1;
    if (face) {
      idx = static_cast<int>(font->faces_.size());
      font->faces_.push_back(std::move(face));
    }
    opened[key] = idx;
    return idx;
  };
  for (int s = 0; s < 4; ++s) {
    auto style = static_cast<FontStyle>(s);
    std::vector<FontFile> files;
    if (!primaryFile.empty()) {
      files.push_back({primaryFile, 0});
      auto rest = SortedFonts("sans-serif", style);
      files.insert(files.end(), rest.begin(), rest.end());
    } else {
      files = SortedFonts(name, style);
    }
    for (const auto& f : files) {
      int idx = faceIndex(f);
      if (idx >= 0 && std::find(font->chains_[s].begin(), font->chains_[s].end(), idx) == font->chains_[s].end())
        font->chains_[s].push_back(idx);
    }
  }
  if (font->chains_[0].empty()) return nullptr;
  for (int s = 1; s < 4; ++s)
    if (font->chains_[s].empty()) font->chains_[s] = font->chains_[0];
  font->ClearAtlas(512);
  return font;
}

namespace {
struct DefaultFontTag;
}  // namespace

std::shared_ptr<Font> Font::Default() {
  return MadeOncePerWorld<DefaultFontTag>([] {
    auto f = Build("sans-serif", "");
    if (!f) Log::Error("No usable font: fontconfig found no scalable sans-serif font");
    return f;
  });
}

std::shared_ptr<Font> Font::Find(const std::string& family) {
  if (family.empty() || family.size() > 256) return Default();
  return Build(family, "");
}

std::shared_ptr<Font> Font::FromFile(const std::string& path) {
  auto probe = FontFace::Open(path, 0);
  if (!probe) {
    Log::Error("Cannot open font file '" + path + "'");
    return nullptr;
  }
  return Build(probe->family, path);
}

std::vector<std::string> Font::FaceFamilies() const {
  std::vector<std::string> out;
  for (const auto& f : faces_) out.push_back(f->family);
  return out;
}

int Font::FaceFor(char32_t c, FontStyle style) {
  int s = static_cast<int>(style) & 3;
  auto key = std::make_pair(s, c);
  if (auto it = faceCache_.find(key); it != faceCache_.end()) return it->second;
  int found = chains_[s].front();
  for (int idx : chains_[s])
    if (faces_[static_cast<size_t>(idx)]->Has(c)) {
      found = idx;
      break;
    }
  faceCache_[key] = found;
  return found;
}

bool Font::HasCharacter(char32_t c) {
  for (const auto& f : faces_)
    if (f->Has(c)) return true;
  return false;
}

Font::Metrics Font::GetMetrics(int pixelSize, FontStyle style) {
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  FontFace& f = *faces_[static_cast<size_t>(chains_[static_cast<int>(style) & 3].front())];
  f.SetSize(pixelSize);
  const auto& m = f.face->size->metrics;
  Metrics out;
  out.ascent = static_cast<float>(m.ascender) / 64.0f;
  out.descent = static_cast<float>(m.descender) / 64.0f;
  out.lineHeight = static_cast<float>(m.height) / 64.0f;
  return out;
}

void Font::Shape(const std::u32string& text, size_t begin, size_t end, int pixelSize, FontStyle style,
                 std::vector<ShapedGlyph>& out) {
  end = std::min(end, text.size());
  if (begin >= end) return;
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  const bool wantBold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
  const bool wantItalic = style == FontStyle::Italic || style == FontStyle::BoldAndItalic;
  hb_buffer_t* buffer = hb_buffer_create();
  size_t runStart = begin;
  int runFace = FaceFor(text[begin], style);
  auto flush = [&](size_t runEnd) {
    if (runEnd <= runStart) return;
    FontFace& f = *faces_[static_cast<size_t>(runFace)];
    f.SetSize(pixelSize);
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned>(runStart), static_cast<int>(runEnd - runStart));
    hb_buffer_guess_segment_properties(buffer);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_shape(f.hb, buffer, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    const bool synthBold = wantBold && !f.bold;
    const bool synthItalic = wantItalic && !f.italic;
    for (unsigned i = 0; i < count; ++i) {
      ShapedGlyph g;
      g.face = runFace;
      g.glyph = info[i].codepoint;
      g.cluster = info[i].cluster;
      g.xAdvance = static_cast<float>(pos[i].x_advance) / 64.0f + (synthBold ? pixelSize / 24.0f : 0.0f);
      g.xOffset = static_cast<float>(pos[i].x_offset) / 64.0f;
      g.yOffset = static_cast<float>(pos[i].y_offset) / 64.0f;
      g.synthBold = synthBold;
      g.synthItalic = synthItalic;
      out.push_back(g);
    }
  };
  for (size_t i = begin; i < end; ++i) {
    char32_t c = text[i];
    if (IsSpaceLike(c) && faces_[static_cast<size_t>(runFace)]->Has(c == U'\n' || c == U'\r' || c == U'\t' ? U' ' : c))
      continue;
    int face = FaceFor(c, style);
    if (face != runFace) {
      flush(i);
      runStart = i;
      runFace = face;
    }
  }
  flush(end);
  hb_buffer_destroy(buffer);
}

float Font::CharacterAdvance(char32_t c, int pixelSize, FontStyle style) {
  if (!HasCharacter(c)) return 0.0f;
  std::u32string one(1, c);
  std::vector<ShapedGlyph> glyphs;
  Shape(one, 0, 1, pixelSize, style, glyphs);
  float advance = 0;
  for (const auto& g : glyphs) advance += g.xAdvance;
  return advance;
}

void Font::ClearAtlas(int size) {
  atlasSize_ = std::clamp(size, 64, 4096);
  if (!atlas_) {
    atlas_ = Texture::Create(atlasSize_, atlasSize_, TextureFormat::Alpha8);
    atlas_->SetName("Font Atlas " + name_);
    atlas_->SetWrapMode(TextureWrapMode::Clamp);
    atlas_->SetFilterMode(FilterMode::Bilinear);
  } else {
    atlas_->Reinitialize(atlasSize_, atlasSize_, TextureFormat::Alpha8, false);
  }
  glyphs_.clear();
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  atlasDirty_ = true;
  ++atlasGeneration_;
}

bool Font::Pack(int width, int height, int& x, int& y) {
  if (width > atlasSize_ || height > atlasSize_) return false;
  if (shelfX_ + width > atlasSize_) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + height > atlasSize_) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += width;
  shelfHeight_ = std::max(shelfHeight_, height);
  return true;
}

const Font::AtlasGlyph* Font::Glyph(const ShapedGlyph& g, int pixelSize) {
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  if (g.face < 0 || static_cast<size_t>(g.face) >= faces_.size()) return nullptr;
  int synth = (g.synthBold ? 1 : 0) | (g.synthItalic ? 2 : 0);
  auto key = std::make_tuple(g.face, g.glyph, pixelSize, synth);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second.width > 0 ? &it->second : nullptr;
  FontFace& f = *faces_[static_cast<size_t>(g.face)];
  f.SetSize(pixelSize);
  FT_Int32 flags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT | (synth ? FT_LOAD_NO_BITMAP : 0);
  AtlasGlyph placed;
  if (FT_Load_Glyph(f.face, g.glyph, flags) == 0) {
    FT_GlyphSlot slot = f.face->glyph;
    if (g.synthItalic) FT_GlyphSlot_Oblique(slot);
    if (g.synthBold) FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && slot->bitmap.width > 0 && slot->bitmap.rows > 0 &&
        slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      const int w = static_cast<int>(slot->bitmap.width), h = static_cast<int>(slot->bitmap.rows);
      int x = 0, y = 0;
      if (!Pack(w + 2, h + 2, x, y)) {
        // Full: start over with a larger atlas; glyphs handed out before are stale (generation).
        ClearAtlas(atlasSize_ < 4096 ? atlasSize_ * 2 : atlasSize_);
        if (!Pack(w + 2, h + 2, x, y)) return nullptr;
        // The clear dropped the slot's size state only for the atlas, the FreeType slot is intact.
      }
      auto pixels = atlas_->MutableRawTextureData();
      for (int r = 0; r < h; ++r) {
        const unsigned char* src = slot->bitmap.buffer + static_cast<ptrdiff_t>(r) * slot->bitmap.pitch;
        // FreeType rows run top-down; texture rows bottom-up.
        uint8_t* dst = pixels.data() + static_cast<size_t>(y + 1 + (h - 1 - r)) * atlasSize_ + (x + 1);
        std::memcpy(dst, src, static_cast<size_t>(w));
      }
      const float s = static_cast<float>(atlasSize_);
      placed.uv = {(x + 1) / s, (y + 1) / s, w / s, h / s};
      placed.width = w;
      placed.height = h;
      placed.left = slot->bitmap_left;
      placed.top = slot->bitmap_top;
      atlasDirty_ = true;
    }
  }
  auto& stored = glyphs_[key] = placed;
  return stored.width > 0 ? &stored : nullptr;
}

void Font::CommitAtlas() {
  if (!atlasDirty_) return;
  atlas_->Apply(false, false);
  atlasDirty_ = false;
}

}  // namespace Scenara::Runtime
