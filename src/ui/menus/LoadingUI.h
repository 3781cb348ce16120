#pragma once
// The layer that covers the app while it starts and while it downloads a chapter's content
// (LoadingScreenUI: the downloaded and total amounts in MB, a progress bar and the app version),
// the busy indicator (the HUD) shown while a request to the game server is pending, and a modal
// layer of its own (LoadingModalUI) for the messages and choices of the start sequence, which can
// come before the menus exist. The app drives it only through the static operations, which act on
// the first LoadingUI of the current world that still lives.
//
// The HUD takes taps while it shows: it is a full-screen raycast target on a canvas of its own,
// sorted above the screens and the in-game view and below the modal layers, so a tap meant for a
// menu button or the story stops there (the world's pointer-over-UI query answers true) while a
// dialog opened over it can still be answered. The HUD shows only while it is wanted and the cover
// is not.
//
// The wanted flags belong to the world and outlive the scene object. Owned by its scene object;
// main thread.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "ui/modals/ModalList.h"
#include "ui/modals/ModalUI.h"

namespace Scenara::Runtime::UI {
class Slider;
class Text;
}  // namespace Scenara::Runtime::UI

namespace Scenara::Player::UI {

class LoadingScreenUI : public Runtime::Component {
 public:
  Runtime::Handle<Runtime::UI::Text> _dataSize, _version;
  Runtime::Handle<Runtime::UI::Slider> _progressBar;

  // Showing a cover that is already active changes nothing; otherwise the cover's activity
  // follows show and the amount label and the bar hide until the next progress call.
  void SetVisible(bool show);
  // "<done>MB / <total>MB" with both counts given in KB.
  void SetDataSize(int doneKb, int totalKb);
  // Empty or absent hides the version label.
  void SetVersion(const std::optional<std::string>& version);
  void SetProgress(float fraction);

  // A count of KB in MB: rounded to 2 decimals (ties to even), shortest text, "." as separator.
  static std::string FormatMb(int kb);
};

class LoadingModalUI : public ModalUI {
 public:
  Runtime::Handle<ModalList> _list;

  // A list that cannot be closed: the player must pick; onResult gets the text once, after the
  // list closed.
  ModalEntryPtr ShowList(const std::optional<std::string>& text, std::vector<std::string> options, TextResult onResult);
};

class LoadingUI : public Runtime::Component {
 public:
  Runtime::Handle<LoadingScreenUI> _loadingScreen;
  Runtime::Handle<LoadingModalUI> _modal;
  Runtime::Handle<Runtime::Object> _loadingHUD;
  // The version text the cover shows (set by the builder).
  std::optional<std::string> appVersion;

  // The LoadingUI the static operations act on: the first one of the current world that lives.
  static LoadingUI* Instance();

  static void SetScreenVisible(bool visible);
  static void SetHudVisible(bool visible);
  static bool IsScreenWanted();
  static bool IsHudWanted();
  static void SetProgressCounts(int doneKb, int totalKb);
  static void SetProgress(float fraction);
  // A message dialog on the loading layer; its OK (or back) closes it, then onClose runs.
  static ModalEntryPtr ShowMessage(const std::optional<std::string>& caption, const std::optional<std::string>& message,
                                   std::function<void()> onClose);
  static ModalEntryPtr ShowChoiceModal(const std::optional<std::string>& text, std::vector<std::string> options,
                                       TextResult onChoose);

  bool HasStarted() const { return started_; }
  // Cover and HUD follow the wanted flags (once started).
  void Refresh();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool started_ = false;
};

}  // namespace Scenara::Player::UI
