#pragma once
// The season selection screen: one tappable item per season (episode) with a thumbnail and a
// title, the current season marked. Up to three items sit in a fixed holder (`_content`); more go
// into a plain vertical scroll view that holds every item and opens at its top. Items are copies
// of a template (`_item`) kept under a hidden "prototype root". Tapping an item that is not the
// selected one calls its entry's action; the selection itself changes only through SelectSeason
// and survives a rebuild by id. The screen is closable from the main menu and not closable when
// the player must make a first choice. Owned by its scene object; main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/gfx/Texture.h"
#include "runtime/ui/UiRef.h"

namespace Scenara::Runtime::UI {
class Image;
class ScrollRect;
class Text;
}  // namespace Scenara::Runtime::UI

namespace Scenara::Player::UI {

// One season as the app gives it.
struct SeasonEntry {
  std::string id;
  std::string title;                             // empty hides the title strip
  std::shared_ptr<Runtime::Texture> thumbnail;  // may be none
  std::function<void()> onClick;
};

class SeasonItemUI : public Runtime::ClonableComponent<SeasonItemUI> {
 public:
  SeasonItemUI() = default;
  SeasonItemUI(const SeasonItemUI& other);

  Runtime::UI::UiRef<Runtime::Object> _titleRect, _selectionRect;
  Runtime::UI::UiRef<Runtime::UI::Text> _title;
  Runtime::UI::UiRef<Runtime::UI::Image> _image;

  // Empty hides the title strip; otherwise the title with no-break spaces.
  void SetTitle(const std::string& title);
  // The texture over the whole picture, keeping its aspect; none shows plain black stretched.
  void SetImage(const std::shared_ptr<Runtime::Texture>& texture);
  void SetOnClick(std::function<void()> action) { onClick_ = std::move(action); }
  // The item's button: the action, only when the item is not selected.
  void OnClick();
  bool IsSelected() const { return selected_; }
  void SetSelected(bool selected);

 protected:
  // Binds the item's own button (copies carry no listeners).
  void Awake() override;

 private:
  std::function<void()> onClick_;
  bool selected_ = false;
};

struct SeasonItemRecord {
  std::string id;
  Runtime::Handle<SeasonItemUI> item;
};

class SeasonSelectionUI : public Runtime::Component {
 public:
  Runtime::Handle<Runtime::UI::Text> _title;
  Runtime::Handle<Runtime::Object> _content;
  Runtime::Handle<Runtime::UI::ScrollRect> _scroll;
  Runtime::Handle<SeasonItemUI> _item;
  Runtime::Handle<Runtime::Object> _backBtn, _closeBtn;

  // Rebuilds every item (none: only clears them).
  void SetSeasons(const std::optional<std::vector<SeasonEntry>>& seasons);
  // Marks the items with that exact id, unmarks the others, and remembers the id.
  void SelectSeason(const std::string& id);
  void SetVisible(bool visible);
  // Whether the screen object is active: a screen the menu's switch deactivated no longer counts.
  bool IsVisible() const;
  void SetBackButtonVisible(bool visible);
  void SetClosable(bool closable);
  bool IsClosable() const { return closable_; }
  // At the end of the frame, the list goes to its top (when the screen is active).
  void ScrollTo();

  const std::vector<SeasonItemRecord>& Items() const { return items_; }
  const std::string& SelectedId() const { return selectedId_; }

 protected:
  void Start() override;
  void OnEnable() override { ScrollTo(); }

 private:
  void EnsurePrototypeRoot();

  Runtime::ObjectHandle prototypeRoot_;
  std::vector<SeasonItemRecord> items_;
  std::string selectedId_;
  bool closable_ = false;
};

}  // namespace Scenara::Player::UI
