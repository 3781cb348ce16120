/*
 * Checks how placements combine down the object tree, how world matrices are cached and
 * invalidated, which notices components receive, and how rect transforms are laid out against
 * their parent. Most tests first make a World, which the objects then live in, change local values
 * on one object and read the world values of another. Matrices are computed on reading, so the
 * caching test must read all of them before it takes its reference count. The Notices component
 * writes what it hears into a log shared by all listeners of a test, so the order of the entries
 * is checked too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Object.h"
#include "runtime/core/RectTransform.h"
#include "runtime/core/World.h"

using namespace Scenara::Runtime;

namespace {

// Compares each axis within 1e-4, since rotations leave small rounding errors. A failure is
// reported at these lines, not at the caller's.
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
  // The point (0, 1, 0) is scaled to (0, 2, 0), turned to (-2, 0, 0) and moved by 10 to (8, 0, 0).
  // The next line takes the same steps backwards.
  ExpectNear(p.TransformPoint({0, 1, 0}), {8, 0, 0});
  ExpectNear(p.InverseTransformPoint({8, 0, 0}), {0, 1, 0});
  // The world position given is the parent's own origin, so the local position has to come out as
  // zero.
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
  // Passing true rewrites the local values to cancel the new parent: its scale of 2 needs a local
  // scale of 0.5, and its 30 degrees a local turn of -30.
  item->SetParent(a.get(), true);
  ExpectNear(item->GetTransform().Position(), {1, 2, 3});
  EXPECT_NEAR(item->GetTransform().RotationZ(), 0, 1e-4f);
  ExpectNear(item->GetTransform().LossyScale(), {1, 1, 1});
  // Without keeping, the local values stay and the world placement moves.
  Vector3 local = item->GetTransform().LocalPosition();
  // b has no placement of its own, so the local values now count directly as world values.
  item->SetParent(b.get(), false);
  ExpectNear(item->GetTransform().LocalPosition(), local);
  EXPECT_EQ(item->GetScene(), &world.ActiveScene());
}

TEST(TransformTest, MatrixInverseAndOrtho) {
  Matrix4x4 m = Matrix4x4::TRS({3, -2, 1}, {0, 0, 45}, {2, 3, 1});
  Matrix4x4 inv;
  ASSERT_TRUE(m.TryInverse(inv));
  // A matrix times its inverse must give the identity, ones on the diagonal and zeros elsewhere.
  Matrix4x4 id = m * inv;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(id.At(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
  // A zero scale flattens the x axis; points that differed only in x become one, so no inverse
  // exists.
  Matrix4x4 singular = Matrix4x4::Scale({0, 1, 1});
  EXPECT_FALSE(singular.TryInverse(inv));
  Matrix4x4 o = Matrix4x4::Ortho(0, 100, 0, 50, -1, 1);
  // The box's corners go to the corners of the -1 to 1 range, and z = 0, halfway between the
  // planes at -1 and 1, stays 0.
  ExpectNear(o.MultiplyPoint({100, 50, 0}), {1, 1, 0});
  ExpectNear(o.MultiplyPoint({0, 0, 0}), {-1, -1, 0});
}

TEST(TransformTest, WorldMatricesAreCachedAndMovingAParentMovesItsChildren) {
  World world;
  auto root = Object::Create("root");
  auto mid = Object::Create("mid", root.get());
  auto leaf = Object::Create("leaf", mid.get());
  auto other = Object::Create("other");
  mid->GetTransform().SetLocalPosition({1, 0, 0});
  leaf->GetTransform().SetLocalPosition({0, 2, 0});
  // Reading a matrix is what brings it up to date, so this settles all four objects. The results
  // themselves are not needed.
  auto readAll = [&] {
    for (auto* o : {root.get(), mid.get(), leaf.get(), other.get()}) (void)o->GetTransform().LocalToWorldMatrix();
  };
  readAll();
  ExpectNear(leaf->GetTransform().Position(), {1, 2, 0});
  // Taken only after every matrix is clean; later checks compare against it, so the work done
  // during setup does not count.
  const uint64_t settled = world.MatrixRecomputeCount();
  // Frames in which nothing moves recompute no matrix, however often the matrices are read.
  for (int frame = 0; frame < 3; ++frame) {
    world.Step(1.0 / 30);
    readAll();
    (void)leaf->GetTransform().WorldToLocalMatrix();
    (void)leaf->GetTransform().Position();
  }
  EXPECT_EQ(world.MatrixRecomputeCount(), settled);
  // Moving the root makes its subtree, and only its subtree, recompute, once each.
  root->GetTransform().SetLocalPosition({10, 0, 0});
  // The mark reaches the grandchild as soon as the root moves, before anything is read.
  EXPECT_TRUE(leaf->GetTransform().IsWorldMatrixDirty());
  EXPECT_FALSE(other->GetTransform().IsWorldMatrixDirty());
  readAll();
  readAll();
  // The three are root, mid and leaf. The second readAll finds them clean and adds nothing.
  EXPECT_EQ(world.MatrixRecomputeCount(), settled + 3);
  ExpectNear(mid->GetTransform().Position(), {11, 0, 0});
  ExpectNear(leaf->GetTransform().Position(), {11, 2, 0});
  ExpectNear(leaf->GetTransform().InverseTransformPoint({11, 2, 0}), {0, 0, 0});
  // A rotation and scale of the parent reach the children as well.
  root->GetTransform().SetLocalRotationZ(90);
  root->GetTransform().SetLocalScale({2, 2, 1});
  // In the root's space the leaf is at (1, 2): doubled it is (2, 4), turned by 90 degrees (-4, 2),
  // and moved by 10 it lands at (6, 2).
  ExpectNear(leaf->GetTransform().Position(), {6, 2, 0});
  // Reparenting without keeping the world placement takes the new parent's matrix.
  leaf->SetParent(other.get(), false);
  ExpectNear(leaf->GetTransform().Position(), {0, 2, 0});
  // Moving the new parent shows that the leaf now follows this subtree and no longer the root's.
  other->GetTransform().SetLocalPosition({0, 0, 5});
  ExpectNear(leaf->GetTransform().Position(), {0, 2, 5});
}

// Records each notice as "name:kind". The log pointer starts out null and is used unchecked, so it
// has to be set before the first notice arrives; Listen does this right after adding the
// component.
struct Notices : Component {
  std::vector<std::string>* log = nullptr;
  std::string name;
  void OnTransformParentChanged() override { log->push_back(name + ":parent"); }
  void OnTransformChildrenChanged() override { log->push_back(name + ":children"); }
  void OnRectTransformDimensionsChange() override { log->push_back(name + ":size"); }
};

// The component stores the address of the log, so all listeners of a test write into one list in
// the order they are called.
std::shared_ptr<Notices> Listen(const ObjectPtr& o, std::vector<std::string>& log) {
  auto n = o->AddComponent<Notices>();
  n->log = &log;
  n->name = o->Name();
  return n;
}

TEST(TransformTest, ComponentsHearParentChildAndSizeChanges) {
  World world;
  std::vector<std::string> log;
  auto a = Object::Create("a");
  auto b = Object::Create("b");
  auto item = Object::Create("item", a.get());
  auto inner = Object::Create("inner", item.get());
  for (auto& o : {a, b, item, inner}) Listen(o, log);
  item->SetParent(b.get());
  // The old parent hears first, then the new one, then the moved object and its descendants.
  // "inner" is told too, although its direct parent is still "item".
  EXPECT_EQ(log, (std::vector<std::string>{"a:children", "b:children", "item:parent", "inner:parent"}));
  log.clear();
  Object::Create("second", b.get());
  // An index past the end counts as the last place. This and the creation of "second" are the two
  // notices expected for b.
  item->SetSiblingIndex(5);  // moves item after "second"
  item->SetSiblingIndex(1);  // already last: no change, no notice
  EXPECT_EQ(log, (std::vector<std::string>{"b:children", "b:children"}));
  log.clear();
  // A disabled listener hears nothing; destroying a child tells the surviving parent.
  b->GetComponent<Notices>()->SetEnabled(false);
  item->Destroy();
  world.Step(1.0 / 30);
  EXPECT_EQ(log, std::vector<std::string>{});
  b->GetComponent<Notices>()->SetEnabled(true);
  // "item" is gone after the step, so "second" is now child 0. DestroyImmediate needs no further
  // step before the notice arrives.
  b->Child(0)->DestroyImmediate();
  EXPECT_EQ(log, std::vector<std::string>{"b:children"});
  log.clear();
  // Size changes: of the rect itself, and of a stretched child when its parent grows.
  auto panel = Object::Create("panel");
  RectTransform& pr = panel->UseRectTransform();
  auto fill = Object::Create("fill", panel.get());
  RectTransform& fr = fill->UseRectTransform();
  fr.SetAnchors({0, 0}, {1, 1});
  fr.SetSizeDelta({0, 0});
  auto fixed = Object::Create("fixed", panel.get());
  fixed->UseRectTransform().SetSizeDelta({10, 10});
  // The listeners are added after the sizes are set up, so that only the changes below reach the
  // log.
  for (auto& o : {panel, fill, fixed}) Listen(o, log);
  pr.SetSizeDelta({300, 200});
  // The stretched child is told before the panel. "fixed" is missing from the list because its 10
  // by 10 size does not depend on the parent.
  EXPECT_EQ(log, (std::vector<std::string>{"fill:size", "panel:size"}));
  log.clear();
  pr.SetAnchoredPosition({5, 5});  // moves, same size
  pr.SetSizeDelta({300, 200});     // no change at all
  EXPECT_EQ(log, std::vector<std::string>{});
}

TEST(TransformTest, RectTransformsLayOutAgainstTheParentRect) {
  World world;
  auto canvas = Object::Create("canvas");
  RectTransform& root = canvas->UseRectTransform();
  // With the pivot in the lower left corner, the rect starts at the canvas's own origin, so the
  // expected positions can be read as distances from that corner.
  root.SetPivot({0, 0});
  root.SetSizeDelta({400, 200});  // a rect from (0, 0) to (400, 200) in the canvas's space
  struct Case {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    LayoutRect rect;    // in the child's own space
    Vector2 position;   // the child's local position (its pivot in the canvas's space)
    Vector2 offsetMin, offsetMax;
  };
  // Size is the anchor span plus sizeDelta. In the margins row 400 - 20 = 380 and 200 - 10 = 190,
  // and the centred pivot puts the rect's corner at (-190, -95). In the top-right row the anchors
  // meet at (400, 200), so the pivot lies at (395, 195), and offsetMin is the anchored position
  // less the size: (-35, -25).
  const Case cases[] = {
      {"centred, fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50},
       {-50, -25, 100, 50}, {200, 100}, {-50, -25}, {50, 25}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10},
       {-190, -95, 380, 190}, {200, 100}, {10, 5}, {-10, -5}},
      {"top-right corner, pivot at its corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {30, 20},
       {-30, -20, 30, 20}, {395, 195}, {-35, -25}, {-5, -5}},
      {"stretched across, fixed height at the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {0, 40},
       {-200, 0, 400, 40}, {200, 8}, {0, 8}, {0, 48}},
  };
  for (const auto& c : cases) {
    // Adds the row's name to any failure message inside the loop.
    SCOPED_TRACE(c.what);
    auto item = Object::Create("item", canvas.get());
    RectTransform& r = item->UseRectTransform();
    r.SetAnchors(c.anchorMin, c.anchorMax);
    r.SetPivot(c.pivot);
    r.SetSizeDelta(c.sizeDelta);
    r.SetAnchoredPosition(c.anchored);
    EXPECT_EQ(r.Rect(), c.rect);
    EXPECT_NEAR(r.LocalPosition().x, c.position.x, 1e-4f);
    EXPECT_NEAR(r.LocalPosition().y, c.position.y, 1e-4f);
    EXPECT_EQ(r.OffsetMin(), c.offsetMin);
    EXPECT_EQ(r.OffsetMax(), c.offsetMax);
    // Setting the offsets back reproduces the same placement.
    r.SetOffsetMin(c.offsetMin + Vector2(1, 1));
    r.SetOffsetMax(c.offsetMax + Vector2(1, 1));
    // Both offsets were moved by the same amount, so the rect shifts by 1 and keeps its size.
    // Moving only one of them would also change the size.
    EXPECT_NEAR(r.AnchoredPosition().x, c.anchored.x + 1, 1e-4f);
    EXPECT_NEAR(r.Size().x, c.rect.width, 1e-4f);
    item->DestroyImmediate();
  }
  // The parent growing moves and resizes stretched children; moving a child's local position
  // moves its anchored position; the world corners follow the parent's placement.
  auto bar = Object::Create("bar", canvas.get());
  RectTransform& b = bar->UseRectTransform();
  b.SetAnchors({0, 0}, {1, 0});
  b.SetPivot({0, 0});
  b.SetSizeDelta({0, 40});
  root.SetSizeDelta({800, 600});
  // The bar's anchors span the full width but no height, so it takes the new 800 and keeps its own
  // 40.
  EXPECT_EQ(b.Size(), Vector2(800, 40));
  b.SetLocalPosition({0, 12, 0});
  EXPECT_EQ(b.AnchoredPosition(), Vector2(0, 12));
  canvas->GetTransform().SetLocalPosition({100, 0, 0});
  Vector3 corners[4];
  b.GetWorldCorners(corners);
  ExpectNear(corners[0], {100, 12, 0});
  // Corner 0 is the lower left and corner 2 the upper right: 100 + 800 = 900 and 12 + 40 = 52.
  ExpectNear(corners[2], {900, 52, 0});
  // A plain transform turned into a rect keeps its placement, and copies keep theirs.
  auto plain = Object::Create("plain", canvas.get());
  plain->GetTransform().SetLocalPosition({7, 9, 3});
  // The child is made, and its matrix read, before the parent becomes a rect, so the checks below
  // cover a child that already had a cached matrix.
  auto plainChild = Object::Create("plainChild", plain.get());
  plainChild->GetTransform().SetLocalPosition({1, 1, 0});
  (void)plainChild->GetTransform().Position();
  RectTransform& became = plain->UseRectTransform();
  // Asking again returns the same rect transform, so references already held stay usable.
  EXPECT_EQ(&plain->UseRectTransform(), &became);
  ExpectNear(became.LocalPosition(), {7, 9, 3});
  // Canvas 100, plain 7 and child 1 add up to x = 108; y is 9 + 1 = 10.
  ExpectNear(plainChild->GetTransform().Position(), {108, 10, 3});
  canvas->GetTransform().SetLocalPosition({0, 0, 0});
  ExpectNear(plainChild->GetTransform().Position(), {8, 10, 3});
  // The copy hangs under the same canvas, so its anchors resolve against the same 800 by 600 rect
  // and the results must be equal.
  auto copy = Object::Instantiate(*bar, canvas.get());
  ASSERT_NE(copy->GetRectTransform(), nullptr);
  EXPECT_EQ(copy->GetRectTransform()->Rect(), b.Rect());
  EXPECT_EQ(copy->GetRectTransform()->AnchoredPosition(), Vector2(0, 12));
}

}  // namespace
