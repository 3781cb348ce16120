/*
 * Keeps each object's local placement and derives world matrices from it on demand. Setters go
 * through LocalChanged, which dirties the subtree, and the world-space getters that need a matrix
 * pull it through WorldMatrix, which climbs to the parents. World rotation and lossy scale instead
 * walk the parent chain directly and leave the cache alone.
 */
#include "runtime/core/Transform.h"

#include "runtime/core/Object.h"
#include "runtime/core/World.h"

namespace Scenara::Runtime {

Transform* Transform::Parent() const {
  Object* p = owner_->ParentRaw();
  return p ? &p->GetTransform() : nullptr;
}

void Transform::LocalChanged() {
  ++version_;
  MarkWorldDirty();
}

void Transform::MarkWorldDirty() {
  if (worldDirty_) return;  // the subtree below is dirty already
  worldDirty_ = true;
  inverseDirty_ = true;
  const auto& children = owner_->Children();
  if (children.empty()) return;
  // An explicit stack replaces recursion, so a deep tree does not use up the call stack.
  std::vector<Transform*> stack;
  for (const auto& child : children) stack.push_back(&child->GetTransform());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    if (t->worldDirty_) continue;
    t->worldDirty_ = true;
    t->inverseDirty_ = true;
    for (const auto& child : t->owner_->Children()) stack.push_back(&child->GetTransform());
  }
}

const Matrix4x4& Transform::WorldMatrix() const {
  if (worldDirty_) {
    const Transform* p = Parent();
    // Asking the parent recurses up to the first clean ancestor and cleans everything on the way,
    // which keeps the rule that a clean transform has clean ancestors.
    localToWorld_ = p ? p->WorldMatrix() * LocalMatrix() : LocalMatrix();
    worldDirty_ = false;
    inverseDirty_ = true;
    if (World* w = owner_->GetWorld()) ++w->matrixRecomputes_;
  }
  return localToWorld_;
}

void Transform::PlaceLocally(const Vector3& p) {
  localPosition_ = p;
  LocalChanged();
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  LocalChanged();
  // Runs after the new position is stored and marked dirty, so an override sees the updated state.
  OnLocalPositionSet();
}

void Transform::SetLocalEulerAngles(const Vector3& e) {
  localEuler_ = e;
  LocalChanged();
}

void Transform::SetLocalRotationZ(float degrees) {
  localEuler_.z = degrees;
  LocalChanged();
}

void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  LocalChanged();
}

Matrix4x4 Transform::LocalMatrix() const { return Matrix4x4::TRS(localPosition_, localEuler_, localScale_); }

Matrix4x4 Transform::WorldToLocalMatrix() const {
  // Must come before the test below, because a recomputation here is what marks the inverse stale.
  const Matrix4x4& world = WorldMatrix();
  if (inverseDirty_) {
    worldToLocal_ = world.Inverse();
    inverseDirty_ = false;
  }
  return worldToLocal_;
}

Vector3 Transform::Position() const { return WorldMatrix().GetPosition(); }

void Transform::SetPosition(const Vector3& world) {
  const Transform* p = Parent();
  // The world point is taken into the parent's space; a root's local space is world space. Going
  // through SetLocalPosition also triggers OnLocalPositionSet.
  SetLocalPosition(p ? p->WorldToLocalMatrix().MultiplyPoint3x4(world) : world);
}

float Transform::RotationZ() const {
  float z = localEuler_.z;
  for (const Transform* p = Parent(); p; p = p->Parent()) z += p->localEuler_.z;
  return z;
}

void Transform::SetRotationZ(float worldDegrees) {
  const Transform* p = Parent();
  // With parents summing to 30 degrees, a wanted 90 is stored as a local 60.
  SetLocalRotationZ(p ? worldDegrees - p->RotationZ() : worldDegrees);
}

Vector3 Transform::LossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* p = Parent(); p; p = p->Parent()) s = Vector3::Scale(s, p->localScale_);
  return s;
}

Vector3 Transform::TransformPoint(const Vector3& local) const { return WorldMatrix().MultiplyPoint3x4(local); }

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return WorldToLocalMatrix().MultiplyPoint3x4(world);
}

Vector3 Transform::TransformVector(const Vector3& local) const { return WorldMatrix().MultiplyVector(local); }

Vector3 Transform::InverseTransformVector(const Vector3& world) const {
  return WorldToLocalMatrix().MultiplyVector(world);
}

}  // namespace Scenara::Runtime
