#pragma once
// Placement of one scene object relative to its parent: local position (x, y, z), Euler rotation in
// degrees (only z is used by the 2D scenes, x and y are kept), local scale. Every Object has exactly
// one, owned by the object; the parent/child tree itself lives on Object. Main thread.
#include "runtime/core/Matrix4x4.h"
#include "runtime/core/Vector3.h"

namespace Scenara::Runtime {

class Object;

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& GetObject() const { return *owner_; }
  // The parent's transform, or null for a root object.
  Transform* Parent() const;

  const Vector3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p);
  const Vector3& LocalEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(const Vector3& e);
  float LocalRotationZ() const { return localEuler_.z; }
  void SetLocalRotationZ(float degrees);
  const Vector3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);

  Matrix4x4 LocalMatrix() const;
  // Local to world (the product of every ancestor's local matrix and this one).
  Matrix4x4 LocalToWorldMatrix() const;
  Matrix4x4 WorldToLocalMatrix() const;

  Vector3 Position() const;  // world position
  void SetPosition(const Vector3& world);
  // Sum of the z rotations up the chain (exact for 2D placements).
  float RotationZ() const;
  void SetRotationZ(float worldDegrees);
  // Product of the scales up the chain, ignoring rotation (approximate under rotated, skewed parents).
  Vector3 LossyScale() const;

  // Local point to world, and back.
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformVector(const Vector3& local) const;
  Vector3 InverseTransformVector(const Vector3& world) const;

  // Bumped on every local change of this transform (not of its ancestors); lets callers cache.
  unsigned Version() const { return version_; }

 private:
  friend class Object;
  Object* owner_;
  Vector3 localPosition_{};
  Vector3 localEuler_{};
  Vector3 localScale_{1.0f, 1.0f, 1.0f};
  unsigned version_ = 0;
};

}  // namespace Scenara::Runtime
