#include "runtime/core/Transform.h"

#include "runtime/core/Object.h"

namespace Scenara::Runtime {

Transform* Transform::Parent() const {
  Object* p = owner_->ParentRaw();
  return p ? &p->GetTransform() : nullptr;
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  ++version_;
}

void Transform::SetLocalEulerAngles(const Vector3& e) {
  localEuler_ = e;
  ++version_;
}

void Transform::SetLocalRotationZ(float degrees) {
  localEuler_.z = degrees;
  ++version_;
}

void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  ++version_;
}

Matrix4x4 Transform::LocalMatrix() const { return Matrix4x4::TRS(localPosition_, localEuler_, localScale_); }

Matrix4x4 Transform::LocalToWorldMatrix() const {
  Matrix4x4 m = LocalMatrix();
  for (const Transform* p = Parent(); p; p = p->Parent()) m = p->LocalMatrix() * m;
  return m;
}

Matrix4x4 Transform::WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

Vector3 Transform::Position() const {
  const Transform* p = Parent();
  return p ? p->LocalToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& world) {
  const Transform* p = Parent();
  SetLocalPosition(p ? p->WorldToLocalMatrix().MultiplyPoint3x4(world) : world);
}

float Transform::RotationZ() const {
  float z = localEuler_.z;
  for (const Transform* p = Parent(); p; p = p->Parent()) z += p->localEuler_.z;
  return z;
}

void Transform::SetRotationZ(float worldDegrees) {
  const Transform* p = Parent();
  SetLocalRotationZ(p ? worldDegrees - p->RotationZ() : worldDegrees);
}

Vector3 Transform::LossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* p = Parent(); p; p = p->Parent()) s = Vector3::Scale(s, p->localScale_);
  return s;
}

Vector3 Transform::TransformPoint(const Vector3& local) const { return LocalToWorldMatrix().MultiplyPoint3x4(local); }

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return WorldToLocalMatrix().MultiplyPoint3x4(world);
}

Vector3 Transform::TransformVector(const Vector3& local) const { return LocalToWorldMatrix().MultiplyVector(local); }

Vector3 Transform::InverseTransformVector(const Vector3& world) const {
  return WorldToLocalMatrix().MultiplyVector(world);
}

}  // namespace Scenara::Runtime
