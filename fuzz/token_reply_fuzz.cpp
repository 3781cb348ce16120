// The token endpoint's reply is outside input: reading it must never crash, and a token read
// from it keeps no text of the reply in its error message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/client/OAuthToken.h"

using Scenara::Player::DramaApp::OAuthToken;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  OAuthToken::ParseResult r = OAuthToken::Parse(text);
  if (r.outcome == OAuthToken::ParseOutcome::Token && !r.token) std::abort();
  if (r.outcome != OAuthToken::ParseOutcome::Token && r.token) std::abort();
  return 0;
}
