#pragma once
// A text label on a canvas: lays its text out in its rect with the runtime's TextGenerator
// (rich-text tags <b>, <i>, <size=N>, <color=#rrggbbaa>; alignment; wrapping; truncation; best fit
// between a minimum and a maximum size) and draws the glyphs with the font's atlas. Glyphs are
// rasterised at the canvas scale, so text stays sharp on a scaled canvas. As a layout element it
// reports its preferred size: the width of the text on one line, and the height of the text
// wrapped at the rect's width. Main thread.
#include <memory>
#include <string>

#include "runtime/gfx/Font.h"
#include "runtime/gfx/TextGenerator.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Layout.h"

namespace Scenara::Runtime::UI {

class Text : public ClonableComponent<Text, Graphic>, public ILayoutElement {
 public:
  Text();
  Text(const Text& other);

  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  // The font (the default UI font when none was set).
  std::shared_ptr<Font> GetFont() const;
  void SetFont(std::shared_ptr<Font> font);
  int FontSize() const { return settings_.fontSize; }
  void SetFontSize(int size);
  FontStyle Style() const { return settings_.fontStyle; }
  void SetStyle(FontStyle style);
  TextAnchor Alignment() const { return settings_.alignment; }
  void SetAlignment(TextAnchor anchor);
  bool RichText() const { return settings_.richText; }
  void SetRichText(bool on);
  HorizontalWrapMode HorizontalOverflow() const { return settings_.horizontalOverflow; }
  void SetHorizontalOverflow(HorizontalWrapMode mode);
  VerticalWrapMode VerticalOverflow() const { return settings_.verticalOverflow; }
  void SetVerticalOverflow(VerticalWrapMode mode);
  float LineSpacing() const { return settings_.lineSpacing; }
  void SetLineSpacing(float spacing);
  // Best fit: the largest size from max down to min at which the text fits the rect.
  bool BestFit() const { return settings_.resizeTextForBestFit; }
  void SetBestFit(bool on);
  int BestFitMinSize() const { return settings_.resizeTextMinSize; }
  int BestFitMaxSize() const { return settings_.resizeTextMaxSize; }
  void SetBestFitRange(int minSize, int maxSize);

  // The layout at the rect's current size (characters, lines, the size best fit chose).
  const TextGenerator& Generator();
  int FontSizeUsedForBestFit() { return Generator().FontSizeUsedForBestFit(); }
  // Advance of one character at a size (0 when the font lacks it or there is no font).
  float CharacterAdvance(char32_t codePoint, int size) const;

  float PreferredWidth() const override;
  float PreferredHeight() const override;
  float MinWidth() const override { return 0; }
  float MinHeight() const override { return 0; }
  float FlexibleWidth() const override { return -1; }
  float FlexibleHeight() const override { return -1; }

  const BaseTexture* MainTexture() const override;
  bool IsStale() const override;

 protected:
  void OnPopulateMesh(UiMeshData& mesh) override;
  void OnRectTransformDimensionsChange() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Changed();
  TextGenerationSettings Settings(Vector2 extents) const;

  std::string text_;
  TextGenerationSettings settings_;
  TextGenerator generator_;
  bool generatorValid_ = false;
  uint64_t atlasGeneration_ = 0;
  mutable TextGenerator measure_;
  mutable float preferredWidth_ = -1, preferredHeight_ = -1;
  mutable float preferredHeightForWidth_ = -1;
};

}  // namespace Scenara::Runtime::UI
