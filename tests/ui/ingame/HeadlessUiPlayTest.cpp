// A headless reading of a test chapter (tests/ui/fixtures/ingame) with the in-game UI and a
// scripted fake host: the typing reveal, a free choice, a paid choice bought exactly once (a tap
// while the HUD shows does nothing, a tap after a failed purchase tries again), a popup and a
// yes/no question, the backlog opened, scrolled and closed, and the chapter-end dialog. Pictures
// of chosen moments are compared with reference PNGs (tests/ui/fixtures/expected/play-*.png);
// after an intended change of the look, SCENARA_UPDATE_GOLDEN=1 rewrites them (look at them).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "player/engine/Engine.h"
#include "player/modules/Content.h"
#include "player/headless/ChapterFile.h"
#include "player/headless/PlayScript.h"
#include "runtime/core/World.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/SceneRenderer.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Text.h"
#include "support/FixtureFiles.h"
#include "ui/GoldenPicture.h"
#include "ui/i18n/I18nText.h"
#include "ui/ingame/BacklogUI.h"
#include "ui/ingame/GameModalUI.h"
#include "ui/ingame/GameTextUI.h"
#include "ui/ingame/QuestionUI.h"
#include "ui/headless/DrawnPlay.h"
#include "ui/ingame/FakeGameHost.h"

