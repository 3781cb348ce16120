#pragma once
// Renderers of an effect player's live particles, components on the player's "particles" object.
// ShaderUniformRenderer (the one the player uses) draws up to 170 particles per draw from a fixed
// quad mesh whose vertices carry their quad's index, and three vector arrays filled per batch:
//   A = (half width x scale x, half height x scale y, centre x, centre y)  (width and height
//       swapped for a frame stored turned)
//   B = (frame width, frame height, frame x, frame y) in atlas pixels from the top left
//   C = (rotation (+ pi/2 when turned), blend value, packed colour r + 256 g + 65536 b, alpha)
// Each batch is drawn 0.001 nearer than the one before. MeshUpdateRenderer rebuilds a quad mesh
// on the processor every frame; DebugPointRenderer draws one point per particle. The effect's
// plane has y pointing down: the draw matrix turns it upright (y flipped) in the scene.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "media/particles/ParticleStore.h"
#include "runtime/core/Component.h"
#include "runtime/core/Matrix4x4.h"
#include "runtime/gfx/Color.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/MaterialPropertyBlock.h"
#include "runtime/gfx/Mesh.h"
#include "runtime/gfx/Texture.h"

namespace Scenara::Player::Particles {

using Runtime::Color;

// r + 256 g + 65536 b of the colour's channels, each clamped to 0..1, times 255, rounded to the
// nearest integer (halves to even).
float PackColor(float r, float g, float b);

// Where renderers send their draws: Graphics::DrawMesh for all cameras by default; tests and
// benches record them instead. The block is read during the call only.
struct ParticleDraw {
  const std::shared_ptr<Runtime::Mesh>& mesh;
  const Runtime::Matrix4x4& matrix;
  const std::shared_ptr<Runtime::Material>& material;
  int layer;
  const Runtime::MaterialPropertyBlock* block;
};
using ParticleDrawSink = std::function<void(const ParticleDraw&)>;

class ParticleRenderer : public Runtime::Component {
 public:
  virtual void UpdateParticles(const ParticleStore& particles) = 0;
  // Shows or hides the renderer's object.
  virtual void SetVisible(bool visible);
  virtual void SetColor(const Color& color, float saturation) = 0;
  // Destroys the renderer's object.
  virtual void Destroy();

  void SetDrawSink(ParticleDrawSink sink) { sink_ = std::move(sink); }

 protected:
  void Submit(const std::shared_ptr<Runtime::Mesh>& mesh, const Runtime::Matrix4x4& matrix,
              const std::shared_ptr<Runtime::Material>& material, const Runtime::MaterialPropertyBlock* block);
  // The object's placement as a drawing matrix (translation with depth z, rotation, scale), with
  // the plane's y flipped.
  Runtime::Matrix4x4 DrawMatrix(float z) const;
  static void ApplySaturation(Runtime::Material& material, const Color& color, float saturation, bool& keywordOn);

  ParticleDrawSink sink_;
};

class UniformBuffers {
 public:
  explicit UniformBuffers(size_t capacity);
  // Copies A, B and C into the block as "_BufferA", "_BufferB", "_BufferC".
  void Apply();
  std::vector<Runtime::Vector4> a, b, c;
  Runtime::MaterialPropertyBlock block;
};

class ShaderUniformRenderer final : public ParticleRenderer {
 public:
  static constexpr int kCapacity = 170;
  static constexpr float kBatchDepthStep = 0.001f;

  // Material from "Player/Particles ShaderUniform" with the texture; the two batch meshes.
  void Init(std::shared_ptr<Runtime::BaseTexture> texture);
  void UpdateParticles(const ParticleStore& particles) override;
  void SetColor(const Color& color, float saturation) override;

  const std::shared_ptr<Runtime::Material>& GetMaterial() const { return material_; }
  const std::shared_ptr<Runtime::Mesh>& FullBatchMesh() const { return fullMesh_; }
  const std::shared_ptr<Runtime::Mesh>& LastBatchMesh() const { return lastMesh_; }
  const UniformBuffers& Buffers() const { return buffers_; }

  // Fills A, B, C at index n for particle i (the per-particle work of a frame).
  static void Fill(const ParticleStore& particles, size_t i, size_t n, UniformBuffers& buffers);
  // Fill of particles [first, first + count) at indices n, n + 1, ... (count <= capacity - n):
  // the same values as Fill, with the sprite looked up once per run of one class.
  static void FillRange(const ParticleStore& particles, size_t first, size_t count, size_t n, UniformBuffers& buffers);

 private:
  void DrawBatch(const std::shared_ptr<Runtime::Mesh>& mesh, float z);

  std::shared_ptr<Runtime::Mesh> fullMesh_, lastMesh_;
  std::shared_ptr<Runtime::Material> material_;
  int capacity_ = kCapacity;
  bool saturationKeyword_ = false;
  UniformBuffers buffers_{kCapacity};
  std::vector<uint16_t> indices_;
  size_t lastIndexCount_ = 0;
};

class MeshUpdateRenderer final : public ParticleRenderer {
 public:
  // 16-bit indices: particles beyond this count are not drawn.
  static constexpr size_t kMaxParticles = 65536 / 6;

  void Init(std::shared_ptr<Runtime::Material> material) { material_ = std::move(material); }
  void UpdateParticles(const ParticleStore& particles) override;
  void SetColor(const Color& color, float saturation) override;
  const std::shared_ptr<Runtime::Mesh>& GetMesh() const { return mesh_; }
  bool RendererEnabled() const { return rendererEnabled_; }

 private:
  std::shared_ptr<Runtime::Mesh> mesh_ = std::make_shared<Runtime::Mesh>();
  std::shared_ptr<Runtime::Material> material_;
  bool rendererEnabled_ = false;
  std::vector<Runtime::Vector3> vertices_;
  std::vector<Runtime::Vector2> uvs_;
  std::vector<Color> colors_;
  std::vector<uint16_t> indices_;
  bool saturationKeyword_ = false;
};

class DebugPointRenderer final : public ParticleRenderer {
 public:
  static constexpr size_t kMaxParticles = 65536;

  void Init(std::shared_ptr<Runtime::Material> material) { material_ = std::move(material); }
  void UpdateParticles(const ParticleStore& particles) override;
  void SetColor(const Color&, float) override {}
  const std::shared_ptr<Runtime::Mesh>& GetMesh() const { return mesh_; }
  bool RendererEnabled() const { return rendererEnabled_; }

 private:
  std::shared_ptr<Runtime::Mesh> mesh_ = std::make_shared<Runtime::Mesh>();
  std::shared_ptr<Runtime::Material> material_;
  bool rendererEnabled_ = false;
  std::vector<Runtime::Vector3> vertices_;
  std::vector<Color> colors_;
  std::vector<uint16_t> indices_;
};

}  // namespace Scenara::Player::Particles
