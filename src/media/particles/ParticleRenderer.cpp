/*
 * Turns the particle store into draw calls in three ways: shared quad meshes placed by shader
 * arrays, a quad mesh computed on the processor, and one point per particle. UpdateParticles reads
 * the store without changing it, fills buffers kept between frames, and hands mesh, matrix and
 * material to Submit, which picks the sink or the graphics layer. Init has to supply the material
 * first, since without one nothing is submitted. In the shader path one set of buffers and one
 * property block serve all batches of a frame, so a batch must be submitted before the next is
 * filled.
 */
#include "media/particles/ParticleRenderer.h"

#include <algorithm>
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
// The batch meshes hold unit quads while the real positions travel in shader arrays, so bounds
// taken from their vertices would say nothing about where the particles appear.
const Runtime::Bounds kNeverCulled{{0.0f, 0.0f, 0.0f}, {5000.0f, 5000.0f, 5000.0f}};

float Channel(float v) {
  v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);  // NaN becomes 0 too
  // NaN fails both comparisons above and arrives here unchanged; the negated test is what catches
  // it.
  if (!(v >= 0.0f)) v = 0.0f;
  // Round to nearest, halves to even, for 0..255: adding and taking away 2^23 leaves no fraction
  // bits (the same as nearbyint in the default rounding mode, without a library call).
  const float x = v * 255.0f;
  // The two steps must run as written: a build that lets the compiler reassociate floats could
  // cancel them and leave the fraction in.
  return (x + 8388608.0f) - 8388608.0f;
}

// sin and cos of n angles. Reduced by quarter turns (three-part pi / 2) to [-pi/4, pi/4] and
// evaluated with short minimax polynomials: within about 1e-7 of the library's values, and with no
// branch, so that the loop vectorises. Angles beyond 1e5 radians take the library's functions.
void SinCos(const float* __restrict angle, float* __restrict sine, float* __restrict cosine, size_t n) {
  // The negated comparison also sends NaN and infinity to the library, which keeps them away from
  // the integer conversion below. One such angle moves the whole batch to the slower path.
  bool large = false;
  for (size_t j = 0; j < n; ++j) large |= !(std::fabs(angle[j]) <= 1.0e5f);
  if (large) {
    for (size_t j = 0; j < n; ++j) {
      sine[j] = std::sin(angle[j]);
      cosine[j] = std::cos(angle[j]);
    }
    return;
  }
  for (size_t j = 0; j < n; ++j) {
    const float x = angle[j];
    // Adding 1.5 * 2^23 rounds to a whole number for negative angles as well as positive ones.
    const float q = (x * 0.636619772f + 12582912.0f) - 12582912.0f;  // nearest whole quarter turn
    const int quadrant = static_cast<int>(q);
    // Pi / 2 is subtracted in three parts because q times the short first constant is exact in
    // this range, so little precision is lost when x and q * pi / 2 nearly cancel.
    const float r = ((x - q * 1.5703125f) - q * 4.837512969970703125e-4f) - q * 7.54978995489188216e-8f;
    const float z = r * r;
    const float sr = r + r * z * (-1.6666654611e-1f + z * (8.3321608736e-3f + z * -1.9515295891e-4f));
    const float cr = 1.0f - 0.5f * z + z * z * (4.166664568298827e-2f + z * (-1.388731625493765e-3f + z * 2.443315711809948e-5f));
    // An odd quarter turn exchanges sine and cosine, and bit 1 gives the signs. For x = 2, q is 1
    // and r about 0.429: the sine is cos(r) = 0.909 and the cosine is -sin(r) = -0.416. Negative
    // quadrants work too, as the bits are those of two's complement.
    const bool swap = (quadrant & 1) != 0;
    const float s0 = swap ? cr : sr;
    const float c0 = swap ? sr : cr;
    sine[j] = (quadrant & 2) ? -s0 : s0;
    cosine[j] = ((quadrant + 1) & 2) ? -c0 : c0;
  }
}

const Runtime::PropertyId& SaturationId() {
  static const Runtime::PropertyId id("_Saturation");
  return id;
}

}  // namespace

// The largest result, 255 + 65280 + 16711680 = 16777215, is 2^24 - 1, so a float holds every
// packed colour exactly. Example: (1, 0.5, 0) gives 255 + 256 * 128 = 33023, since 127.5 rounds to
// the even 128.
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
  // A sink replaces the real draw rather than watching it. ParticleDraw holds references to the
  // arguments, so a sink that records draws has to copy what it keeps.
  if (sink_) {
    sink_(ParticleDraw{mesh, matrix, material, layer, block});
    return;
  }
  Runtime::Graphics::DrawMesh(mesh, matrix, material, layer, nullptr, 0, block);
}

