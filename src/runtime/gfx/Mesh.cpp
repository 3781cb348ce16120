/*
 * Holds a mesh's CPU arrays and tells the device when they changed. Setters that touch positions,
 * texture coordinates or colours bump version_, and those that touch submeshes bump indexVersion_,
 * so the two kinds of data are tracked apart. Vertices should be set before indices, because index
 * validation and bounds read the vertex state. UploadMeshData(true) only raises a flag; UploadDone
 * later frees the arrays, while vertexCount_ and bounds_ stay usable.
 */
#include "runtime/gfx/Mesh.h"

#include <algorithm>

#include "runtime/gfx/detail/GpuResources.h"

namespace Scenara::Runtime {

Mesh::~Mesh() {
  Gpu::DeleteBuffer(gpu_.vertexBuffer, gpu_.generation);
  Gpu::DeleteBuffer(gpu_.indexBuffer, gpu_.generation);
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
  vertices_ = std::move(vertices);
  vertexCount_ = vertices_.size();
  readable_ = true;
  RecalculateBounds();
  ++version_;
}

void Mesh::SetUVs(std::vector<Vector2> uvs) {
  uvs_ = std::move(uvs);
  ++version_;
}

void Mesh::SetColors(std::vector<Color32> colors) {
  colors_ = std::move(colors);
  ++version_;
}

void Mesh::SetColors(const std::vector<Color>& colors) {
  colors_.clear();
  colors_.reserve(colors.size());
  for (const auto& c : colors) colors_.push_back(c.ToColor32());
  ++version_;
}

void Mesh::SetSubMeshCount(int count) {
  subMeshes_.resize(static_cast<size_t>(std::max(0, count)));
  ++indexVersion_;
}

void Mesh::SetIndices(std::span<const uint16_t> indices, MeshTopology topology, int subMesh, bool validate,
                      bool calculateBounds) {
  // Submesh numbers 0 to 4096 are accepted; others leave the mesh unchanged. Setting submesh 2 on
  // an empty mesh creates 0 and 1 as empty ones.
  if (subMesh < 0 || subMesh > 4096) return;
  if (static_cast<size_t>(subMesh) >= subMeshes_.size()) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
  SubMesh& s = subMeshes_[static_cast<size_t>(subMesh)];
  s.topology = topology;
  s.indices.assign(indices.begin(), indices.end());
  size_t per = topology == MeshTopology::Triangles ? 3 : topology == MeshTopology::Lines ? 2 : 1;
  // Integer division cuts an incomplete last primitive: 7 triangle indices become 7 / 3 * 3 = 6.
  s.indices.resize(s.indices.size() / per * per);
  if (validate) {
    std::vector<uint16_t> kept;
    kept.reserve(s.indices.size());
    for (size_t i = 0; i < s.indices.size(); i += per) {
      bool ok = true;
      // With 4 vertices, the triangle 2 3 4 is dropped whole because 4 is not below 4. While
      // vertexCount_ is 0, validation drops everything.
      for (size_t k = 0; k < per; ++k) ok = ok && s.indices[i + k] < vertexCount_;
      if (ok) kept.insert(kept.end(), s.indices.begin() + static_cast<long>(i), s.indices.begin() + static_cast<long>(i + per));
    }
    s.indices.swap(kept);
  }
  if (calculateBounds) RecalculateBounds();
  ++indexVersion_;
}

const SubMesh* Mesh::GetSubMesh(int subMesh) const {
  if (subMesh < 0 || static_cast<size_t>(subMesh) >= subMeshes_.size()) return nullptr;
  return &subMeshes_[static_cast<size_t>(subMesh)];
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty() && vertexCount_ > 0) return;  // CPU copy dropped: keep the last bounds
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  bounds_ = Bounds::MinMax(vertices_[0], vertices_[0]);
  for (const auto& v : vertices_) bounds_.Encapsulate(v);
}

void Mesh::Clear() {
  vertices_.clear();
  uvs_.clear();
  colors_.clear();
  // Submeshes keep their number and topology; just their indices go.
  for (auto& s : subMeshes_) s.indices.clear();
  bounds_ = {};
  readable_ = true;
  vertexCount_ = 0;
  ++version_;
  ++indexVersion_;
}

void Mesh::UploadMeshData(bool markNoLongerReadable) {
  if (markNoLongerReadable) {
    dropAfterUpload_ = true;
    readable_ = false;
  }
  ++version_;
}

void Mesh::UploadDone() {
  if (!dropAfterUpload_) return;
  vertices_.clear();
  // clear() alone keeps the capacity, so shrink_to_fit asks for the memory back.
  vertices_.shrink_to_fit();
  uvs_.clear();
  uvs_.shrink_to_fit();
  colors_.clear();
  colors_.shrink_to_fit();
  dropAfterUpload_ = false;
}

}  // namespace Scenara::Runtime
