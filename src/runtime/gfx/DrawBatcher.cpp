/*
 * Plans a frame's draw calls first and submits them afterwards. Submit marks which items may
 * merge, grows runs of neighbours with equal state, and copies each run's vertices, moved into
 * world space, into one shared buffer. Items that cannot merge, or stand alone, keep their own
 * mesh and matrix. The shared geometry goes to the backend once, before the calls that index into
 * it.
 */
#include "runtime/gfx/DrawBatcher.h"

#include <algorithm>

#include "runtime/gfx/Shader.h"

namespace Scenara::Runtime {
namespace {

// Vertices of the item's mesh when it may be merged, else 0.
uint32_t BatchableVertices(const DrawItem& d) {
  if (!d.mesh || !d.material) return 0;
  const auto& shader = d.material->GetShader();
  // Merged vertices are already in world space and one call has no single object matrix, so a
  // shader that reads it must draw alone.
  if (!shader || shader->UsesObjectMatrix()) return 0;
  const SubMesh* sub = d.mesh->GetSubMesh(d.subMesh);
  if (!sub || sub->topology != MeshTopology::Triangles || sub->indices.empty()) return 0;
  const size_t count = d.mesh->Vertices().size();
  if (count == 0 || count > DrawBatcher::kMaxBatchVertices) return 0;
  // Indices past the vertices are refused when drawn alone; keep them out of batches too.
  if (*std::max_element(sub->indices.begin(), sub->indices.end()) >= count) return 0;
  return static_cast<uint32_t>(count);
}

// Materials, textures and blocks are compared by address: two equal materials at different
// addresses do not merge. The clip rectangle counts only when clipping is on.
bool SameState(const DrawItem& a, const DrawItem& b) {
  if (a.material != b.material || a.mainTexture != b.mainTexture || a.block != b.block) return false;
  if (a.clip != b.clip) return false;
  if (a.clip && !(a.clipRect.x == b.clipRect.x && a.clipRect.y == b.clipRect.y && a.clipRect.width == b.clipRect.width &&
                  a.clipRect.height == b.clipRect.height))
    return false;
  return a.stencilOp == b.stencilOp && a.stencilRef == b.stencilRef && a.writeColor == b.writeColor;
}

}  // namespace

size_t DrawBatcher::Submit(std::span<const DrawItem> items, RenderBackend& backend) {
  const size_t n = items.size();
  calls_.clear();
  vertices_.clear();
  indices_.clear();
  // With batching off the counts stay 0, which sends each drawable item down the single path
  // below.
  vertexCounts_.assign(n, 0);
  if (backend.BatchingEnabled())
    for (size_t i = 0; i < n; ++i) vertexCounts_[i] = BatchableVertices(items[i]);

  for (size_t i = 0; i < n;) {
    if (!items[i].mesh || !items[i].material) {  // draws nothing
      ++i;
      continue;
    }
    if (vertexCounts_[i] == 0) {
      calls_.push_back({static_cast<uint32_t>(i), false, {}});
      ++i;
      continue;
    }
    size_t j = i + 1;
    uint32_t total = vertexCounts_[i];
    // Stops at the first item that does not fit, so order is kept. After 40000 vertices one of
    // 30000 would pass 65536 and starts the next run.
    while (j < n && vertexCounts_[j] != 0 && SameState(items[i], items[j]) && total + vertexCounts_[j] <= kMaxBatchVertices)
      total += vertexCounts_[j++];
    if (j - i == 1) {  // alone: its own mesh buffer serves better than a copy
      calls_.push_back({static_cast<uint32_t>(i), false, {}});
      ++i;
      continue;
    }
    DrawBatch batch;
    batch.firstIndex = static_cast<uint32_t>(indices_.size());
    batch.vertexCount = total;
    batch.itemCount = static_cast<uint32_t>(j - i);
    for (size_t k = i; k < j; ++k) {
      const DrawItem& d = items[k];
      const Mesh& mesh = *d.mesh;
      const auto& positions = mesh.Vertices();
      const auto& uvs = mesh.UVs();
      const auto& colors = mesh.Colors();
      // Mesh indices count from the mesh's own first vertex. For the second of two quads base is
      // 4, so its index 2 becomes 6; the sum is 32 bits wide and cannot wrap at 16.
      const uint32_t base = static_cast<uint32_t>(vertices_.size());
      const auto& m = d.matrix.m;
      for (size_t v = 0; v < positions.size(); ++v) {
        const Vector3& p = positions[v];
        BatchVertex out;
        // The matrix is column-major with the translation in m[12..14]. The bottom row is not
        // applied, so it is taken to be affine.
        out.position[0] = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        out.position[1] = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        out.position[2] = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
        // Missing UVs become 0 and missing colours white, so short arrays are not read past their
        // end.
        out.uv[0] = v < uvs.size() ? uvs[v].x : 0.0f;
        out.uv[1] = v < uvs.size() ? uvs[v].y : 0.0f;
        const Color32 c = v < colors.size() ? colors[v] : Color32{255, 255, 255, 255};
        out.color[0] = c.r, out.color[1] = c.g, out.color[2] = c.b, out.color[3] = c.a;
        vertices_.push_back(out);
      }
      for (uint16_t index : mesh.GetSubMesh(d.subMesh)->indices) indices_.push_back(base + index);
    }
    batch.indexCount = static_cast<uint32_t>(indices_.size()) - batch.firstIndex;
    calls_.push_back({static_cast<uint32_t>(i), true, batch});
    i = j;
  }
  if (!vertices_.empty()) backend.SetBatchGeometry(vertices_, indices_);
  for (const Call& c : calls_) backend.Submit(items[c.item], c.batched ? &c.batch : nullptr);
  return calls_.size();
}

}  // namespace Scenara::Runtime
