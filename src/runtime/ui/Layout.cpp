/*
 * Turns reported sizes and group settings into rect sizes and positions. Components enter
 * themselves in the world's UiSystem when enabled and leave when disabled, and the walks here read
 * those entries. Changes only queue a root through MarkLayoutForRebuild; RebuildDirty later drains
 * the queue, outermost root first, and climbs to a parent group when that group would place its
 * children differently. Every root is measured and placed on x before it is measured and placed on
 * y, so heights can depend on final widths. The shared inLayout flag drops marks raised by the
 * pass itself, and RecordChildren stores the result for the next pass to compare with.
 */
#include "runtime/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/ui/detail/UiSystem.h"

namespace Scenara::Runtime::UI {

using detail::UiSystem;

namespace {

// Null when the object has no world or the world has no UiSystem; callers treat that as an object
// that reports nothing.
const std::vector<detail::LayoutPart>* PartsOf(const Object& o) {
  World* w = o.GetWorld();
  auto* ui = w ? UiSystem::Find(*w) : nullptr;
  return ui ? ui->LayoutParts(&o) : nullptr;
}

// The highest priority with a valid value wins, and equal priorities take the larger value. With
// (priority 0, 50), (1, -1), (0, 80) the result is 80, because -1 is no opinion; adding (1, 30)
// makes it 30, even though 30 is smaller.
template <class Get>
float LayoutProperty(const std::vector<detail::LayoutPart>* parts, Get get, float fallback) {
  float value = fallback;
  if (!parts) return value;
  int best = -1 << 30;
  bool any = false;
  for (const auto& part : *parts) {
    const ILayoutElement* e = part.element;
    if (!e) continue;
    const int priority = e->LayoutPriority();
    if (any && priority < best) continue;
    const float v = get(*e);
    // Written as !(v >= 0) so that NaN is refused along with negatives. The refusal comes before
    // best is raised, so an element without an opinion does not hide one of lower priority.
    if (!(v >= 0) || !std::isfinite(v)) continue;
    if (!any || priority > best) value = v, best = priority, any = true;
    else if (v > value) value = v;
  }
  return value;
}

LinearLayoutGroup* GroupOf(const UiSystem& ui, const Object& o) {
  if (const auto* parts = ui.LayoutParts(&o))
    for (const auto& part : *parts)
      if (part.group) return part.group;
  return nullptr;
}

bool HasController(const UiSystem& ui, const Object& o) {
  if (const auto* parts = ui.LayoutParts(&o))
    for (const auto& part : *parts)
      if (part.controller) return true;
  return false;
}

// Children are measured before the object's own parts, because a group adds up what its children
// report. The walk goes down only through groups and stops at an inactive object or one with no
// parts.
void CalcInputs(const UiSystem& ui, Object& o, int axis) {
  if (!o.ActiveInHierarchy()) return;
  const auto* parts = ui.LayoutParts(&o);
  if (!parts) return;
  if (GroupOf(ui, o))
    for (const auto& child : o.Children()) CalcInputs(ui, *child, axis);
  // Iterates a copy, so parts registered or removed during the calls cannot invalidate the loop.
  const auto copy = *parts;
  for (const auto& part : copy)
    if (part.element) {
      if (axis == 0) part.element->CalculateLayoutInputHorizontal();
      else part.element->CalculateLayoutInputVertical();
    }
}

// The reverse order of CalcInputs: an object is sized and its children placed before the walk
// enters them, because each nested group divides up the size its parent has just given it.
void SetLayout(const UiSystem& ui, Object& o, int axis) {
  if (!o.ActiveInHierarchy()) return;
  const auto* parts = ui.LayoutParts(&o);
  if (!parts) return;
  const auto copy = *parts;
  // Self-sizing controllers first, then the group placing the children.
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& part : copy)
      if (part.controller && (part.group != nullptr) == (pass == 1)) {
        if (axis == 0) part.controller->SetLayoutHorizontal();
        else part.controller->SetLayoutVertical();
      }
  // The copied vector holds owning pointers, so children stay alive and the loop stays valid if
  // the child list changes on the way.
  if (GroupOf(ui, o))
    for (const auto& child : std::vector<ObjectPtr>(o.Children())) SetLayout(ui, *child, axis);
}

// The order of the four walks matters: the vertical inputs run after widths are set, so an element
// whose height follows from its width, such as wrapped text, measures against the new width.
void RebuildRoot(const UiSystem& ui, Object& root) {
  CalcInputs(ui, root, 0);
  SetLayout(ui, root, 0);
  CalcInputs(ui, root, 1);
  SetLayout(ui, root, 1);
}

Vector2 WithAxis(Vector2 v, int axis, float value) {
  if (axis == 0) v.x = value;
  else v.y = value;
  return v;
}
float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

// Places a child from the left (axis 0) or top (axis 1) edge of its parent: pos from the edge,
// size along the axis.
void SetChildAlongAxis(RectTransform& rt, int axis, float pos, float size) {
  // Both anchors collapse onto one edge, x = 0 for left or y = 1 for top, so on this axis
  // sizeDelta is the size itself. The other axis keeps its anchors. Each setter below runs only on
  // a real difference, which leaves a child already in place untouched.
  const Vector2 anchorMin = WithAxis(rt.AnchorMin(), axis, axis == 0 ? 0.0f : 1.0f);
  const Vector2 anchorMax = WithAxis(rt.AnchorMax(), axis, axis == 0 ? 0.0f : 1.0f);
  if (anchorMin != rt.AnchorMin() || anchorMax != rt.AnchorMax()) rt.SetAnchors(anchorMin, anchorMax);
  const Vector2 sizeDelta = WithAxis(rt.SizeDelta(), axis, size);
  if (sizeDelta != rt.SizeDelta()) rt.SetSizeDelta(sizeDelta);
  const float pivot = Axis(rt.Pivot(), axis);
  // The anchored position locates the pivot, and y grows upward, so distances from the top are
  // negative. With pos 10, size 100 and pivot 0.25, x gives 10 + 25 = 35 and y gives -(10 + 75) =
  // -85.
  const float at = axis == 0 ? pos + size * pivot : -(pos + size * (1.0f - pivot));
  const Vector2 anchored = WithAxis(rt.AnchoredPosition(), axis, at);
  if (anchored != rt.AnchoredPosition()) rt.SetAnchoredPosition(anchored);
}

}  // namespace

