#pragma once
// The local game server's economy, written down in one place. Its numbers are data: the
// "economy" object of the story's server/drama.json, with the defaults below for any it leaves out.
//
//   - A new account holds `startRubies` rubies, `startTickets` tickets and `startPoints` points.
//   - Opening a chapter past the first of an episode costs `chapterTicketPrice` tickets, once:
//     when it goes beyond the furthest chapter opened in that episode. Restarting a chapter costs
//     `restartTicketPrice` tickets, except an episode's first chapter. The episode reset and the
//     progress reset charge nothing.
//   - A premium choice is charged its product's ruby (or else ticket) price once per product; a
//     second purchase of the same product charges nothing.
//   - An exchange pays and receives what its offer says.
//   - Tickets come back one per `ticketRefillSeconds`, up to `ticketCap` (spending from a full
//     stock starts the period); the refill call takes one once its time has come.
//   - The first login of each UTC day grants `loginBonusRubies` rubies.
//   - The video bonus grants `videoBonusRubies` rubies once per `videoBonusSeconds`.
//   - The slot machine allows one spin per `spinSeconds`; a spin draws a prize code, and wins the
//     points `spinPrizes` lists for it. A winning spin offers one ad bonus, after that spin and
//     before the next, which adds its points `adFactor` times more.
//   - The first end of an episode's last chapter grants `episodeEndRubies` rubies.
//   - A refused request (not enough currency, nothing due) changes nothing.
// All times are UTC seconds from the server's clock.
//
// Plain values and pure functions; any thread. The rules belong to the served story (DemoDrama);
// an Account is a request's copy of its row.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "runtime/core/Error.h"
#include "server/records/ServerRecords.h"

namespace Scenara::Player::DramaApp::Local {

// A request the server refuses: it answers status 2 and changes nothing.
struct Refusal : Runtime::Error {
  using Runtime::Error::Error;
};

struct EconomyRules {
  int32_t startRubies = 10;
  int32_t startTickets = 5;
  int32_t startPoints = 0;
  int32_t ticketCap = 5;
  int32_t ticketRefillSeconds = 1800;
  int32_t chapterTicketPrice = 1;
  int32_t restartTicketPrice = 1;
  int32_t loginBonusRubies = 1;
  int32_t videoBonusRubies = 2;
  int32_t videoBonusSeconds = 3600;
  int32_t spinSeconds = 600;
  std::vector<int32_t> spinPrizes = {0, 5, 10, 20, 30, 50};  // points of prize codes 0, 1, ...
  int32_t adFactor = 1;
  int32_t episodeEndRubies = 1;

  static constexpr int32_t kMaxAmount = 1000000;
  static constexpr int32_t kMaxSeconds = 366 * 86400;
  static constexpr size_t kMaxPrizes = 6;  // the client knows prize codes 0 to 5

  // The rules of an "economy" object: defaults for the keys it leaves out. Throws Runtime::Error
  // naming the key for an unknown key, a value of another type or one out of its range.
  static EconomyRules FromJson(const nlohmann::json& economy);
};

// An account's balances and timers: what the rules act on.
struct Account {
  int64_t id = 0;
  int32_t points = 0, tickets = 0, rubies = 0, lang = 1;
  int64_t freeTicketTs = 0;  // when the next ticket comes back (0: the stock is full)
  int64_t videoBonusTs = 0;  // when the video bonus may be granted again
  int64_t minigameAt = 0;    // when the slot machine may spin again
  int64_t bonusDay = 0;      // the UTC day of the last login bonus
  int32_t adBonusDue = 0;    // the points the last spin's ad bonus adds; 0: none is due

  UserStatusRecord Status() const;
};

namespace Economy {

// Takes `count` tickets or refuses; spending from a full stock starts the refill period.
void SpendTickets(Account& a, int32_t count, int64_t now, const EconomyRules& rules);
// Gives back one ticket when its time has come; false when none was due.
bool RefillTicket(Account& a, int64_t now, const EconomyRules& rules);
// The day's login bonus: the rubies granted at this login (0 when today's was granted).
int32_t GrantLoginBonus(Account& a, int64_t now, const EconomyRules& rules);
// The first end of an episode's last chapter: the rubies granted.
int32_t GrantEpisodeEndBonus(Account& a, const EconomyRules& rules);
// False when the video bonus is not due yet.
bool GrantVideoBonus(Account& a, int64_t now, const EconomyRules& rules);
bool CanSpin(const Account& a, int64_t now);
// One spin with the drawn prize code: the points won and the ad factor offered.
MinigameResultRecord Spin(Account& a, int32_t prize, int64_t now, const EconomyRules& rules);
// The ad bonus of the last spin: the points added, or a refusal when none is due.
int32_t GrantAdBonus(Account& a);
// Pays for an exchange offer and receives what it gives, or refuses.
void Exchange(Account& a, const ExchangeOfferRecord& offer, int64_t now, const EconomyRules& rules);
// Charges a premium product's price (rubies, else tickets), or refuses.
void PayForProduct(Account& a, int32_t rubyPrice, int32_t ticketPrice, int64_t now, const EconomyRules& rules);

}  // namespace Economy
}  // namespace Scenara::Player::DramaApp::Local
