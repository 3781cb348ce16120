// Fuzz target: the outside inputs of headless play, a play script and a chapter file (container or
// JSON). The first byte picks which one gets the rest. Neither may crash, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/core/Error.h"
#include "player/data/Chapter.h"
#include "player/data/StoryDataTypes.h"
#include "player/headless/ChapterFile.h"
#include "player/headless/PlayScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Scenara::Player::RegisterStoryDataTypes();  // the chapter's command classes, found by name
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0) {
    try {
      auto script = Scenara::Player::PlayScript::Parse(rest);
      (void)script;
    } catch (const Scenara::Runtime::Error&) {
    }
  } else {
    std::string error;
    auto chapter = Scenara::Player::ReadChapterFile(rest, error);
    (void)chapter;
  }
  return 0;
}
