#pragma once
// The system clipboard through SDL2 while SDL's video subsystem runs (a window host); otherwise,
// headless, a clipboard kept by the current world, so copy and paste still work between widgets.
// Main thread.
#include <string>

namespace Scenara::Runtime::UI {

class Clipboard {
 public:
  static std::string GetText();
  static void SetText(const std::string& utf8);
  static bool HasText();
};

}  // namespace Scenara::Runtime::UI
