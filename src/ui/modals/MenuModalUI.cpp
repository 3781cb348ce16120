/*
 * Turns each menu dialog into a request and queues it through PushWithResult. That call takes the
 * caller's callback and a factory, and gives the factory the `done` function which the request
 * must call with its result. The factories capture the arguments by reference, so they are only
 * valid while the operation is still running. Default and prize texts are looked up when the
 * operation is called, not when the dialog appears.
 */
#include "ui/modals/MenuModalUI.h"

#include "ui/i18n/I18nText.h"
#include "ui/i18n/TextFormat.h"

namespace Scenara::Player::UI {

ModalEntryPtr MenuModalUI::ShowList(const std::optional<std::string>& message, std::vector<std::string> options,
                                    TextResult onResult) {
  return PushWithResult(std::move(onResult), [&](TextResult done) {
    // The options are moved out of the parameter, so this factory can build a full list only once.
    // The `true` makes the picker closable.
    return std::make_unique<ModalListRequest>(_list, message, std::move(options), true, std::move(done));
  });
}

ModalEntryPtr MenuModalUI::ShowNameInput(const std::optional<std::string>& message,
                                         const std::optional<std::string>& initialText, int maxLength, bool closable,
                                         TextResult onResult) {
  return PushWithResult(std::move(onResult), [&](TextResult done) {
    return std::make_unique<ModalInputRequest>(_input, message, initialText, maxLength, closable, std::move(done));
  });
}

ModalEntryPtr MenuModalUI::ShowConfirm(const std::optional<std::string>& caption, const std::optional<std::string>& message,
                                       std::function<void(bool)> onResult) {
  return PushWithResult(std::move(onResult), [&](std::function<void(bool)> done) {
    return std::make_unique<ModalConfirmRequest>(_confirm, caption, message, std::move(done));
  });
}

ModalEntryPtr MenuModalUI::ShowPrize(const char* captionKey, const char* singularKey, const char* pluralKey, int amount,
                                     std::function<void()> onOk) {
  const std::string caption = I18nText::GetText(captionKey);
  // Amount 1 takes the singular text as it stands; any other amount, 0 included, goes into the
  // plural text, so 5 puts a 5 there.
  const std::string message =
      amount == 1 ? I18nText::GetText(singularKey) : TextFormat::WithAmount(I18nText::GetText(pluralKey), amount);
  return PushWithResult(std::move(onOk), [&](std::function<void()> done) {
    return std::make_unique<ModalPrizeRequest>(_prizeRuby, caption, message, std::move(done));
  });
}

ModalEntryPtr MenuModalUI::ShowLoginBonus(int amount, std::function<void()> onOk) {
  return ShowPrize("LOGIN_BONUS_TITLE", "LOGIN_BONUS_RUBY_MESSAGE", "LOGIN_BONUS_RUBIES_MESSAGE", amount, std::move(onOk));
}

ModalEntryPtr MenuModalUI::ShowEpisodeBonus(int amount, std::function<void()> onOk) {
  return ShowPrize("CHAPTER_COMPLETE_BONUS_TITLE", "CHAPTER_COMPLETE_BONUS_RUBY_MESSAGE",
                   "CHAPTER_COMPLETE_BONUS_RUBIES_MESSAGE", amount, std::move(onOk));
}

ModalEntryPtr MenuModalUI::ShowNotEnoughRuby(const std::optional<std::string>& message, std::function<void(bool)> onResult) {
  // Only an absent message takes the default; an empty string is passed on as it is.
  const std::string text = message ? *message : I18nText::GetText("MS_NOT_ENOUGH_RUBY");
  return PushWithResult(std::move(onResult), [&](std::function<void(bool)> done) {
    return std::make_unique<ModalNotEnoughRequest>(Runtime::Handle<ModalNotEnoughRuby>(_notEnoughRuby.Lock()), text,
                                                   std::move(done));
  });
}

ModalEntryPtr MenuModalUI::ShowNotEnoughTicket(const std::optional<std::string>& message,
                                               std::function<void(bool)> onResult) {
  const std::string text = message ? *message : I18nText::GetText("GET_TICKET_NOW");
  return PushWithResult(std::move(onResult), [&](std::function<void(bool)> done) {
    // The ticket notice uses the same request type as the ruby notice, so its view is locked and
    // wrapped again in a handle of that type. This happens at the call: a view assigned to
    // `_notEnoughTicket` later does not reach a request already made.
    return std::make_unique<ModalNotEnoughRequest>(Runtime::Handle<ModalNotEnoughRuby>(_notEnoughTicket.Lock()), text,
                                                   std::move(done));
  });
}

ModalEntryPtr MenuModalUI::ShowReview(std::function<void(int)> onResult) {
  return PushWithResult(std::move(onResult), [&](std::function<void(int)> done) {
    return std::make_unique<ModalReviewRequest>(_review, std::move(done));
  });
}

ModalEntryPtr MenuModalUI::ShowAd(std::shared_ptr<Runtime::BaseTexture> texture, std::function<void(bool)> onResult) {
  if (!texture) {
    // The callback runs before this method returns, so the caller must be ready for the result
    // before it has an entry.
    if (onResult) onResult(false);
    return nullptr;
  }
  // The texture belongs to the request until the result; then it is destroyed.
  std::function<void(bool)> finish = [texture, onResult = std::move(onResult)](bool clicked) mutable {
    // The caller's callback comes before Destroy, so it can still use the texture.
    if (onResult) onResult(clicked);
    texture->Destroy();
  };
  return PushWithResult(std::move(finish), [&](std::function<void(bool)> done) {
    // The lambda above took a copy of the texture pointer, not the pointer itself, so it is still
    // set here for the request.
    return std::make_unique<ModalAdRequest>(_ad, texture, std::move(done));
  });
}

}  // namespace Scenara::Player::UI
