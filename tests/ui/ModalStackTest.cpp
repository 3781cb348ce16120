// The modal stack: a table of scenarios over requests whose views are shared per kind, and the
// message and confirmation dialogs of every layer.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UiFactory.h"
#include "support/CaseName.h"
#include "ui/Theme.h"
#include "ui/i18n/I18nText.h"
#include "ui/modals/ModalMessage.h"
#include "ui/modals/ModalScene.h"
#include "ui/modals/ModalUI.h"

namespace Scenara::Player::UI {
namespace {

// One view per kind; a request shows its name in it.
struct FakeViews {
  // A kind gets its key with its first Show or Hide, so a kind no step has touched is missing from
  // the printed state, while one that was shown and then hidden prints as "-".
  std::map<std::string, std::string> showing;  // kind -> request name ("" hidden)
};

// A request that draws by writing its name into the view of its kind. Two requests of one kind
// overwrite each other there, so a wrong order of Show and Hide in the stack becomes visible in
// the result.
class FakeRequest : public IModalRequest {
 public:
  FakeRequest(std::string name, std::string kind, FakeViews& views, bool closesOnBack, bool hideThrows,
              std::function<void()> done)
      : name_(std::move(name)), kind_(std::move(kind)), views_(views), closesOnBack_(closesOnBack),
        hideThrows_(hideThrows), done_(std::move(done)) {}
  void Show() override { views_.showing[kind_] = name_; }
  // Blanks the view without asking whose name is in it: hiding a lower entry would also wipe the
  // name of a top entry of the same kind, unless the top one is shown again afterwards.
  void Hide() override {
    views_.showing[kind_] = "";
    if (hideThrows_) throw std::runtime_error("view broke");
  }
  // Back takes the same path as the request's own result, so a back that closes is also recorded:
  // "push a m", "push b n", "back" ends with results=b back=true. With keep nothing is called and
  // the entry stays open.
  void Back() override {
    if (closesOnBack_ && done_) done_();
  }

