// Text layout of outside text: UTF-8 decoding, rich-text tags, shaping, wrapping and best fit.
// The first 4 bytes choose the settings; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/gfx/Mesh.h"
#include "runtime/gfx/TextGenerator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Scenara::Runtime;
  if (size < 4 || size > 4096) return 0;
  TextGenerationSettings s;
  s.fontSize = data[0] % 64;  // 0 and tiny sizes are clamped
  s.generationExtents = {static_cast<float>(data[1] * 4), static_cast<float>(data[2] * 2)};
  s.horizontalOverflow = (data[3] & 1) ? HorizontalWrapMode::Overflow : HorizontalWrapMode::Wrap;
  s.verticalOverflow = (data[3] & 2) ? VerticalWrapMode::Overflow : VerticalWrapMode::Truncate;
  s.resizeTextForBestFit = (data[3] & 4) != 0;
  s.resizeTextMinSize = 2;
  s.resizeTextMaxSize = 48;
  s.richText = (data[3] & 8) == 0;
  s.alignment = static_cast<TextAnchor>((data[3] >> 4) % 9);
  std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  TextGenerator generator;
  if (!generator.Populate(text, s)) return 0;
  Mesh mesh;
  generator.FillMesh(mesh);
  generator.GetPreferredWidth(text, s);
  TextGenerator::StripTags(text);
  return 0;
}
