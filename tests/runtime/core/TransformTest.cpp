#include <gtest/gtest.h>

#include "runtime/core/Object.h"
#include "runtime/core/World.h"

using namespace Scenara::Runtime;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TransformTest, WorldPlacementThroughParents) {
  World world;
  auto parent = Object::Create("parent");
  auto child = Object::Create("child", parent.get());
  Transform& p = parent->GetTransform();
  Transform& c = child->GetTransform();
  p.SetLocalPosition({10, 0, 0});
  p.SetLocalRotationZ(90);
  p.SetLocalScale({2, 2, 1});
  c.SetLocalPosition({1, 0, 0});
  // Scaled by 2, turned a quarter anticlockwise, moved by 10.
  ExpectNear(c.Position(), {10, 2, 0});
  ExpectNear(c.LossyScale(), {2, 2, 1});
  EXPECT_FLOAT_EQ(c.RotationZ(), 90);
  ExpectNear(p.TransformPoint({0, 1, 0}), {8, 0, 0});
  ExpectNear(p.InverseTransformPoint({8, 0, 0}), {0, 1, 0});
  c.SetPosition({10, 0, 0});
  ExpectNear(c.LocalPosition(), {0, 0, 0});
}

TEST(TransformTest, SetParentKeepsWorldPlacementOrLocalValues) {
  World world;
  auto a = Object::Create("a");
  auto b = Object::Create("b");
  auto item = Object::Create("item");
  a->GetTransform().SetLocalPosition({5, 5, 0});
  a->GetTransform().SetLocalScale({2, 2, 2});
  a->GetTransform().SetLocalRotationZ(30);
  item->GetTransform().SetLocalPosition({1, 2, 3});
  item->SetParent(a.get(), true);
  ExpectNear(item->GetTransform().Position(), {1, 2, 3});
  EXPECT_NEAR(item->GetTransform().RotationZ(), 0, 1e-4f);
  ExpectNear(item->GetTransform().LossyScale(), {1, 1, 1});
  // Without keeping, the local values stay and the world placement moves.
  Vector3 local = item->GetTransform().LocalPosition();
  item->SetParent(b.get(), false);
  ExpectNear(item->GetTransform().LocalPosition(), local);
  EXPECT_EQ(item->GetScene(), &world.ActiveScene());
}

TEST(TransformTest, MatrixInverseAndOrtho) {
  Matrix4x4 m = Matrix4x4::TRS({3, -2, 1}, {0, 0, 45}, {2, 3, 1});
  Matrix4x4 inv;
  ASSERT_TRUE(m.TryInverse(inv));
  Matrix4x4 id = m * inv;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(id.At(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
  Matrix4x4 singular = Matrix4x4::Scale({0, 1, 1});
  EXPECT_FALSE(singular.TryInverse(inv));
  Matrix4x4 o = Matrix4x4::Ortho(0, 100, 0, 50, -1, 1);
  ExpectNear(o.MultiplyPoint({100, 50, 0}), {1, 1, 0});
  ExpectNear(o.MultiplyPoint({0, 0, 0}), {-1, -1, 0});
}

}  // namespace
