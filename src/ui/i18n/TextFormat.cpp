/*
 * Fills the placeholder of a text by plain search and copy.
 */
#include "ui/i18n/TextFormat.h"

namespace Scenara::Player::UI::TextFormat {

std::string WithArgument(std::string_view text, std::string_view value) {
  static constexpr std::string_view kPlaceholder = "{0}";
  std::string out;
  out.reserve(text.size() + value.size());
  size_t from = 0;
  // The search goes on behind the placeholder in the source text, so a value that itself contains
  // "{0}" is inserted as it is and not expanded again.
  for (size_t at; (at = text.find(kPlaceholder, from)) != std::string_view::npos; from = at + kPlaceholder.size()) {
    out.append(text.substr(from, at - from));
    out.append(value);
  }
  out.append(text.substr(from));
  return out;
}

std::string WithAmount(std::string_view text, int64_t amount) { return WithArgument(text, std::to_string(amount)); }

}  // namespace Scenara::Player::UI::TextFormat
