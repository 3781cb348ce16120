/*
 * Keeps the loading cover and the HUD in step with two wanted flags stored in the world. The
 * static setters record a flag first and then let the current instance's Refresh apply both, so a
 * flag can be set while there is no instance. Awake registers the instance, Start opens it for
 * use, and OnDestroy unregisters it. Amounts, progress and dialogs are not stored: they go
 * straight to the instance's parts.
 */
#include "ui/menus/LoadingUI.h"

#include <charconv>
#include <cmath>

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"

namespace Scenara::Player::UI {

using Runtime::Handle;
using Runtime::Log;

namespace {

// What outlives the loading scene object: the wanted flags and the instance.
struct LoadingState {
  Handle<LoadingUI> instance;
  bool screenWanted = false;
  bool hudWanted = false;
};

// Null without a world. With create false the state is only looked up, so the result can also be
// null while a world exists, and callers must check it.
LoadingState* State(bool create) {
  Runtime::World* world = Runtime::World::Current();
  if (!world) return nullptr;
  if (create) return &world->Extension<LoadingState>();
  return world->Services().Find<LoadingState>().get();
}

void SetActive(const Handle<Runtime::Object>& object, bool active) {
  if (auto o = object.Lock(); o && o->ActiveSelf() != active) o->SetActive(active);
}

}  // namespace

// --- LoadingScreenUI ---

void LoadingScreenUI::SetVisible(bool show) {
  Runtime::Object* o = GetObject();
  if (!o) return;
  // Refresh also runs when only the HUD flag changes. Without this return, such a call would hide
  // the amount and the bar in the middle of a download.
  if (show && o->ActiveSelf()) return;
  o->SetActive(show);
  if (auto label = _dataSize.Lock()) label->GetObject()->SetActive(false);
  if (auto bar = _progressBar.Lock()) bar->GetObject()->SetActive(false);
}

std::string LoadingScreenUI::FormatMb(int kb) {
  // The count as a single-precision number, in MB, rounded to two decimals with ties to even.
  const double mb = static_cast<double>(static_cast<float>(kb)) * (1.0 / 1024.0);
  // 128 KB is 0.125 MB, which scales to 12.5, rounds to the even 12 and prints as "0.12"; 384 KB
  // gives 37.5, then 38 and "0.38".
  double rounded = std::nearbyint(mb * 100.0) / 100.0;
  if (rounded == 0.0) rounded = 0.0;  // no "-0"
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, rounded);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

void LoadingScreenUI::SetDataSize(int doneKb, int totalKb) {
  auto label = _dataSize.Lock();
  if (!label) return;
  label->GetObject()->SetActive(true);
  label->SetText(FormatMb(doneKb) + "MB / " + FormatMb(totalKb) + "MB");
}

void LoadingScreenUI::SetVersion(const std::optional<std::string>& version) {
  auto label = _version.Lock();
  if (!label) return;
  const bool show = version && !version->empty();
  label->GetObject()->SetActive(show);
  if (show) label->SetText(*version);
}

void LoadingScreenUI::SetProgress(float fraction) {
  auto bar = _progressBar.Lock();
  if (!bar) return;
  bar->GetObject()->SetActive(true);
  bar->SetValue(fraction);
}

// --- LoadingModalUI ---

ModalEntryPtr LoadingModalUI::ShowList(const std::optional<std::string>& text, std::vector<std::string> options,
                                       TextResult onResult) {
  // The lambda captures by reference and moves the options out, so it must run before this method
  // returns and no more than once.
  return PushWithResult(std::move(onResult), [&](TextResult done) {
    return std::make_unique<ModalListRequest>(_list, text, std::move(options), false, std::move(done));
  });
}

// --- LoadingUI ---

LoadingUI* LoadingUI::Instance() {
  LoadingState* state = State(false);
  return state ? state->instance.Lock().get() : nullptr;
}

void LoadingUI::Awake() {
  LoadingState* state = State(true);
  // A living instance keeps its place, so a second LoadingUI does not take over; an empty or dead
  // handle is replaced.
  if (state && !state->instance.IsAlive()) state->instance = std::static_pointer_cast<LoadingUI>(shared_from_this());
}

void LoadingUI::OnDestroy() {
  // Only the registered instance clears the handle; destroying a later copy must not cut off the
  // first one.
  if (LoadingState* state = State(false); state && state->instance.Lock().get() == this) state->instance.Reset();
}

void LoadingUI::Start() {
  if (Instance() != this) return;  // a later copy serves nothing
  // Refresh does nothing until this is set, so a HUD flag set before Start takes effect through
  // the Refresh call below.
  started_ = true;
  if (auto screen = _loadingScreen.Lock()) screen->SetVersion(appVersion);
  // Starting asks for the cover whatever the flag held before, and it stays up until
  // SetScreenVisible(false).
  if (LoadingState* state = State(true)) state->screenWanted = true;
  Refresh();
}

void LoadingUI::Refresh() {
  if (!started_) return;
  LoadingState* state = State(true);
  if (!state) return;
  if (auto screen = _loadingScreen.Lock()) screen->SetVisible(state->screenWanted);
  // The cover wins over the HUD: with both wanted the HUD stays off, and hiding the cover later
  // brings it up without a new SetHudVisible call.
  SetActive(_loadingHUD, state->hudWanted && !state->screenWanted);
}

void LoadingUI::SetScreenVisible(bool visible) {
  if (LoadingState* state = State(true)) state->screenWanted = visible;
  if (LoadingUI* ui = Instance()) ui->Refresh();
}

void LoadingUI::SetHudVisible(bool visible) {
  if (LoadingState* state = State(true)) state->hudWanted = visible;
  if (LoadingUI* ui = Instance()) ui->Refresh();
}

bool LoadingUI::IsScreenWanted() {
  // Asking does not create the state; without one the answer is false.
  LoadingState* state = State(false);
  return state && state->screenWanted;
}

bool LoadingUI::IsHudWanted() {
  LoadingState* state = State(false);
  return state && state->hudWanted;
}

void LoadingUI::SetProgressCounts(int doneKb, int totalKb) {
  if (LoadingUI* ui = Instance())
    if (auto screen = ui->_loadingScreen.Lock()) screen->SetDataSize(doneKb, totalKb);
}

void LoadingUI::SetProgress(float fraction) {
  if (LoadingUI* ui = Instance())
    if (auto screen = ui->_loadingScreen.Lock()) screen->SetProgress(fraction);
}

ModalEntryPtr LoadingUI::ShowMessage(const std::optional<std::string>& caption, const std::optional<std::string>& message,
                                     std::function<void()> onClose) {
  LoadingUI* ui = Instance();
  auto modal = ui ? ui->_modal.Lock() : nullptr;
  if (!modal) {
    Log::Error("Loading UI: there is no loading layer; the message \"" + caption.value_or("") + "\" cannot show");
    // onClose is dropped uncalled here, so a caller that continues from it must test the returned
    // entry for null.
    return nullptr;
  }
  return modal->ShowMessage(caption, message, std::move(onClose));
}

ModalEntryPtr LoadingUI::ShowChoiceModal(const std::optional<std::string>& text, std::vector<std::string> options,
                                         TextResult onChoose) {
  LoadingUI* ui = Instance();
  auto modal = ui ? ui->_modal.Lock() : nullptr;
  if (!modal) {
    Log::Error("Loading UI: there is no loading layer; the choice \"" + text.value_or("") + "\" cannot show");
    // As in ShowMessage, a null entry means that onChoose will not be called.
    return nullptr;
  }
  return modal->ShowList(text, std::move(options), std::move(onChoose));
}

}  // namespace Scenara::Player::UI
