/*
 * Takes a link apart from the outside in: the scheme up to the first colon, then the fragment and
 * the query cut off the end, then the host out of what remains. Each cut narrows a view of the
 * caller's text, and just the finished pieces are copied into the result. A piece that breaks a
 * rule ends the parse with no link, so a caller never gets a half-filled one. Query values are
 * percent-decoded; keys stay as written.
 */
#include "services/DeepLink.h"

namespace Scenara::Player::DramaApp {

namespace {

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// "%41" gives 4 * 16 + 1 = 65, the letter "A". Decoded output is not scanned again, so "%2541"
// becomes "%41" and stops there.
std::string DeepLink::PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::optional<DeepLink> DeepLink::Parse(std::string_view url) {
  // Control characters, blanks and a few delimiters never stand in a URI.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
        c == '{' || c == '|' || c == '}')
      return std::nullopt;
  DeepLink link;
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !IsAlpha(url[0])) return std::nullopt;
  for (size_t i = 0; i < colon; ++i) {
    const char c = url[i];
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    link.scheme += Lower(c);
  }
  std::string_view rest = url.substr(colon + 1);
  // The fragment goes before the query is looked for, because a "?" behind the "#" belongs to the
  // fragment.
  const size_t hash = rest.find('#');
  if (hash != std::string_view::npos) rest = rest.substr(0, hash);
  std::string_view query;
  const size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    query = rest.substr(question);
    rest = rest.substr(0, question);
  }
  if (rest.substr(0, 2) == "//") {
    std::string_view authority = rest.substr(2);
    authority = authority.substr(0, authority.find('/'));
    // User information ends at the last "@" and is dropped before the port search, since it may
    // hold a colon of its own: "me:pw@host:80" leaves "host:80".
    const size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority = authority.substr(at + 1);
    std::string_view host = authority;
    // A bracketed host contains colons, so the port split below would cut it apart; "[::1]:80"
    // keeps "[::1]", brackets included.
    if (!host.empty() && host[0] == '[') {
      const size_t close = host.find(']');
      if (close == std::string_view::npos) return std::nullopt;
      std::string_view after = host.substr(close + 1);
      if (!after.empty() && after[0] != ':') return std::nullopt;
      host = host.substr(0, close + 1);
    } else if (const size_t portColon = host.find(':'); portColon != std::string_view::npos) {
      for (char c : host.substr(portColon + 1))
        if (!IsDigit(c)) return std::nullopt;
      host = host.substr(0, portColon);
    }
    if (host.find('%') != std::string_view::npos) return std::nullopt;
    for (char c : host) link.host += Lower(c);
  }
  while (!query.empty() && query[0] == '?') query.remove_prefix(1);
  if (!query.empty()) {
    size_t start = 0;
    for (;;) {
      const size_t amp = query.find('&', start);
      const std::string_view part = query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
      const size_t eq = part.find('=');
      std::string key(part.substr(0, eq));
      std::optional<std::string> value;
      if (eq != std::string_view::npos) {
        std::string_view second = part.substr(eq + 1);
        second = second.substr(0, second.find('='));
        value = PercentDecode(second);
      }
      // An empty part counts as the key "", so "a&&b" passes with one such entry while "a&&&b"
      // holds two and is refused as a repeat.
      if (!link.query.emplace(std::move(key), std::move(value)).second) return std::nullopt;
      if (amp == std::string_view::npos) break;
      start = amp + 1;
    }
  }
  return link;
}

}  // namespace Scenara::Player::DramaApp
