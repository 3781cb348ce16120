#pragma once
// Vertex data with one or more submeshes of 16-bit indices (triangles, lines or points): positions,
// texture coordinates (channel 0), vertex colours. CPU-side; the GL device uploads it when drawn after
// a change. `UploadMeshData(true)` lets the device drop the CPU arrays after the next upload.
// Held as shared_ptr by mesh renderers; main thread only.
#include <cstdint>
#include <span>
#include <vector>

#include "runtime/core/Vector2.h"
#include "runtime/core/Vector3.h"
#include "runtime/gfx/Bounds.h"
#include "runtime/gfx/Color.h"

namespace Scenara::Runtime {

enum class MeshTopology : uint8_t { Triangles, Lines, Points };

struct SubMesh {
  std::vector<uint16_t> indices;
  MeshTopology topology = MeshTopology::Triangles;
};

// Device-side state of a mesh. Only the GL device reads or writes it.
struct GpuMeshSlot {
  uint32_t vertexBuffer = 0;
  uint32_t indexBuffer = 0;
  uint32_t generation = 0;
  uint64_t version = 0;       // vertex data version uploaded
  uint64_t indexVersion = 0;  // index data version uploaded
  std::vector<std::pair<size_t, size_t>> ranges;  // per submesh: first index, count in indexBuffer
  std::vector<uint16_t> maxIndex;                  // per submesh: largest index (drawn only if < vertexCount)
  size_t vertexCount = 0;
};

class Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  void SetVertices(std::vector<Vector3> vertices);
  void SetUVs(std::vector<Vector2> uvs);
  void SetColors(std::vector<Color32> colors);
  void SetColors(const std::vector<Color>& colors);
  const std::vector<Vector3>& Vertices() const { return vertices_; }
  const std::vector<Vector2>& UVs() const { return uvs_; }
  const std::vector<Color32>& Colors() const { return colors_; }

  int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  // Grows with empty submeshes or drops the last ones.
  void SetSubMeshCount(int count);
  // Sets one submesh's indices (growing the submesh count as needed). With validate, indices at or
  // beyond the vertex count are dropped (whole primitives); calculateBounds recomputes the bounds.
  void SetIndices(std::span<const uint16_t> indices, MeshTopology topology, int subMesh = 0, bool validate = true,
                  bool calculateBounds = true);
  void SetTriangles(std::span<const uint16_t> indices, int subMesh = 0) {
    SetIndices(indices, MeshTopology::Triangles, subMesh);
  }
  const SubMesh* GetSubMesh(int subMesh) const;

  const Bounds& GetBounds() const { return bounds_; }
  void SetBounds(const Bounds& bounds) { bounds_ = bounds; }
  void RecalculateBounds();
  void Clear();

  // Marks the data changed; markNoLongerReadable drops the CPU arrays once the device uploaded them.
  void UploadMeshData(bool markNoLongerReadable);
  bool IsReadable() const { return readable_; }
  uint64_t Version() const { return version_; }
  uint64_t IndexVersion() const { return indexVersion_; }
  // Vertices given by the last SetVertices (kept after the CPU arrays were dropped).
  size_t VertexCount() const { return vertexCount_; }

  // For the GL device only.
  GpuMeshSlot& Gpu() const { return gpu_; }
  void UploadDone();

 private:
  std::vector<Vector3> vertices_;
  std::vector<Vector2> uvs_;
  std::vector<Color32> colors_;
  std::vector<SubMesh> subMeshes_;
  Bounds bounds_;
  bool readable_ = true;
  bool dropAfterUpload_ = false;
  uint64_t version_ = 1;
  uint64_t indexVersion_ = 1;
  size_t vertexCount_ = 0;
  mutable GpuMeshSlot gpu_;
};

}  // namespace Scenara::Runtime
