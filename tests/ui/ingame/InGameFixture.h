/*
 * Builds the in-game view in its own world and steps it once, so a test can go straight to the
 * text box, questions, backlog and modal layer.
 */
#pragma once
// The in-game interface built for a screen in a stepped world.
#include <memory>

#include "runtime/core/Object.h"
#include "runtime/ui/Text.h"
#include "ui/UiWorld.h"
#include "ui/ingame/BacklogUI.h"
#include "ui/ingame/GameModalUI.h"
#include "ui/ingame/GameTextUI.h"
#include "ui/ingame/GameUIView.h"
#include "ui/ingame/QuestionUI.h"

namespace Scenara::Player::UI::Testing {

struct InGame {
  // Declared before the view, so it is constructed first and destroyed after the view's pointer is
  // released.
  UiWorld w;
  std::shared_ptr<GameUIView> view;

  explicit InGame(int width = 1080, int height = 1920) : w(width, height) {
    view = GameUIView::Build(w.world, width, height);
    w.Step(0.001);
  }
  GameTextUI& Box() { return *view->TextBox(); }
  QuestionUI& Questions() { return *view->Questions(); }
  BacklogUI& Backlog() { return *view->Backlog(); }
  GameModalUI& Modal() { return *view->Modal(); }
  std::string Shown() { return Box().ActiveText()->GetText(); }
};

}  // namespace Scenara::Player::UI::Testing
