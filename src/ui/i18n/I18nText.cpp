/*
 * Resolves text keys against a table kept per world and keeps bound labels in step with it.
 * Lookups, registrations and table changes all go through Store(), so the world that is current at
 * the call decides which table and labels are used. SetI18N converts the escapes once, stores the
 * table whole and then rewrites the live labels with the same GetText that Register uses for a
 * label's first display.
 */
#include "ui/i18n/I18nText.h"

#include <algorithm>

#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/ui/Text.h"

namespace Scenara::Player::UI {

using Runtime::Handle;
using Runtime::UI::Text;

namespace {

// The texts and registrations of one world.
struct LocalisedTexts {
  std::optional<I18nText::Table> texts;
  std::vector<std::pair<Handle<Text>, I18nText>> registrations;
};

LocalisedTexts& Store() {
  if (Runtime::World* world = Runtime::World::Current()) return world->Extension<LocalisedTexts>();
  // No world (a tool between worlds): one store for the process, so texts still resolve.
  static LocalisedTexts processStore;
  return processStore;
}

// One pass over the text: the four characters a, backslash, n, b come out as a, line feed, b. A
// backslash at the end or before another character is kept. None stays none, so GetText can still
// fall back to the key.
std::optional<std::string> Unescape(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string out;
  out.reserve(text->size());
  for (size_t i = 0; i < text->size(); ++i) {
    if ((*text)[i] == '\\' && i + 1 < text->size() && (*text)[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += (*text)[i];
    }
  }
  return out;
}

void Refresh(LocalisedTexts& store) {
  // Labels destroyed while registered are passed over and forgotten; the live ones keep their
  // order and their duplicates.
  auto& regs = store.registrations;
  regs.erase(std::remove_if(regs.begin(), regs.end(), [](const auto& r) { return !r.first.IsAlive(); }), regs.end());
  const auto copy = regs;  // a label's text change never registers, but stay safe
  for (const auto& [handle, binder] : copy)
    if (auto label = handle.Lock()) label->SetText(I18nText::GetText(binder));
}

}  // namespace

std::string I18nText::GetText(const I18nText* binder) {
  if (!binder || !binder->key_) return {};
  const auto& texts = Store().texts;
  if (!texts) return *binder->key_;
  auto it = texts->find(*binder->key_);
  // Only a none text falls back to the key; a text that is present but empty is shown as empty.
  if (it == texts->end() || !it->second) return *binder->key_;
  return *it->second;
}

std::string I18nText::GetText(std::string_view key) {
  const I18nText binder{std::string(key)};
  return GetText(&binder);
}

bool I18nText::HasText(std::string_view key) {
  const auto& texts = Store().texts;
  return texts && texts->find(std::string(key)) != texts->end();
}

void I18nText::SetI18N(const std::map<std::string, std::string>& table) {
  Table converted;
  // The source map iterates in ascending key order, so the end is the right hint for each
  // insertion.
  for (const auto& [key, text] : table) converted.emplace_hint(converted.end(), key, text);
  SetI18N(converted);
}

void I18nText::SetI18N(const Table& table) {
  LocalisedTexts& store = Store();
  Table texts;
  for (const auto& [key, text] : table) texts.emplace_hint(texts.end(), key, Unescape(text));
  // The table must be in the store before Refresh, which reads it back through GetText.
  store.texts = std::move(texts);
  Refresh(store);
}

void I18nText::Register(const std::shared_ptr<Text>& label) {
  if (!label || label->IsDestroyed()) return;
  LocalisedTexts& store = Store();
  // The label's text is read as the key before SetText replaces it, so a label has to show its
  // key, not a translation, when it is registered.
  store.registrations.emplace_back(Handle<Text>(label), I18nText(label->GetText()));
  label->SetText(GetText(store.registrations.back().second));
}

void I18nText::Unregister(const Runtime::Object* root) {
  if (!root) return;
  auto& regs = Store().registrations;
  // Depth first, in child order, as the labels are found.
  std::vector<const Runtime::Object*> stack{root};
  while (!stack.empty()) {
    const Runtime::Object* o = stack.back();
    stack.pop_back();
    for (const auto& label : o->GetComponents<Text>()) {
      const Handle<Text> h(label);
      // Drops every registration of this label, duplicates included.
      regs.erase(std::remove_if(regs.begin(), regs.end(), [&](const auto& r) { return r.first == h; }), regs.end());
    }
    const auto& children = o->Children();
    // Pushed in reverse so that the first child is popped first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
  }
}

size_t I18nText::RegistrationCount() { return Store().registrations.size(); }

void I18nText::Reset() { Store() = LocalisedTexts{}; }

}  // namespace Scenara::Player::UI