float LayoutUtility::MinSize(const Object& object, int axis) {
  return LayoutProperty(PartsOf(object), [axis](const ILayoutElement& e) { return axis == 0 ? e.MinWidth() : e.MinHeight(); }, 0);
}

// Preferred is raised to the minimum, as the two may come from different elements: min 60 with
// preferred 40 yields 60.
float LayoutUtility::PreferredSize(const Object& object, int axis) {
  const auto* parts = PartsOf(object);
  const float mn = LayoutProperty(parts, [axis](const ILayoutElement& e) { return axis == 0 ? e.MinWidth() : e.MinHeight(); }, 0);
  const float pref = LayoutProperty(
      parts, [axis](const ILayoutElement& e) { return axis == 0 ? e.PreferredWidth() : e.PreferredHeight(); }, 0);
  return std::max(mn, pref);
}

float LayoutUtility::FlexibleSize(const Object& object, int axis) {
  return LayoutProperty(PartsOf(object), [axis](const ILayoutElement& e) { return axis == 0 ? e.FlexibleWidth() : e.FlexibleHeight(); }, 0);
}

// One registered LayoutElement that asks to be ignored is enough; priorities play no part here.
bool LayoutUtility::IgnoresLayout(const Object& object) {
  if (const auto* parts = PartsOf(object))
    for (const auto& part : *parts)
      if (part.layoutElement && part.layoutElement->IgnoreLayout()) return true;
  return false;
}

// Lists the component under its object, with null for each role it does not play. Without an
// object or a world nothing is registered.
void RegisterLayoutPart(Component& c, ILayoutElement* element, ILayoutController* controller, LinearLayoutGroup* group,
                        LayoutElement* layoutElement) {
  Object* o = c.GetObject();
  World* w = o ? o->GetWorld() : nullptr;
  if (!w) return;
  UiSystem::Of(*w).AddLayoutPart(o, {&c, element, controller, group, layoutElement});
}

