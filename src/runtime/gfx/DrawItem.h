#pragma once
// One draw a camera makes: a submesh with a matrix, a material and optional per-draw values, plus
// what orders it. Built by renderers and immediate DrawMesh calls each time a camera renders.
#include <cstdint>
#include <memory>

#include "runtime/core/Matrix4x4.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/MaterialPropertyBlock.h"
#include "runtime/gfx/Mesh.h"

namespace Scenara::Runtime {

struct DrawItem {
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  Matrix4x4 matrix;
  const Material* material = nullptr;
  const MaterialPropertyBlock* block = nullptr;
  int layer = 0;         // render layer, for camera culling
  int sortingLayer = 0;  // draw order: sorting layer, then order in layer, then render queue,
  int sortingOrder = 0;  // then depth (farther first), then submission order
  int renderQueue = 3000;
  float depth = 0.0f;    // set by the camera: distance along its view axis
  uint64_t sequence = 0;
};

// The draw order: true when a is drawn before b.
inline bool DrawsBefore(const DrawItem& a, const DrawItem& b) {
  if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
  if (a.renderQueue != b.renderQueue) return a.renderQueue < b.renderQueue;
  if (a.depth != b.depth) return a.depth > b.depth;
  return a.sequence < b.sequence;
}

}  // namespace Scenara::Runtime
