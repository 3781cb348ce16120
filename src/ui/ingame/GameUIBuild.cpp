// The in-game interface as a scene would carry it, built in code with the Theme: the dialogue box
// at the bottom (name plate on its top edge, the ready icon in its lower right corner, the
// backlog, auto and close buttons above its right end), the choice list centred above it, the
// backlog panel over the whole screen, and the modal layer on its own screen canvas.
#include <algorithm>

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/RectTransform.h"
#include "runtime/gfx/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Layout.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UiFactory.h"
#include "ui/Theme.h"
#include "ui/i18n/I18nText.h"
#include "ui/ingame/BacklogUI.h"
#include "ui/ingame/GameModalUI.h"
#include "ui/ingame/GameTextUI.h"
#include "ui/ingame/GameUIView.h"
#include "ui/ingame/QuestionUI.h"

namespace Scenara::Player::UI {

using namespace Scenara::Runtime;
namespace RUI = Scenara::Runtime::UI;

namespace {

// The render layer of the in-game interface: only its own camera draws it.
constexpr int kInGameLayer = 6;
// Far from the scene's origin, so the scene cameras' views never reach it.
constexpr float kViewOriginX = 200000.0f;

std::shared_ptr<RUI::Button> IconButton(Object& parent, const std::string& name, ThemeIcon icon, const Color& face,
                                        const ThemeMetrics& m) {
  auto button = Theme::MakeButton(parent, name, "", ButtonStyle::Icon, m);
  Object& o = *button->GetObject();
  o.GetComponent<RUI::Image>()->SetColor(face);
  if (auto label = o.FindChild("Text")) label->SetActive(false);
  Theme::IconImage(o, "Icon", icon, Theme::Colors().icon, m.iconSize * 0.55f);
  return button;
}

// Fills in the scene references GameTextUI works with. Its name layout looks for the row layout
// and the fitter on the plate's own object, so they have to stay there.
std::shared_ptr<GameTextUI> BuildTextBox(Object& canvas, GameUIView& view, const ThemeMetrics& m) {
  const ThemeColors& c = Theme::Colors();
  auto root = RUI::CreateUiObject("TextBox", &canvas);
  RectTransform& rt = *root->GetRectTransform();
  if (m.shape == ScreenShape::Portrait) {
    // The anchors span the canvas width, so the size is a difference: a margin of 30 gives -60,
    // which leaves 30 free on either side.
    rt.SetAnchors({0, 0}, {1, 0});
    rt.SetPivot({0.5f, 0});
    rt.SetSizeDelta({-2 * m.margin, m.textBoxHeight});
    rt.SetAnchoredPosition({0, m.margin});
  } else {
    RUI::Place(rt, {0.5f, 0}, {0.5f, 0}, {0, m.margin}, {std::min(m.textBoxMaxWidth, m.reference.x - 2 * m.margin), m.textBoxHeight});
  }
  auto box = root->AddComponent<GameTextUI>();

  auto background = Theme::Panel(*root, "Background", c.textBox, m.radius);
  RUI::Stretch(*background->GetObject()->GetRectTransform());
  box->_textBg = background;

  // The plate is centred on the top edge, so half of it hangs into the box. With a plate 60 high
  // and a padding of 30 it reaches 30 down, and the line starts at 30 + 18 = 48.
  const float textTop = m.padding + m.namePlateHeight * 0.3f;
  auto makeLine = [&](const std::string& name) {
    auto line = Theme::Label(*root, name, "", m.bodyFont, c.text, TextAnchor::UpperLeft);
    RUI::Stretch(*line->GetObject()->GetRectTransform(), m.padding, m.padding * 0.8f, m.padding, textTop);
    line->SetLineSpacing(1.1f);
    return line;
  };
  box->_text = makeLine("Text");
  auto jp = makeLine("TextJp");
  // GameTextUI reads its mode from which text is active, so leaving this one off starts the box in
  // normal mode.
  jp->GetObject()->SetActive(false);
  box->_textJp = jp;

  auto speakerBox = RUI::CreateUiObject("SpeakerBox", root.get());
  RectTransform& sb = *speakerBox->GetRectTransform();
  sb.SetAnchors({0, 1}, {1, 1});
  sb.SetPivot({0, 0.5f});
  // Leaves room for the four buttons above the right end. In a box 1000 wide with padding 20,
  // iconSize 60 and spacing 20 it is 1000 - 40 - 4 x 70 = 680, which LayoutSpeakerBox takes as the
  // available width.
  sb.SetSizeDelta({-2 * m.padding - 4 * (m.iconSize + m.spacing * 0.5f), m.namePlateHeight});
  sb.SetAnchoredPosition({m.padding, 0});
  box->_speakerBox = speakerBox;
  auto plate = Theme::Panel(*speakerBox, "SpeakerBg", c.namePlate, m.smallRadius);
  // LayoutSpeakerBox takes its minimum from the plate's size at the first layout, so the width set
  // here is where that minimum comes from.
  RUI::Place(*plate->GetObject()->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {m.namePlateMinWidth, m.namePlateHeight});
  auto row = plate->GetObject()->AddComponent<RUI::HorizontalLayoutGroup>();
  row->SetPadding({m.padding * 0.6f, m.padding * 0.6f, 0, 0});
  row->SetChildAlignment(TextAnchor::MiddleCenter);
  plate->GetObject()->AddComponent<RUI::ContentSizeFitter>()->SetHorizontalFit(RUI::FitMode::PreferredSize);
  box->_speakerBg = plate;
  auto speaker = Theme::Label(*plate->GetObject(), "Speaker", "", m.nameFont, c.nameText, TextAnchor::MiddleCenter);
  speaker->SetStyle(FontStyle::Bold);
  speaker->SetBestFitRange(m.minFont, m.nameFont);
  speaker->SetBestFit(true);
  box->_speaker = speaker;
  speakerBox->SetActive(false);

  auto ready = Theme::IconImage(*root, "ReadyIcon", ThemeIcon::Ready, c.namePlate, m.iconSize * 0.6f);
  RUI::Place(*ready->GetObject()->GetRectTransform(), {1, 0}, {1, 0}, {-m.padding * 0.6f, m.padding * 0.35f},
             {m.iconSize * 0.6f, m.iconSize * 0.6f});
  box->_readyIcon = ready->GetObject()->GetHandle().Lock();

  // The buttons above the box's right end: backlog, auto (off / on), close.
  auto buttons = RUI::CreateUiObject("Buttons", root.get());
  // The pivot is the lower right corner and the anchor the box's upper right one, so the row
  // stands on top of the box. With iconSize 80 and spacing 20 it is 4 x 80 + 3 x 10 = 350 wide.
  RUI::Place(*buttons->GetRectTransform(), {1, 1}, {1, 0}, {-m.padding * 0.5f, m.spacing * 0.5f},
             {4 * m.iconSize + 3 * m.spacing * 0.5f, m.iconSize});
  auto layout = buttons->AddComponent<RUI::HorizontalLayoutGroup>();
  layout->SetSpacing(m.spacing * 0.5f);
  layout->SetChildControlWidth(false);
  layout->SetChildControlHeight(false);
  layout->SetChildForceExpandWidth(false);
  layout->SetChildAlignment(TextAnchor::MiddleRight);
  // The listeners belong to buttons inside the box. A shared_ptr captured there would keep the box
  // alive through its own children, so they hold handles and do nothing once the target is gone.
  Handle<GameTextUI> weakBox(box);
  Handle<GameUIView> weakView(std::static_pointer_cast<GameUIView>(view.shared_from_this()));
  IconButton(*buttons, "Backlog", ThemeIcon::Backlog, c.textBox, m)->OnClick().AddListener([weakView] {
    if (auto v = weakView.Lock()) v->OnBacklogBtn();
  });
  auto autoOff = IconButton(*buttons, "AutoOff", ThemeIcon::Auto, c.textBox, m);
  auto autoOn = IconButton(*buttons, "AutoOn", ThemeIcon::Auto, c.accent, m);
  for (const auto& b : {autoOff, autoOn})
    b->OnClick().AddListener([weakBox] {
      if (auto t = weakBox.Lock()) t->OnAutoBtn();
    });
  box->_autoOffBtn = autoOff->GetObject()->GetHandle().Lock();
  box->_autoOnBtn = autoOn->GetObject()->GetHandle().Lock();
  // Starts the pair with auto shown as off; OnAutoBtn relies on just one of the two showing.
  autoOn->GetObject()->SetActive(false);
  IconButton(*buttons, "Close", ThemeIcon::Close, c.textBox, m)->OnClick().AddListener([weakBox] {
    if (auto t = weakBox.Lock()) t->OnCloseBtn();
  });
  return box;
}

// Makes one inactive choice for QuestionUI to use as its prefab. Only the premium one gets a price
// tag, so _priceText is not assigned on the plain one.
std::shared_ptr<QuestionChoiceUI> ChoiceTemplate(Object& holder, bool premium, float width, const ThemeMetrics& m) {
  const ThemeColors& c = Theme::Colors();
  auto button = Theme::MakeButton(holder, premium ? "PremiumChoice" : "Choice", "",
                                  premium ? ButtonStyle::Premium : ButtonStyle::Choice, m);
  Object& o = *button->GetObject();
  o.GetRectTransform()->SetSizeDelta({width, m.choiceHeight});
  auto choice = o.AddComponent<QuestionChoiceUI>();
  auto label = o.FindChild("Text")->GetComponent<RUI::Text>();
  choice->_choiceText = label;
  if (premium) {
    const float tagWidth = m.choiceHeight * 1.45f;
    // The caption stops short of the tag. With choiceHeight 100 and padding 40 the tag is 145 wide
    // and lies 14 to 159 from the right edge, while the caption ends at 165.
    RUI::Stretch(*label->GetObject()->GetRectTransform(), m.padding * 0.5f, 0, tagWidth + m.padding * 0.5f, 0);
    auto tag = Theme::Panel(o, "Price", c.price, m.smallRadius);
    RUI::Place(*tag->GetObject()->GetRectTransform(), {1, 0.5f}, {1, 0.5f}, {-m.padding * 0.35f, 0},
               {tagWidth, m.choiceHeight * 0.62f});
    auto ruby = Theme::IconImage(*tag->GetObject(), "Ruby", ThemeIcon::Ruby, c.ruby, m.choiceHeight * 0.46f);
    RUI::Place(*ruby->GetObject()->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {m.padding * 0.2f, 0},
               {m.choiceHeight * 0.46f, m.choiceHeight * 0.46f});
    auto price = Theme::Label(*tag->GetObject(), "PriceText", "0", m.priceFont, c.priceText, TextAnchor::MiddleCenter);
    price->SetStyle(FontStyle::Bold);
    RUI::Stretch(*price->GetObject()->GetRectTransform(), m.choiceHeight * 0.5f, 0, m.padding * 0.2f, 0);
    choice->_priceText = price;
  }
  o.SetActive(false);
  return choice;
}

std::shared_ptr<QuestionUI> BuildQuestions(Object& canvas, float canvasWidth, const ThemeMetrics& m) {
  auto root = RUI::CreateUiObject("Questions", &canvas);
  // The bottom inset clears the text box and its buttons. With margin 30, a box 400 high, iconSize
  // 80 and spacing 20, the buttons end at 30 + 400 + 10 + 80 = 520 and the choices begin at 540.
  RUI::Stretch(*root->GetRectTransform(), m.margin, m.margin * 2 + m.textBoxHeight + m.iconSize, m.margin, m.margin * 3);
  auto questions = root->AddComponent<QuestionUI>();
  auto content = RUI::CreateUiObject("Content", root.get());
  RUI::Stretch(*content->GetRectTransform());
  auto column = content->AddComponent<RUI::VerticalLayoutGroup>();
  column->SetSpacing(m.spacing);
  column->SetChildAlignment(TextAnchor::MiddleCenter);
  column->SetChildControlWidth(false);
  column->SetChildControlHeight(false);
  column->SetChildForceExpandWidth(false);
  column->SetChildForceExpandHeight(false);
  questions->_content = content;
  auto templates = RUI::CreateUiObject("Templates", root.get());
  // Uses the fitted canvas width, not the reference one, so that choices also stay inside a canvas
  // narrower than choiceMaxWidth.
  const float width = std::min(m.choiceMaxWidth, canvasWidth - 2 * m.margin);
  questions->_choicePrefab = ChoiceTemplate(*templates, false, width, m);
  questions->_premiumChoicePrefab = ChoiceTemplate(*templates, true, width, m);
  templates->SetActive(false);
  root->SetActive(false);
  return questions;
}

std::shared_ptr<BacklogUI> BuildBacklog(Object& canvas, const ThemeMetrics& m) {
  const ThemeColors& c = Theme::Colors();
  auto panel = Theme::Panel(canvas, "Backlog", Color{c.textBox.r, c.textBox.g, c.textBox.b, 0.97f}, m.radius);
  Object& root = *panel->GetObject();
  RUI::Stretch(*root.GetRectTransform(), m.margin, m.margin, m.margin, m.margin);
  panel->SetRaycastTarget(true);  // taps on the panel stay on it
  auto backlog = root.AddComponent<BacklogUI>();

  // Title and close button start half a padding down and are iconSize high, so half a padding is
  // left below them: with iconSize 80 and padding 30 they end at 95 and the header at 110.
  const float header = m.iconSize + m.padding;
  auto title = Theme::Label(root, "Title", "BACKLOG_TITLE", m.titleFont, c.text, TextAnchor::MiddleLeft);
  RUI::Place(*title->GetObject()->GetRectTransform(), {0, 1}, {0, 1}, {m.padding, -m.padding * 0.5f}, {m.reference.x * 0.6f, m.iconSize});
  title->SetStyle(FontStyle::Bold);
  I18nText::Register(title);
  Handle<BacklogUI> weak(backlog);
  auto close = IconButton(root, "Close", ThemeIcon::Close, Color{1, 1, 1, 0.12f}, m);
  RUI::Place(*close->GetObject()->GetRectTransform(), {1, 1}, {1, 1}, {-m.padding * 0.5f, -m.padding * 0.5f},
             {m.iconSize, m.iconSize});
  close->OnClick().AddListener([weak] {
    if (auto b = weak.Lock()) b->OnClose();
  });

  auto scroll = RUI::CreateScrollView(root, "Lines", {100, 100}, m.padding * 0.3f);
  Object& view = *scroll->GetObject();
  RUI::Stretch(*view.GetRectTransform(), m.padding, m.padding, m.padding * 0.5f, header + m.padding * 0.3f);
  view.GetComponent<RUI::Image>()->SetColor(Color::Clear());
  scroll->SetMovementType(RUI::MovementType::Clamped);
  auto lines = view.AddComponent<DynamicVScrollText>();
  auto row = RUI::CreateUiObject("Row", scroll->Content().get());
  // The height has to equal the one given to SetRowHeight, or rows would be spaced differently
  // from their own size.
  row->GetRectTransform()->SetSizeDelta({0, m.lineHeight});
  auto item = row->AddComponent<DynamicScrollTextItem>();
  auto label = Theme::Label(*row, "Text", "", m.bodyFont, c.text, TextAnchor::MiddleLeft);
  RUI::Stretch(*label->GetObject()->GetRectTransform(), m.padding * 0.3f, 0, m.padding * 0.3f, 0);
  // A row has a fixed height, so a long line must not wrap onto a second one.
  label->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  label->SetBestFitRange(m.minFont, m.bodyFont);
  item->_text = label;
  lines->SetRowHeight(m.lineHeight);
  lines->SetRowTemplate(row);
  backlog->_scrollView = lines;
  // The children are looked up by name; when one is not found, its reference or colour is simply
  // left as it was.
  if (auto bar = view.FindChild("Scrollbar")) {
    auto scrollbar = bar->GetComponent<RUI::Scrollbar>();
    backlog->_scrollbar = scrollbar;
    if (auto track = bar->GetComponent<RUI::Image>()) track->SetColor(Color{1, 1, 1, 0.08f});
    if (auto handle = bar->FindChild("Sliding Area/Handle"))
      if (auto image = handle->GetComponent<RUI::Image>()) image->SetColor(Color{1, 1, 1, 0.45f});
  }
  root.SetActive(false);
  return backlog;
}

}  // namespace

// Camera and canvas come first, then the fit to the screen, then the parts. These hang under one
// root, while the modal layer is built in the world beside it.
std::shared_ptr<GameUIView> GameUIView::Build(World& world, int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("GameUIView: cannot build the in-game interface for " + std::to_string(width) + " x " +
               std::to_string(height));
    // The error does not stop the build: a portrait size stands in, so the caller still gets a
    // view.
    width = 1080, height = 1920;
  }
  const ThemeMetrics& m = Theme::MetricsFor(width, height);
  auto root = world.CreateObject("GameUIView");
  // At 200000 neighbouring floats are 1/64 apart, which is fine for a canvas unit of 1 but would
  // show with units of a hundredth.
  root->GetTransform().SetLocalPosition({kViewOriginX, 0, 0});