namespace Scenara::Player::UI {
namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = fs::path(SCENARA_SOURCE_DIR) / "tests/ui/fixtures/ingame";
const fs::path kExpected = fs::path(SCENARA_SOURCE_DIR) / "tests/ui/fixtures/expected";

using Scenara::Testing::ReadText;

TEST(HeadlessUiPlay, ReadsTheChapterWithTheUiAndMatchesTheReferencePictures) {
  SCENARA_REQUIRE_GL();
  constexpr int kW = 270, kH = 480;
  const std::map<std::string, std::string> texts = nlohmann::json::parse(ReadText(kFixtures / "texts.json"));
  std::string error;
  auto chapter = ReadChapterFile(ReadText(kFixtures / "chapter.json"), error);
  ASSERT_NE(chapter, nullptr) << error;
  auto script = PlayScript::Parse(ReadText(kFixtures / "script.txt"));

  Testing::FakeGameHost host;
  host.prices["sealed-letter"] = 5;
  host.rubies = 12;
  host.answer = Testing::FakeGameHost::Answer::Hold;
  DrawnPlay rig(kW, kH);
  host.onCover = [&rig](bool shown) { rig.SetCoverVisible(shown); };
  HeadlessPlayOptions options;
  rig.Install(options, host);
  // The texts belong to the player's world: set them there, before the UI binds its labels.
  options.onWorldReady = [&](Runtime::World&) { I18nText::SetI18N(texts); };
  device->SetScreenSize(kW, kH);

  // What happened, frame by frame; the moments to picture, each once.
  int frame = 0, typingFrames = 0, heldEndFrames = 0, backlogFrames = 0, pendingFrames = 0;
  int clicksAtFirstPurchase = -1, purchasesWhileCovered = -1;
  bool sawPartialLine = false, scrolled = false;
  float scrolledTo = -1;
  std::map<std::string, int> pictureAt;
  std::vector<std::string> pictures;
  // A moment is pictured two frames after it begins (views that just started have bound their
  // labels by then).
  auto moment = [&](const std::string& name, bool now) {
    if (now && !pictureAt.count(name)) pictureAt[name] = frame + 2;
    if (pictureAt.count(name) && pictureAt[name] == frame) {
      pictures.push_back(name);
      return true;
    }
    return false;
  };
  options.holdEnding = [&](const std::string& reason) {
    if (reason != "ChapterEnd") return false;
    if (heldEndFrames++ == 0) rig.Controller()->ShowChapterEndModal(false, nullptr, nullptr, nullptr);
    return heldEndFrames < 6;
  };
  host.onBacklogVisible = [](bool open) { Engine::SetPaused(open); };
  std::vector<std::string> shots;
  options.afterFrame = [&](int) {
    ++frame;
    auto box = rig.View()->TextBox();
    auto questions = rig.View()->Questions();
    auto modal = rig.View()->Modal();
    auto backlog = rig.View()->Backlog();
    // The reveal: part of the first line shows a few frames in.
    if (box->IsVisible() && !box->IsComplete()) {
      ++typingFrames;
      const std::string shown = box->ActiveText()->GetText();
      sawPartialLine = sawPartialLine || (!shown.empty() && shown.find("</color>") != std::string::npos);
    }
    const bool premiumShown = questions->IsVisible() && !questions->Choices().empty() &&
                              questions->Choices()[0]->PriceText() != nullptr;
    // The paid choice: the first purchase is held; the second click meets the HUD; then the
    // purchase fails; the third click buys.
    if (host.Pending()) {
      ++pendingFrames;
      if (clicksAtFirstPurchase < 0) clicksAtFirstPurchase = rig.Clicks();
      if (host.purchases == 1 && rig.Clicks() >= clicksAtFirstPurchase + 1 && rig.Idle() && pendingFrames > 8) {
        purchasesWhileCovered = host.purchases;
        host.Complete(false);
      } else if (host.purchases == 2 && pendingFrames > 12) {
        host.Complete(true);
      }
    } else {
      pendingFrames = 0;
    }
    // The backlog: pictured, scrolled back by the wheel, pictured again, closed by its button.
    if (backlog->IsVisible()) {
      ++backlogFrames;
      auto lines = backlog->ScrollView();
      if (backlogFrames == 4) {
        Runtime::Vector2 at;
        if (!DrawnPlay::ScreenCentre(*lines->GetObject(), at)) ADD_FAILURE() << "the backlog is not on screen";
        Runtime::FrameInputEvent wheel;
        wheel.type = Runtime::FrameInputEvent::Type::Scroll;
        wheel.position = at;
        wheel.scroll = 1;
        rig.Queue(wheel);
      }
      if (backlogFrames == 10) {
        scrolledTo = lines->GetObject()->GetComponent<Runtime::UI::ScrollRect>()->VerticalNormalizedPosition();
        scrolled = true;
        rig.Click(backlog->GetObject()->FindChild("Close").get());
      }
    }
    auto* world = Runtime::World::Current();
    device->SetRenderTarget(nullptr);
    device->Clear(Runtime::Color{0.36f, 0.44f, 0.52f, 1});
    Runtime::SceneRenderer::RenderCameras(*world);
    bool shoot = false;
    const std::pair<const char*, bool> moments[] = {
        {"typing", typingFrames == 6},
        {"choices", questions->IsVisible() && !premiumShown && questions->Choices().size() == 2},
        {"premium", premiumShown && !host.Pending() && host.purchases == 0},
        {"hud", host.Pending() && pendingFrames == 1},
        {"popup", modal->IsAnyOpen() && modal->MessageView()->IsShown()},
        {"yesno", modal->IsAnyOpen() && modal->_confirm.Lock()->IsShown()},
        {"backlog", backlogFrames == 1},
        {"backlog-scrolled", backlogFrames == 7},
        {"chapter-end", heldEndFrames == 1},
    };
    for (const auto& [name, now] : moments) shoot = moment(name, now) || shoot;
    if (shoot) {
      const std::string& name = pictures.back();
      const fs::path out = fs::temp_directory_path() / ("scenara-play-" + name + ".png");
      if (device->SaveScreenshot(out.string())) shots.push_back(name);
    }
    return true;
  };

  HeadlessPlayer player(options);
  // Lines saved from earlier readings come first, so the backlog is long enough to scroll.
  std::string earlier;
  for (int i = 1; i <= 30; ++i) earlier += "Mira: An earlier line, number " + std::to_string(i) + ".\n";
  host.backlogSource = [&player, earlier] { return earlier + player.BacklogText(); };
  std::vector<std::string> transcript;
  player.GetTranscript().SetListener([&](const std::string& line) { transcript.push_back(line); });
  auto result = player.Play(chapter, script);
  auto has = [&](const std::string& text) {
    for (const auto& l : transcript)
      if (l.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_EQ(result.reason, "ChapterEnd") << result.message;
  EXPECT_TRUE(sawPartialLine) << "the first line was never seen half typed";
  EXPECT_TRUE(has("A letter for me?")) << "the free choice led on";
  // Bought exactly once: the tap during the held purchase met the HUD, the failed purchase took
  // nothing, the tap after it bought the letter.
  EXPECT_EQ(purchasesWhileCovered, 1);
  EXPECT_EQ(host.purchases, 2);
  EXPECT_EQ(host.rubies, 7);
  EXPECT_TRUE(has("Dear Mira")) << "the paid choice led to the letter";
  EXPECT_TRUE(has("\"input\":\"yes\""));
  EXPECT_TRUE(has("Then it is settled"));
  EXPECT_TRUE(scrolled);
  EXPECT_GT(scrolledTo, 0.0f) << "the wheel scrolled the backlog back from its end";
  EXPECT_EQ(host.backlogVisible, 0) << "the backlog closed";
  EXPECT_EQ(host.notices.front(), "box-");

  for (const char* name : {"typing", "choices", "premium", "hud", "popup", "yesno", "backlog", "backlog-scrolled", "chapter-end"}) {
    ASSERT_NE(std::find(shots.begin(), shots.end(), name), shots.end()) << "no picture of " << name;
    Testing::ExpectLikeReference(fs::temp_directory_path() / ("scenara-play-" + std::string(name) + ".png"),
                                 kExpected / ("play-" + std::string(name) + ".png"));
  }
  I18nText::Reset();
}

}  // namespace
}  // namespace Scenara::Player::UI

namespace Scenara::Player::UI {
namespace {

// The dialogue box's own buttons in play: auto on and off again, and the close button that hides
// the box until the next tap.
TEST(HeadlessUiPlay, TheAutoButtonTogglesAutoModeAndTheCloseButtonHidesTheBox) {
  std::string error;
  auto chapter = ReadChapterFile(ReadText(kFixtures / "chapter.json"), error);
  ASSERT_NE(chapter, nullptr) << error;
  Testing::FakeGameHost host;
  DrawnPlay rig(270, 480);
  HeadlessPlayOptions options;
  rig.Install(options, host);
  options.endWhenIdle = false;
  int frame = 0;
  std::vector<bool> autoModes;
  bool hiddenByClose = false, shownByTap = false;
  options.afterFrame = [&](int) {
    ++frame;
    auto content = Content::Current();
    auto box = rig.View()->TextBox();
    auto button = [&](const char* name) { return box->GetObject()->FindChild(std::string("Buttons/") + name).get(); };
    if (frame == 10 || frame == 20) {
      autoModes.push_back(content->autoMode);
      rig.Click(button(content->autoMode ? "AutoOn" : "AutoOff"));
    }
    if (frame == 30) {
      autoModes.push_back(content->autoMode);
      EXPECT_EQ(button("AutoOff")->ActiveSelf(), !content->autoMode);
      EXPECT_EQ(button("AutoOn")->ActiveSelf(), content->autoMode);
      rig.Click(button("Close"));
    }
    if (frame == 35) hiddenByClose = !box->IsVisible() && content->paused;
    if (frame > 40 && box->IsVisible()) shownByTap = true;
    return frame < 60;
  };
  HeadlessPlayer player(options);
  auto result = player.Play(chapter, PlayScript::Parse("wait 1300\ntap"));
  EXPECT_EQ(result.reason, "Closed");
  EXPECT_EQ(autoModes, (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(hiddenByClose);
  EXPECT_TRUE(shownByTap) << "the tap after the close button showed the box again";
}

}  // namespace
}  // namespace Scenara::Player::UI
