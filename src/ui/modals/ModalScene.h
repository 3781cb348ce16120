#pragma once
// Building modal layers and their dialog views in code (what a scene template would carry): the
// layer object with a dimming backdrop that takes every tap meant for what lies below, and dialog
// panels centred on it, each a column of an optional caption, an optional message and a row of
// buttons, sized to its content. Views are made inactive; their requests show them.
// Main thread.
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/Object.h"

namespace Scenara::Runtime::UI {
class Button;
class Text;
}  // namespace Scenara::Runtime::UI

namespace Scenara::Player::UI {

class ModalConfirm;
class ModalMessage;

struct DialogParts {
  Runtime::ObjectPtr view;  // the panel object (the dialog view's object)
  std::shared_ptr<Runtime::UI::Text> caption, message;
  Runtime::ObjectPtr body;     // between the message and the buttons, for a view's own widgets
  Runtime::ObjectPtr buttons;  // the row of buttons
};

// The layer object stretched over parent, with the backdrop; inactive.
Runtime::ObjectPtr CreateModalLayerObject(Runtime::Object& parent, const std::string& name);
// A dialog panel under layer; captionKey / messageText empty leave that label out.
DialogParts CreateDialogParts(Runtime::Object& layer, const std::string& name, bool withCaption, bool withMessage);
// A button in a dialog's row; its label text is its localisation key. primary draws it filled.
std::shared_ptr<Runtime::UI::Button> AddDialogButton(Runtime::Object& row, const std::string& name,
                                                     const std::string& label, bool primary,
                                                     std::function<void()> onClick);
// A round close button at the panel's upper right corner.
std::shared_ptr<Runtime::UI::Button> AddCloseButton(Runtime::Object& panel, const std::string& name,
                                                    std::function<void()> onClick);

// The message dialog ("BUTTON_OK") and the confirmation dialog ("BUTTON_YES" / "BUTTON_NO").
std::shared_ptr<ModalMessage> CreateMessageView(Runtime::Object& layer);
std::shared_ptr<ModalConfirm> CreateConfirmView(Runtime::Object& layer);

}  // namespace Scenara::Player::UI