  auto cameraObject = world.CreateObject("Camera", root.get());
  // Ten units in front of the canvas plane, inside the clip range of 0.1 to 100 set below.
  cameraObject->GetTransform().SetLocalPosition({0, 0, -10});
  auto camera = cameraObject->AddComponent<Camera>();
  // One world unit per canvas unit: the view sits far from the origin, where smaller units
  // would fall below the float precision of the positions.
  camera->SetOrthographicSize(m.reference.y * 0.5f);
  camera->SetClipPlanes(0.1f, 100.0f);
  // Clears only depth, so the picture the scene cameras drew before stays under the interface.
  camera->SetClearFlags(CameraClearFlags::Depth);
  camera->SetCullingMask(1 << kInGameLayer);
  // Over the scene cameras, under the screen canvases of the menus and dialogs.
  camera->SetDepth(10);

  auto canvasObject = world.CreateObject("Canvas", root.get());
  canvasObject->UseRectTransform();
  auto canvas = canvasObject->AddComponent<RUI::Canvas>();
  canvas->SetRenderMode(RUI::CanvasRenderMode::World);
  canvas->SetCamera(camera);
  auto scaler = canvasObject->AddComponent<RUI::CanvasScaler>();
  scaler->SetScaleMode(RUI::CanvasScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution(m.reference);

  auto view = root->AddComponent<GameUIView>();
  view->shape_ = m.shape;
  view->_camera = camera;
  view->_canvas = canvas;
  // Must run before the canvas width is read, as the choices are sized from it.
  view->FitCanvas(width, height);
  const float canvasWidth = canvasObject->GetRectTransform()->Size().x;

  // The backlog is created last so that it covers the choices and the text box.
  view->_questions = BuildQuestions(*canvasObject, canvasWidth, m);
  view->_textBox = BuildTextBox(*canvasObject, *view, m);
  view->_backlog = BuildBacklog(*canvasObject, m);
  // Has to follow the parts: the camera draws only layer 6 (mask 1 << 6 = 64), and a part added
  // later would not be reached by this call. The modal layer has its own screen canvas and does
  // not take this layer.
  root->SetLayerRecursively(kInGameLayer);
  view->_modal = GameModalUI::Build(world, width, height);
  // The parts start hidden, as the content module expects them.
  view->TextBox()->GetObject()->SetActive(false);
  return view;
}

}  // namespace Scenara::Player::UI