void UnregisterLayoutPart(Component& c) {
  Object* o = c.GetObject();
  World* w = o ? o->GetWorld() : nullptr;
  if (auto* ui = w ? UiSystem::Find(*w) : nullptr) ui->RemoveLayoutPart(o, &c);
}

// --- LayoutRebuilder ---

namespace {

// Keeps each live root in the list once. A handle whose object is gone locks to null and so
// matches nothing.
void AddRoot(UiSystem& ui, Object& root) {
  for (const auto& h : ui.dirtyRoots)
    if (auto o = h.Lock(); o.get() == &root) return;
  ui.dirtyRoots.push_back(root.GetHandle());
}

// Number of ancestors, 0 for an object without a parent; RebuildDirty sorts by it.
int Depth(const Object& o) {
  int depth = 0;
  for (const Object* p = o.ParentRaw(); p; p = p->ParentRaw()) ++depth;
  return depth;
}

}  // namespace

// Only queues work. Marks made while inLayout is set are dropped, since the pass itself moves and
// resizes rects and would otherwise keep queueing itself. An object with neither a controller nor
// a group on its parent queues nothing.
void LayoutRebuilder::MarkLayoutForRebuild(Object& object) {
  World* world = object.GetWorld();
  if (!world || object.IsDestroyPending()) return;
  auto& ui = UiSystem::Of(*world);
  if (ui.inLayout) return;
  // The nearest root: the object's own controllers lay out its children (and its parent group is
  // asked after that whether it must follow); an object without one is laid out by its group.
  if (HasController(ui, object)) {
    AddRoot(ui, object);
  } else if (Object* p = object.ParentRaw(); p && GroupOf(ui, *p)) {
    AddRoot(ui, *p);
  }
}

// Rebuilds only this subtree: the parent group is not asked to follow, and a mark already queued
// for the object stays queued. The previous flag value is restored at the end, so a call made from
// inside a running pass does not end that pass's protection against marks.
void LayoutRebuilder::ForceRebuildLayoutImmediate(Object& object) {
  World* world = object.GetWorld();
  if (!world) return;
  auto& ui = UiSystem::Of(*world);
  const bool was = ui.inLayout;
  ui.inLayout = true;
  RebuildRoot(ui, object);
  ++ui.layoutRebuilds;
  for (auto* g : ui.groups) g->RecordChildren();
  ui.inLayout = was;
}

void LayoutRebuilder::RebuildDirty(World& world) {
  auto& ui = UiSystem::Of(world);
  if (ui.inLayout) return;
  // Catches child changes that raised no mark. This has to run before inLayout is set, because
  // MarkLayoutForRebuild ignores calls after that.
  for (auto* g : ui.groups)
    if (g->IsActiveAndEnabled() && g->ChildrenChangedSinceLastLayout() && g->GetObject())
      MarkLayoutForRebuild(*g->GetObject());
  if (ui.dirtyRoots.empty()) return;
  ui.inLayout = true;
  std::vector<ObjectHandle> roots;
  // Swapping leaves dirtyRoots empty, so marks made after this pass start a new list.
  roots.swap(ui.dirtyRoots);
  // Outer roots first: an outer layout may resize the rect an inner root lays its children out in.
  std::vector<std::pair<int, ObjectPtr>> pending;
  // Inserts by depth, behind entries of equal depth: depth 1 added to 1, 2, 2 lands at index 1.
  // Only waiting roots are checked for duplicates, so one that was already rebuilt can be queued
  // again.
  auto queue = [&pending](ObjectPtr o) {
    for (const auto& entry : pending)
      if (entry.second == o) return;
    const int depth = Depth(*o);
    auto at = std::upper_bound(pending.begin(), pending.end(), depth, [](int d, const auto& e) { return d < e.first; });
    pending.emplace(at, depth, std::move(o));
  };
  // Roots that were destroyed or became inactive since they were marked drop out here.
  for (const auto& h : roots)
    if (auto o = h.Lock(); o && o->ActiveInHierarchy()) queue(std::move(o));
  std::vector<ObjectPtr> done;
  while (!pending.empty()) {
    ObjectPtr root = std::move(pending.front().second);
    pending.erase(pending.begin());
    Object* parent = root->ParentRaw();
    LinearLayoutGroup* group = parent ? GroupOf(ui, *parent) : nullptr;
    RebuildRoot(ui, *root);
    ++ui.layoutRebuilds;
    done.push_back(root);
    // The climb ends here when there is no active parent group, or when that group would place its
    // children as before.
    if (!group || !group->IsActiveAndEnabled() || !group->ChildSizesChangedSinceLastLayout(*root)) continue;
    // The group must place its children anew; roots already done inside it may lie under a
    // child it moves or resizes, so they follow it again.
    queue(parent->shared_from_this());
    // The root itself is left out because the parent's walk reaches it as a direct child. Roots
    // deeper down may sit below an object without a group, where that walk stops, so they need
    // their own turn. They lie deeper than the parent and therefore run after it.
    for (const auto& d : done)
      if (d != root && d->IsChildOf(*parent) && d->ActiveInHierarchy()) queue(d);
  }
  // Recorded after all placement, so sizes written by this pass do not look like outside changes
  // in the next one.
  for (auto* g : ui.groups) g->RecordChildren();
  ui.inLayout = false;
}

