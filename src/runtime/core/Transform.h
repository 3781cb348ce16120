#pragma once
// Placement of one scene object relative to its parent: local position (x, y, z), Euler rotation in
// degrees (only z is used by the 2D scenes, x and y are kept), local scale. Every Object owns
// exactly one through a pointer, so a RectTransform (RectTransform.h) can take the place of the
// plain one; the parent/child tree itself lives on Object. Main thread.
//
// The local-to-world matrix (and its inverse) is cached. A local change marks this transform and
// its whole subtree dirty; a dirty matrix is recomputed when next asked for, from the parent's
// (cached) matrix. Dirtiness holds for whole subtrees (a clean transform has clean ancestors), so
// marking stops at a transform that is already dirty. World::MatrixRecomputeCount() counts the
// recomputations.
#include <cstdint>

#include "runtime/core/Matrix4x4.h"
#include "runtime/core/Vector3.h"

namespace Scenara::Runtime {

class Object;
class RectTransform;

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(&owner) {}
  virtual ~Transform() = default;
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& GetObject() const { return *owner_; }
  // The parent's transform, or null for a root object.
  Transform* Parent() const;
  // This transform as a RectTransform, or null for a plain one.
  virtual RectTransform* AsRect() { return nullptr; }
  virtual const RectTransform* AsRect() const { return nullptr; }

  const Vector3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p);
  const Vector3& LocalEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(const Vector3& e);
  float LocalRotationZ() const { return localEuler_.z; }
  void SetLocalRotationZ(float degrees);
  const Vector3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);

  Matrix4x4 LocalMatrix() const;
  // Local to world (the product of every ancestor's local matrix and this one); cached.
  Matrix4x4 LocalToWorldMatrix() const { return WorldMatrix(); }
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
  // True when the cached world matrix waits for recomputation.
  bool IsWorldMatrixDirty() const { return worldDirty_; }

 protected:
  // The local position changed through SetLocalPosition or SetPosition (a RectTransform derives
  // its anchored position from it).
  virtual void OnLocalPositionSet() {}
  // The object moved under another parent (or to the root).
  virtual void OnParentChanged() {}
  // Sets the local position without OnLocalPositionSet (a RectTransform placing itself).
  void PlaceLocally(const Vector3& p);
  Object* owner_;

 private:
  friend class Object;
  const Matrix4x4& WorldMatrix() const;
  void LocalChanged();
  void MarkWorldDirty();

  Vector3 localPosition_{};
  Vector3 localEuler_{};
  Vector3 localScale_{1.0f, 1.0f, 1.0f};
  unsigned version_ = 0;
  mutable Matrix4x4 localToWorld_;
  mutable Matrix4x4 worldToLocal_;
  mutable bool worldDirty_ = true;
  mutable bool inverseDirty_ = true;
};

}  // namespace Scenara::Runtime