 private:
  std::string name_, kind_;
  FakeViews& views_;
  bool closesOnBack_, hideThrows_;
  std::function<void()> done_;
};

struct StackCase {
  const char* name;
  // "push NAME KIND [keep|throws]" (keep: ignores back; throws: its Hide fails),
  // "result NAME" (the request's own result action), "close NAME" (CloseModal directly),
  // "back", "closeall", "visible", "chain NAME NEW KIND" (NAME's result pushes NEW).
  std::vector<std::string> steps;
  // queue (oldest first, * shown), each view, layer, results delivered, back answers
  std::string expected;
  // GoogleTest picks this up to print a parameter, so a failure shows the case name instead of the
  // raw bytes of the struct.
  friend void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }
};

class ModalStack : public ::testing::TestWithParam<StackCase> {};

// Runs the steps of one case on a real ModalUI with fake requests, then compares queue, views,
// layer and results as one string, so a side effect in a part the case is not about fails it too.
TEST_P(ModalStack, Scenario) {
  Runtime::World world;
  auto object = Runtime::UI::CreateUiObject("Layer");
  auto layer = object->AddComponent<ModalUI>();
  // Starts hidden, so "layer=on" in a result means that a step turned it on, and a back on the
  // empty layer has to leave it off.
  object->SetActive(false);
  FakeViews views;
  std::map<std::string, ModalEntryPtr> entries;
  // Keeps each request's done action beyond the closing of its entry. That is how "result a" twice
  // can play a double tap: the same function runs two times, yet results may hold one a.
  std::map<std::string, std::function<void()>> actions;
  std::map<std::string, std::pair<std::string, std::string>> chains;
  std::vector<std::string> results, backs;
  // Declared before it is assigned, because the callback made inside it calls push again for a
  // chained request.
  std::function<void(const std::string&, const std::string&, const std::string&)> push;
  push = [&](const std::string& name, const std::string& kind, const std::string& flag) {
    // The name is copied because the callback runs after this call of push has returned. The
    // test's own locals outlive the steps and can go by reference.
    std::function<void()> callback = [&, name] {
      results.push_back(name);
      // A chained request is pushed from inside a result callback, so the stack has to accept a
      // push while it is delivering a result. The empty flag gives a request that closes on back
      // and whose Hide succeeds.
      if (auto c = chains.find(name); c != chains.end()) push(c->second.first, c->second.second, "");
    };
    // The factory refers to the name, kind and flag of the current call, so it must have run by
    // the time push returns; kept for later, it would read dangling references.
    entries[name] = layer->PushWithResult(callback, [&](std::function<void()> done) {
      actions[name] = done;
      return std::make_unique<FakeRequest>(name, kind, views, flag != "keep", flag == "throws", done);
    });
  };
  Runtime::CapturingLogSink log;
  Runtime::ScopedConsoleLog quiet(false);
  for (const std::string& step : GetParam().steps) {
    std::istringstream in(step);
    // Words a step leaves out stay empty, so "push a m" passes an empty flag, which means neither
    // keep nor throws.
    std::string op, a, b, c;
    in >> op >> a >> b >> c;
    // The lookups with at() throw for a name that was not pushed, so a typing error in a case
    // fails the test instead of adding an empty entry to the map.
    if (op == "push") push(a, b, c);
    else if (op == "result") actions.at(a)();
    else if (op == "close") layer->CloseModal(entries.at(a));
    else if (op == "back") backs.push_back(layer->TryCloseTopmost() ? "true" : "false");
    else if (op == "closeall") layer->CloseAll();
    else if (op == "visible") layer->SetVisible(true);
    else if (op == "chain") chains[a] = {b, c};
    else FAIL() << "unknown step " << step;
  }
  std::ostringstream got;
  got << "queue[";
  // Queue entries carry no name here, so each is found again by comparing it with the pointers
  // kept in entries.
  for (size_t i = 0; i < layer->Queue().size(); ++i) {
    for (const auto& [name, entry] : entries)
      if (entry == layer->Queue()[i]) got << (i ? " " : "") << name << (entry->Shown() ? "*" : "");
  }
  got << "]";
  // The map is sorted, so expected strings list the kinds alphabetically, whichever was pushed
  // first.
  for (const auto& [kind, name] : views.showing) got << " " << kind << "=" << (name.empty() ? "-" : name);
  got << " layer=" << (object->ActiveSelf() ? "on" : "off");
  got << " results=";
  for (size_t i = 0; i < results.size(); ++i) got << (i ? "," : "") << results[i];
  if (!backs.empty()) {
    got << " back=";
    for (size_t i = 0; i < backs.size(); ++i) got << (i ? "," : "") << backs[i];
  }
  EXPECT_EQ(got.str(), GetParam().expected);
  // The case is picked by its name, so renaming it in the table without changing this line would
  // silently drop the check of the warning.
  if (std::string(GetParam().name) == "FailingHideStillShowsTheNext") {
    EXPECT_TRUE(log.Contains(Runtime::LogLevel::Warning, "view broke"));
  }
}

// The newest entry is the one shown. With "push a m", "push b m", "result b" the shared view goes
// from a to b and back to a, leaving queue[a*] m=a and results=b. CloseModal and CloseAll remove
// entries without running their results, which is why those cases end with an empty list.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModalStack,
    ::testing::Values(
        StackCase{"OnePushShowsIt", {"push a m"}, "queue[a*] m=a layer=on results="},
        StackCase{"SecondPushHidesTheFirst", {"push a m", "push b n"}, "queue[a b*] m=- n=b layer=on results="},
        StackCase{"ResultOfTheTopShowsTheFirstAgain", {"push a m", "push b m", "result b"},
                  "queue[a*] m=a layer=on results=b"},
        StackCase{"LastResultHidesTheLayer", {"push a m", "result a"}, "queue[] m=- layer=off results=a"},
        StackCase{"DoubleTapDeliversOneResult", {"push a m", "result a", "result a"}, "queue[] m=- layer=off results=a"},
        // Entries of one kind share a view: closing a lower one leaves the top one on screen.
        StackCase{"ClosingALowerEntryKeepsTheSharedViewOfTheTop", {"push a m", "push b m", "close a"},
                  "queue[b*] m=b layer=on results="},
        StackCase{"ClosingALowerEntryOfAnotherKind", {"push a m", "push b n", "close a"},
                  "queue[b*] m=- n=b layer=on results="},
        StackCase{"ClosingAClosedEntryChangesNothing", {"push a m", "push b n", "result a", "close a"},
                  "queue[b*] m=- n=b layer=on results=a"},
        StackCase{"BackClosesAClosingDialog", {"push a m", "push b n", "back"},
                  "queue[a*] m=a n=- layer=on results=b back=true"},
        StackCase{"BackOnADialogThatIgnoresIt", {"push a m", "push b n keep", "back"},
                  "queue[a b*] m=- n=b layer=on results= back=false"},
        StackCase{"BackOnAnEmptyLayer", {"back"}, "queue[] layer=off results= back=false"},
        StackCase{"CloseAllRunsNoResult", {"push a m", "push b n", "push c m", "closeall"},
                  "queue[] m=- n=- layer=off results="},
        StackCase{"CloseAllOnAnEmptyLayerLeavesItsVisibility", {"visible", "closeall"}, "queue[] layer=on results="},
        StackCase{"AResultThatOpensTheNextDialog", {"chain a b n", "push a m", "result a"},
                  "queue[b*] m=- n=b layer=on results=a"},
        StackCase{"AResultOfALowerEntryThatOpensAnother", {"chain a c n", "push a m", "push b m", "result a"},
                  "queue[b c*] m=- n=c layer=on results=a"},
        StackCase{"FailingHideStillShowsTheNext", {"push a m throws", "push b n"},
                  "queue[a b*] m=- n=b layer=on results="}),
    Scenara::Testing::CaseName());

