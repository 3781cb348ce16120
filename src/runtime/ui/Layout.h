#pragma once
// Automatic layout: elements report minimum, preferred and flexible sizes (Text, Image,
// LayoutElement, the groups themselves); controllers set rect sizes and positions (layout groups
// place their children in a row or a column with padding, spacing, child alignment, child size
// control and expansion; a content-size fitter sizes its own rect to its preferred or minimum size).
//
// Changes only mark the nearest layout root dirty: the changed object when it has a layout
// controller, else the group that lays it out. The world's layout phase rebuilds each dirty root
// (outer ones first): every element's horizontal input bottom up, every controller's horizontal
// layout top down, then the same vertically. A root goes on to its parent group only when the
// sizes that group reads of it changed in a way that moves its children (along the group's axis
// any of min, preferred and flexible size; across it the min size, and the preferred size where
// nothing is flexible), so one changed label in a row of a long column lays out its row alone.
// Nothing is computed for what did not change. ForceRebuildLayoutImmediate rebuilds a subtree at
// once (a modal that must be measured before it shows). Main thread.
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/RectTransform.h"
#include "runtime/gfx/TextGenerator.h"

namespace Scenara::Runtime::UI {

// Sizes an element reports; -1 means "no opinion" (another element of the object may say).
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float MinWidth() const { return -1; }
  virtual float PreferredWidth() const { return -1; }
  virtual float FlexibleWidth() const { return -1; }
  virtual float MinHeight() const { return -1; }
  virtual float PreferredHeight() const { return -1; }
  virtual float FlexibleHeight() const { return -1; }
  // Among the elements of one object, the highest priority that has an opinion wins.
  virtual int LayoutPriority() const { return 0; }
};

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
  // Groups lay out their children (and are part of their children's layout root).
  virtual bool IsLayoutGroup() const { return false; }
};

// What layout reads of an object: the winning min, preferred (at least min) and flexible size
// on an axis (0 horizontal, 1 vertical) among its enabled elements.
struct LayoutUtility {
  static float MinSize(const Object& object, int axis);
  static float PreferredSize(const Object& object, int axis);
  static float FlexibleSize(const Object& object, int axis);
  static bool IgnoresLayout(const Object& object);
};

class LayoutElement;
class LinearLayoutGroup;
// Layout components list themselves (and what they are) while enabled on an active object, so
// that layout never searches an object's components.
void RegisterLayoutPart(Component& c, ILayoutElement* element, ILayoutController* controller, LinearLayoutGroup* group,
                        LayoutElement* layoutElement);
void UnregisterLayoutPart(Component& c);

class LayoutRebuilder {
 public:
  // Marks the layout root above object dirty (rebuilt in this frame's layout phase).
  static void MarkLayoutForRebuild(Object& object);
  // Rebuilds the layout of object's subtree now.
  static void ForceRebuildLayoutImmediate(Object& object);
  // Rebuilds the dirty roots of the world now (the layout phase calls it).
  static void RebuildDirty(World& world);
  // Roots rebuilt so far in the world (tests, diagnostics).
  static uint64_t RebuildCount(World& world);
};

// Overrides the sizes an object reports, or takes it out of its parent group's layout.
class LayoutElement : public ClonableComponent<LayoutElement>, public ILayoutElement {
 public:
  bool IgnoreLayout() const { return ignoreLayout_; }
  void SetIgnoreLayout(bool on) { ignoreLayout_ = on; Changed(); }
  void SetMinWidth(float v) { minWidth_ = v; Changed(); }
  void SetMinHeight(float v) { minHeight_ = v; Changed(); }
  void SetPreferredWidth(float v) { preferredWidth_ = v; Changed(); }
  void SetPreferredHeight(float v) { preferredHeight_ = v; Changed(); }
  void SetFlexibleWidth(float v) { flexibleWidth_ = v; Changed(); }
  void SetFlexibleHeight(float v) { flexibleHeight_ = v; Changed(); }
  void SetLayoutPriority(int p) { priority_ = p; Changed(); }

  float MinWidth() const override { return minWidth_; }
  float PreferredWidth() const override { return preferredWidth_; }
  float FlexibleWidth() const override { return flexibleWidth_; }
  float MinHeight() const override { return minHeight_; }
  float PreferredHeight() const override { return preferredHeight_; }
  float FlexibleHeight() const override { return flexibleHeight_; }
  int LayoutPriority() const override { return priority_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Changed();
  bool ignoreLayout_ = false;
  float minWidth_ = -1, minHeight_ = -1, preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
  int priority_ = 1;
};

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float Horizontal() const { return left + right; }
  float Vertical() const { return top + bottom; }
};

