#include "media/particles/ParticleRenderer.h"

#include <cmath>

#include "runtime/core/Object.h"
#include "runtime/core/Transform.h"
#include "runtime/gfx/Graphics.h"
#include "runtime/gfx/Shader.h"

namespace Scenara::Player::Particles {

using Runtime::Material;
using Runtime::Matrix4x4;
using Runtime::Mesh;
using Runtime::Vector3;

namespace {

constexpr float kHalfPi = 1.57079632679f;
const Runtime::Bounds kNeverCulled{{0.0f, 0.0f, 0.0f}, {5000.0f, 5000.0f, 5000.0f}};

float Channel(float v) {
  v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);  // NaN becomes 0 too
  if (!(v >= 0.0f)) v = 0.0f;
  return std::nearbyint(v * 255.0f);
}

const Runtime::PropertyId& SaturationId() {
  static const Runtime::PropertyId id("_Saturation");
  return id;
}

}  // namespace

float PackColor(float r, float g, float b) { return Channel(r) + 256.0f * Channel(g) + 65536.0f * Channel(b); }

void ParticleRenderer::SetVisible(bool visible) {
  if (auto* o = GetObject()) o->SetActive(visible);
}

void ParticleRenderer::Destroy() {
  if (auto* o = GetObject()) o->Destroy();
}

void ParticleRenderer::Submit(const std::shared_ptr<Mesh>& mesh, const Matrix4x4& matrix,
                              const std::shared_ptr<Material>& material,
                              const Runtime::MaterialPropertyBlock* block) {
  const int layer = GetObject() ? GetObject()->Layer() : 0;
  if (sink_) {
    sink_(ParticleDraw{mesh, matrix, material, layer, block});
    return;
  }
  Runtime::Graphics::DrawMesh(mesh, matrix, material, layer, nullptr, 0, block);
}

Matrix4x4 ParticleRenderer::DrawMatrix(float z) const {
  Vector3 p{0.0f, 0.0f, 0.0f}, scale{1.0f, 1.0f, 1.0f};
  float rotationZ = 0.0f;
  if (const Runtime::Transform* t = GetTransform()) {
    p = t->Position();
    scale = t->LossyScale();
    rotationZ = t->RotationZ();
  }
  return Matrix4x4::TRS({p.x, p.y, z}, {0.0f, 0.0f, rotationZ}, scale) * Matrix4x4::Scale({1.0f, -1.0f, 1.0f});
}

void ParticleRenderer::ApplySaturation(Material& material, const Color& color, float saturation, bool& keywordOn) {
  material.SetMainColor(color);
  material.SetFloat(SaturationId(), saturation);
  if (std::fabs(saturation - 1.0f) > 0.001f && !keywordOn) {
    material.EnableKeyword("SATURATION");
    keywordOn = true;
  }
}

UniformBuffers::UniformBuffers(size_t capacity) : a(capacity), b(capacity), c(capacity) {}

void UniformBuffers::Apply() {
  static const Runtime::PropertyId ids[3] = {Runtime::PropertyId("_BufferA"), Runtime::PropertyId("_BufferB"),
                                             Runtime::PropertyId("_BufferC")};
  const std::vector<Runtime::Vector4>* arrays[3] = {&a, &b, &c};
  for (int k = 0; k < 3; ++k) {
    Runtime::ShaderValue* value = block.FindMutable(ids[k]);
    if (auto* held = value ? std::get_if<std::vector<Runtime::Vector4>>(value) : nullptr) {
      held->assign(arrays[k]->begin(), arrays[k]->end());  // same size: no allocation
    } else {
      block.SetVectorArray(ids[k], *arrays[k]);
    }
  }
}

void ShaderUniformRendrer::Init(std::shared_ptr<Runtime::BaseTexture> texture) {
  material_ = Material::Create(Runtime::Shader::Find("Player/Particles ShaderUniform"));
  capacity_ = kCapacity;
  material_->SetMainTexture(std::move(texture));
  std::vector<Vector3> vertices;
  std::vector<Runtime::Vector2> uvs;
  vertices.reserve(4 * kCapacity);
  uvs.reserve(4 * kCapacity);
  indices_.clear();
  indices_.reserve(6 * kCapacity);
  for (int q = 0; q < kCapacity; ++q) {
    const float z = static_cast<float>(q);
    vertices.insert(vertices.end(), {{-1.0f, 1.0f, z}, {1.0f, 1.0f, z}, {1.0f, -1.0f, z}, {-1.0f, -1.0f, z}});
    uvs.insert(uvs.end(), {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}});
    const auto first = static_cast<uint16_t>(4 * q);
    indices_.insert(indices_.end(), {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                                     static_cast<uint16_t>(first + 2), static_cast<uint16_t>(first + 3), first});
  }
  for (auto* mesh : {&fullMesh_, &lastMesh_}) {
    *mesh = std::make_shared<Mesh>();
    (*mesh)->SetVertices(vertices);
    (*mesh)->SetUVs(uvs);
    (*mesh)->SetTriangles(indices_);
    (*mesh)->SetBounds(kNeverCulled);
    (*mesh)->UploadMeshData(true);
  }
  lastIndexCount_ = indices_.size();
}

