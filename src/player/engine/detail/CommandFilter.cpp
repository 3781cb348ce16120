/*
 * Walks a copy of the list once, remembering where the current page began, and swaps each dialogue
 * line for a Text at the page start and a WaitInput in the line's own slot. The copy shares its
 * command objects with the caller's list. The optional overload only adds the absent case.
 */
#include "player/engine/detail/CommandFilter.h"

#include "player/data/commands/FlowCommands.h"
#include "player/data/commands/UICommands.h"

namespace Scenara::Player {

std::optional<CommandFilter::List> CommandFilter::Filter(const std::optional<List>& commands,
                                                         const std::optional<std::string>& nextStateId) {
  if (!commands) return std::nullopt;
  return Filter(*commands, nextStateId);
}

CommandFilter::List CommandFilter::Filter(const List& commands, const std::optional<std::string>& nextStateId) {
  List list = commands;
  size_t pageStart = 0;
  size_t i = 0;
  while (i < list.size()) {
    std::shared_ptr<Command> command = list[i];
    if (!command) {
      ++i;
      continue;
    }
    if (auto* legacy = dynamic_cast<LegacyCommand*>(command.get())) {
      if (auto fixed = legacy->LegacyFix()) command = fixed;
    }
    if (dynamic_cast<UICommand*>(command.get()) != nullptr) {
      pageStart = i + 1;
      ++i;
      continue;
    }
    auto* content = dynamic_cast<Commands::Content*>(command.get());
    if (content == nullptr) {
      ++i;
      continue;
    }
    auto text = std::make_shared<Commands::UI::Text>();
    text->speaker = content->speaker;
    text->text = content->text;
    text->disableTyping = false;
    // Read before the insert below, which can move the elements and leave this reference dangling.
    // A null page head falls back to the line's own time.
    const std::shared_ptr<Command>& pageHead = list[pageStart];
    text->startTime = pageHead ? pageHead->startTime : content->startTime;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(pageStart), text);

    auto wait = std::make_shared<Commands::UI::WaitInput>();
    wait->id = content->id;
    wait->startTime = content->startTime;
    // The insert moved the line to i + 1, so its successor is at i + 2: [A, Line, B] becomes
    // [Text, A, Wait, B].
    if (i + 2 < list.size()) {
      wait->nextID = list[i + 2] ? list[i + 2]->id : std::nullopt;
    } else {
      wait->nextID = nextStateId;
    }
    list[i + 1] = wait;
    pageStart = i + 2;
    i += 2;
  }
  return list;
}

}  // namespace Scenara::Player