// The depth comes from the caller, not the transform, so that batches can be stepped apart.
// Without a transform the placement is the identity at depth z.
Matrix4x4 ParticleRenderer::DrawMatrix(float z) const {
  Vector3 p{0.0f, 0.0f, 0.0f}, scale{1.0f, 1.0f, 1.0f};
  float rotationZ = 0.0f;
  if (const Runtime::Transform* t = GetTransform()) {
    p = t->Position();
    scale = t->LossyScale();
    rotationZ = t->RotationZ();
  }
  // The flip stands on the right and so acts first, in the effect's own plane, before scale and
  // rotation. With an identity transform the point (0, 10) lands at (0, -10).
  return Matrix4x4::TRS({p.x, p.y, z}, {0.0f, 0.0f, rotationZ}, scale) * Matrix4x4::Scale({1.0f, -1.0f, 1.0f});
}

void ParticleRenderer::ApplySaturation(Material& material, const Color& color, float saturation, bool& keywordOn) {
  material.SetMainColor(color);
  material.SetFloat(SaturationId(), saturation);
  // The keyword is switched on at the first saturation that differs noticeably from 1 and stays on
  // afterwards; a later return to 1 works through the float alone. keywordOn belongs to the caller
  // and must stay paired with the same material.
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
    // The first call finds no value and creates the arrays in the block; later calls overwrite
    // them in place. Whole arrays are copied, so a short batch carries old entries past its count,
    // which its shortened index list never reaches.
    Runtime::ShaderValue* value = block.FindMutable(ids[k]);
    if (auto* held = value ? std::get_if<std::vector<Runtime::Vector4>>(value) : nullptr) {
      held->assign(arrays[k]->begin(), arrays[k]->end());  // same size: no allocation
    } else {
      block.SetVectorArray(ids[k], *arrays[k]);
    }
  }
}

void ShaderUniformRenderer::Init(std::shared_ptr<Runtime::BaseTexture> texture) {
  // The shader keeps its stored name (space and all, unlike the renderer's class): content names it.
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
    // The vertex z is the quad's number, by which its entries in A, B and C are found, not a
    // depth.
    const float z = static_cast<float>(q);
    vertices.insert(vertices.end(), {{-1.0f, 1.0f, z}, {1.0f, 1.0f, z}, {1.0f, -1.0f, z}, {-1.0f, -1.0f, z}});
    uvs.insert(uvs.end(), {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}});
    // Quad 1 gets indices 4, 5, 6, 6, 7, 4. The highest index is 4 * 170 - 1 = 679, well within 16
    // bits.
    const auto first = static_cast<uint16_t>(4 * q);
    indices_.insert(indices_.end(), {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                                     static_cast<uint16_t>(first + 2), static_cast<uint16_t>(first + 3), first});
  }
  // Both meshes start with all 170 quads. The full one stays so, while the other has its index
  // list cut to the size of a frame's last batch.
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

void ShaderUniformRenderer::Fill(const ParticleStore& p, size_t i, size_t n, UniformBuffers& buffers) {
  FillRange(p, i, 1, n, buffers);
}

