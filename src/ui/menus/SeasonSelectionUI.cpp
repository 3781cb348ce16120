/*
 * Builds the season list from the entries it is given and routes a tap back to the entry's own
 * action. SetSeasons clears both holders, picks one by the number of entries, copies the template
 * into it and records each copy with its id. SelectSeason goes over those records to move the
 * mark, and a rebuild ends with it.
 */
#include "ui/menus/SeasonSelectionUI.h"

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Sprite.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "ui/i18n/I18nText.h"
#include "ui/menus/NoBreakText.h"
#include "ui/menus/ScreenParts.h"

namespace Scenara::Player::UI {

using Runtime::Handle;
using Runtime::Object;

// --- SeasonItemUI ---

SeasonItemUI::SeasonItemUI(const SeasonItemUI& other)
    : ClonableComponent(other),
      _titleRect(other._titleRect.CopyFor(other.GetObject())),
      _selectionRect(other._selectionRect.CopyFor(other.GetObject())),
      _title(other._title.CopyFor(other.GetObject())),
      _image(other._image.CopyFor(other.GetObject())),
      selected_(other.selected_) {}

void SeasonItemUI::Awake() {
  // The listener holds a handle and locks it on each click, so the button does not keep its own
  // item alive.
  if (auto button = GetComponent<Runtime::UI::Button>())
    button->OnClick().AddListener([self = Handle<SeasonItemUI>(std::static_pointer_cast<SeasonItemUI>(shared_from_this()))] {
      if (auto item = self.Lock()) item->OnClick();
    });
}

void SeasonItemUI::SetTitle(const std::string& title) {
  auto strip = _titleRect.Get(GetObject());
  if (title.empty()) {
    if (strip) strip->SetActive(false);
    return;
  }
  if (strip) strip->SetActive(true);
  if (auto label = _title.Get(GetObject())) label->SetText(NoBreakText::Apply(title));
}

void SeasonItemUI::SetImage(const std::shared_ptr<Runtime::Texture>& texture) {
  auto image = _image.Get(GetObject());
  if (!image) return;
  const std::shared_ptr<Runtime::Texture>& shown = texture ? texture : Runtime::Texture::Black();
  image->SetSprite(Runtime::Sprite::Create(shown, {0, 0, static_cast<float>(shown->Width()), static_cast<float>(shown->Height())},
                                           {0.5f, 0.5f}, 1.0f));
  image->SetPreserveAspect(texture != nullptr);
}

void SeasonItemUI::OnClick() {
  if (!selected_ && onClick_) {
    // The action may rebuild the list or replace onClick_ while it runs; the local copy keeps the
    // callable alive until it returns.
    auto action = onClick_;
    action();
  }
}

void SeasonItemUI::SetSelected(bool selected) {
  selected_ = selected;
  if (auto frame = _selectionRect.Get(GetObject())) frame->SetActive(selected);
}

// --- SeasonSelectionUI ---

void SeasonSelectionUI::Start() {
  EnsurePrototypeRoot();
  I18nText::Register(_title.Lock());
}

void SeasonSelectionUI::EnsurePrototypeRoot() {
  if (prototypeRoot_.IsAlive() || !GetObject()) return;
  auto item = _item.Lock();
  prototypeRoot_ = ScreenParts::MakePrototypeRoot(*GetObject(), {item ? item->GetObject() : nullptr});
}

void SeasonSelectionUI::SetSeasons(const std::optional<std::vector<SeasonEntry>>& seasons) {
  items_.clear();
  // Must come before the clearing: a template still lying in a holder would be destroyed with the
  // old items. SetSeasons may also run before Start.
  EnsurePrototypeRoot();
  auto scroll = _scroll.Lock();
  auto scrollContent = scroll ? scroll->Content() : nullptr;
  // Both holders are emptied because the new list may use the other one, as when three seasons
  // become four.
  ScreenParts::ClearChildren(_content.Lock().get());
  ScreenParts::ClearChildren(scrollContent.get());
  if (!seasons) return;
  std::shared_ptr<Object> holder;
  if (seasons->size() > 3) {
    holder = scrollContent;
    if (scroll) scroll->GetObject()->SetActive(true);
    // Does nothing while the screen is inactive; OnEnable asks again when it is shown.
    ScrollTo();
  } else {
    holder = _content.Lock();
    if (scroll) scroll->GetObject()->SetActive(false);
  }
  auto item = _item.Lock();
  if (!item || !holder) {
    Runtime::Log::Error("Season selection: the item template or its holder is missing; no season is listed");
    return;
  }
  for (const SeasonEntry& entry : *seasons) {
    auto copy = Object::Instantiate(*item->GetObject(), holder.get());
    auto ui = copy->GetComponent<SeasonItemUI>();
    if (!ui) continue;
    ui->SetTitle(entry.title);
    ui->SetImage(entry.thumbnail);
    ui->SetOnClick(entry.onClick);
    items_.push_back({entry.id, Handle<SeasonItemUI>(ui)});
  }
  // Fresh copies carry the template's selected state, so the remembered id is applied to them
  // again.
  SelectSeason(selectedId_);
}

void SeasonSelectionUI::SelectSeason(const std::string& id) {
  // SetSeasons passes selectedId_ itself here, and assigning a string to itself leaves it
  // unchanged.
  selectedId_ = id;
  for (const auto& record : items_)
    if (auto ui = record.item.Lock()) ui->SetSelected(record.id == id);
}

void SeasonSelectionUI::SetVisible(bool visible) {
  if (Object* o = GetObject(); o && o->ActiveSelf() != visible) o->SetActive(visible);
}

bool SeasonSelectionUI::IsVisible() const { return GetObject() && GetObject()->ActiveSelf(); }

void SeasonSelectionUI::SetBackButtonVisible(bool visible) {
  if (auto b = _backBtn.Lock()) b->SetActive(visible);
}

void SeasonSelectionUI::SetClosable(bool closable) {
  closable_ = closable;
  if (auto b = _closeBtn.Lock()) b->SetActive(closable);
}

void SeasonSelectionUI::ScrollTo() {
  Object* o = GetObject();
  if (!o || !o->ActiveInHierarchy() || !IsActiveAndEnabled()) return;
  // The handle is a parameter, not a capture: parameters are kept in the coroutine's frame, while
  // the lambda object is gone once this statement ends.
  StartRoutine([](Handle<Runtime::UI::ScrollRect> scroll) -> Runtime::Routine {
    co_await Runtime::EndOfFrame();
    if (auto s = scroll.Lock()) s->SetVerticalNormalizedPosition(1.0f);
  }(_scroll));
}

}  // namespace Scenara::Player::UI