uint64_t LayoutRebuilder::RebuildCount(World& world) { return UiSystem::Of(world).layoutRebuilds; }

// --- LayoutElement ---

void LayoutElement::OnEnable() {
  RegisterLayoutPart(*this, this, nullptr, nullptr, this);
  Changed();
}

void LayoutElement::OnDisable() {
  UnregisterLayoutPart(*this);
  Changed();
}

// Both marks are needed. If the object has a controller of its own, the first mark queues the
// object alone, and a change such as IgnoreLayout, which is no size, would not reach the group
// above it. The second mark queues the parent.
void LayoutElement::Changed() {
  if (Object* o = GetObject()) {
    LayoutRebuilder::MarkLayoutForRebuild(*o);
    if (Object* p = o->ParentRaw()) LayoutRebuilder::MarkLayoutForRebuild(*p);
  }
}

// --- LinearLayoutGroup ---

void LinearLayoutGroup::Changed() {
  if (Object* o = GetObject()) LayoutRebuilder::MarkLayoutForRebuild(*o);
}

void LinearLayoutGroup::OnEnable() {
  // Registered as element, controller and group at once: it reports sizes upward and places
  // children downward. This comes before Changed, which finds the root through the registered
  // parts.
  RegisterLayoutPart(*this, this, this, this, nullptr);
  if (Object* o = GetObject()) {
    o->UseRectTransform();
    if (World* w = o->GetWorld()) {
      auto& ui = UiSystem::Of(*w);
      if (std::find(ui.groups.begin(), ui.groups.end(), this) == ui.groups.end()) ui.groups.push_back(this);
    }
  }
  // Forgets the snapshot of an earlier enabled period, so a group with children counts as changed.
  recorded_.clear();
  Changed();
}

// The raw pointer must leave ui->groups, because the layout passes dereference every entry. The
// parent is marked since this group's reported sizes are gone.
void LinearLayoutGroup::OnDisable() {
  UnregisterLayoutPart(*this);
  if (Object* o = GetObject()) {
    if (World* w = o->GetWorld())
      if (auto* ui = UiSystem::Find(*w)) ui->groups.erase(std::remove(ui->groups.begin(), ui->groups.end(), this), ui->groups.end());
    if (Object* p = o->ParentRaw()) LayoutRebuilder::MarkLayoutForRebuild(*p);
  }
}

// Compares children by identity, order, own active flag and size, so swapping two siblings counts
// as a change. Recorded pointers are only compared, never dereferenced, and may outlive their
// objects.
bool LinearLayoutGroup::ChildrenChangedSinceLastLayout() {
  const Object* o = GetObject();
  if (!o) return false;
  const auto& children = o->Children();
  if (children.size() != recorded_.size()) return true;
  for (size_t i = 0; i < children.size(); ++i) {
    const Object* c = children[i].get();
    const RectTransform* rt = c->GetRectTransform();
    const ChildSignature sig{c, c->ActiveSelf(), rt ? rt->Size().x : 0, rt ? rt->Size().y : 0};
    if (!(sig == recorded_[i])) return true;
  }
  return false;
}

