#pragma once
// The access token of the password grant, read from the token endpoint's JSON reply. The reply is
// outside input: its size and nesting are bounded before it is parsed, and no value of it (the
// token above all) appears in an error message.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Scenara::Player::DramaApp {

struct OAuthToken {
  int32_t is_init = 0;
  std::optional<std::string> token_type;
  int32_t expires_in = 0;
  std::optional<std::string> access_token;
  std::optional<std::string> refresh_token;

  static constexpr size_t kMaxReplyBytes = 64 * 1024;
  static constexpr int kMaxDepth = 32;

  enum class ParseOutcome { Token, ServerError, Invalid };
  struct ParseResult;
  // Reads a token reply: a JSON object with "token_type", "expires_in", "access_token" and
  // "refresh_token" (values may be null, "expires_in" must read as a 32-bit integer, as must
  // "is_init" when present), or one holding "error".
  static ParseResult Parse(std::string_view body);
};

struct OAuthToken::ParseResult {
  ParseOutcome outcome = ParseOutcome::Invalid;
  std::optional<OAuthToken> token;
  std::string message;  // the server's "error" text, or why the reply was refused
};

}  // namespace Scenara::Player::DramaApp
