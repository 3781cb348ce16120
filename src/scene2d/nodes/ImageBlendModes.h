#pragma once
// The fourteen blend modes of scene images as material settings: per mode a shader keyword and
// the three blend integers "_SrcBlend", "_DstBlend" and "_BlendOp" (the factor and operation
// numbers of Runtime::BlendFactor / Runtime::BlendOp), and for the four modes a fixed blend
// state cannot express a second pass drawn just in front of the image with its own keyword and
// integers. Pure data and material set-up; main thread for the materials.
//
// Stored scenes rely on two settings that look odd and are kept as they are: `Screen` enables the
// multiply keyword ("BLEND_MULTIPLY") and differs from `Multiply` only in its factors, and
// `ColorBurn` uses the same factors as `Screen` (One, OneMinusSrcColor) with its own keyword, so
// it draws like a screen.
#include <cstdint>
#include <optional>

#include "runtime/gfx/Material.h"

namespace Scenara::Player::Scene2DNodes {

// One material's blend: the keyword (none: no keyword) and the three integers.
struct ImageBlendPass {
  const char* keyword = nullptr;
  int32_t srcBlend = 5;
  int32_t dstBlend = 10;
  int32_t blendOp = 0;
};

struct ImageBlendRow {
  ImageBlendPass first;
  std::optional<ImageBlendPass> second;
};

// The row of a blend mode value 0..13; none for any other value (the material keeps the
// shader's default blend and there is no second pass).
const ImageBlendRow* ImageBlendRowFor(int32_t mode);

// Enables the pass's keyword (when it has one) and sets its three integers on the material.
void ApplyImageBlendPass(Runtime::Material& material, const ImageBlendPass& pass);

}  // namespace Scenara::Player::Scene2DNodes
