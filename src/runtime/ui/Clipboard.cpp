/*
 * Writes go to the current world's own text and, while SDL video runs, to SDL as well; reads
 * prefer SDL's text and fall back to the world's.
 */
#include "runtime/ui/Clipboard.h"

#include <SDL.h>

#include "runtime/core/WorldService.h"

namespace Scenara::Runtime::UI {

namespace {
// Headless: the current world's own clipboard (a world service); none without a world.
struct LocalClipboard {
  std::string text;
};
bool SdlVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
}  // namespace

std::string Clipboard::GetText() {
  if (SdlVideo() && SDL_HasClipboardText()) {
    char* text = SDL_GetClipboardText();
    // SDL allocates the returned text, so it is copied into a string before SDL_free releases it.
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
  }
  const LocalClipboard* local = Runtime::FindCurrentWorldService<LocalClipboard>();
  return local ? local->text : std::string();
}

void Clipboard::SetText(const std::string& utf8) {
  // Without a current world there is no service to write to, and this half is skipped.
  if (LocalClipboard* local = Runtime::CurrentWorldService<LocalClipboard>()) local->text = utf8;
  if (SdlVideo()) SDL_SetClipboardText(utf8.c_str());
}

bool Clipboard::HasText() { return !GetText().empty(); }

}  // namespace Scenara::Runtime::UI
