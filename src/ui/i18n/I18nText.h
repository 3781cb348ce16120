#pragma once
// Localised texts: one table from key to text (the language texts the game server delivers),
// replaced as a whole by I18nText::SetI18N, and the text labels bound to keys. A label registered
// with I18nText::Register takes its current text as its key, shows that key's text at once, and
// shows the new text after every later SetI18N, so a language change reaches screens that are
// already built. A key without a text shows the key itself; a missing binder shows nothing.
//
// The table and the registrations belong to the current World (one running program has one);
// without a world the operations use one table of the process, so tools without a world still
// get texts.
// Process-wide (processStore): the table of a program that runs without a world, nothing else.
// Labels are held weakly: a label destroyed while registered is passed over by the
// refresh (and forgotten), the live ones keep their order and duplicates. Main thread.
// Process-wide (processStore): the table of a tool that runs between worlds; every world has its own.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/core/Handle.h"

namespace Scenara::Runtime {
class Object;
namespace UI {
class Text;
}
}  // namespace Scenara::Runtime

namespace Scenara::Player::UI {

class I18nText {
 public:
  // Key to text; a text may be none (the key is shown for it).
  using Table = std::map<std::string, std::optional<std::string>>;

  I18nText() = default;
  explicit I18nText(std::optional<std::string> key) : key_(std::move(key)) {}
  const std::optional<std::string>& Key() const { return key_; }

  // The binder's text: empty for a missing binder or one without a key; the key itself before
  // any table was set, or when the table has no text for it.
  static std::string GetText(const I18nText* binder);
  static std::string GetText(const I18nText& binder) { return GetText(&binder); }
  // The key's text, else the key itself.
  static std::string GetText(std::string_view key);
  // True when a table was set and holds the key (even with a none text).
  static bool HasText(std::string_view key);
  // Replaces the table (every backslash followed by 'n' in a text becomes a line break) and
  // refreshes every registered label in registration order. The first form takes what the game
  // server client's DownloadI18N and GetI18nData give.
  static void SetI18N(const std::map<std::string, std::string>& table);
  static void SetI18N(const Table& table);
  // Binds a label to the key it shows now and shows the key's text. None: nothing.
  static void Register(const std::shared_ptr<Runtime::UI::Text>& label);
  // Removes the registrations of every label on root and below it (their texts stay). None: nothing.
  static void Unregister(const Runtime::Object* root);

  // Registrations kept (tests, diagnostics).
  static size_t RegistrationCount();
  // Forgets the table and the registrations of the current store (tests).
  static void Reset();

 private:
  std::optional<std::string> key_;
};

}  // namespace Scenara::Player::UI
