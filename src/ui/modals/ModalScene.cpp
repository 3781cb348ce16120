/*
 * Builds the dialog layer and its views from theme metrics and colours. CreateDialogParts makes
 * the card common to all dialogs; each view function then adds its component, fills the body,
 * wires the buttons to the view's methods and stores the labels and widgets in the view's fields.
 * Those fields must be set before the view first starts, because that is when it binds its label
 * keys. CreateMenuModalLayer puts the views together under one inactive layer and hands each to
 * the component that shows it.
 */
#include "ui/modals/ModalScene.h"

#include "runtime/ui/Dropdown.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Layout.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UiFactory.h"
#include "ui/Theme.h"
#include "ui/i18n/I18nText.h"
#include "ui/modals/MenuModalUI.h"
#include "ui/modals/ModalMessage.h"

namespace Scenara::Player::UI {

using namespace Runtime;
using namespace Runtime::UI;

namespace {

// The button must have a child named "Text" with a Text component; neither lookup is checked here.
std::shared_ptr<Text> LabelOf(const std::shared_ptr<Button>& button) {
  return button->GetObject()->FindChild("Text")->GetComponent<Text>();
}

// A button action calling a view method while the view lives.
template <class View, class Fn>
std::function<void()> Call(const std::shared_ptr<View>& view, Fn fn) {
  // The action is stored in a button below the view's own object, so an owning pointer here could
  // keep the view alive through its own child. The handle avoids that, and a click after the view
  // is gone does nothing.
  return [v = Handle<View>(view), fn] {
    if (auto locked = v.Lock()) fn(*locked);
  };
}

// A path that is not found, or an object without a Text, is skipped silently. A renamed child
// therefore raises no error and just keeps its default look.
void Restyle(Object& root, const std::string& path, int size, const Color& color) {
  if (auto o = root.FindChild(path))
    if (auto t = o->GetComponent<Text>()) {
      t->SetFont(Theme::Font());
      t->SetFontSize(size);
      t->SetColor(color);
    }
}

// The width left for widgets between the side paddings: a card 600 wide with padding 24 leaves 600
// - 48 = 552.
float InnerWidth(const ThemeMetrics& m) { return m.dialogMaxWidth - 2 * m.padding; }

}  // namespace

ObjectPtr CreateModalLayerObject(Object& parent, const std::string& name) {
  auto layer = CreateUiObject(name, &parent);
  Stretch(*layer->GetRectTransform());
  auto dim = layer->AddComponent<Image>();
  dim->SetColor(Theme::Colors().scrim);
  dim->SetRaycastTarget(true);  // taps meant for what lies below stop here
  layer->SetActive(false);
  return layer;
}

// The order of creation is the order in the column: caption, message, body, buttons. A caption or
// message that was not asked for stays null in the result, so callers may use only the ones they
// requested.
DialogParts CreateDialogParts(Object& layer, const std::string& name, bool withCaption, bool withMessage,
                              const ThemeMetrics& m) {
  const ThemeColors& c = Theme::Colors();
  DialogParts parts;
  auto card = Theme::Panel(layer, name, c.panel, m.radius);
  card->SetRaycastTarget(true);
  parts.view = card->GetObject()->shared_from_this();
  // The width is final, but the height of 400 is only a start value: the ContentSizeFitter below
  // replaces it with the column's preferred height.
  Place(*parts.view->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {m.dialogMaxWidth, 400});
  auto column = parts.view->AddComponent<VerticalLayoutGroup>();
  column->SetPadding({m.padding, m.padding, m.padding * 1.25f, m.padding});
  column->SetSpacing(m.spacing);
  column->SetChildControlWidth(true);
  column->SetChildControlHeight(true);
  // Without forced expansion the rows keep their preferred heights instead of sharing out spare
  // room.
  column->SetChildForceExpandHeight(false);
  parts.view->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
  if (withCaption) parts.caption = Theme::Label(*parts.view, "Caption", "", m.titleFont, c.panelText, TextAnchor::MiddleCenter);
  if (withCaption) parts.caption->SetStyle(FontStyle::Bold);
  if (withMessage) parts.message = Theme::Label(*parts.view, "Message", "", m.bodyFont, c.panelText, TextAnchor::MiddleCenter);
  parts.body = CreateUiObject("Body", parts.view.get());
  auto bodyColumn = parts.body->AddComponent<VerticalLayoutGroup>();
  bodyColumn->SetSpacing(m.spacing);
  bodyColumn->SetChildForceExpandHeight(false);
  parts.buttons = CreateUiObject("Buttons", parts.view.get());
  auto row = parts.buttons->AddComponent<HorizontalLayoutGroup>();
  row->SetSpacing(m.spacing);
  row->SetChildControlWidth(true);
  row->SetChildControlHeight(true);
  // Fixes the row at the theme's button height, whatever the buttons themselves would prefer.
  parts.buttons->AddComponent<LayoutElement>()->SetPreferredHeight(m.buttonHeight);
  // Switched off before the caller adds its view component, so the view can be wired completely
  // before it is first shown.
  parts.view->SetActive(false);
  return parts;
}

// The label is set as given, normally a localisation key. It is not bound here: the caller either
// stores the Text in a field that its view registers or uses AddLocalisedButton. An empty onClick
// adds no listener.
std::shared_ptr<Button> AddDialogButton(Object& row, const std::string& name, const std::string& label, bool primary,
                                        const ThemeMetrics& m, std::function<void()> onClick) {
  auto button = Theme::MakeButton(row, name, label, primary ? ButtonStyle::Primary : ButtonStyle::Secondary, m);
  if (onClick) button->OnClick().AddListener(std::move(onClick));
  return button;
}

namespace {

// A button of ours that no view binds: its label is bound now.
std::shared_ptr<Button> AddLocalisedButton(Object& row, const std::string& name, const std::string& key, bool primary,
                                           const ThemeMetrics& m, std::function<void()> onClick) {
  auto button = AddDialogButton(row, name, key, primary, m, std::move(onClick));
  I18nText::Register(button->GetObject()->FindChild("Text")->GetComponent<Text>());
  return button;
}

}  // namespace

std::shared_ptr<Button> AddCloseButton(Object& card, const std::string& name, const ThemeMetrics& m,
                                       std::function<void()> onClick) {
  auto button = Theme::MakeButton(card, name, "", ButtonStyle::Secondary, m);
  Object& o = *button->GetObject();
  const float size = m.iconSize;
  // Anchored to the upper right corner and placed by its centre. With an icon size of 40 the
  // centre lies 24 in from both edges, which leaves a gap of 4 between the button and the card's
  // border.
  Place(*o.GetRectTransform(), {1, 1}, {0.5f, 0.5f}, {-size * 0.6f, -size * 0.6f}, {size, size});
  // The card lays out its children as a column; without this the button would become one more row
  // and lose its corner position.
  o.AddComponent<LayoutElement>()->SetIgnoreLayout(true);
  Theme::IconImage(o, "Icon", ThemeIcon::Close, Theme::Colors().panelText, size * 0.6f);
  if (onClick) button->OnClick().AddListener(std::move(onClick));
  return button;
}

std::shared_ptr<ModalMessage> CreateMessageView(Object& layer, const ThemeMetrics& m) {
  DialogParts parts = CreateDialogParts(layer, "Message", true, true, m);
  auto view = parts.view->AddComponent<ModalMessage>();
  view->_caption = parts.caption;
  view->_message = parts.message;
  auto ok = AddDialogButton(*parts.buttons, "OK", "BUTTON_OK", true, m, Call(view, [](ModalMessage& v) { v.OnOK(); }));
  // The view registers this label for translation, so it has to be stored before the first start.
  view->_buttonText = LabelOf(ok);
  return view;
}

std::shared_ptr<ModalConfirm> CreateConfirmView(Object& layer, const ThemeMetrics& m) {
  DialogParts parts = CreateDialogParts(layer, "Confirm", true, true, m);
  auto view = parts.view->AddComponent<ModalConfirm>();
  view->_caption = parts.caption;
  view->_message = parts.message;
  // The refusing button is made first, so it comes before the confirming one in the row.
  auto no = AddDialogButton(*parts.buttons, "Cancel", "BUTTON_NO", false, m, Call(view, [](ModalConfirm& v) { v.OnCancel(); }));
  auto yes = AddDialogButton(*parts.buttons, "Confirm", "BUTTON_YES", true, m, Call(view, [](ModalConfirm& v) { v.OnOK(); }));
  view->_cancelText = LabelOf(no);
  view->_confirmText = LabelOf(yes);
  return view;
}

std::shared_ptr<ModalList> CreateListView(Object& layer, const ThemeMetrics& m) {
  const ThemeColors& c = Theme::Colors();
  DialogParts parts = CreateDialogParts(layer, "List", false, true, m);
  auto view = parts.view->AddComponent<ModalList>();
  view->_message = parts.message;
  const float height = m.buttonHeight;
  // Starts without options. Its height is given twice: as the size here and as the preferred
  // height for the body's column below.
  auto dropdown = CreateDropdown(*parts.body, "Dropdown", {}, {InnerWidth(m), height});
  Object& d = *dropdown->GetObject();
  d.AddComponent<LayoutElement>()->SetPreferredHeight(height);
  d.GetComponent<Image>()->SetColor(c.secondary);
  Restyle(d, "Label", m.bodyFont, c.panelText);
  Restyle(d, "Arrow", m.smallFont, c.panelMuted);
  // The item inside the template is restyled, so the entries copied from it when the list opens
  // get the same look.
  Restyle(d, "Template/Viewport/Content/Item/Item Label", m.bodyFont, c.panelText);
  if (auto check = d.FindChild("Template/Viewport/Content/Item/Item Checkmark"))
    check->GetComponent<Image>()->SetColor(c.accent);
  view->_dropDown = dropdown;
  // Back and the corner button both end in OnClose. The view has a label field only for OK, so the
  // text of Back is bound at once by AddLocalisedButton.
  auto back = AddLocalisedButton(*parts.buttons, "Back", "BUTTON_BACK", false, m, Call(view, [](ModalList& v) { v.OnClose(); }));
  auto ok = AddDialogButton(*parts.buttons, "OK", "BUTTON_OK", true, m, Call(view, [](ModalList& v) { v.OnOK(); }));
  auto close = AddCloseButton(*parts.view, "Close", m, Call(view, [](ModalList& v) { v.OnClose(); }));
  view->_buttonText = LabelOf(ok);
  view->_backBtn = back->GetObject()->shared_from_this();
  view->_closeBtn = close->GetObject()->shared_from_this();
  return view;
}

std::shared_ptr<ModalInput> CreateInputView(Object& layer, const ThemeMetrics& m) {
  const ThemeColors& c = Theme::Colors();
  DialogParts parts = CreateDialogParts(layer, "Input", false, true, m);
  auto view = parts.view->AddComponent<ModalInput>();
  view->_message = parts.message;
  // Built like the list's dropdown: full inner width, one button high, with the height repeated
  // for the layout. The typed text and the placeholder get different colours so they can be told
  // apart.
  auto field = CreateInputField(*parts.body, "Field", "", {InnerWidth(m), m.buttonHeight});
  field->GetObject()->AddComponent<LayoutElement>()->SetPreferredHeight(m.buttonHeight);
  Restyle(*field->GetObject(), "Text", m.bodyFont, c.panelText);
  Restyle(*field->GetObject(), "Placeholder", m.bodyFont, c.panelMuted);
  view->_inputField = field;
  auto back = AddLocalisedButton(*parts.buttons, "Back", "BUTTON_BACK", false, m, Call(view, [](ModalInput& v) { v.OnClose(); }));
  auto ok = AddDialogButton(*parts.buttons, "OK", "BUTTON_OK", true, m, Call(view, [](ModalInput& v) { v.OnOK(); }));
  auto close = AddCloseButton(*parts.view, "Close", m, Call(view, [](ModalInput& v) { v.OnClose(); }));
  view->_buttonText = LabelOf(ok);
  view->_backBtn = back->GetObject()->shared_from_this();
  view->_closeBtn = close->GetObject()->shared_from_this();
  return view;
}

std::shared_ptr<ModalPrize> CreatePrizeView(Object& layer, const ThemeMetrics& m) {
  DialogParts parts = CreateDialogParts(layer, "Prize", true, true, m);
  auto view = parts.view->AddComponent<ModalPrize>();
  view->_caption = parts.caption;
  view->_message = parts.message;
  auto gem = Theme::IconImage(*parts.body, "Ruby", ThemeIcon::Ruby, Theme::Colors().ruby, m.iconSize * 2);
  // Reserves the icon's own height in the column: an icon size of 32 gives a gem and a row of 64.
  gem->GetObject()->AddComponent<LayoutElement>()->SetPreferredHeight(m.iconSize * 2);
  auto ok = AddDialogButton(*parts.buttons, "OK", "BUTTON_OK", true, m, Call(view, [](ModalPrize& v) { v.OnOK(); }));
  view->_buttonText = LabelOf(ok);
  return view;
}

// View must offer _message, _buttonText, OnOK and OnClose. The two notices differ only in type,
// object name and button key.
template <class View>
std::shared_ptr<View> CreateNotEnoughView(Object& layer, const std::string& name, const std::string& buttonKey,
                                          const ThemeMetrics& m) {
  DialogParts parts = CreateDialogParts(layer, name, false, true, m);
  auto view = parts.view->AddComponent<View>();
  view->_message = parts.message;
  auto ok = AddDialogButton(*parts.buttons, "OK", buttonKey, true, m, Call(view, [](View& v) { v.OnOK(); }));
  AddCloseButton(*parts.view, "Close", m, Call(view, [](View& v) { v.OnClose(); }));
  view->_buttonText = LabelOf(ok);
  return view;
}
// The template's body is visible only in this source file, so other files link against these
// instantiations. A further view type needs its own line here.
template std::shared_ptr<ModalNotEnoughRuby> CreateNotEnoughView<ModalNotEnoughRuby>(Object&, const std::string&,
                                                                                     const std::string&, const ThemeMetrics&);
template std::shared_ptr<ModalNotEnoughTicket> CreateNotEnoughView<ModalNotEnoughTicket>(Object&, const std::string&,
                                                                                         const std::string&,
                                                                                         const ThemeMetrics&);

std::shared_ptr<ModalReview> CreateReviewView(Object& layer, const ThemeMetrics& m) {
  const ThemeColors& c = Theme::Colors();
  DialogParts parts = CreateDialogParts(layer, "Review", true, true, m);
  auto view = parts.view->AddComponent<ModalReview>();
  // Caption and message are keys here, which the view registers itself; its request sets no texts.
  parts.caption->SetText("REVIEW_TITLE");
  parts.message->SetText("REVIEW_MESSAGE");
  view->_caption = parts.caption;
  view->_message = parts.message;
  auto row = CreateUiObject("Stars", parts.body.get());
  auto layout = row->AddComponent<HorizontalLayoutGroup>();
  layout->SetChildAlignment(TextAnchor::MiddleCenter);
  layout->SetChildForceExpandWidth(false);
  // The layout leaves the stars' sizes alone, so the size set on each one below holds.
  layout->SetChildControlWidth(false);
  layout->SetChildControlHeight(false);
  layout->SetSpacing(m.spacing * 0.5f);
  // An icon size of 30 gives stars of 48, with a glyph size of 48 * 0.8 = 38.4, cut to 38.
  const float size = m.iconSize * 1.6f;
  row->AddComponent<LayoutElement>()->SetPreferredHeight(size);
  // The order in _stars is the position OnStar works with: "Star1" is index 0 and stands for a
  // rating of 1.
  for (int i = 0; i < 5; ++i) {
    auto star = CreateUiObject("Star" + std::to_string(i + 1), row.get());
    star->GetRectTransform()->SetSizeDelta({size, size});
    auto toggle = star->AddComponent<Toggle>();
    auto off = Theme::Label(*star, "Off", "\u2605", static_cast<int>(size * 0.8f), c.secondary, TextAnchor::MiddleCenter);
    Stretch(*off->GetObject()->GetRectTransform());
    // Lets the glyph draw even when its line is taller than the star's box.
    off->SetVerticalOverflow(VerticalWrapMode::Overflow);
    // The grey star takes the taps for the toggle. The coloured one lies over it and, as the check
    // graphic, shows only while the toggle is on.
    off->SetRaycastTarget(true);
    auto on = Theme::Label(*star, "On", "\u2605", static_cast<int>(size * 0.8f), c.price, TextAnchor::MiddleCenter);
    Stretch(*on->GetObject()->GetRectTransform());
    on->SetVerticalOverflow(VerticalWrapMode::Overflow);
    toggle->SetTargetGraphic(off);
    toggle->SetCheckGraphic(on);
    view->_stars.emplace_back(toggle);
  }
  auto cancel = AddDialogButton(*parts.buttons, "Cancel", "BUTTON_CANCEL", false, m, Call(view, [](ModalReview& v) { v.OnClose(); }));
  auto submit = AddDialogButton(*parts.buttons, "Submit", "BUTTON_SUBMIT", true, m, Call(view, [](ModalReview& v) { v.OnOK(); }));
  view->_cancelText = LabelOf(cancel);
  view->_submitText = LabelOf(submit);
  return view;
}

std::shared_ptr<ModalAd> CreateAdView(Object& layer, const ThemeMetrics& m) {
  DialogParts parts = CreateDialogParts(layer, "Ad", false, false, m);
  auto view = parts.view->AddComponent<ModalAd>();
  auto area = CreateUiObject("Area", parts.body.get());
  // Sized as the layout will size it, so the picture fits before the first layout pass too.
  area->GetRectTransform()->SetSizeDelta({InnerWidth(m), InnerWidth(m) * 0.75f});
  // Reserves a 4 to 3 area: an inner width of 400 gives a height of 300. The picture is fitted to
  // the width alone, so its own height may differ.
  area->AddComponent<LayoutElement>()->SetPreferredHeight(InnerWidth(m) * 0.75f);
  auto image = CreateUiObject("Image", area.get());
  // The 100 by 100 is a placeholder until ModalAd::UpdateLayout finds a texture and sizes the
  // image.
  Place(*image->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  auto raw = image->AddComponent<RawImage>();
  raw->SetRaycastTarget(false);
  view->_rect = area;
  view->_image = raw;
  // ModalAd has no label fields and registers none, so this label must be bound here.
  AddLocalisedButton(*parts.buttons, "OK", "BUTTON_OK", true, m, Call(view, [](ModalAd& v) { v.OnOK(); }));
  AddCloseButton(*parts.view, "Close", m, Call(view, [](ModalAd& v) { v.OnClose(); }));
  return view;
}

// The layer object stays inactive during the whole build; it is switched on when the first dialog
// is queued.
std::shared_ptr<MenuModalUI> CreateMenuModalLayer(Object& parent, const ThemeMetrics& m) {
  auto object = CreateModalLayerObject(parent, "Menu modals");
  auto layer = object->AddComponent<MenuModalUI>();
  layer->SetMessageView(CreateMessageView(*object, m));
  layer->_confirm = CreateConfirmView(*object, m);
  layer->_list = CreateListView(*object, m);
  layer->_input = CreateInputView(*object, m);
  layer->_prizeRuby = CreatePrizeView(*object, m);
  layer->_notEnoughRuby = CreateNotEnoughView<ModalNotEnoughRuby>(*object, "Not enough rubies", "BUTTON_GET_RUBIES", m);
  layer->_notEnoughTicket = CreateNotEnoughView<ModalNotEnoughTicket>(*object, "Not enough tickets", "BUTTON_GET_TICKETS", m);
  layer->_review = CreateReviewView(*object, m);
  layer->_ad = CreateAdView(*object, m);
  return layer;
}

}  // namespace Scenara::Player::UI
