#pragma once
// Building modal layers and their dialog views in code, in the theme's look (what a scene template
// would carry): the layer object with a dimming backdrop that takes every tap meant for what lies
// below, and dialog cards centred on it, each a rounded panel with a column of an optional
// caption, an optional message, the view's own widgets and a row of buttons, sized to its
// content. Views are made inactive; their requests show them. Button labels are localisation
// keys, bound when the view first starts. Main thread.
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/Object.h"

namespace Scenara::Runtime::UI {
class Button;
class Text;
}  // namespace Scenara::Runtime::UI

namespace Scenara::Player::UI {

struct ThemeMetrics;
class MenuModalUI;
class ModalAd;
class ModalConfirm;
class ModalInput;
class ModalList;
class ModalMessage;
class ModalNotEnoughRuby;
class ModalPrize;
class ModalReview;

struct DialogParts {
  Runtime::ObjectPtr view;  // the card (the dialog view's object)
  std::shared_ptr<Runtime::UI::Text> caption, message;
  Runtime::ObjectPtr body;     // between the message and the buttons, for a view's own widgets
  Runtime::ObjectPtr buttons;  // the row of buttons
};

// The layer object stretched over parent, with the backdrop; inactive.
Runtime::ObjectPtr CreateModalLayerObject(Runtime::Object& parent, const std::string& name);
DialogParts CreateDialogParts(Runtime::Object& layer, const std::string& name, bool withCaption, bool withMessage,
                              const ThemeMetrics& metrics);
// A button in a dialog's row; primary draws it in the accent colour.
std::shared_ptr<Runtime::UI::Button> AddDialogButton(Runtime::Object& row, const std::string& name,
                                                     const std::string& label, bool primary,
                                                     const ThemeMetrics& metrics, std::function<void()> onClick);
// A round close button at the card's upper right corner.
std::shared_ptr<Runtime::UI::Button> AddCloseButton(Runtime::Object& card, const std::string& name,
                                                    const ThemeMetrics& metrics, std::function<void()> onClick);

// The views every layer has: the message dialog ("BUTTON_OK") and the confirmation dialog
// ("BUTTON_NO" and "BUTTON_YES").
std::shared_ptr<ModalMessage> CreateMessageView(Runtime::Object& layer, const ThemeMetrics& metrics);
std::shared_ptr<ModalConfirm> CreateConfirmView(Runtime::Object& layer, const ThemeMetrics& metrics);
// The menu layer's views: the list picker, the name input, the prize notice, a not-enough notice
// (its button key given), the five-star review and the image advert.
std::shared_ptr<ModalList> CreateListView(Runtime::Object& layer, const ThemeMetrics& metrics);
std::shared_ptr<ModalInput> CreateInputView(Runtime::Object& layer, const ThemeMetrics& metrics);
std::shared_ptr<ModalPrize> CreatePrizeView(Runtime::Object& layer, const ThemeMetrics& metrics);
template <class View>
std::shared_ptr<View> CreateNotEnoughView(Runtime::Object& layer, const std::string& name, const std::string& buttonKey,
                                          const ThemeMetrics& metrics);
std::shared_ptr<ModalReview> CreateReviewView(Runtime::Object& layer, const ThemeMetrics& metrics);
std::shared_ptr<ModalAd> CreateAdView(Runtime::Object& layer, const ThemeMetrics& metrics);
// The whole menu modal layer under parent (inactive until a dialog shows).
std::shared_ptr<MenuModalUI> CreateMenuModalLayer(Runtime::Object& parent, const ThemeMetrics& metrics);

}  // namespace Scenara::Player::UI