// The caller must leave room for count entries from n on; nothing is checked here. Each particle's
// sprite is dereferenced and so must exist.
void ShaderUniformRenderer::FillRange(const ParticleStore& p, size_t first, size_t count, size_t n,
                                     UniformBuffers& buffers) {
  float cs[kCapacity], sn[kCapacity];
  const size_t end = first + count;
  size_t i = first;
  while (i < end) {
    const uint32_t current = p.cls[i];
    size_t runEnd = i + 1;
    while (runEnd < end && p.cls[runEnd] == current) ++runEnd;
    const ParticleSprite* sprite = p.Sprite(i);
    const Runtime::Vector4 quad = sprite->GetQuad();
    // Offset and blend value are read once from the run's first particle, which relies on both
    // being the same throughout a class.
    const float ox = quad.z, oy = quad.w, blend = p.BlendValue(i);
    // A sprite centred on its particle needs no turn of its offset.
    const bool centred = ox == 0.0f && oy == 0.0f;
    // Runs are cut into blocks because the sine and cosine arrays on the stack hold kCapacity
    // values.
    for (size_t block = i; block < runEnd; block += kCapacity) {
      const size_t m = std::min<size_t>(kCapacity, runEnd - block);
      const float* const rotation = p.rotation.data() + block;
      if (!centred) SinCos(rotation, sn, cs, m);
      const float* const sx = p.scaleX.data() + block;
      const float* const sy = p.scaleY.data() + block;
      const float* const px = p.x.data() + block;
      const float* const py = p.y.data() + block;
      for (size_t j = 0; j < m; ++j, ++n) {
        const FrameRect& frame = sprite->GetFrameRect(p.age[block + j]);
        float cx = px[j], cy = py[j];
        if (!centred) {
          // The offset is scaled first and then turned with the particle. An offset of (10, 0) at
          // scale 2 and a quarter turn moves the centre by (0, 20).
          cx += cs[j] * ox * sx[j] - sn[j] * oy * sy[j];
          cy += cs[j] * oy * sy[j] + sn[j] * ox * sx[j];
        }
        const float hw = quad.x * sx[j], hh = quad.y * sy[j];
        // A turned frame lies sideways in the atlas, so the quad takes the stored proportions and
        // the extra quarter turn in C sets it upright. A 60 by 20 sprite gets half sizes 10 and
        // 30, which cover 30 by 10 once turned.
        if (frame.turned) buffers.a[n] = {hh, hw, cx, cy};
        else buffers.a[n] = {hw, hh, cx, cy};
        buffers.b[n] = frame.rect;
        const float rot = rotation[j];
        const size_t k = block + j;
        buffers.c[n] = {frame.turned ? rot + kHalfPi : rot, blend, PackColor(p.r[k], p.g[k], p.b[k]), p.a[k]};
      }
    }
    i = runEnd;
  }
}

void ShaderUniformRenderer::DrawBatch(const std::shared_ptr<Mesh>& mesh, float z) {
  buffers_.Apply();
  Submit(mesh, DrawMatrix(z), material_, &buffers_.block);
}

void ShaderUniformRenderer::UpdateParticles(const ParticleStore& particles) {
  if (!material_) return;
  float z = 0.0f;
  if (const Runtime::Transform* t = GetTransform()) z = t->Position().z;
  const size_t count = particles.Size();
  const size_t capacity = static_cast<size_t>(capacity_);
  size_t n = 0;
  // With 400 particles this draws two full batches at z and z - 0.001 and leaves n = 60 for the
  // last at z - 0.002. With 340, n ends at 0 and no empty batch follows.
  for (size_t first = 0; first < count; first += capacity) {
    n = std::min(capacity, count - first);
    FillRange(particles, first, n, 0, buffers_);
    if (n == capacity) {
      DrawBatch(fullMesh_, z);
      z -= kBatchDepthStep;
      n = 0;
    }
  }
  if (n > 0) {
    // The indices are set again only when the count differs from the last short batch. A prefix of
    // indices_ is enough, as its quads are in order.
    if (lastIndexCount_ != 6 * n) {
      lastMesh_->SetIndices(std::span<const uint16_t>(indices_.data(), 6 * n), Runtime::MeshTopology::Triangles, 0,
                            /*validate=*/false, /*calculateBounds=*/false);
      lastIndexCount_ = 6 * n;
    }
    DrawBatch(lastMesh_, z);
  }
}

void ShaderUniformRenderer::SetColor(const Color& color, float saturation) {
  // A colour set before Init is dropped, not remembered.
  if (!material_) return;
  ApplySaturation(*material_, color, saturation, saturationKeyword_);
}

void MeshUpdateRenderer::UpdateParticles(const ParticleStore& particles) {
  // The limit of 10922 particles needs 43688 vertices, which 16-bit indices can address.
  const size_t n = std::min(particles.Size(), kMaxParticles);
  if (n == 0) {
    rendererEnabled_ = false;
    return;
  }
  // The arrays grow but never shrink. After a frame of 100 particles, one of 50 rewrites the first
  // 200 vertices, and the old rest is left out by passing 6 * n indices.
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
      // Corners are scaled, turned and then moved to the particle. The vertex z carries the blend
      // value, not a depth.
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
  // Without a material the mesh is still built and the renderer reports itself enabled, but no
  // draw is sent.
  if (material_) Submit(mesh_, DrawMatrix(GetTransform() ? GetTransform()->Position().z : 0.0f), material_, nullptr);
}

void MeshUpdateRenderer::SetColor(const Color& color, float saturation) {
  if (material_) ApplySaturation(*material_, color, saturation, saturationKeyword_);
}

void DebugPointRenderer::UpdateParticles(const ParticleStore& particles) {
  // The limit makes the last index 65535, the largest a uint16_t holds.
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
    // Scale, rotation and sprite play no part here: a point marks the particle's position, not the
    // centre of its picture.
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
