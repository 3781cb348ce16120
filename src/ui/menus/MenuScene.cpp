/*
 * Builds the menus' object tree from plain UI parts and plugs the pieces into the components that
 * run them. CreateMenuLayers makes the two canvases and the MenuUI first, adds each screen under a
 * shared root, and stores the finished pieces in MenuUI's fields. The screens share MakeScreen for
 * the card and its title row, and take their sizes from ThemeMetrics and colours from the theme.
 * Listeners reach their components through Handles, locked at each event, so a button doesn't own
 * what it calls. Screens, badges, notices and item patterns start inactive, and showing them is
 * left to the components.
 */
#include "ui/menus/MenuScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/gfx/Sprite.h"
#include "runtime/gfx/Texture.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Layout.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UiFactory.h"
#include "ui/Theme.h"
#include "ui/UiCanvas.h"
#include "ui/i18n/I18nText.h"
#include "ui/menus/CountdownLabelUI.h"
#include "ui/menus/MenuUI.h"
#include "ui/menus/VideoAdsBtnUI.h"
#include "ui/modals/MenuModalUI.h"
#include "ui/modals/ModalScene.h"

namespace Scenara::Player::UI {

using namespace Runtime;
using namespace Runtime::UI;

namespace {

// The colour is taken by value, so the theme's own entry stays as it is.
Color WithAlpha(Color c, float a) {
  c.a = a;
  return c;
}

// A menu action while the menu lives.
std::function<void()> OnMenu(const std::shared_ptr<MenuUI>& menu, void (MenuUI::*method)()) {
  // The buttons sit below the menu's own object, so a listener with a shared_ptr to the menu would
  // close a cycle. With the Handle, a click after the menu is gone does nothing.
  return [m = Handle<MenuUI>(menu), method] {
    if (auto locked = m.Lock()) (locked.get()->*method)();
  };
}

template <class T, class Fn>
std::function<void()> On(const std::shared_ptr<T>& target, Fn fn) {
  // The same guard for a component of type T, with a function that gets a reference. The reference
  // is good for that call only, since the lock ends with it.
  return [t = Handle<T>(target), fn] {
    if (auto locked = t.Lock()) fn(*locked);
  };
}

// Needs a direct child named "Text" with a Text component; neither step is tested for null.
// BuildUserSettingsInto renames that child on two of its buttons, so this would no longer find it
// there.
std::shared_ptr<Text> LabelOf(const std::shared_ptr<Button>& button) {
  return button->GetObject()->FindChild("Text")->GetComponent<Text>();
}

// Gives an object a fixed place in a layout. A negative minHeight leaves the minimum unset, while
// 0 sets it. Each call adds a LayoutElement, so call it once per object.
LayoutElement& Sized(Object& o, float preferredHeight, float minHeight = -1) {
  auto e = o.AddComponent<LayoutElement>();
  e->SetPreferredHeight(preferredHeight);
  e->SetFlexibleHeight(0);  // spare height goes to the parts that ask for it
  if (minHeight >= 0) e->SetMinHeight(minHeight);
  return *e;
}

// The column sets its children's width and height itself, so a child's own size delta counts for
// nothing here; heights come from layout elements such as those Sized adds. The reference returned
// lets the caller adjust the alignment and is owned by the object.
VerticalLayoutGroup& Column(Object& o, float spacing, RectOffset padding = {}) {
  auto column = o.AddComponent<VerticalLayoutGroup>();
  column->SetSpacing(spacing);
  column->SetPadding(padding);
  column->SetChildControlWidth(true);
  column->SetChildControlHeight(true);
  // Forced expansion would share spare height among all children and stretch the buttons; without
  // it the height goes to children with a flexible height, such as the shop's list.
  column->SetChildForceExpandHeight(false);
  return *column;
}

// Leaves the force-expand flags at their defaults, so callers that care about them set them on the
// returned group.
HorizontalLayoutGroup& Row(Object& o, float spacing) {
  auto row = o.AddComponent<HorizontalLayoutGroup>();
  row->SetSpacing(spacing);
  row->SetChildControlWidth(true);
  row->SetChildControlHeight(true);
  row->SetChildAlignment(TextAnchor::MiddleLeft);
  return *row;
}

// The space the currency header takes above the cards.
float HeaderHeight(const ThemeMetrics& m) { return m.iconSize + m.margin * 2; }

// The screen's reference width less a margin at each side, capped so that cards don't grow without
// end on wide screens. With a reference width of 1920 and a margin of 40, a landscape card gets
// min(1840, 1240) = 1240.
float CardWidth(const ThemeMetrics& m) {
  return std::min(m.reference.x - 2 * m.margin, m.shape == ScreenShape::Portrait ? 1080.0f : 1240.0f);
}

// What MakeScreen hands back for a builder to fill: controls for the title row go under titleRow,
// everything else under body, and the screen's component onto screen.
struct ScreenFrame {
  ObjectPtr screen;   // stretched over the menu root, inactive
  ObjectPtr card;     // the rounded card
  ObjectPtr titleRow; // title with the buttons at its ends
  std::shared_ptr<Text> title;
  ObjectPtr body;     // under the title row
};

// Makes a themed button with an empty label, hides the label and puts an icon at 62% of the
// button's size in its place. An empty onClick adds no listener, so the caller can attach one
// later.
std::shared_ptr<Button> IconButton(Object& parent, const std::string& name, ThemeIcon icon, const ThemeMetrics& m,
                                   std::function<void()> onClick) {
  auto button = Theme::MakeButton(parent, name, "", ButtonStyle::Secondary, m);
  Object& o = *button->GetObject();
  o.GetRectTransform()->SetSizeDelta({m.iconSize, m.iconSize});
  if (auto label = o.FindChild("Text")) label->SetActive(false);
  Theme::IconImage(o, "Icon", icon, Theme::Colors().panelText, m.iconSize * 0.62f);
  if (onClick) button->OnClick().AddListener(std::move(onClick));
  return button;
}

// Makes the part the screens have in common. Each caller then adds its buttons, its content and
// the component that runs the screen.
ScreenFrame MakeScreen(Object& root, const std::string& name, const std::string& titleKey, const ThemeMetrics& m) {
  const ThemeColors& c = Theme::Colors();
  ScreenFrame f;
  f.screen = CreateUiObject(name, &root);
  Stretch(*f.screen->GetRectTransform());
  const float header = HeaderHeight(m);
  auto card = Theme::Panel(*f.screen, "Card", c.panel, m.radius);
  // The card takes taps itself, so one that lands between its buttons doesn't fall through to what
  // lies behind.
  card->SetRaycastTarget(true);
  f.card = card->GetObject()->shared_from_this();
  RectTransform& rt = *f.card->GetRectTransform();
  rt.SetAnchors({0.5f, 0}, {0.5f, 1});
  rt.SetPivot({0.5f, 0.5f});
  // The card is stretched vertically, so the negative height is what it leaves free: the header
  // above and one margin below. The shift on the next line divides that space. With a header of
  // 140 and a margin of 20, the card is 160 shorter than the screen and its centre 60 lower, which
  // leaves 140 at the top and 20 at the bottom.
  rt.SetSizeDelta({CardWidth(m), -(header + m.margin)});
  rt.SetAnchoredPosition({0, -(header - m.margin) * 0.5f});
  // Title row at the top of the card.
  f.titleRow = CreateUiObject("Title row", f.card.get());
  // The row starts half a padding below the card's top and is an icon plus a padding high, so it
  // ends at iconSize + 1.5 * padding. The body below starts at iconSize + 1.75 * padding; a change
  // to one inset needs the other checked.
  Place(*f.titleRow->GetRectTransform(), {0.5f, 1}, {0.5f, 1}, {0, -m.padding * 0.5f}, {CardWidth(m) - m.padding, m.iconSize + m.padding});
  f.title = Theme::Label(*f.titleRow, "Title", titleKey, m.titleFont, c.panelText, TextAnchor::MiddleCenter);
  f.title->SetStyle(FontStyle::Bold);
  // Both sides are kept free by the same amount even when there is a button at one end only. This
  // keeps long titles clear of the buttons and the text centred on the card.
  Stretch(*f.title->GetObject()->GetRectTransform(), m.iconSize + m.padding, 0, m.iconSize + m.padding, 0);
  f.body = CreateUiObject("Body", f.card.get());
  Stretch(*f.body->GetRectTransform(), m.padding, m.padding, m.padding, m.iconSize + m.padding * 1.75f);
  // Screens are built hidden, so nothing flashes up before the menu opens one of them.
  f.screen->SetActive(false);
  return f;
}

// At the left or the right end of a title row.
void AtEnd(Object& button, bool right, const ThemeMetrics& m) {
  // Anchor and pivot are at the same end, so the button's outer edge meets the row's edge and the
  // whole button stays inside the row.
  Place(*button.GetRectTransform(), {right ? 1.0f : 0.0f, 0.5f}, {right ? 1.0f : 0.0f, 0.5f}, {0, 0}, {m.iconSize, m.iconSize});
}

// A plain vertical scroll view over the whole of parent whose content lays its children out in a
// column sized to them.
std::shared_ptr<ScrollRect> ScrollColumn(Object& parent, const std::string& name, float spacing) {
  // The size given here is a placeholder that the stretch below replaces.
  auto scroll = CreateScrollView(parent, name, {100, 100}, 0);
  Object& o = *scroll->GetObject();
  Stretch(*o.GetRectTransform());
  o.GetComponent<Image>()->SetColor(Color::Clear());
  // Clamped stops the content at its ends instead of letting it be dragged past them.
  scroll->SetMovementType(MovementType::Clamped);
  auto content = scroll->Content();
  Column(*content, spacing);
  // The fitter makes the content as tall as its children together. Without it the content would
  // keep its height as items are added, and there would be nothing to scroll to.
  content->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
  return scroll;
}

// --- Main menu ---

std::shared_ptr<MainMenuUI> BuildMainMenu(Object& root, const std::shared_ptr<MenuUI>& menu, const ThemeMetrics& m) {
  // Builds the buttons but attaches no click actions to them: MainMenuUI gets their parent as
  // _content, and each button carries its id in its name, "Btn" followed by MainMenuUI::Name(id).
  const ThemeColors& c = Theme::Colors();
  ScreenFrame f = MakeScreen(root, "Main menu", "MENU_TITLE", m);
  auto close = IconButton(*f.titleRow, "Close", ThemeIcon::Close, m, OnMenu(menu, &MenuUI::OnCloseAllBtn));
  AtEnd(*close->GetObject(), true, m);
  auto content = CreateUiObject("Buttons", f.body.get());
  Stretch(*content->GetRectTransform(), m.padding, 0, m.padding, 0);
  auto& column = Column(*content, m.spacing * 0.6f);
  column.SetChildAlignment(TextAnchor::MiddleCenter);
  struct Entry {
    MainMenuUI::ButtonID id;
    const char* label;
  };
  // The order of this table is the order on screen. The social entries carry plain names, not keys
  // like the others, and the sample text tables have no entry for them.
  const Entry entries[] = {{MainMenuUI::ButtonID::Restart, "BUTTON_RESTART"},
                           {MainMenuUI::ButtonID::Seasons, "BUTTON_SEASONS"},
                           {MainMenuUI::ButtonID::Shop, "BUTTON_SHOP"},
                           {MainMenuUI::ButtonID::Profile, "BUTTON_PROFILE"},
                           {MainMenuUI::ButtonID::Settings, "BUTTON_SETTINGS"},
                           {MainMenuUI::ButtonID::Minigame, "BUTTON_MINIGAME"},
                           {MainMenuUI::ButtonID::MoreStories, "BUTTON_MORE_STORIES"},
                           {MainMenuUI::ButtonID::Facebook, "Facebook"},
                           {MainMenuUI::ButtonID::Twitter, "Twitter"},
                           {MainMenuUI::ButtonID::Instagram, "Instagram"},
                           {MainMenuUI::ButtonID::VKGroup, "VK"}};
  for (const Entry& e : entries) {
    // Relies on the order of the enum: an id declared at or after Facebook gets the secondary
    // style. A new id that isn't a social link has to be declared before it.
    const bool social = static_cast<int>(e.id) >= static_cast<int>(MainMenuUI::ButtonID::Facebook);
    auto button = Theme::MakeButton(*content, std::string("Btn") + MainMenuUI::Name(e.id), e.label,
                                    social ? ButtonStyle::Secondary : ButtonStyle::Primary, m);
    // The minimum is 55% of the normal height, so the eleven buttons can shrink together on a low
    // screen. With a button height of 100 they may go down to 55.
    Sized(*button->GetObject(), m.buttonHeight, m.buttonHeight * 0.55f);
    if (e.id == MainMenuUI::ButtonID::Minigame) {
      auto badge = Theme::Panel(*button->GetObject(), "Badge", c.ruby, m.iconSize * 0.25f);
      Place(*badge->GetObject()->GetRectTransform(), {1, 0.5f}, {1, 0.5f}, {-m.padding * 0.5f, 0},
            {m.iconSize * 0.5f, m.iconSize * 0.5f});
      auto mark = Theme::Label(*badge->GetObject(), "Mark", "!", m.smallFont, c.accentText, TextAnchor::MiddleCenter);
      Stretch(*mark->GetObject()->GetRectTransform());
      // The badge is always built but hidden, so turning it on later means activating an object,
      // not creating one.
      badge->GetObject()->SetActive(false);
    }
  }
  auto main = f.screen->AddComponent<MainMenuUI>();
  main->_content = content;
  // The other screens hand their title to a _title field of their component. MainMenuUI is given
  // none here, so the title is registered for translation directly.
  I18nText::Register(f.title);
  return main;
}

// --- Season selection ---

std::shared_ptr<SeasonItemUI> BuildSeasonItem(Object& parent, const ThemeMetrics& m, float height) {
  // Builds one season card from nested layers: the selection frame at the back, the face over it,
  // then the picture and the title strip. The title and the picture are left blank and handed to
  // SeasonItemUI.
  const ThemeColors& c = Theme::Colors();
  auto item = CreateUiObject("Season", &parent);
  item->GetRectTransform()->SetSizeDelta({CardWidth(m) - 2 * m.padding, height});
  Sized(*item, height);
  auto frame = Theme::Panel(*item, "Selection", c.accent, m.radius);
  Stretch(*frame->GetObject()->GetRectTransform());
  auto face = Theme::Panel(*item, "Face", c.textBox, m.smallRadius);
  face->SetRaycastTarget(true);
  // The face is 10 units smaller than the frame on each side, so an active frame shows as a border
  // 10 wide.
  Stretch(*face->GetObject()->GetRectTransform(), 10, 10, 10, 10);
  auto picture = AddImage(*face->GetObject(), "Picture", Color::White());
  // The picture covers most of the face; if it took taps, they would land on it and not on the
  // face, which is the button's target graphic.
  picture->SetRaycastTarget(false);
  Stretch(*picture->GetObject()->GetRectTransform(), 8, 8, 8, 8);
  auto strip = Theme::Panel(*face->GetObject(), "Title strip", WithAlpha(c.textBox, 0.82f), m.smallRadius);
  RectTransform& srt = *strip->GetObject()->GetRectTransform();
  srt.SetAnchors({0, 0}, {1, 0});
  srt.SetPivot({0.5f, 0});
  // The strip is stretched across the face, so -16 leaves 8 free at each side. Together with the 8
  // below it, this lines the strip up with the picture's inset; change these numbers together.
  srt.SetSizeDelta({-16, m.bodyFont * 2.0f});
  srt.SetAnchoredPosition({0, 8});
  auto title = Theme::Label(*strip->GetObject(), "Title", "", m.bodyFont, c.text, TextAnchor::MiddleCenter);
  Stretch(*title->GetObject()->GetRectTransform(), m.padding * 0.5f, 0, m.padding * 0.5f, 0);
  // A long title shrinks from bodyFont down to minFont before it runs out of room, as the strip's
  // height is fixed at two body font sizes.
  title->SetBestFit(true);
  title->SetBestFitRange(m.minFont, m.bodyFont);
  auto button = item->AddComponent<Button>();
  button->SetTargetGraphic(face);
  button->SetColors(Theme::ButtonTints());
  auto ui = item->AddComponent<SeasonItemUI>();
  ui->_titleRect = strip->GetObject()->shared_from_this();
  ui->_selectionRect = frame->GetObject()->shared_from_this();
  ui->_title = title;
  ui->_image = picture;
  // Off until the season is selected; the frame would otherwise mark each item made from this one.
  frame->GetObject()->SetActive(false);
  return ui;
}

// Prepares two homes for the items, a plain holder and a scroll view, and gives both to
// SeasonSelectionUI together with one item. Only the holder starts active, so the two don't show
// at once.
std::shared_ptr<SeasonSelectionUI> BuildSeasons(Object& root, const std::shared_ptr<MenuUI>& menu, const ThemeMetrics& m) {
  ScreenFrame f = MakeScreen(root, "Season selection", "SEASON_SELECT_TITLE", m);
  auto back = IconButton(*f.titleRow, "Back", ThemeIcon::Home, m, OnMenu(menu, &MenuUI::OnHomeBtn));
  AtEnd(*back->GetObject(), false, m);
  auto close = IconButton(*f.titleRow, "Close", ThemeIcon::Close, m, OnMenu(menu, &MenuUI::OnCloseAllBtn));
  AtEnd(*close->GetObject(), true, m);
  const bool portrait = m.shape == ScreenShape::Portrait;
  // Three or fewer: a column (portrait) or a row (landscape) that fills the card.
  auto holder = CreateUiObject("Items", f.body.get());
  Stretch(*holder->GetRectTransform());
  if (portrait) {
    auto& column = Column(*holder, m.spacing);
    column.SetChildAlignment(TextAnchor::UpperCenter);
  } else {
    auto& row = Row(*holder, m.spacing);
    row.SetChildForceExpandWidth(true);
    // Items in the row share its width but keep their own height, so they don't stretch to the
    // full height of the card.
    row.SetChildForceExpandHeight(false);
    row.SetChildAlignment(TextAnchor::UpperCenter);
  }
  auto scroll = ScrollColumn(*f.body, "Scroll", m.spacing);
  scroll->GetObject()->SetActive(false);
  // The height is fixed here, while the width comes from the layout the item ends up in.
  const float itemHeight = portrait ? 440.0f : 300.0f;
  auto item = BuildSeasonItem(*f.body, m, itemHeight);
  auto seasons = f.screen->AddComponent<SeasonSelectionUI>();
  seasons->_title = f.title;
  seasons->_content = holder;
  seasons->_scroll = scroll;
  seasons->_item = item;
  seasons->_backBtn = back->GetObject()->shared_from_this();
  seasons->_closeBtn = close->GetObject()->shared_from_this();
  // The item sits directly under the body, outside both homes, so it has to be inactive or it
  // would cover part of the card.
  item->GetObject()->SetActive(false);
  return seasons;
}

// --- Shop ---

// count gems (or tickets) of the theme's icon side by side, a little overlapping.
std::shared_ptr<Sprite> IconPile(ThemeIcon icon, int count) {
  // Draws the icon count times into a new texture, each copy two thirds of an icon to the right of
  // the last. count has to be at least 1. For a 64 pixel icon the step is 42, so three icons take
  // 64 + 2 * 42 = 148 pixels.
  auto source = Theme::Icon(icon);
  auto texture = std::dynamic_pointer_cast<Texture>(source->Texture());
  // The width serves as the height too, so the icon is read as a square. Without a readable
  // texture the size falls back to 64 and the pile stays fully transparent.
  const int size = texture ? texture->Width() : 64;
  const int step = size * 2 / 3;
  const int width = size + step * (count - 1);
  auto pile = Texture::Create(width, size, TextureFormat::RGBA32);
  std::vector<Color32> pixels(static_cast<size_t>(width * size), Color32{0, 0, 0, 0});
  for (int k = 0; k < count && texture; ++k)
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const Color32 p = texture->GetPixel32(x, y);
        // Skipping clear pixels saves work and leaves the icon drawn before untouched where the
        // two overlap.
        if (p.a == 0) continue;
        // Row y starts at y * width, and k * step moves the copy to the right. The loop goes left
        // to right, so each icon lies over the one before it.
        Color32& d = pixels[static_cast<size_t>(y * width + x + k * step)];
        const float a = p.a / 255.0f;
        auto mix = [a](uint8_t dst, uint8_t src) { return static_cast<uint8_t>(dst * (1 - a) + src * a); };
        // Colours are mixed by the new pixel's opacity and the opacities are added. The sum has to
        // be capped: 200 + 100 = 300 would wrap to 44 in a uint8_t, and the overlap would turn
        // nearly clear.
        d = {mix(d.r, p.r), mix(d.g, p.g), mix(d.b, p.b), static_cast<uint8_t>(std::min(255, d.a + p.a))};
      }
  pile->SetPixels32(pixels);
  pile->Apply();
  return Sprite::Create(pile, 100.0f);
}

// Builds one row of the shop list. exchange changes only the colours of the row and its price tag;
// currency picks the icon's tint and the amount text. The row has a Button but gets no listener
// here, unlike the hot deal below.
std::shared_ptr<ShopItemUI> BuildShopItem(Object& parent, const std::string& name, ShopCurrency currency, bool exchange,
                                          const ThemeMetrics& m) {
  const ThemeColors& c = Theme::Colors();
  const float height = m.buttonHeight * 1.3f;
  auto face = Theme::Panel(parent, name, exchange ? c.secondary : WithAlpha(c.secondary, 0.7f), m.smallRadius);
  face->SetRaycastTarget(true);
  Object& item = *face->GetObject();
  item.GetRectTransform()->SetSizeDelta({CardWidth(m) - 2 * m.padding, height});
  Sized(item, height);
  auto button = item.AddComponent<Button>();
  button->SetTargetGraphic(face);
  button->SetColors(Theme::ButtonTints());
  auto icon = AddImage(item, "Icon", currency == ShopCurrency::Ruby ? c.ruby : c.premium);
  // Piles of one to three icons have different shapes but share this box. With a height of 100 the
  // box is 140 x 70: a 64 x 64 icon fills it to 70 x 70, and a 148 x 64 pile is held by the width
  // at 140 x 61.
  icon->SetPreserveAspect(true);
  icon->SetRaycastTarget(false);
  Place(*icon->GetObject()->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {m.padding * 0.5f, 0}, {height * 1.4f, height * 0.7f});
  auto info = Theme::Label(item, "Info", "", m.bodyFont, c.panelText, TextAnchor::MiddleLeft);
  // The left inset clears the icon, which ends at height * 1.4 plus half a padding, and the right
  // one makes room for the price tag. A change to the icon or the tag has to be followed here.
  Stretch(*info->GetObject()->GetRectTransform(), height * 1.4f + m.padding, 0, m.buttonMinWidth * 0.8f, 0);
  auto tag = Theme::Panel(item, "Price tag", exchange ? c.premium : c.accent, m.smallRadius);
  Place(*tag->GetObject()->GetRectTransform(), {1, 0.5f}, {1, 0.5f}, {-m.padding * 0.5f, 0},
        {m.buttonMinWidth * 0.75f, m.buttonHeight * 0.8f});
  auto price = Theme::Label(*tag->GetObject(), "Price", "", m.buttonFont, c.accentText, TextAnchor::MiddleCenter);
  Stretch(*price->GetObject()->GetRectTransform(), 8, 0, 8, 0);
  // Prices range from "$0.99" to "50 points", so the text shrinks to fit the tag's fixed width.
  price->SetBestFit(true);
  price->SetBestFitRange(m.minFont, m.buttonFont);
  auto ui = item.AddComponent<ShopItemUI>();
  ui->_price = price;
  ui->_info = info;
  ui->_icon = icon;
  // This is a text key, not a currency name: its text holds the {0} that the amount replaces, as
  // in "10 rubies".
  ui->_currency = currency == ShopCurrency::Ruby ? "SHOP_RUBY_AMOUNT" : "SHOP_TICKET_AMOUNT";
  return ui;
}

// The larger banner above the list. It follows the same pattern as a shop row but has a fixed "hot
// deal" caption and handles its own click.
std::shared_ptr<ShopHotDealUI> BuildHotDeal(Object& parent, const std::string& name, ShopCurrency currency,
                                            const ThemeMetrics& m) {
  const ThemeColors& c = Theme::Colors();
  const float height = m.buttonHeight * 1.6f;
  auto face = Theme::Panel(parent, name, c.premium, m.radius);
  face->SetRaycastTarget(true);
  Object& o = *face->GetObject();
  Sized(o, height);
  auto button = o.AddComponent<Button>();
  button->SetTargetGraphic(face);
  button->SetColors(Theme::ButtonTints());
  auto hot = Theme::Label(o, "Hot", "SHOP_HOT_DEAL", m.smallFont, c.price, TextAnchor::UpperLeft);
  Stretch(*hot->GetObject()->GetRectTransform(), m.padding, m.padding * 0.3f, m.padding, m.padding * 0.4f);
  hot->SetStyle(FontStyle::Bold);
  auto icon = Theme::IconImage(o, "Icon", currency == ShopCurrency::Ruby ? ThemeIcon::Ruby : ThemeIcon::Ticket,
                               currency == ShopCurrency::Ruby ? c.ruby : c.price, height * 0.55f);
  Place(*icon->GetObject()->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {m.padding, -m.padding * 0.2f}, {height * 0.55f, height * 0.55f});
  auto title = Theme::Label(o, "Title", "", m.titleFont, c.premiumText, TextAnchor::MiddleLeft);
  // The top inset of one small font keeps the title below the caption in the upper corner.
  Stretch(*title->GetObject()->GetRectTransform(), height * 0.55f + m.padding * 2, 0, m.buttonMinWidth * 0.8f, m.smallFont);
  auto tag = Theme::Panel(o, "Price tag", c.price, m.smallRadius);
  Place(*tag->GetObject()->GetRectTransform(), {1, 0.5f}, {1, 0.5f}, {-m.padding, 0}, {m.buttonMinWidth * 0.7f, m.buttonHeight * 0.8f});
  auto price = Theme::Label(*tag->GetObject(), "Price", "", m.buttonFont, c.priceText, TextAnchor::MiddleCenter);
  Stretch(*price->GetObject()->GetRectTransform(), 8, 0, 8, 0);
  price->SetBestFit(true);
  price->SetBestFitRange(m.minFont, m.buttonFont);
  auto deal = o.AddComponent<ShopHotDealUI>();
  deal->_price = price;
  deal->_title = title;
  deal->_currency = currency == ShopCurrency::Ruby ? "SHOP_RUBY_AMOUNT" : "SHOP_TICKET_AMOUNT";
  // The listener is added after the component exists, since On needs it to make the Handle.
  button->OnClick().AddListener(On(deal, [](ShopHotDealUI& d) { d.OnClick(); }));
  // Hidden at first, so the column leaves no gap for a deal that isn't there.
  o.SetActive(false);
  return deal;
}

// The panel with the reader's points and a button. Only the button reacts to taps; the panel
// itself has no Button.
std::shared_ptr<ShopEarnPointsUI> BuildEarnPoints(Object& parent, const ThemeMetrics& m) {
  const ThemeColors& c = Theme::Colors();
  const float height = m.buttonHeight * 1.6f;
  auto face = Theme::Panel(parent, "Earn points", c.textBox, m.radius);
  Object& o = *face->GetObject();
  Sized(o, height);
  auto caption = Theme::Label(o, "Caption", "SHOP_YOUR_POINTS", m.smallFont, c.textMuted, TextAnchor::UpperLeft);
  Stretch(*caption->GetObject()->GetRectTransform(), m.padding, m.padding * 0.3f, m.padding, m.padding * 0.4f);
  auto points = Theme::Label(o, "Points", "0", m.titleFont, c.text, TextAnchor::MiddleLeft);
  Stretch(*points->GetObject()->GetRectTransform(), m.padding, 0, m.buttonMinWidth, m.smallFont);
  auto button = Theme::MakeButton(o, "Button", "BUTTON_EARN_POINTS", ButtonStyle::Primary, m);
  Place(*button->GetObject()->GetRectTransform(), {1, 0.5f}, {1, 0.5f}, {-m.padding, 0}, {m.buttonMinWidth * 0.9f, m.buttonHeight});
  auto earn = o.AddComponent<ShopEarnPointsUI>();
  earn->_points = points;
  // Handed over so that ShopEarnPointsUI can reach the caption of a button it didn't make.
  earn->_buttonText = LabelOf(button);
  button->OnClick().AddListener(On(earn, [](ShopEarnPointsUI& e) { e.OnClick(); }));
  o.SetActive(false);
  return earn;
}

// A tab is a toggle whose check mark is a full-size accent panel, so the chosen tab looks filled
// in. The label is made after that panel to lie on top of it.
std::shared_ptr<Toggle> BuildTab(Object& row, const std::string& name, const std::string& key,
                                 const std::shared_ptr<ToggleGroup>& group, const ThemeMetrics& m) {
  const ThemeColors& c = Theme::Colors();
  auto face = Theme::Panel(row, name, c.secondary, m.smallRadius);
  face->SetRaycastTarget(true);
  Object& o = *face->GetObject();
  auto on = Theme::Panel(o, "On", c.accent, m.smallRadius);
  Stretch(*on->GetObject()->GetRectTransform());
  auto label = Theme::Label(o, "Label", key, m.buttonFont, c.panelText, TextAnchor::MiddleCenter);
  Stretch(*label->GetObject()->GetRectTransform(), 8, 0, 8, 0);
  label->SetBestFit(true);
  label->SetBestFitRange(m.minFont, m.buttonFont);
  auto toggle = o.AddComponent<Toggle>();
  toggle->SetTargetGraphic(face);
  toggle->SetCheckGraphic(on);
  toggle->SetColors(Theme::ButtonTints());
  // The group makes the tabs exclude each other: turning one on turns the others off.
  toggle->SetGroup(group);
  return toggle;
}

// The body is one column: tabs, the two hot deals, the points panel and the list. The header is
// built elsewhere and only passed through to the shop.
std::shared_ptr<ShopUI> BuildShop(Object& root, const std::shared_ptr<MenuUI>& menu, const std::shared_ptr<ShopHeaderUI>& header,
                                  const ThemeMetrics& m) {
  ScreenFrame f = MakeScreen(root, "Shop", "SHOP_TITLE", m);
  auto close = IconButton(*f.titleRow, "Close", ThemeIcon::Close, m, OnMenu(menu, &MenuUI::OnCloseBtn));
  AtEnd(*close->GetObject(), true, m);
  Column(*f.body, m.spacing);
  auto tabs = CreateUiObject("Tabs", f.body.get());
  Sized(*tabs, m.buttonHeight);
  Row(*tabs, m.spacing * 0.5f).SetChildForceExpandWidth(true);
  auto group = tabs->AddComponent<ToggleGroup>();
  // Added before the tabs, because their Handles are stored in it and the listeners below need it.
  auto shop = f.screen->AddComponent<ShopUI>();
  shop->_rubiesTab = BuildTab(*tabs, "Rubies", "SHOP_TAB_RUBIES", group, m);
  shop->_ticketsTab = BuildTab(*tabs, "Tickets", "SHOP_TAB_TICKETS", group, m);
  shop->_exchangeTab = BuildTab(*tabs, "Exchange", "SHOP_TAB_EXCHANGE", group, m);
  // A switch between tabs changes two toggles, the one going off and the one going on. The test of
  // on lets only the new tab's handler run; without it the tab being left would fill the list as
  // well.
  auto bind = [&](const Handle<Toggle>& tab, void (ShopUI::*handler)()) {
    tab.Lock()->OnValueChanged().AddListener([s = Handle<ShopUI>(shop), handler](bool on) {
      if (auto locked = s.Lock(); locked && on) (locked.get()->*handler)();
    });
  };
  bind(shop->_rubiesTab, &ShopUI::OnTabRubies);
  bind(shop->_ticketsTab, &ShopUI::OnTabTickets);
  bind(shop->_exchangeTab, &ShopUI::OnTabExchange);
  shop->_rubyHotDeal = BuildHotDeal(*f.body, "Ruby hot deal", ShopCurrency::Ruby, m);
  shop->_ticketHotDeal = BuildHotDeal(*f.body, "Ticket hot deal", ShopCurrency::Ticket, m);
  shop->_earnPoints = BuildEarnPoints(*f.body, m);
  auto listArea = CreateUiObject("List", f.body.get());
  auto area = listArea->AddComponent<LayoutElement>();
  // The list is the part of the column with a flexible height, so it takes what the fixed parts
  // leave and grows when a hot deal is hidden. The minimum keeps about one button's height of it
  // visible.
  area->SetFlexibleHeight(1);
  area->SetMinHeight(m.buttonHeight);
  auto scroll = ScrollColumn(*listArea, "Scroll", m.spacing * 0.5f);
  shop->_content = scroll->Content();
  shop->_title = f.title;
  shop->_shopHeader = header;
  // Four rows serve as patterns for the list, one for each pairing of currency and exchange. They
  // are parented to the body and switched off below, so the column gives them no space.
  shop->_rubyItem = BuildShopItem(*f.body, "Ruby item", ShopCurrency::Ruby, false, m);
  shop->_ticketItem = BuildShopItem(*f.body, "Ticket item", ShopCurrency::Ticket, false, m);
  shop->_rubyExchangeItem = BuildShopItem(*f.body, "Ruby exchange item", ShopCurrency::Ruby, true, m);
  shop->_ticketExchangeItem = BuildShopItem(*f.body, "Ticket exchange item", ShopCurrency::Ticket, true, m);
  for (const auto& t : {shop->_rubyItem, shop->_ticketItem, shop->_rubyExchangeItem, shop->_ticketExchangeItem})
    t.Lock()->GetObject()->SetActive(false);
  // The index is one less than the number of icons: entry 0 shows one icon and entry 2 shows
  // three.
  for (int n = 1; n <= 3; ++n) {
    shop->_rubyIcons.push_back(IconPile(ThemeIcon::Ruby, n));
    shop->_ticketIcons.push_back(IconPile(ThemeIcon::Ticket, n));
  }
  return shop;
}

// --- Settings ---

ObjectPtr SettingsRow(Object& content, const std::string& name, const std::string& key, const ThemeMetrics& m) {
  // A row with its caption at the top. The lower 0.6 of a button height stays free for a control,
  // which the caller adds.
  const ThemeColors& c = Theme::Colors();
  auto row = CreateUiObject(name, &content);
  Sized(*row, m.buttonHeight * 1.5f);
  auto label = Theme::Label(*row, "Label", key, m.bodyFont, c.panelText, TextAnchor::UpperLeft);
  Stretch(*label->GetObject()->GetRectTransform(), 0, m.buttonHeight * 0.6f, 0, 0);
  return row;
}

// The rows of a game settings panel under rowsParent, bound to ui; a section title first when
// the panel sits inside another screen.
void FillGameSettings(Object& rowsParent, GameSettingsUI& ui, bool sectionTitle, const ThemeMetrics& m) {
  // Used twice: for the screen of its own, where the caller sets _title to the card's title, and
  // inside the general settings, where sectionTitle makes a heading here. Takes ui by reference
  // but expects it to be on an object already, for the Handle made at the end.
  const ThemeColors& c = Theme::Colors();
  auto rows = CreateUiObject("Rows", &rowsParent);
  Stretch(*rows->GetRectTransform());
  Column(*rows, m.spacing);
  if (sectionTitle) {
    auto title = Theme::Label(rowsParent, "Section", "GAME_SETTINGS_TITLE", m.titleFont, c.panelText, TextAnchor::UpperLeft);
    title->SetStyle(FontStyle::Bold);
    ui._title = title;
    // Stretches the rows a second time, now with room for the heading at the top. The heading
    // itself is stretched over the whole parent and stays in the corner through its alignment.
    Stretch(*rows->GetRectTransform(), 0, 0, 0, m.titleFont * 1.8f);
    Stretch(*title->GetObject()->GetRectTransform());
  }
  struct SliderRow {
    GameSettingsUI::SliderID id;
    const char* key;
  };
  for (const SliderRow& s : {SliderRow{GameSettingsUI::SliderID::MainVolume, "SETTINGS_VOLUME"},
                             SliderRow{GameSettingsUI::SliderID::TextBackgroundAlpha, "SETTINGS_TEXT_BACKGROUND"},
                             SliderRow{GameSettingsUI::SliderID::AutoModeSpeed, "SETTINGS_AUTO_SPEED"}}) {
    // The slider's id goes into the names of the row and the slider. No listener is attached to
    // the sliders here, in contrast to the toggle further down.
    auto row = SettingsRow(*rows, std::string("Row ") + GameSettingsUI::Name(s.id), s.key, m);
    auto slider = CreateSlider(*row, std::string("Slider") + GameSettingsUI::Name(s.id), {100, m.buttonHeight * 0.5f});
    RectTransform& srt = *slider->GetObject()->GetRectTransform();
    srt.SetAnchors({0, 0}, {1, 0});
    srt.SetPivot({0.5f, 0});
    // The slider spans the row's width less half a button height, which leaves a quarter free at
    // each end beside the handle, itself half a button height wide.
    srt.SetSizeDelta({-m.buttonHeight * 0.5f, m.buttonHeight * 0.5f});
    srt.SetAnchoredPosition({0, m.buttonHeight * 0.05f});
    // Values are fractions, so whoever sets a slider has to scale to 0..1 first.
    slider->SetRange(0, 1);
    Object& so = *slider->GetObject();
    // These child paths come from CreateSlider. Each lookup is tested, so a part that isn't found
    // just keeps its default colour.
    if (auto fill = so.FindChild("Fill Area/Fill")) fill->GetComponent<Image>()->SetColor(c.accent);
    if (auto track = so.FindChild("Background")) track->GetComponent<Image>()->SetColor(c.secondary);
    if (auto handle = so.FindChild("Handle Slide Area/Handle")) {
      handle->GetComponent<Image>()->SetColor(c.accent);
      handle->GetRectTransform()->SetSizeDelta({m.buttonHeight * 0.5f, 0});
    }
  }
  auto row = SettingsRow(*rows, "Row TextAnimation", "SETTINGS_TEXT_ANIMATION", m);
  auto toggle = CreateToggle(*row, "Toggle", "", {m.buttonHeight * 0.55f, m.buttonHeight * 0.55f});
  Place(*toggle->GetObject()->GetRectTransform(), {1, 0.5f}, {1, 0.5f}, {0, 0}, {m.buttonHeight * 0.55f, m.buttonHeight * 0.55f});
  if (auto box = toggle->GetObject()->FindChild("Background")) box->GetComponent<Image>()->SetColor(c.secondary);
  if (auto check = toggle->GetObject()->FindChild("Background/Checkmark")) check->GetComponent<Image>()->SetColor(c.accent);
  // SettingsRow left the lower part of the row free for a control below the caption. The toggle
  // sits at the right instead, so the caption gets the full height back and leaves one button
  // height at the right.
  if (auto label = row->FindChild("Label")) Stretch(*label->GetRectTransform(), 0, 0, m.buttonHeight, 0);
  if (auto label = row->FindChild("Label")) label->GetComponent<Text>()->SetAlignment(TextAnchor::MiddleLeft);
  ui._content = rows;
  ui._textAnimation = toggle;
  toggle->OnValueChanged().AddListener(
      [u = Handle<GameSettingsUI>(std::static_pointer_cast<GameSettingsUI>(ui.shared_from_this()))](bool on) {
        if (auto locked = u.Lock()) locked->OnAnimationToggle(on);
      });
}

// Fills a profile section for either settings screen. T has to offer _title, _userID, _content,
// _popup and OnProfile. rowsParent can be a part of the screen, while the close button and the
// copy notice go to the frame itself.
template <class T>
std::shared_ptr<T> BuildUserSettingsInto(ScreenFrame& f, Object& rowsParent, const std::shared_ptr<MenuUI>& menu,
                                         const ThemeMetrics& m) {
  const ThemeColors& c = Theme::Colors();
  auto close = IconButton(*f.titleRow, "Close", ThemeIcon::Close, m, OnMenu(menu, &MenuUI::OnCloseBtn));
  AtEnd(*close->GetObject(), true, m);
  auto rows = CreateUiObject("Rows", &rowsParent);
  // Room for three buttons and the two gaps between them, plus 1.6 body font sizes. With buttons
  // of 100, a spacing of 20 and a body font of 30 that is 300 + 40 + 48 = 388. A fourth row needs
  // this raised.
  Sized(*rows, m.buttonHeight * 3 + m.spacing * 2 + m.bodyFont * 1.6f);
  Column(*rows, m.spacing);
  auto ui = f.screen->AddComponent<T>();
  auto idButton = Theme::MakeButton(*rows, "UserID", "UserID: ", ButtonStyle::Secondary, m);
  Sized(*idButton->GetObject(), m.buttonHeight);
  // This button's label keeps the name "Text", while the two buttons below have theirs renamed to
  // "Label", so its text isn't taken for a key.
  auto idLabel = LabelOf(idButton);
  // A fixed small font instead of best fit, so the text size doesn't change with the length of the
  // id.
  idLabel->SetBestFit(false);
  idLabel->SetFontSize(m.smallFont);
  idButton->OnClick().AddListener(On(ui, [](T& u) { u.OnProfile(); }));
  auto change = Theme::MakeButton(*rows, "BtnChangeName", "BUTTON_CHANGE_NAME", ButtonStyle::Primary, m);
  Sized(*change->GetObject(), m.buttonHeight);
  auto language = Theme::MakeButton(*rows, "BtnLanguage", "BUTTON_LANGUAGE", ButtonStyle::Primary, m);
  Sized(*language->GetObject(), m.buttonHeight);
  // A row's "Label" child is its localisation key.
  for (auto* b : {change.get(), language.get()}) b->GetObject()->FindChild("Text")->SetName("Label");
  // The copy notice, over the card's lower part.
  auto popup = Theme::Panel(*f.card, "Copied", c.textBox, m.smallRadius);
  // Parented to the card and not to the rows, so the column doesn't move the buttons when the
  // notice appears.
  Place(*popup->GetObject()->GetRectTransform(), {0.5f, 0}, {0.5f, 0}, {0, m.padding * 2},
        {m.buttonMinWidth * 1.4f, m.buttonHeight});
  auto notice = Theme::Label(*popup->GetObject(), "Text", "TXT_COPIED", m.bodyFont, c.text, TextAnchor::MiddleCenter);
  Stretch(*notice->GetObject()->GetRectTransform());
  // The component gets only the notice's panel, not this label, so nothing else would keep its
  // text in the current language.
  I18nText::Register(notice);
  popup->GetObject()->SetActive(false);
  ui->_title = f.title;
  ui->_userID = idLabel;
  ui->_content = rows;
  ui->_popup = popup->GetObject()->shared_from_this();
  return ui;
}

}  // namespace

