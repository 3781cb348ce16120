#include "server/client/OAuthToken.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "runtime/core/JsonNesting.h"

namespace Scenara::Player::DramaApp {
namespace {

// The decimal value of a JSON value's text: a number as written, a string as it stands.
bool ReadInt32(const nlohmann::json& value, int32_t& out) {
  std::string text;
  if (value.is_string()) text = value.get<std::string>();
  else if (value.is_number_integer()) text = value.dump();
  else return false;  // fractions, true/false and null have no integer text
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

bool ReadText(const nlohmann::json& object, const char* key, std::optional<std::string>& out, std::string& why) {
  auto it = object.find(key);
  if (it == object.end()) {
    why = std::string("the token reply lacks \"") + key + "\"";
    return false;
  }
  if (it->is_null()) {
    out.reset();
    return true;
  }
  if (!it->is_string()) {
    why = std::string("the token reply's \"") + key + "\" is not a text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

}  // namespace

OAuthToken::ParseResult OAuthToken::Parse(std::string_view body) {
  ParseResult r;
  if (body.size() > kMaxReplyBytes) {
    r.message = "the token reply is too large (" + std::to_string(body.size()) + " bytes)";
    return r;
  }
  if (Runtime::JsonNestingDepth(body, kMaxDepth) > kMaxDepth) {
    r.message = "the token reply is nested too deeply";
    return r;
  }
  nlohmann::json json = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
  if (json.is_discarded()) {
    r.message = "the token reply is not JSON";
    return r;
  }
  if (!json.is_object()) {
    r.message = "the token reply is not a JSON object";
    return r;
  }
  if (auto err = json.find("error"); err != json.end()) {
    r.outcome = ParseOutcome::ServerError;
    std::string text = err->is_string() ? err->get<std::string>() : err->dump();
    if (text.size() > 256) text = text.substr(0, 256) + "...";
    r.message = text;
    return r;
  }
  OAuthToken token;
  if (auto it = json.find("is_init"); it != json.end() && !ReadInt32(*it, token.is_init)) {
    r.message = "the token reply's \"is_init\" is not an integer";
    return r;
  }
  std::string why;
  if (!ReadText(json, "token_type", token.token_type, why)) {
    r.message = why;
    return r;
  }
  auto expires = json.find("expires_in");
  if (expires == json.end()) {
    r.message = "the token reply lacks \"expires_in\"";
    return r;
  }
  if (!ReadInt32(*expires, token.expires_in)) {
    r.message = "the token reply's \"expires_in\" is not a 32-bit integer";
    return r;
  }
  if (!ReadText(json, "access_token", token.access_token, why) || !ReadText(json, "refresh_token", token.refresh_token, why)) {
    r.message = why;
    return r;
  }
  r.outcome = ParseOutcome::Token;
  r.token = std::move(token);
  return r;
}

}  // namespace Scenara::Player::DramaApp
