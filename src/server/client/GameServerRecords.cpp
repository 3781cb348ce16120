#include "server/client/GameServerRecords.h"

#include <charconv>

#include "runtime/net/HttpClient.h"

namespace Scenara::Player::DramaApp {

Currency ConvertCurrency(AssetGroup group) {
  switch (static_cast<int32_t>(group)) {
    case 2: return Currency::Ruby;
    case 3: return Currency::Ticket;
    case 4: return Currency::Point;
    default: return Currency::None;
  }
}

AdPlacement ConvertPlacement(const std::string& text) {
  if (text == "launch") return AdPlacement::Launch;
  if (text == "start") return AdPlacement::Start;
  if (text == "menu") return AdPlacement::Menu;
  if (text == "back") return AdPlacement::Back;
  if (text == "slot") return AdPlacement::Slot;
  return AdPlacement::Other;
}

ServerConstants ServerConstants::From(const std::map<std::string, std::string>* constants) {
  ServerConstants c;
  if (!constants) return c;
  auto readInt = [&](const char* key, int32_t& field) {
    auto it = constants->find(key);
    if (it == constants->end()) return;
    int32_t v = 0;
    const char* b = it->second.data();
    const char* e = b + it->second.size();
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec == std::errc() && p == e && b != e) field = v;
  };
  auto readFloat = [&](const char* key, float& field) {
    auto it = constants->find(key);
    if (it == constants->end()) return;
    float v = 0;
    const char* b = it->second.data();
    const char* e = b + it->second.size();
    auto [p, ec] = std::from_chars(b, e, v, std::chars_format::general);
    if (ec == std::errc() && p == e && b != e) field = v;
  };
  readFloat("app_open_timeout", c.app_open_timeout);
  readInt("max_name_size", c.max_name_size);
  readInt("download_limit", c.download_limit);
  readInt("required_free_buffer", c.required_free_buffer);
  readInt("required_free_space", c.required_free_space);
  return c;
}

QueryStringBuilder& QueryStringBuilder::Add(const std::optional<std::string>& name,
                                            const std::optional<std::string>& value) {
  if (!name || !value) return *this;
  text_ += "&" + *name + "=" + Runtime::HttpClient::EscapeUrl(*value);
  return *this;
}

}  // namespace Scenara::Player::DramaApp
