#pragma once
// Reads a chapter for headless play from a chapter container (the tagged binary form) or from its
// JSON form (records as objects with "$type", as `scenara data dump` prints them).
#include <memory>
#include <string>
#include <string_view>

namespace Scenara::Player {

class Chapter;

// None, with a message in error, when the bytes hold no chapter.
std::shared_ptr<Chapter> ReadChapterFile(std::string_view bytes, std::string& error);

}  // namespace Scenara::Player
