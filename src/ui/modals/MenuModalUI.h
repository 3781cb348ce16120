#pragma once
// The modal layer of the menus: the menu presenter and the menu screens open every menu dialog
// through it, one operation per dialog kind. Each operation builds the dialog's request, pushes
// it, and passes the dialog's result to the caller's callback once, after the dialog has closed.
// Each returns the queue entry (none when nothing was queued). Owned by its scene object; main
// thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Handle.h"
#include "runtime/gfx/BaseTexture.h"
#include "ui/modals/ModalList.h"
#include "ui/modals/ModalMessage.h"
#include "ui/modals/ModalPrize.h"
#include "ui/modals/ModalReview.h"
#include "ui/modals/ModalUI.h"

namespace Scenara::Player::UI {

class MenuModalUI : public ModalUI {
 public:
  // Scene references: one view of each kind, reused by every request of that kind.
  Runtime::Handle<ModalList> _list;
  Runtime::Handle<ModalInput> _input;
  Runtime::Handle<ModalPrize> _prizeRuby;
  Runtime::Handle<ModalNotEnoughRuby> _notEnoughRuby;
  Runtime::Handle<ModalNotEnoughTicket> _notEnoughTicket;
  Runtime::Handle<ModalReview> _review;
  Runtime::Handle<ModalConfirm> _confirm;
  Runtime::Handle<ModalAd> _ad;

  // A list picker, always closable: the chosen option's text, or none when closed.
  ModalEntryPtr ShowList(const std::optional<std::string>& message, std::vector<std::string> options, TextResult onResult);
  // A name input of letters and digits: the typed text, or none when closed.
  ModalEntryPtr ShowNameInput(const std::optional<std::string>& message, const std::optional<std::string>& initialText,
                              int maxLength, bool closable, TextResult onResult);
  // true for confirm, false for cancel or back.
  ModalEntryPtr ShowConfirm(const std::optional<std::string>& caption, const std::optional<std::string>& message,
                            std::function<void(bool)> onResult);
  // Prize notices: the login bonus and the chapter-complete bonus ("{0}" of the plural message is
  // the amount; exactly 1 takes the singular message).
  ModalEntryPtr ShowLoginBonus(int amount, std::function<void()> onOk);
  ModalEntryPtr ShowEpisodeBonus(int amount, std::function<void()> onOk);
  // true for the notice's button, false for back; an absent message shows the default text.
  ModalEntryPtr ShowNotEnoughRuby(const std::optional<std::string>& message, std::function<void(bool)> onResult);
  ModalEntryPtr ShowNotEnoughTicket(const std::optional<std::string>& message, std::function<void(bool)> onResult);
  // The number of stars set when submitted; 0 when cancelled or backed out.
  ModalEntryPtr ShowReview(std::function<void(int)> onResult);
  // true for OK, false for close or back. Without a texture nothing is queued and the result is
  // false at once. The texture is destroyed after the result.
  ModalEntryPtr ShowAd(std::shared_ptr<Runtime::BaseTexture> texture, std::function<void(bool)> onResult);

 private:
  ModalEntryPtr ShowPrize(const char* captionKey, const char* singularKey, const char* pluralKey, int amount,
                          std::function<void()> onOk);
};

}  // namespace Scenara::Player::UI