void LinearLayoutGroup::RecordChildren() {
  const Object* o = GetObject();
  recorded_.clear();
  if (!o) return;
  for (const auto& child : o->Children()) {
    const RectTransform* rt = child->GetRectTransform();
    recorded_.push_back({child.get(), child->ActiveSelf(), rt ? rt->Size().x : 0, rt ? rt->Size().y : 0});
  }
}

// Gathers the children that take part, in sibling order or reversed. The stored pointers do not
// own the children.
void LinearLayoutGroup::CollectChildren() {
  children_.clear();
  const Object* o = GetObject();
  if (!o) return;
  const UiSystem* ui = GetWorld() ? UiSystem::Find(*GetWorld()) : nullptr;
  auto ignores = [ui](const Object& child) {
    if (const auto* parts = ui ? ui->LayoutParts(&child) : nullptr)
      for (const auto& part : *parts)
        if (part.layoutElement && part.layoutElement->IgnoreLayout()) return true;
    return false;
  };
  for (const auto& child : o->Children()) {
    if (!child->ActiveInHierarchy() || ignores(*child)) continue;
    child->UseRectTransform();
    children_.push_back(child.get());
  }
  if (reverse_) std::reverse(children_.begin(), children_.end());
}

// The only step that refreshes children_. The vertical input and both placement steps reuse that
// list, so the horizontal input has to run first.
void LinearLayoutGroup::CalculateLayoutInputHorizontal() {
  CollectChildren();
  CalcAlongAxis(0);
}

void LinearLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1); }

