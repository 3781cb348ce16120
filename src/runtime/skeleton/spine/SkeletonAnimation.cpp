/*
 * Drives a skeleton through its animation state and packs the posed attachments into a single
 * mesh. Advance changes the pose and its matrices, while RefreshMesh only reads them, so a pose
 * edited by hand needs UpdateWorldTransform before the next refresh. RefreshMesh collects
 * everything in local lists first and then replaces the mesh contents and the renderer's materials
 * together.
 */
#include "runtime/skeleton/spine/SkeletonAnimation.h"

#include <stdexcept>

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Shader.h"

namespace Scenara::Runtime::Spine {

std::shared_ptr<Material> NewPageMaterial() { return Material::Create(Shader::Find(kPageShaderName)); }

std::shared_ptr<SkeletonAnimation> SkeletonAnimation::NewSkeletonAnimationObject(
    World& world, std::shared_ptr<const SkeletonData> data, const std::string& name) {
  // Checked before the object is created, so a failed call leaves no empty object in the world.
  if (!data) throw std::invalid_argument("Skeleton data is none");
  auto object = world.CreateObject(name);
  // The renderer has to exist before Initialize, which hands it the mesh.
  object->AddComponent<MeshRenderer>();
  auto animation = object->AddComponent<SkeletonAnimation>();
  animation->Initialize(std::move(data));
  return animation;
}

// A second call replaces skeleton and state, so pointers from GetSkeleton and GetState become
// invalid. The mesh object is kept, and whoever holds it sees the new contents.
void SkeletonAnimation::Initialize(std::shared_ptr<const SkeletonData> data) {
  if (!data) throw std::invalid_argument("Skeleton data is none");
  skeleton_ = std::make_unique<Skeleton>(data);
  state_ = std::make_unique<AnimationState>(data);
  if (!mesh_) mesh_ = std::make_shared<Mesh>();
  if (auto renderer = GetRenderer()) renderer->SetMesh(mesh_);
  skeleton_->UpdateWorldTransform();
  RefreshMesh();
}

std::shared_ptr<MeshRenderer> SkeletonAnimation::GetRenderer() const {
  Object* o = GetObject();
  return o ? o->GetComponent<MeshRenderer>() : nullptr;
}

void SkeletonAnimation::Advance(float delta) {
  if (!skeleton_) return;
  // The order matters: the state moves on in time, Apply writes the pose, and only then can the
  // matrices be computed from it.
  state_->Update(delta);
  state_->Apply(*skeleton_);
  skeleton_->UpdateWorldTransform();
}

void SkeletonAnimation::Update() {
  if (advanceEveryFrame) Advance(Time::DeltaTime());
}

// Runs even when advanceEveryFrame is false, so poses set by the owner still reach the mesh.
void SkeletonAnimation::LateUpdate() { RefreshMesh(); }

void SkeletonAnimation::RefreshMesh() {
  if (!skeleton_ || !mesh_) return;
  const SkeletonData& data = skeleton_->Data();
  const Atlas* atlas = data.atlases.empty() ? nullptr : data.atlases.front().get();
  std::vector<Vector3> vertices;
  std::vector<Vector2> uvs;
  std::vector<Color32> colors;
  std::vector<std::vector<uint16_t>> runs;
  std::vector<std::shared_ptr<Material>> materials;
  const Material* runMaterial = nullptr;
  const auto& slots = skeleton_->Slots();
  for (int index : skeleton_->DrawOrder()) {
    const Slot& slot = slots[static_cast<size_t>(index)];
    const Attachment* a = slot.attachment;
    if (!a || !atlas || a->page < 0 || static_cast<size_t>(a->page) >= atlas->Pages().size()) continue;
    const auto& material = atlas->Pages()[static_cast<size_t>(a->page)].material;
    if (!material) continue;
    const size_t count = static_cast<size_t>(a->DrawVertexCount());
    // The first attachment that does not fit ends the loop, even if a smaller one later would fit.
    // At the limit the highest index is 65534, which still fits into 16 bits. The warning appears
    // once per component, not every frame.
    if (vertices.size() + count > kMaxVertices) {
      if (!warnedOverflow_) {
        Log::Warning("Spine skeleton mesh is larger than " + std::to_string(kMaxVertices) +
                     " vertices; the attachments beyond are not drawn");
        warnedOverflow_ = true;
      }
      break;
    }
    // A member used as scratch space, so its memory is reused between attachments and frames.
    world_.resize(count * 2);
    // Done before a run is opened, so a skipped attachment does not leave an empty submesh behind.
    if (skeleton_->ComputeWorldVertices(slot, world_) != static_cast<int>(count)) continue;
    // Slots on pages 0, 0, 1, 0 give three runs. The last one cannot join the first, because it
    // would then be drawn beneath page 1.
    if (material.get() != runMaterial) {
      runs.emplace_back();
      materials.push_back(material);
      runMaterial = material.get();
    }
    const Color c = skeleton_->color * slot.color * a->color;
    const Color32 c32 = c.ToColor32();
    // Attachment indices start at 0, so they are shifted by the vertices already present: a region
    // starting at vertex 8 writes 8, 9, 10, 10, 11, 8.
    const uint16_t first = static_cast<uint16_t>(vertices.size());
    const float* uv = a->type == AttachmentType::Region ? a->regionUVs : a->uvs.data();
    for (size_t i = 0; i < count; ++i) {
      vertices.push_back({world_[2 * i], world_[2 * i + 1], 0.0f});
      uvs.push_back({uv[2 * i], uv[2 * i + 1]});
      colors.push_back(c32);
    }
    auto& indices = runs.back();
    if (a->type == AttachmentType::Region) {
      for (uint16_t k : {0, 1, 2, 2, 3, 0}) indices.push_back(static_cast<uint16_t>(first + k));
    } else {
      for (uint16_t t : a->triangles) indices.push_back(static_cast<uint16_t>(first + t));
    }
  }
  mesh_->Clear();
  mesh_->SetVertices(std::move(vertices));
  mesh_->SetUVs(std::move(uvs));
  mesh_->SetColors(std::move(colors));
  // The count is set first because SetIndices addresses each submesh by number.
  mesh_->SetSubMeshCount(static_cast<int>(runs.size()));
  for (size_t i = 0; i < runs.size(); ++i) mesh_->SetIndices(runs[i], MeshTopology::Triangles, static_cast<int>(i), false, false);
  if (runs.empty()) mesh_->SetBounds({});
  if (auto renderer = GetRenderer()) {
    // Covers a renderer that was added after Initialize or was given another mesh meanwhile.
    if (renderer->GetMesh() != mesh_) renderer->SetMesh(mesh_);
    // Entry i belongs to submesh i, since runs and materials grow together; a page used in several
    // runs appears several times.
    renderer->SetMaterials(std::move(materials));
  }
}

}  // namespace Scenara::Runtime::Spine
