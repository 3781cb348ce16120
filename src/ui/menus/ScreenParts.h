#pragma once
// Steps the menu screens share: clearing a holder of item copies, keeping item templates under a
// hidden "prototype root" beside the screen, and binding a named button of a screen's content.
// Main thread.
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/Object.h"

namespace Scenara::Player::UI::ScreenParts {

// Every direct child of holder deactivated, then destroyed (at the end of the frame). None: nothing.
void ClearChildren(Runtime::Object* holder);
// A hidden object named "prototype root" under the screen's parent (keeping local placement) with
// the templates moved under it and activated: their copies are active, and clearing a holder can
// never take a template away.
Runtime::ObjectPtr MakePrototypeRoot(Runtime::Object& screen, const std::vector<Runtime::Object*>& templates);
// The first direct child of content named name: hidden for an empty action, otherwise shown with
// action as the only click listener of its button. None, with the warning "Button <name> not
// found", when there is no such child.
Runtime::ObjectPtr BindButton(Runtime::Object* content, const std::string& name, std::function<void()> action);

}  // namespace Scenara::Player::UI::ScreenParts