// Objects are created from back to front within the screens canvas: backdrop, screens, header,
// then the story's buttons and the debug line. Moving a block changes what covers what.
MenuLayers CreateMenuLayers(World& world, int width, int height) {
  const ThemeMetrics& m = Theme::MetricsFor(width, height);
  const ThemeColors& c = Theme::Colors();
  MenuLayers layers;
  layers.screensCanvas = CreateScreenCanvas(world, "Menus", CanvasOrder::kMenuScreens, width, height);
  // The dialogs have a canvas with its own order, so they are stacked against the screens as a
  // whole, whatever is added to either.
  layers.modalCanvas = CreateScreenCanvas(world, "Menu modals", CanvasOrder::kMenuModals, width, height);
  Object& root = *layers.screensCanvas->GetObject();
  // The menu component has to come first because the listeners below are bound to it. Its fields
  // stay unset until the assignments further down, so nothing may call into it before this
  // function is done.
  auto menu = root.AddComponent<MenuUI>();
  layers.menu = menu;

  auto fade = AddImage(root, "Backdrop", c.scrim);
  Stretch(*fade->GetObject()->GetRectTransform());
  fade->SetRaycastTarget(true);  // the story under an open menu takes no taps
  fade->GetObject()->SetActive(false);
  // One parent for the six screens, kept apart from the header and the story's buttons so they can
  // be shown without it.
  auto menuRoot = CreateUiObject("Screens", &root);
  Stretch(*menuRoot->GetRectTransform());

  // The currency header along the top.
  auto headerObject = CreateUiObject("Shop header", &root);
  RectTransform& hrt = *headerObject->GetRectTransform();
  hrt.SetAnchors({0, 1}, {1, 1});
  hrt.SetPivot({0.5f, 1});
  // Stretched across the top less a margin at each side. The header ends at iconSize + 1.5 *
  // margin and the cards start at HeaderHeight, iconSize + 2 * margin, which leaves half a margin
  // between them.
  hrt.SetSizeDelta({-2 * m.margin, m.iconSize + m.margin});
  hrt.SetAnchoredPosition({0, -m.margin * 0.5f});
  auto header = headerObject->AddComponent<ShopHeaderUI>();
  // Makes one counter chip. x is both anchor and pivot, so 0 puts the chip at the header's left
  // end and 1 at its right. Returns the chip, for showing and hiding, and the label that holds the
  // number.
  auto counter = [&](const std::string& name, ThemeIcon icon, const Color& tint, float x, void (MenuUI::*onTap)()) {
    auto chip = Theme::Panel(*headerObject, name, c.textBox, m.iconSize * 0.5f);
    chip->SetRaycastTarget(true);
    Place(*chip->GetObject()->GetRectTransform(), {x, 0.5f}, {x, 0.5f}, {0, 0}, {m.buttonMinWidth * 1.1f, m.iconSize});
    auto button = chip->GetObject()->AddComponent<Button>();
    button->SetTargetGraphic(chip);
    button->SetColors(Theme::ButtonTints());
    button->OnClick().AddListener(OnMenu(menu, onTap));
    auto image = Theme::IconImage(*chip->GetObject(), "Icon", icon, tint, m.iconSize * 0.8f);
    Place(*image->GetObject()->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {m.iconSize * 0.2f, 0}, {m.iconSize * 0.8f, m.iconSize * 0.8f});
    auto count = Theme::Label(*chip->GetObject(), "Count", "0", m.buttonFont, c.text, TextAnchor::MiddleLeft);
    Stretch(*count->GetObject()->GetRectTransform(), m.iconSize * 1.15f, 0, m.iconSize * 0.3f, 0);
    count->SetStyle(FontStyle::Bold);
    return std::pair{chip->GetObject()->shared_from_this(), count};
  };
  auto [rubyRect, rubyCount] = counter("Rubies", ThemeIcon::Ruby, c.ruby, 0.0f, &MenuUI::OnShopRuby);
  auto [ticketRect, ticketCount] = counter("Tickets", ThemeIcon::Ticket, c.price, 1.0f, &MenuUI::OnShopTicket);
  rubyRect->GetRectTransform()->SetPivot({0, 0.5f});
  ticketRect->GetRectTransform()->SetPivot({1, 0.5f});
  // A child of the ticket chip, so it moves and disappears with it.
  auto countdownObject = CreateUiObject("Countdown", ticketRect.get());
  // The countdown takes the right part of the chip, with the number starting at the left after the
  // icon; both share the chip's width, so widening one takes space from the other.
  Place(*countdownObject->GetRectTransform(), {1, 0.5f}, {1, 0.5f}, {-m.iconSize * 0.3f, 0}, {m.buttonMinWidth * 0.5f, m.iconSize});
  auto countdown = countdownObject->AddComponent<CountdownLabelUI>();
  auto countdownText = Theme::Label(*countdownObject, "Text", "", m.smallFont, c.textMuted, TextAnchor::MiddleRight);
  Stretch(*countdownText->GetObject()->GetRectTransform());
  countdown->SetLabel(countdownText);
  header->_ruby = rubyCount;
  header->_ticket = ticketCount;
  header->_rubyRect = rubyRect;
  header->_ticketRect = ticketRect;
  header->_counter = countdown;
  // The counters follow the menu's flags, both off at first.
  rubyRect->SetActive(false);
  ticketRect->SetActive(false);
  // The header has a switch of its own besides those of its chips, so all three start off and a
  // chip shows only when both it and the header are active.
  headerObject->SetActive(false);

  // The screens.
  menu->_mainMenu = BuildMainMenu(*menuRoot, menu, m);
  menu->_seasonSelection = BuildSeasons(*menuRoot, menu, m);
  // The shop also gets the header, the same object the menu keeps as _shopHeader.
  menu->_shop = BuildShop(*menuRoot, menu, header, m);
  {
    ScreenFrame f = MakeScreen(*menuRoot, "Game settings", "GAME_SETTINGS_TITLE", m);
    auto close = IconButton(*f.titleRow, "Close", ThemeIcon::Close, m, OnMenu(menu, &MenuUI::OnCloseBtn));
    AtEnd(*close->GetObject(), true, m);
    auto game = f.screen->AddComponent<GameSettingsUI>();
    // No section heading here, since the card's own title already names the panel.
    FillGameSettings(*f.body, *game, false, m);
    game->_title = f.title;
    menu->_gameSettings = game;
  }
  {
    ScreenFrame f = MakeScreen(*menuRoot, "User settings", "USER_SETTINGS_TITLE", m);
    auto column = CreateUiObject("Column", f.body.get());
    Stretch(*column->GetRectTransform());
    // The column lays out the fixed height that Sized gives the profile rows; the body itself has
    // no layout group.
    Column(*column, m.spacing);
    menu->_userSettings = BuildUserSettingsInto<UserSettingsUI>(f, *column, menu, m);
  }
  {
    ScreenFrame f = MakeScreen(*menuRoot, "General settings", "GENERAL_SETTINGS_TITLE", m);
    // Portrait: the profile above the reading settings; landscape: side by side.
    const bool portrait = m.shape == ScreenShape::Portrait;
    auto column = CreateUiObject("Column", f.body.get());
    Stretch(*column->GetRectTransform());
    if (portrait) {
      Column(*column, m.spacing);
    } else {
      auto& row = Row(*column, m.padding);
      row.SetChildForceExpandWidth(true);
      row.SetChildForceExpandHeight(true);
      row.SetChildAlignment(TextAnchor::UpperLeft);
    }
    // The frame goes in whole, so the title and close button are bound to GeneralSettingsUI, while
    // the rows go to the column that the reading settings share.
    auto general = BuildUserSettingsInto<GeneralSettingsUI>(f, *column, menu, m);
    auto panelObject = CreateUiObject("Game settings", column.get());
    // In portrait the profile rows have a fixed height, and the reading settings take what is left
    // below them.
    panelObject->AddComponent<LayoutElement>()->SetFlexibleHeight(1);
    // A second panel with its own sliders and toggle, separate from the one on the game settings
    // screen. A value changed on one has to be passed on to the other for both to agree.
    auto panel = panelObject->AddComponent<GameSettingsUI>();
    FillGameSettings(*panelObject, *panel, true, m);
    general->_gameSettings = panel;
    menu->_generalSettings = general;
  }

  // Over the story: the menu button, the rewarded-video button and the debug line.
  // Under the header's ticket counter.
  const float below = -(m.iconSize + m.margin * 2);
  auto buttons = CreateUiObject("Story buttons", &root);
  // Placed from the top right corner, one header height down, so it stays clear of the ticket
  // chip.
  Place(*buttons->GetRectTransform(), {1, 1}, {1, 1}, {-m.margin, below}, {m.iconSize, m.iconSize});
  auto home = Theme::MakeButton(*buttons, "Menu", "", ButtonStyle::Icon, m);
  Stretch(*home->GetObject()->GetRectTransform());
  if (auto label = home->GetObject()->FindChild("Text")) label->SetActive(false);
  Theme::IconImage(*home->GetObject(), "Icon", ThemeIcon::Home, c.icon, m.iconSize * 0.6f);
  home->OnClick().AddListener(OnMenu(menu, &MenuUI::OnHomeBtn));
  // Starts hidden; the menu's SetButtonsVisible is the call used to bring it up.
  buttons->SetActive(false);
  auto video = VideoAdsBtnUI::Create(root, m);
  // Between the header's two counters, clear of the screens' cards.
  Place(*video->GetObject()->GetRectTransform(), {0.5f, 1}, {0.5f, 1}, {0, -m.margin}, {m.iconSize * 2.2f, m.iconSize});
  video->SetVisible(false);
  auto debug = Theme::Label(root, "Debug", "", m.smallFont, c.textMuted, TextAnchor::LowerLeft);
  // Sits in the lower left corner, 80% of the reference width wide and three small font sizes
  // high, so it holds about two lines.
  Place(*debug->GetObject()->GetRectTransform(), {0, 0}, {0, 0}, {m.margin, m.margin}, {m.reference.x * 0.8f, m.smallFont * 3.0f});
  debug->GetObject()->SetActive(false);

  // From here on the menu can find its parts. A part added above needs its field set here as well,
  // or the menu can't show or hide it.
  menu->_menuRoot = menuRoot;
  menu->_fade = fade->GetObject()->shared_from_this();
  menu->_buttons = buttons;
  menu->_shopHeader = header;
  menu->_videoBtn = video;
  menu->_debugText = debug;
  // The dialog layer is built on the second canvas but stored in the menu, which is how callers
  // get to it through GetModal.
  menu->_modal = CreateMenuModalLayer(*layers.modalCanvas->GetObject(), m);
  return layers;
}

}  // namespace Scenara::Player::UI