// The message and confirmation views of a built layer.
struct DialogFixture : ::testing::Test {
  // The order of the members matters: each initializer uses objects built by the ones above it,
  // the views needing the layer's object and that needing the root.
  Runtime::World world;
  Runtime::ObjectPtr root = Runtime::UI::CreateUiObject("Canvas");
  Runtime::ObjectPtr layerObject = CreateModalLayerObject(*root, "Modals");
  std::shared_ptr<ModalUI> layer = layerObject->AddComponent<ModalUI>();
  std::shared_ptr<ModalMessage> message = CreateMessageView(*layerObject, Theme::Metrics(ScreenShape::Portrait));
  std::shared_ptr<ModalConfirm> confirm = CreateConfirmView(*layerObject, Theme::Metrics(ScreenShape::Portrait));

  // The message view is handed to the layer, which ShowMessage then uses; the confirmation view
  // goes into each ModalConfirmRequest instead.
  DialogFixture() { layer->SetMessageView(message); }
  void Step() { world.Step(1.0 / 30); }
  std::string Text(const Runtime::Handle<Runtime::UI::Text>& t) { return t.Lock()->GetText(); }
  // Works for both dialogs because each keeps its buttons under a child called "Buttons". The
  // result is dereferenced unchecked, so the name must exist in that view.
  Runtime::UI::Button& ButtonOf(const std::shared_ptr<ModalView>& view, const std::string& name) {
    return *view->GetObject()->FindChild("Buttons/" + name)->GetComponent<Runtime::UI::Button>();
  }
};

TEST_F(DialogFixture, TwoMessagesShowTheSecondAndOkShowsTheFirstAgain) {
  I18nText::SetI18N(std::map<std::string, std::string>{{"BUTTON_OK", "OK"}});
  int firstOk = 0, secondOk = 0;
  layer->ShowMessage("First", "one", [&] { ++firstOk; });
  layer->ShowMessage(std::nullopt, "two", [&] { ++secondOk; });
  // The view starts in this step and binds its button label then, so the texts have to be set
  // before it.
  Step();
  EXPECT_TRUE(layerObject->ActiveSelf());
  EXPECT_EQ(Text(message->_message), "two");
  EXPECT_FALSE(message->_caption.Lock()->GetObject()->ActiveSelf());  // no caption: its object hides
  EXPECT_EQ(Text(message->_buttonText), "OK");                       // bound when the view started
  ButtonOf(message, "OK").Press();
  ButtonOf(message, "OK").Press();  // the first dialog is on top again: this is its OK
  EXPECT_EQ(secondOk, 1);
  EXPECT_EQ(firstOk, 1);
  EXPECT_FALSE(layerObject->ActiveSelf());
  EXPECT_FALSE(message->GetObject()->ActiveSelf());
}

TEST_F(DialogFixture, ACaptionShowsAgainAfterAnEmptyOne) {
  // An empty caption counts as none, just like std::nullopt in the test above. The null callback
  // is allowed too: closing such a dialog simply reports to nobody.
  layer->ShowMessage("", "m1", nullptr);
  EXPECT_FALSE(message->_caption.Lock()->GetObject()->ActiveSelf());
  // Both messages use the one view, so the caption object hidden for "m1" has to be switched on
  // again here.
  layer->ShowMessage("Title", "m2", nullptr);
  EXPECT_TRUE(message->_caption.Lock()->GetObject()->ActiveSelf());
  EXPECT_EQ(Text(message->_caption), "Title");
  // Back acts as OK.
  EXPECT_TRUE(layer->TryCloseTopmost());
  EXPECT_EQ(Text(message->_message), "m1");
}

TEST_F(DialogFixture, ConfirmReportsOnceAndBackIsCancel) {
  std::vector<bool> answers;
  std::function<void(bool)> record = [&](bool yes) { answers.push_back(yes); };
  auto push = [&] {
    return layer->PushWithResult(record, [&](std::function<void(bool)> done) {
      return std::make_unique<ModalConfirmRequest>(confirm, std::nullopt, "Sure?", std::move(done));
    });
  };
  push();
  Step();
  ButtonOf(confirm, "Confirm").Press();
  push();
  EXPECT_TRUE(layer->TryCloseTopmost());
  push();
  Step();
  ButtonOf(confirm, "Cancel").Press();
  // Confirm gives true, back gives false and Cancel gives false. Three answers for three dialogs
  // also show that none reported twice.
  EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(layer->IsAnyOpen());
}

TEST_F(DialogFixture, AViewThatIsGoneIsReportedAndTheQueueStillCloses) {
  Runtime::CapturingLogSink log;
  Runtime::ScopedConsoleLog quiet(false);
  // The fixture's shared_ptr keeps the component itself alive, but its object is gone when the
  // next message is due to be shown.
  message->GetObject()->DestroyImmediate();
  int ok = 0;
  layer->ShowMessage("t", "m", [&] { ++ok; });
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Error, "message view is missing"));
  // The message could not be drawn, yet its entry is in the queue, so back still closes it and
  // runs its OK callback. Otherwise a lost view would block the stack.
  EXPECT_TRUE(layer->TryCloseTopmost());
  EXPECT_EQ(ok, 1);
}

}  // namespace
}  // namespace Scenara::Player::UI
