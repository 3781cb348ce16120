#pragma once
// One draw a camera makes: a submesh with a matrix, a material and optional per-draw values, plus
// what orders it and the pixel tests it runs under (a clip rectangle, a stencil operation). Built
// by renderers and immediate DrawMesh calls each time a camera renders.
#include <cstdint>
#include <memory>

#include "runtime/core/Matrix4x4.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/MaterialPropertyBlock.h"
#include "runtime/gfx/Mesh.h"
#include "runtime/gfx/Rect.h"

namespace Scenara::Runtime {

// What a draw does with the stencil buffer (8 bits, cleared to 0 with the depth buffer). A target
// without a stencil buffer passes every test. Nested masks: a mask at nesting depth d draws with
// IncrementWhereEqual and ref d - 1, what it clips draws with Equal and ref d, and the mask is taken
// away again by drawing its shape with DecrementWhereEqual and ref d.
enum class StencilOp : uint8_t {
  None,                 // no stencil test, nothing written
  Replace,              // draws everywhere, writes ref where it draws
  Equal,                // draws only where the stencil is ref
  IncrementWhereEqual,  // draws where the stencil is ref, adds 1 there
  DecrementWhereEqual,  // draws where the stencil is ref, takes 1 there
};

struct DrawItem {
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  Matrix4x4 matrix;
  const Material* material = nullptr;
  const MaterialPropertyBlock* block = nullptr;
  // When set: "_MainTex" of this draw (over the block and the material), drawn with the block's
  // "_MainTex" scale and offset, or none (the texture of a sprite, the atlas of a font).
  const BaseTexture* mainTexture = nullptr;
  int layer = 0;         // render layer, for camera culling
  int sortingLayer = 0;  // draw order: sorting layer, then order in layer, then render queue,
  int sortingOrder = 0;  // then depth (farther first), then tree order
  int renderQueue = 3000;
  float depth = 0.0f;    // set by the camera: distance along its view axis

  // Pixels outside clipRect (in pixels of the camera's target, origin bottom left) are not drawn.
  bool clip = false;
  Rect clipRect;
  StencilOp stencilOp = StencilOp::None;
  uint8_t stencilRef = 0;
  // False: only the stencil is written (an invisible mask shape).
  bool writeColor = true;
};

// The draw order of a camera's list as one number: lower draws first, equal keys keep tree order.
// Bits, high to low: sorting layer (8, clamped to -128..127), order in layer (16, clamped to
// -32768..32767), render queue (13, clamped to 0..8191), depth (27: farther first; depths closer
// than about 1/16 of a float step of each other count as equal).
uint64_t DrawSortKey(const DrawItem& item);

}  // namespace Scenara::Runtime