// Reads the anchor as a 3 by 3 grid numbered row by row and returns 0, 0.5 or 1. Index 5 gives 5 %
// 3 = 2, so 1 on x (right), and 5 / 3 = 1, so 0.5 on y (middle).
float LinearLayoutGroup::AlignmentOnAxis(int axis) const {
  const int a = static_cast<int>(alignment_);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// requiredSpace excludes padding, which is added here. With size 200, padding 10 on both sides,
// 100 required and centre alignment, the start is 10 + (200 - 120) * 0.5 = 50. If the content is
// too large the difference is negative and the start moves back by the same fraction.
float LinearLayoutGroup::StartOffset(int axis, float requiredSpace) const {
  const RectTransform* rt = GetObject()->GetRectTransform();
  const float available = rt ? Axis(rt->Size(), axis) : 0;
  const float required = requiredSpace + (axis == 0 ? padding_.Horizontal() : padding_.Vertical());
  return (axis == 0 ? padding_.left : padding_.top) + (available - required) * AlignmentOnAxis(axis);
}

namespace {
using ChildSizes = LinearLayoutGroup::ChildSizes;
// Without control, the child's current size is both min and preferred, so it can neither shrink
// nor grow. With control, the sizes come from the child's elements, and no opinion counts as 0.
ChildSizes SizesOf(const UiSystem* ui, Object& child, int axis, bool control, bool expand) {
  ChildSizes s{};
  if (!control) {
    s.min = Axis(child.UseRectTransform().Size(), axis);
    s.preferred = s.min;
    s.flexible = 0;
  } else {
    const auto* parts = ui ? ui->LayoutParts(&child) : nullptr;
    s.min = LayoutProperty(parts, [axis](const ILayoutElement& e) { return axis == 0 ? e.MinWidth() : e.MinHeight(); }, 0);
    s.preferred = std::max(
        s.min, LayoutProperty(parts, [axis](const ILayoutElement& e) { return axis == 0 ? e.PreferredWidth() : e.PreferredHeight(); }, 0));
    s.flexible = LayoutProperty(parts, [axis](const ILayoutElement& e) { return axis == 0 ? e.FlexibleWidth() : e.FlexibleHeight(); }, 0);
  }
  // Expansion guarantees a share of at least 1 but keeps a larger one: 0 becomes 1, 2 stays 2.
  if (expand) s.flexible = std::max(s.flexible, 1.0f);
  return s;
}
}  // namespace

// Sums the children along the group's own axis and takes the largest across it. The per-child
// sizes are kept in the order of children_ for ChildSizesChangedSinceLastLayout.
void LinearLayoutGroup::CalcAlongAxis(int axis) {
  const float padding = axis == 0 ? padding_.Horizontal() : padding_.Vertical();
  const bool control = axis == 0 ? controlWidth_ : controlHeight_;
  const bool expand = axis == 0 ? expandWidth_ : expandHeight_;
  // True when this axis is not the one the children are lined up on: x for a column, y for a row.
  const bool across = vertical_ != (axis == 1);
  const UiSystem* ui = GetWorld() ? UiSystem::Find(*GetWorld()) : nullptr;
  Totals t{padding, padding, 0};
  auto& sizes = childSizes_[axis];
  sizes.clear();
  for (Object* child : children_) {
    const ChildSizes s = SizesOf(ui, *child, axis, control, expand);
    sizes.push_back(s);
    if (across) {
      t.min = std::max(s.min + padding, t.min);
      t.preferred = std::max(s.preferred + padding, t.preferred);
      t.flexible = std::max(s.flexible, t.flexible);
    } else {
      t.min += s.min + spacing_;
      t.preferred += s.preferred + spacing_;
      t.flexible += s.flexible;
    }
  }
  // The loop added a gap after every child, so the last one comes off. Sizes 30 and 40 with
  // spacing 5 and padding 20 give 20 + 35 + 45 - 5 = 95. An empty group reports its padding alone.
  if (!across && !children_.empty()) t.min -= spacing_, t.preferred -= spacing_;
  t.preferred = std::max(t.min, t.preferred);
  total_[axis] = t;
}

bool LinearLayoutGroup::ChildSizesChangedSinceLastLayout(const Object& child) const {
  const auto it = std::find(children_.begin(), children_.end(), &child);
  if (it == children_.end()) return true;
  const size_t index = static_cast<size_t>(it - children_.begin());
  const UiSystem* ui = GetWorld() ? UiSystem::Find(*GetWorld()) : nullptr;
  for (int axis = 0; axis < 2; ++axis) {
    // An axis not yet measured for the current child list counts as changed; the check also keeps
    // index in range.
    if (childSizes_[axis].size() != children_.size()) return true;
    const bool control = axis == 0 ? controlWidth_ : controlHeight_;
    const bool expand = axis == 0 ? expandWidth_ : expandHeight_;
    const ChildSizes now = SizesOf(ui, const_cast<Object&>(child), axis, control, expand);
    const ChildSizes& was = childSizes_[axis][index];
    const bool across = vertical_ != (axis == 1);
    if (!across) {
      // Along the axis every size of every child shares out the space.
      if (!(now == was)) return true;
    } else {
      // Across it a child's extent is its min size up to the group's, or its preferred size when
      // it is not flexible.
      if (now.min != was.min || (now.flexible > 0) != (was.flexible > 0)) return true;
      if (now.flexible <= 0 && now.preferred != was.preferred) return true;
    }
  }
  return false;
}

void LinearLayoutGroup::SetChildrenAlongAxis(int axis) {
  const RectTransform* own = GetObject() ? GetObject()->GetRectTransform() : nullptr;
  if (!own) return;
  const float size = Axis(own->Size(), axis);
  const bool control = axis == 0 ? controlWidth_ : controlHeight_;
  const bool expand = axis == 0 ? expandWidth_ : expandHeight_;
  const float alignment = AlignmentOnAxis(axis);
  const bool across = vertical_ != (axis == 1);
  const float padding = axis == 0 ? padding_.Horizontal() : padding_.Vertical();
  const float inner = size - padding;
  const UiSystem* ui = GetWorld() ? UiSystem::Find(*GetWorld()) : nullptr;
  if (across) {
    for (Object* child : children_) {
      RectTransform& rt = child->UseRectTransform();
      const ChildSizes s = SizesOf(ui, *child, axis, control, expand);
      // The child fills the space inside the padding, but not below its min, and not above its
      // preferred size unless it is flexible. With inner 180, min 50 and preferred 120, a fixed
      // child gets 120 and a flexible one 180; with inner 30 both get 50. The inner max calls keep
      // the upper bound from falling below the lower, which std::clamp requires.
      const float required = std::clamp(inner, s.min, s.flexible > 0 ? std::max(s.min, size) : std::max(s.min, s.preferred));
      const float start = StartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(rt, axis, start, required);
      } else {
        const float own = Axis(rt.Size(), axis);
        // The child keeps its own size and is aligned within its slot: a slot of 180, a child of
        // 100 and alignment 0.5 shift it by 40.
        SetChildAlongAxis(rt, axis, start + (required - own) * alignment, own);
      }
    }
    return;
  }
  float pos = axis == 0 ? padding_.left : padding_.top;
  float flexMultiplier = 0;
  const Totals& t = total_[axis];
  // Space beyond the preferred total goes to flexible children by share: size 300, preferred 200
  // and a flexible total of 2 give 50 per unit. If nothing is flexible, the whole row or column is
  // moved by the alignment instead. Padding is subtracted there because StartOffset adds it again.
  const float surplus = size - t.preferred;
  if (surplus > 0) {
    if (t.flexible == 0) pos = StartOffset(axis, t.preferred - padding);
    else if (t.flexible > 0) flexMultiplier = surplus / t.flexible;
  }
  float lerp = 0;
  // Between the min and preferred totals all children grow by the same fraction. Totals of 100 and
  // 200 with size 150 give 0.5, so a child with min 40 and preferred 80 gets 60. Below the min
  // total the fraction stays 0 and the children overflow. The test for equal totals avoids
  // dividing by zero.
  if (t.min != t.preferred) lerp = std::clamp((size - t.min) / (t.preferred - t.min), 0.0f, 1.0f);
  for (Object* child : children_) {
    RectTransform& rt = child->UseRectTransform();
    const ChildSizes s = SizesOf(ui, *child, axis, control, expand);
    const float childSize = s.min + (s.preferred - s.min) * lerp + s.flexible * flexMultiplier;
    if (control) {
      SetChildAlongAxis(rt, axis, pos, childSize);
    } else {
      const float own = Axis(rt.Size(), axis);
      SetChildAlongAxis(rt, axis, pos + (childSize - own) * alignment, own);
    }
    // Advances by the slot rather than by the child's own size, so children that keep their size
    // still sit in evenly computed slots.
    pos += childSize + spacing_;
  }
}

