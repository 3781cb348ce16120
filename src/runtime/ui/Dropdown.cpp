/*
 * Keeps a list of option strings with a chosen index, and builds a popup list from a template each
 * time it is opened. A click toggles between Show and Hide; Show puts a blocker and a copy of the
 * template under the outermost canvas and fills it with one toggle per option. A toggle or the
 * blocker reaches back through a handle to the dropdown, which then sets its value or closes. Show
 * and Hide share the handles of the open list, blocker and items, and the list's handle alone
 * decides whether the dropdown counts as open.
 */
#include "runtime/ui/Dropdown.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Object.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UiFactory.h"

namespace Scenara::Runtime::UI {

namespace {

// Climbs to the top and keeps the last canvas found, so nested canvases lose to the outermost one;
// null when there is none.
Canvas* RootCanvas(const Object& o) {
  Canvas* found = nullptr;
  for (const Object* p = &o; p; p = p->ParentRaw())
    if (auto c = p->GetComponent<Canvas>()) found = c.get();
  return found;
}

// Closes the list it belongs to when clicked.
class DropdownBlocker : public ClonableComponent<DropdownBlocker>, public IPointerClickHandler {
 public:
  Handle<Dropdown> owner;
  void OnPointerClick(PointerEventData&) override {
    if (auto d = owner.Lock()) d->Hide();
  }
};

}  // namespace

// The open list, its blocker, the items and the listeners are not carried over, so a copy starts
// closed.
Dropdown::Dropdown(const Dropdown& other)
    : ClonableComponent(other),
      options_(other.options_),
      value_(other.value_),
      caption_(other.caption_.CopyFor(other.GetObject())),
      template_(other.template_.CopyFor(other.GetObject())) {}

void Dropdown::SetOptions(std::vector<std::string> options) {
  options_ = std::move(options);
  RefreshShownValue();
}

// An index that lay past the end can become valid here: with value 4 and three options the caption
// is empty, and two more options make the fifth one show.
void Dropdown::AddOptions(const std::vector<std::string>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::Set(int index, bool notify) {
  if (options_.empty()) index = 0;
  else index = std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
  // An unchanged index still refreshes the caption, because the text behind it may differ, but
  // reports nothing. The comparison follows the clamp: with three options, 7 becomes 2, which is
  // no change if 2 was chosen.
  if (index == value_) {
    RefreshShownValue();
    return;
  }
  // Stored before the event, so a listener that calls Value() reads the new index.
  value_ = index;
  RefreshShownValue();
  if (notify) onValueChanged_.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  if (auto caption = caption_.Get(GetObject()))
    caption->SetText(value_ >= 0 && static_cast<size_t>(value_) < options_.size() ? options_[static_cast<size_t>(value_)] : "");
}

void Dropdown::SetCaptionText(const std::shared_ptr<Text>& caption) {
  caption_ = caption;
  RefreshShownValue();
}

void Dropdown::SetTemplate(const std::shared_ptr<Object>& list) {
  template_ = list;
  // The template itself stays hidden; Show activates only its copy.
  if (list) list->SetActive(false);
}

std::vector<Object*> Dropdown::Items() const {
  std::vector<Object*> out;
  for (const auto& h : items_)
    if (auto o = h.Lock()) out.push_back(o.get());
  return out;
}

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  if (IsExpanded()) Hide();
  else Show();
}

void Dropdown::OnDisable() {
  // The list and blocker hang under the root canvas, not under this object, so they would stay on
  // screen if they were not closed here.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::Show() {
  auto tmpl = template_.Get(GetObject());
  Object* self = GetObject();
  Canvas* canvas = self ? RootCanvas(*self) : nullptr;
  if (!tmpl || !canvas || IsExpanded()) return;
  Object& root = *canvas->GetObject();
  const RectTransform* own = self->GetRectTransform();
  const RectTransform* tr = tmpl->GetRectTransform();
  if (!own || !tr) return;

  // The blocker covers the canvas below the list.
  auto blocker = CreateUiObject("Blocker", &root);
  Stretch(*blocker->GetRectTransform());
  // Raycasts return graphics, so the blocker needs one to catch clicks; the clear colour keeps it
  // invisible.
  blocker->AddComponent<Image>()->SetColor(Color::Clear());
  blocker->AddComponent<DropdownBlocker>()->owner = Handle<Dropdown>(std::static_pointer_cast<Dropdown>(shared_from_this()));
  blocker_ = blocker->GetHandle();

  ObjectPtr list = Object::Instantiate(*tmpl, &root);
  list->SetName("Dropdown List");
  list_ = list->GetHandle();
  // Under the widget: its lower-left corner in canvas space, its width, the template's height at most.
  const Affine2D place = canvas->CanvasPlacement(*self);
  const LayoutRect& r = own->Rect();
  const Vector2 lowerLeft = place.Apply(r.Min());
  // The length of (a, b) is the horizontal scale into canvas space: a width of 160 with a = 1.5
  // and b = 0 gives 240.
  const float width = r.width * std::hypot(place.a, place.b);

  auto scroll = list->GetComponent<ScrollRect>();
  auto content = scroll ? scroll->Content() : nullptr;
  auto itemTemplate = content ? content->FindChild("Item") : nullptr;
  float itemHeight = 0;
  if (itemTemplate) {
    // Only the copies are to show; the original item serves as their source and gives the row
    // height.
    itemTemplate->SetActive(false);
    itemHeight = itemTemplate->UseRectTransform().Size().y;
    for (size_t i = 0; i < options_.size(); ++i) {
      ObjectPtr item = Object::Instantiate(*itemTemplate, content.get());
      item->SetName("Item " + std::to_string(i) + ": " + options_[i]);
      item->SetActive(true);
      RectTransform& ir = item->UseRectTransform();
      // Anchored along the content's top edge with no extra width, each row spans the content. At
      // a height of 20, row 2 sits at -40.
      ir.SetAnchors({0, 1}, {1, 1});
      ir.SetPivot({0.5f, 1});
      ir.SetSizeDelta({0, itemHeight});
      ir.SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
      if (auto label = item->FindChild("Item Label"))
        if (auto text = label->GetComponent<Text>()) text->SetText(options_[i]);
      if (auto toggle = item->GetComponent<Toggle>()) {
        // Set silently and before the listener is attached, so opening the list does not choose an
        // option.
        toggle->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
        const int index = static_cast<int>(i);
        Handle<Dropdown> owner(std::static_pointer_cast<Dropdown>(shared_from_this()));
        // The new state is ignored on purpose: clicking the option already chosen switches its
        // toggle off, and that must close the list too.
        toggle->OnValueChanged().AddListener([owner, index](bool) {
          if (auto d = owner.Lock()) {
            d->SetValue(index);
            d->Hide();
          }
        });
      }
      items_.push_back(item->GetHandle());
    }
    content->UseRectTransform().SetSizeDelta({content->UseRectTransform().SizeDelta().x, itemHeight * options_.size()});
  }
  // The template's height is the upper limit: at 150, with rows of 20, three options give 64 and
  // ten give 150. An empty option list still leaves room for one row.
  const float height = std::min(tr->Size().y, std::max(itemHeight, itemHeight * static_cast<float>(options_.size())) + 4);
  RectTransform& lr = list->UseRectTransform();
  const Vector2 origin = root.UseRectTransform().Pivot();  // canvas space has its origin at the pivot
  lr.SetAnchors(origin, origin);
  // The pivot is the list's top-left corner, so placed at the widget's lower-left corner it hangs
  // below it.
  lr.SetPivot({0, 1});
  lr.SetSizeDelta({width, height});
  lr.SetAnchoredPosition(lowerLeft);
  list->SetActive(true);
  list->SetAsLastSibling();
}

// Does nothing when already closed, as the handles then lock to null. Resetting them makes
// IsExpanded false at once.
void Dropdown::Hide() {
  if (auto list = list_.Lock()) list->Destroy();
  if (auto blocker = blocker_.Lock()) blocker->Destroy();
  list_.Reset();
  blocker_.Reset();
  items_.clear();
}

}  // namespace Scenara::Runtime::UI
