#include "ui/modals/ModalScene.h"

#include "runtime/ui/Graphic.h"
#include "runtime/ui/Layout.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UiFactory.h"
#include "ui/detail/PlainLook.h"
#include "ui/modals/ModalMessage.h"

namespace Scenara::Player::UI {

using namespace Runtime;
using namespace Runtime::UI;
namespace Look = detail::Look;

ObjectPtr CreateModalLayerObject(Object& parent, const std::string& name) {
  auto layer = CreateUiObject(name, &parent);
  Stretch(*layer->GetRectTransform());
  auto dim = layer->AddComponent<Image>();
  dim->SetColor(Look::kDim);
  dim->SetRaycastTarget(true);  // taps meant for what lies below stop here
  layer->SetActive(false);
  return layer;
}

namespace {

std::shared_ptr<Text> ColumnText(Object& column, const std::string& name, int size, FontStyle style) {
  auto label = AddText(column, name, "", size, Look::kInk);
  label->SetAlignment(TextAnchor::MiddleCenter);
  label->SetStyle(style);
  label->SetRaycastTarget(false);
  return label;
}

}  // namespace

DialogParts CreateDialogParts(Object& layer, const std::string& name, bool withCaption, bool withMessage) {
  DialogParts parts;
  parts.view = CreateUiObject(name, &layer);
  Place(*parts.view->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {Look::kDialogWidth, 400});
  auto panel = parts.view->AddComponent<Image>();
  panel->SetColor(Look::kPanel);
  auto column = parts.view->AddComponent<VerticalLayoutGroup>();
  column->SetPadding({Look::kPadding, Look::kPadding, Look::kPadding, Look::kPadding});
  column->SetSpacing(32);
  column->SetChildControlWidth(true);
  column->SetChildControlHeight(true);
  column->SetChildForceExpandHeight(false);
  parts.view->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
  if (withCaption) parts.caption = ColumnText(*parts.view, "Caption", Look::kCaptionSize, FontStyle::Bold);
  if (withMessage) parts.message = ColumnText(*parts.view, "Message", Look::kBodySize, FontStyle::Normal);
  parts.body = CreateUiObject("Body", parts.view.get());
  auto bodyColumn = parts.body->AddComponent<VerticalLayoutGroup>();
  bodyColumn->SetSpacing(24);
  bodyColumn->SetChildForceExpandHeight(false);
  parts.buttons = CreateUiObject("Buttons", parts.view.get());
  auto row = parts.buttons->AddComponent<HorizontalLayoutGroup>();
  row->SetSpacing(32);
  row->SetChildControlWidth(true);
  row->SetChildControlHeight(true);
  parts.buttons->AddComponent<LayoutElement>()->SetPreferredHeight(Look::kButtonHeight);
  parts.view->SetActive(false);
  return parts;
}

std::shared_ptr<Button> AddDialogButton(Object& row, const std::string& name, const std::string& label, bool primary,
                                        std::function<void()> onClick) {
  auto button = CreateButton(row, name, label, {300, Look::kButtonHeight});
  button->GetObject()->GetComponent<Image>()->SetColor(primary ? Look::kPrimary : Look::kSecondary);
  auto text = button->GetObject()->FindChild("Text")->GetComponent<Text>();
  text->SetFontSize(Look::kButtonSize);
  text->SetColor(primary ? Look::kOnDark : Look::kInk);
  text->SetRaycastTarget(false);
  if (onClick) button->OnClick().AddListener(std::move(onClick));
  return button;
}

std::shared_ptr<Button> AddCloseButton(Object& panel, const std::string& name, std::function<void()> onClick) {
  auto button = CreateButton(panel, name, "\u00D7", {96, 96});
  Place(*button->GetObject()->GetRectTransform(), {1, 1}, {0.5f, 0.5f}, {-24, -24}, {96, 96});
  button->GetObject()->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
  button->GetObject()->GetComponent<Image>()->SetColor(Look::kSecondary);
  auto text = button->GetObject()->FindChild("Text")->GetComponent<Text>();
  text->SetFontSize(64);
  text->SetColor(Look::kInk);
  text->SetRaycastTarget(false);
  if (onClick) button->OnClick().AddListener(std::move(onClick));
  return button;
}

std::shared_ptr<ModalMessage> CreateMessageView(Object& layer) {
  DialogParts parts = CreateDialogParts(layer, "Message", true, true);
  auto view = parts.view->AddComponent<ModalMessage>();
  view->_caption = parts.caption;
  view->_message = parts.message;
  auto ok = AddDialogButton(*parts.buttons, "OK", "BUTTON_OK", true, [v = Handle<ModalMessage>(view)] {
    if (auto m = v.Lock()) m->OnOK();
  });
  view->_buttonText = ok->GetObject()->FindChild("Text")->GetComponent<Text>();
  return view;
}

std::shared_ptr<ModalConfirm> CreateConfirmView(Object& layer) {
  DialogParts parts = CreateDialogParts(layer, "Confirm", true, true);
  auto view = parts.view->AddComponent<ModalConfirm>();
  view->_caption = parts.caption;
  view->_message = parts.message;
  auto no = AddDialogButton(*parts.buttons, "Cancel", "BUTTON_NO", false, [v = Handle<ModalConfirm>(view)] {
    if (auto m = v.Lock()) m->OnCancel();
  });
  auto yes = AddDialogButton(*parts.buttons, "Confirm", "BUTTON_YES", true, [v = Handle<ModalConfirm>(view)] {
    if (auto m = v.Lock()) m->OnOK();
  });
  view->_cancelText = no->GetObject()->FindChild("Text")->GetComponent<Text>();
  view->_confirmText = yes->GetObject()->FindChild("Text")->GetComponent<Text>();
  return view;
}

}  // namespace Scenara::Player::UI