// --- ContentSizeFitter ---

void ContentSizeFitter::OnEnable() {
  // A controller only: it reports no size of its own. Registering first lets Changed find the
  // object as its own layout root.
  RegisterLayoutPart(*this, nullptr, this, nullptr, nullptr);
  Changed();
}

void ContentSizeFitter::OnDisable() {
  // With the fitter gone, Changed queues the object only if another controller remains on it, and
  // otherwise turns to the parent's group.
  UnregisterLayoutPart(*this);
  Changed();
}

void ContentSizeFitter::Changed() {
  if (Object* o = GetObject()) LayoutRebuilder::MarkLayoutForRebuild(*o);
}

// fitting_ keeps the size that Fit writes from marking the object again.
void ContentSizeFitter::OnRectTransformDimensionsChange() {
  if (!fitting_) Changed();
}

// Relies on the input walk for this axis having run, since it reads what the object's elements,
// including a group on the same object, report. An unchanged size returns early without touching
// the rect, and the other axis keeps its current size.
void ContentSizeFitter::Fit(int axis) {
  const FitMode mode = axis == 0 ? horizontal_ : vertical_;
  Object* o = GetObject();
  if (mode == FitMode::Unconstrained || !o) return;
  RectTransform& rt = o->UseRectTransform();
  const float size = mode == FitMode::MinSize ? LayoutUtility::MinSize(*o, axis) : LayoutUtility::PreferredSize(*o, axis);
  const Vector2 current = rt.Size();
  if (Axis(current, axis) == size) return;
  fitting_ = true;
  rt.SetSize(WithAxis(current, axis, size));
  fitting_ = false;
}

}  // namespace Scenara::Runtime::UI