void ShaderUniformRendrer::Fill(const ParticleStore& p, size_t i, size_t n, UniformBuffers& buffers) {
  const ParticleSprite* sprite = p.Sprite(i);
  const Runtime::Vector4& quad = sprite->GetQuad();
  const FrameRect& frame = sprite->GetFrameRect(p.age[i]);
  const float sx = p.scaleX[i], sy = p.scaleY[i], rot = p.rotation[i];
  const float cs = std::cos(rot), sn = std::sin(rot);
  const float ox = quad.z, oy = quad.w;
  const float cx = p.x[i] + (cs * ox * sx - sn * oy * sy);
  const float cy = p.y[i] + (cs * oy * sy + sn * ox * sx);
  const float hw = quad.x * sx, hh = quad.y * sy;
  if (frame.turned) buffers.a[n] = {hh, hw, cx, cy};
  else buffers.a[n] = {hw, hh, cx, cy};
  buffers.b[n] = frame.rect;
  buffers.c[n] = {frame.turned ? rot + kHalfPi : rot, p.BlendValue(i), PackColor(p.r[i], p.g[i], p.b[i]), p.a[i]};
}

void ShaderUniformRendrer::DrawBatch(const std::shared_ptr<Mesh>& mesh, float z) {
  buffers_.Apply();
  Submit(mesh, DrawMatrix(z), material_, &buffers_.block);
}

void ShaderUniformRendrer::UpdateParticles(const ParticleStore& particles) {
  if (!material_) return;
  float z = 0.0f;
  if (const Runtime::Transform* t = GetTransform()) z = t->Position().z;
  size_t n = 0;
  const size_t count = particles.Size();
  for (size_t i = 0; i < count; ++i) {
    Fill(particles, i, n, buffers_);
    if (++n == static_cast<size_t>(capacity_)) {
      DrawBatch(fullMesh_, z);
      z -= kBatchDepthStep;
      n = 0;
    }
  }
  if (n > 0) {
    if (lastIndexCount_ != 6 * n) {
      lastMesh_->SetIndices(std::span<const uint16_t>(indices_.data(), 6 * n), Runtime::MeshTopology::Triangles, 0,
                            /*validate=*/false, /*calculateBounds=*/false);
      lastIndexCount_ = 6 * n;
    }
    DrawBatch(lastMesh_, z);
  }
}

void ShaderUniformRendrer::SetColor(const Color& color, float saturation) {
  if (!material_) return;
  ApplySaturation(*material_, color, saturation, saturationKeyword_);
}

void MeshUpdateRenderer::UpdateParticles(const ParticleStore& particles) {
  const size_t n = std::min(particles.Size(), kMaxParticles);
  if (n == 0) {
    rendererEnabled_ = false;
    return;
  }
  if (vertices_.size() < 4 * n) {
    vertices_.assign(4 * n, {});
    uvs_.assign(4 * n, {});
    colors_.assign(4 * n, {});
    indices_.resize(6 * n);
    for (size_t q = 0; q < n; ++q) {
      const auto first = static_cast<uint16_t>(4 * q);
      const uint16_t quad[6] = {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                                static_cast<uint16_t>(first + 2), static_cast<uint16_t>(first + 3), first};
      std::copy(quad, quad + 6, indices_.begin() + static_cast<long>(6 * q));
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const ParticleSprite* sprite = particles.Sprite(i);
    const auto& corners = sprite->GetCorners();
    const auto& points = sprite->GetUVs(particles.age[i]);
    const float cs = std::cos(particles.rotation[i]), sn = std::sin(particles.rotation[i]);
    const Color colour{particles.r[i], particles.g[i], particles.b[i], particles.a[i]};
    for (size_t k = 0; k < 4; ++k) {
      const float cx = corners[k].x * particles.scaleX[i], cy = corners[k].y * particles.scaleY[i];
      vertices_[4 * i + k] = {cx * cs - cy * sn + particles.x[i], cx * sn + cy * cs + particles.y[i],
                              particles.BlendValue(i)};
      uvs_[4 * i + k] = points[k];
      colors_[4 * i + k] = colour;
    }
  }
  mesh_->SetVertices(vertices_);
  mesh_->SetUVs(uvs_);
  mesh_->SetColors(colors_);
  mesh_->SetIndices(std::span<const uint16_t>(indices_.data(), 6 * n), Runtime::MeshTopology::Triangles, 0, false,
                    false);
  mesh_->SetBounds(kNeverCulled);
  mesh_->UploadMeshData(false);
  rendererEnabled_ = true;
  if (material_) Submit(mesh_, DrawMatrix(GetTransform() ? GetTransform()->Position().z : 0.0f), material_, nullptr);
}

void MeshUpdateRenderer::SetColor(const Color& color, float saturation) {
  if (material_) ApplySaturation(*material_, color, saturation, saturationKeyword_);
}

void DebugPointRenderer::UpdateParticles(const ParticleStore& particles) {
  const size_t n = std::min(particles.Size(), kMaxParticles);
  if (n == 0) {
    rendererEnabled_ = false;
    return;
  }
  if (vertices_.size() < n) {
    vertices_.assign(n, {});
    colors_.assign(n, {});
    indices_.resize(n);
    for (size_t i = 0; i < n; ++i) indices_[i] = static_cast<uint16_t>(i);
  }
  for (size_t i = 0; i < n; ++i) {
    vertices_[i] = {particles.x[i], particles.y[i], 0.0f};
    colors_[i] = {particles.r[i], particles.g[i], particles.b[i], particles.a[i]};
  }
  mesh_->SetVertices(vertices_);
  mesh_->SetColors(colors_);
  mesh_->SetIndices(std::span<const uint16_t>(indices_.data(), n), Runtime::MeshTopology::Points, 0, false, false);
  mesh_->UploadMeshData(false);
  rendererEnabled_ = true;
  if (material_) Submit(mesh_, DrawMatrix(GetTransform() ? GetTransform()->Position().z : 0.0f), material_, nullptr);
}

}  // namespace Scenara::Player::Particles