// A row (horizontal) or column (vertical) of the active children that do not ignore layout.
class LinearLayoutGroup : public Component, public ILayoutElement, public ILayoutController {
 public:
  explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}
  LinearLayoutGroup(const LinearLayoutGroup& other) = default;

  const RectOffset& Padding() const { return padding_; }
  void SetPadding(const RectOffset& p) { padding_ = p; Changed(); }
  float Spacing() const { return spacing_; }
  void SetSpacing(float s) { spacing_ = s; Changed(); }
  // Where the children sit when they do not fill the group.
  TextAnchor ChildAlignment() const { return alignment_; }
  void SetChildAlignment(TextAnchor a) { alignment_ = a; Changed(); }
  // The group sets the children's size on that axis (else it keeps their own size).
  void SetChildControlWidth(bool on) { controlWidth_ = on; Changed(); }
  void SetChildControlHeight(bool on) { controlHeight_ = on; Changed(); }
  // Children share the free space even without a flexible size.
  void SetChildForceExpandWidth(bool on) { expandWidth_ = on; Changed(); }
  void SetChildForceExpandHeight(bool on) { expandHeight_ = on; Changed(); }
  // Later children first.
  void SetReverseArrangement(bool on) { reverse_ = on; Changed(); }
  bool IsVertical() const { return vertical_; }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  float MinWidth() const override { return total_[0].min; }
  float PreferredWidth() const override { return total_[0].preferred; }
  float FlexibleWidth() const override { return total_[0].flexible; }
  float MinHeight() const override { return total_[1].min; }
  float PreferredHeight() const override { return total_[1].preferred; }
  float FlexibleHeight() const override { return total_[1].flexible; }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1); }
  bool IsLayoutGroup() const override { return true; }

  // Notices children shown, hidden, added or resized behind layout's back (the layout phase asks).
  bool ChildrenChangedSinceLastLayout();
  void RecordChildren();
  // Whether the sizes this group reads of child differ from those of its last layout in a way
  // that would place its children otherwise (true for a child it did not lay out).
  bool ChildSizesChangedSinceLastLayout(const Object& child) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformChildrenChanged() override { Changed(); }
  void OnRectTransformDimensionsChange() override { Changed(); }

 private:
  struct Totals {
    float min = 0, preferred = 0, flexible = 0;
  };
 public:
  // What the group reads of one child on an axis.
  struct ChildSizes {
    float min = 0, preferred = 0, flexible = 0;
    bool operator==(const ChildSizes&) const = default;
  };

 private:
  struct ChildSignature {
    const Object* object;
    bool active;
    float width, height;
    bool operator==(const ChildSignature&) const = default;
  };
  void Changed();
  void CollectChildren();
  void CalcAlongAxis(int axis);
  void SetChildrenAlongAxis(int axis);
  float StartOffset(int axis, float requiredSpace) const;
  float AlignmentOnAxis(int axis) const;

  bool vertical_;
  RectOffset padding_;
  float spacing_ = 0;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool controlWidth_ = true, controlHeight_ = true;
  bool expandWidth_ = true, expandHeight_ = true;
  bool reverse_ = false;
  Totals total_[2];
  std::vector<Object*> children_;
  std::vector<ChildSizes> childSizes_[2];  // per axis, as children_ at the last input pass
  std::vector<ChildSignature> recorded_;
};

class HorizontalLayoutGroup : public ClonableComponent<HorizontalLayoutGroup, LinearLayoutGroup> {
 public:
  HorizontalLayoutGroup() : ClonableComponent(false) {}
};
class VerticalLayoutGroup : public ClonableComponent<VerticalLayoutGroup, LinearLayoutGroup> {
 public:
  VerticalLayoutGroup() : ClonableComponent(true) {}
};

enum class FitMode : uint8_t { Unconstrained, MinSize, PreferredSize };

// Sizes its own rect to what its object's elements report (a label's text, a group's children).
class ContentSizeFitter : public ClonableComponent<ContentSizeFitter>, public ILayoutController {
 public:
  FitMode HorizontalFit() const { return horizontal_; }
  void SetHorizontalFit(FitMode m) { horizontal_ = m; Changed(); }
  FitMode VerticalFit() const { return vertical_; }
  void SetVerticalFit(FitMode m) { vertical_ = m; Changed(); }

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnRectTransformDimensionsChange() override;

 private:
  void Changed();
  void Fit(int axis);
  FitMode horizontal_ = FitMode::Unconstrained;
  FitMode vertical_ = FitMode::Unconstrained;
  bool fitting_ = false;
};

}  // namespace Scenara::Runtime::UI
