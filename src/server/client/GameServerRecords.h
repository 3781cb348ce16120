#pragma once
// The records that the game-server facade hands to the app: plain values built fresh for every
// answer (the receiver may keep them).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/records/ApiRecordBase.h"

namespace Scenara::Player::DramaApp {

struct UserStatus {
  std::optional<std::string> Identifier;
  std::optional<std::string> Language;  // title of the user's language; none when not listed
  int32_t Points = 0;
  int32_t Tickets = 0;
  int32_t Rubies = 0;
  int32_t FreeTicketTimeStamp = 0;
  int32_t VideoBonusTimeStamp = 0;
};

struct LoginBonus {
  int32_t Tickets = 0;
  int32_t Rubies = 0;
  int32_t VideoBonus = 0;
  std::optional<std::string> AdNetwork;
  std::optional<std::string> MinigameName;
  int32_t MinigameBadge = 0;
  bool MinigameAvailable = false;
  int32_t MinigameAvailableAt = 0;
};

// Tunables whose values the server may override (keys of the constants map).
struct ServerConstants {
  float app_open_timeout = 1.0f;
  int32_t max_name_size = 10;
  int32_t download_limit = 0;
  int32_t required_free_buffer = 1;
  int32_t required_free_space = 1;

  // The defaults, with every key of the map that parses replacing its field.
  static ServerConstants From(const std::map<std::string, std::string>* constants);
};

struct ResourceEntry {
  std::string Name;
  std::string Hash;
  std::optional<std::string> Url;
  std::optional<std::string> Key;
  int32_t Size = 0;
};

struct LocalProduct {
  std::optional<std::string> Key;
  int32_t RubyPrice = 0;
  int32_t TicketPrice = 0;
  int32_t PurchasedCount = 0;
};

struct LocalProductEntry : LocalProduct {
  int32_t DramaId = 0;
  int32_t EpisodeId = 0;
  int32_t ChapterId = 0;
};

enum class Currency : int32_t { None = -1, Ruby = 0, Ticket = 1, Point = 2 };
Currency ConvertCurrency(AssetGroup group);

struct ExchangeProduct {
  std::string Id;
  DramaApp::Currency Currency = DramaApp::Currency::None;
  int32_t Amount = 0;
  DramaApp::Currency ExchangeCurrency = DramaApp::Currency::None;
  int32_t ExchangeAmount = 0;
  std::optional<std::string> Title;
  std::optional<std::string> Description;
};

enum class AdPlacement : int32_t { Launch = 0, Start = 1, Menu = 2, Back = 3, Slot = 4, Other = 5 };
AdPlacement ConvertPlacement(const std::string& text);

struct AdBanner {
  std::optional<std::string> Url;
  std::optional<std::string> Image;
  std::optional<std::string> PackageName;
  int32_t Weight = 0;
  std::optional<std::vector<AdPlacement>> Placements;
};

struct SocialUrls {
  std::optional<std::string> AppListUrl;
  std::optional<std::string> CommunityUrl;
  std::optional<std::string> FacebookUrl;
  std::optional<std::string> FacebookAppUrl;
  std::optional<std::string> InstagramUrl;
  std::optional<std::string> InstagramAppUrl;
  std::optional<std::string> TwitterUrl;
  std::optional<std::string> TwitterAppUrl;
  std::optional<std::string> VkUrl;
  std::optional<std::string> StoreUrl;
};

struct MinigameResult {
  int32_t Points = 0;
  std::optional<std::string> Symbol;
  int32_t Ad = 0;
  std::optional<std::string> AdNetwork;
  bool Available = false;
  int32_t AvailableAt = 0;
};

// Builds a link: Add appends "&name=value" (value URL-escaped) unless either is none.
class QueryStringBuilder {
 public:
  explicit QueryStringBuilder(std::string base) : text_(std::move(base)) {}
  QueryStringBuilder& Add(const std::optional<std::string>& name, const std::optional<std::string>& value);
  const std::string& ToString() const { return text_; }

 private:
  std::string text_;
};

}  // namespace Scenara::Player::DramaApp
