#include "scene2d/nodes/ImageBlendModes.h"

#include <array>

namespace Scenara::Player::Scene2DNodes {

namespace {

// Factors: 0 zero, 1 one, 2 destination colour, 5 source alpha, 6 one minus source colour,
// 10 one minus source alpha. Operations: 0 add, 2 reverse subtract, 3 minimum, 4 maximum.
const std::array<ImageBlendRow, 14> kRows = {{
    /* Normal      */ {{nullptr, 5, 10, 0}, std::nullopt},
    /* Darken      */ {{"BLEND_DARKEN", 1, 1, 3}, std::nullopt},
    /* Multiply    */ {{"BLEND_MULTIPLY", 2, 10, 0}, std::nullopt},
    /* ColorBurn   */ {{"BLEND_COLOR_BURN", 1, 6, 0}, std::nullopt},
    /* LinearBurn  */ {{"BLEND_LINEAR_BURN", 1, 1, 0}, std::nullopt},
    /* Lighten     */ {{"BLEND_LIGHTEN", 1, 1, 4}, std::nullopt},
    /* Screen      */ {{"BLEND_MULTIPLY", 1, 6, 0}, std::nullopt},
    /* ColorDodge  */ {{"BLEND_COLOR_DODGE", 2, 0, 0}, std::nullopt},
    /* LinearDodge */ {{nullptr, 5, 1, 0}, std::nullopt},
    /* Overlay     */ {{"BLEND_OVERLAY", 2, 2, 0}, ImageBlendPass{"BLEND_OVERLAY2", 2, 0, 0}},
    /* SoftLight   */ {{"BLEND_SOFT_LIGHT", 2, 2, 0}, ImageBlendPass{"BLEND_SOFT_LIGHT2", 2, 0, 0}},
    /* HardLight   */ {{"BLEND_HARD_LIGHT", 1, 1, 0}, ImageBlendPass{"BLEND_HARD_LIGHT2", 2, 0, 0}},
    /* VividLight  */ {{"BLEND_VIVID_LIGHT", 2, 0, 0}, ImageBlendPass{"BLEND_VIVID_LIGHT2", 1, 6, 0}},
    /* LinearLight */ {{"BLEND_LINEAR_LIGHT", 1, 1, 0}, ImageBlendPass{"BLEND_LINEAR_LIGHT2", 1, 1, 2}},
}};

}  // namespace

const ImageBlendRow* ImageBlendRowFor(int32_t mode) {
  if (mode < 0 || mode >= static_cast<int32_t>(kRows.size())) return nullptr;
  return &kRows[static_cast<size_t>(mode)];
}

void ApplyImageBlendPass(Runtime::Material& material, const ImageBlendPass& pass) {
  if (pass.keyword != nullptr) material.EnableKeyword(pass.keyword);
  static const Runtime::PropertyId kSrc("_SrcBlend"), kDst("_DstBlend"), kOp("_BlendOp");
  material.SetInt(kSrc, pass.srcBlend);
  material.SetInt(kDst, pass.dstBlend);
  material.SetInt(kOp, pass.blendOp);
}

}  // namespace Scenara::Player::Scene2DNodes
