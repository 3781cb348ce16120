#pragma once
// Reads a Spine JSON skeleton (versions 4.0 to 4.2, from the "skeleton"."spine" field) into
// SkeletonData: bones with transform modes, slots, skins (the "default" skin and named ones) with
// region, mesh (weighted or not) and linked mesh attachments, and animations with rotate,
// translate, scale and shear timelines (both channels or one), slot colour (rgba, rgb, alpha),
// attachment and draw-order timelines, each key linear, stepped or bezier.
//
// Left out, and skipped without error: constraints (ik, transform, path, physics), events,
// deform and sequence timelines, dark colours, bounding box, path, point and clipping attachments.
//
// The text is outside input: its size and nesting are bounded before parsing, every count and
// index is checked, and a file that breaks a rule gives no data and a message naming the fault.
// Attachments take their regions from the atlas (a missing region is an error); without an atlas
// they are read with no region (nothing to draw).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/skeleton/spine/Atlas.h"
#include "runtime/skeleton/spine/SkeletonData.h"

namespace Scenara::Runtime::Spine {

inline constexpr size_t kMaxSkeletonJsonBytes = 32u << 20;
inline constexpr int kMaxSkeletonJsonDepth = 64;
inline constexpr size_t kMaxBones = 10000;
inline constexpr size_t kMaxSlots = 10000;
// Vertices of one mesh (they are drawn with 16-bit indices).
inline constexpr int kMaxMeshVertices = 32767;

// True for the versions read here ("4.0.x" .. "4.2.x").
bool IsSupportedVersion(std::string_view version);

// The skeleton data, or none with the reason in *error. `scale` multiplies lengths and positions.
std::shared_ptr<SkeletonData> ReadSkeletonJson(std::string_view json, const std::shared_ptr<Atlas>& atlas,
                                               float scale = 1.0f, std::string* error = nullptr);

}  // namespace Scenara::Runtime::Spine
