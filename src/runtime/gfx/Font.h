#pragma once
// A font family found through fontconfig (or a font file), with the fallback faces fontconfig
// sorts after it so that Latin, Cyrillic and CJK all find glyphs. Text is shaped with HarfBuzz;
// glyphs are rasterised by FreeType on demand into one Alpha8 atlas texture per font (white with
// the glyph's coverage as alpha). Bold and italic use the family's real faces where fontconfig
// has them and are synthesised otherwise. Held as shared_ptr; main thread only.
// Process-wide (shared): FreeType's library handle, held weakly, lives as long as the last font of any world.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/gfx/Rect.h"
#include "runtime/gfx/Texture.h"

namespace Scenara::Runtime {

enum class FontStyle : uint8_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

class FontFace;

class Font {
 public:
  static constexpr int kMinPixelSize = 1;
  static constexpr int kMaxPixelSize = 512;

  // The default UI font ("sans-serif": DejaVu Sans with its fallbacks). None only when fontconfig
  // finds no usable font at all. Shared within the current world (a new one per call without one).
  static std::shared_ptr<Font> Default();
  // A family by fontconfig name (the closest match when the family is not installed).
  static std::shared_ptr<Font> Find(const std::string& family);
  // A font file, with the system's sans-serif fallbacks after it. None when it cannot be opened.
  static std::shared_ptr<Font> FromFile(const std::string& path);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& Name() const { return name_; }
  // The glyph atlas; its contents change as text needs new glyphs.
  const std::shared_ptr<Texture>& AtlasTexture() const { return atlas_; }
  // Raised when the atlas was cleared (glyph rectangles handed out before are stale).
  uint64_t AtlasGeneration() const { return atlasGeneration_; }

  struct Metrics {
    float ascent = 0;   // above the baseline, pixels
    float descent = 0;  // below the baseline (negative), pixels
    float lineHeight = 0;
  };
  // Metrics of the primary face at a pixel size.
  Metrics GetMetrics(int pixelSize, FontStyle style = FontStyle::Normal);

  struct ShapedGlyph {
    int face = 0;            // index into the font's faces
    uint32_t glyph = 0;      // glyph id in that face
    uint32_t cluster = 0;    // index of the code point it came from
    float xAdvance = 0, xOffset = 0, yOffset = 0;  // pixels
    bool synthBold = false, synthItalic = false;
  };
  // Shapes text[begin, end) at one size and style (text gives context), choosing for each code
  // point the first face that has it; glyphs come out in logical order.
  void Shape(const std::u32string& text, size_t begin, size_t end, int pixelSize, FontStyle style,
             std::vector<ShapedGlyph>& out);
  // Advance of one character, pixels (0 when no face has it).
  float CharacterAdvance(char32_t codePoint, int pixelSize, FontStyle style = FontStyle::Normal);
  // True when some face of the font has the character.
  bool HasCharacter(char32_t codePoint);

  struct AtlasGlyph {
    Rect uv;           // in the atlas, normalised
    int width = 0, height = 0;
    int left = 0, top = 0;  // bitmap origin relative to the pen: left, and top above the baseline
  };
  // Rasterises (once) and returns the glyph's place in the atlas; none for empty glyphs (spaces).
  const AtlasGlyph* Glyph(const ShapedGlyph& glyph, int pixelSize);
  // Uploads new glyphs (call after a layout).
  void CommitAtlas();

  // Families of the faces in use, primary first (diagnostics, tests).
  std::vector<std::string> FaceFamilies() const;

 private:
  Font() = default;
  static std::shared_ptr<Font> Build(const std::string& name, const std::string& primaryFile);
  int FaceFor(char32_t codePoint, FontStyle style);
  bool Pack(int width, int height, int& x, int& y);
  void ClearAtlas(int size);

  std::string name_;
  std::vector<std::unique_ptr<FontFace>> faces_;
  // Per style: indices into faces_, in fallback order.
  std::vector<int> chains_[4];
  std::map<std::pair<int, char32_t>, int> faceCache_;  // (style, code point) -> face
  std::shared_ptr<Texture> atlas_;
  uint64_t atlasGeneration_ = 1;
  int atlasSize_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  bool atlasDirty_ = false;
  std::map<std::tuple<int, uint32_t, int, int>, AtlasGlyph> glyphs_;  // (face, glyph, size, synth) -> place
};

}  // namespace Scenara::Runtime
