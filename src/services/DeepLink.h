#pragma once
// DeepLink: the parts of an absolute URI that deep links use: its host (lower case) and its query
// parameters. The query, with its leading "?" characters removed, is split at every "&" and each
// part at every "=": the first piece is the key (compared exactly), the second piece, percent-
// decoded ("+" stays "+"), the value, absent when the part has no "="; pieces after the second
// are ignored. A key that occurs twice makes the link invalid. Stateless; any thread.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Scenara::Player::DramaApp {

struct DeepLink {
  std::string scheme;
  std::string host;
  std::map<std::string, std::optional<std::string>> query;

  // None when the text is no absolute URI (no scheme, a character that no URI holds, a bad
  // authority) or a query key is repeated.
  static std::optional<DeepLink> Parse(std::string_view url);
  // %XX sequences decoded; a "%" not followed by two hexadecimal digits stays as it is.
  static std::string PercentDecode(std::string_view text);
};

}  // namespace Scenara::Player::DramaApp
