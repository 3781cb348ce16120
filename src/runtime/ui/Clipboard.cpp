#include "runtime/ui/Clipboard.h"

#include <SDL.h>

namespace Scenara::Runtime::UI {

namespace {
// Headless: the process's own clipboard (one main thread).
std::string& Local() {
  static std::string text;
  return text;
}
bool SdlVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
}  // namespace

std::string Clipboard::GetText() {
  if (SdlVideo() && SDL_HasClipboardText()) {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
  }
  return Local();
}

void Clipboard::SetText(const std::string& utf8) {
  Local() = utf8;
  if (SdlVideo()) SDL_SetClipboardText(utf8.c_str());
}

bool Clipboard::HasText() { return !GetText().empty(); }

}  // namespace Scenara::Runtime::UI
