#include "server/local/Economy.h"

#include <algorithm>
#include <climits>

#include <nlohmann/json.hpp>

namespace Scenara::Player::DramaApp::Local {
namespace {

using Runtime::Error;

int32_t Bounded(const nlohmann::json& value, const std::string& key, int32_t low, int32_t high) {
  if (!value.is_number_integer()) throw Error("economy." + key + " must be a whole number");
  const int64_t v = value.get<int64_t>();
  if (v < low || v > high) {
    throw Error("economy." + key + " must be " + std::to_string(low) + ".." + std::to_string(high) + ", not " +
                std::to_string(v));
  }
  return static_cast<int32_t>(v);
}

// Balances saturate rather than wrap: a grant never turns a large balance negative.
void Add(int32_t& balance, int32_t amount) {
  const int64_t sum = int64_t{balance} + amount;
  balance = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int32_t* Balance(Account& a, AssetGroup group) {
  switch (group) {
    case AssetGroup::Ruby: return &a.rubies;
    case AssetGroup::Ticket: return &a.tickets;
    case AssetGroup::Point: return &a.points;
    default: return nullptr;
  }
}

}  // namespace

EconomyRules EconomyRules::FromJson(const nlohmann::json& economy) {
  if (!economy.is_object()) throw Error("economy must be an object");
  EconomyRules r;
  struct Number {
    const char* key;
    int32_t EconomyRules::*member;
    int32_t low, high;
  };
  static const Number kNumbers[] = {
      {"startRubies", &EconomyRules::startRubies, 0, kMaxAmount},
      {"startTickets", &EconomyRules::startTickets, 0, kMaxAmount},
      {"startPoints", &EconomyRules::startPoints, 0, kMaxAmount},
      {"ticketCap", &EconomyRules::ticketCap, 0, kMaxAmount},
      {"ticketRefillSeconds", &EconomyRules::ticketRefillSeconds, 1, kMaxSeconds},
      {"chapterTicketPrice", &EconomyRules::chapterTicketPrice, 0, kMaxAmount},
      {"restartTicketPrice", &EconomyRules::restartTicketPrice, 0, kMaxAmount},
      {"loginBonusRubies", &EconomyRules::loginBonusRubies, 0, kMaxAmount},
      {"videoBonusRubies", &EconomyRules::videoBonusRubies, 0, kMaxAmount},
      {"videoBonusSeconds", &EconomyRules::videoBonusSeconds, 1, kMaxSeconds},
      {"spinSeconds", &EconomyRules::spinSeconds, 1, kMaxSeconds},
      {"adFactor", &EconomyRules::adFactor, 0, 100},
      {"episodeEndRubies", &EconomyRules::episodeEndRubies, 0, kMaxAmount},
  };
  for (const auto& [key, value] : economy.items()) {
    if (key == "spinPrizes") {
      if (!value.is_array() || value.empty() || value.size() > kMaxPrizes) {
        throw Error("economy.spinPrizes must list 1.." + std::to_string(kMaxPrizes) + " point amounts");
      }
      r.spinPrizes.clear();
      for (size_t i = 0; i < value.size(); ++i) {
        r.spinPrizes.push_back(Bounded(value[i], "spinPrizes[" + std::to_string(i) + "]", 0, kMaxAmount));
      }
      continue;
    }
    const Number* n = nullptr;
    for (const auto& candidate : kNumbers) {
      if (key == candidate.key) n = &candidate;
    }
    if (!n) throw Error("economy." + key + " is not a rule of the economy");
    r.*(n->member) = Bounded(value, key, n->low, n->high);
  }
  return r;
}

UserStatusRecord Account::Status() const {
  UserStatusRecord s;
  s.point = points;
  s.ticket = tickets;
  s.ruby = rubies;
  s.lang = lang;
  s.free_ticket_time_stamp = static_cast<int32_t>(freeTicketTs);
  s.video_bonus_time_stamp = static_cast<int32_t>(videoBonusTs);
  s.identifier = "U" + std::to_string(id);
  return s;
}

namespace Economy {

void SpendTickets(Account& a, int32_t count, int64_t now, const EconomyRules& rules) {
  if (count <= 0) return;
  if (a.tickets < count) throw Refusal("not enough tickets");
  if (a.tickets >= rules.ticketCap) a.freeTicketTs = now + rules.ticketRefillSeconds;
  a.tickets -= count;
}

bool RefillTicket(Account& a, int64_t now, const EconomyRules& rules) {
  if (a.tickets >= rules.ticketCap || now < a.freeTicketTs) return false;
  Add(a.tickets, 1);
  a.freeTicketTs = a.tickets < rules.ticketCap ? now + rules.ticketRefillSeconds : 0;
  return true;
}

int32_t GrantLoginBonus(Account& a, int64_t now, const EconomyRules& rules) {
  const int64_t day = now / 86400;
  if (a.bonusDay == day) return 0;
  a.bonusDay = day;
  Add(a.rubies, rules.loginBonusRubies);
  return rules.loginBonusRubies;
}

int32_t GrantEpisodeEndBonus(Account& a, const EconomyRules& rules) {
  Add(a.rubies, rules.episodeEndRubies);
  return rules.episodeEndRubies;
}

bool GrantVideoBonus(Account& a, int64_t now, const EconomyRules& rules) {
  if (now < a.videoBonusTs) return false;
  Add(a.rubies, rules.videoBonusRubies);
  a.videoBonusTs = now + rules.videoBonusSeconds;
  return true;
}

bool CanSpin(const Account& a, int64_t now) { return now >= a.minigameAt; }

MinigameResultRecord Spin(Account& a, int32_t prize, int64_t now, const EconomyRules& rules) {
  if (!CanSpin(a, now)) throw Refusal("the slot machine is not available yet");
  const int32_t points = prize >= 0 && static_cast<size_t>(prize) < rules.spinPrizes.size() ? rules.spinPrizes[prize] : 0;
  Add(a.points, points);
  a.minigameAt = now + rules.spinSeconds;
  // A win offers the ad that multiplies it, once, until the next spin.
  const int32_t adFactor = points > 0 ? rules.adFactor : 0;
  a.adBonusDue = static_cast<int32_t>(std::min<int64_t>(int64_t{points} * adFactor, INT32_MAX));
  return MinigameResultRecord{points, prize, adFactor, std::string("unityads"), false, static_cast<int32_t>(a.minigameAt)};
}

int32_t GrantAdBonus(Account& a) {
  // It leaves the machine's next spin where it was: an ad bonus is no way to spin sooner.
  if (a.adBonusDue <= 0) throw Refusal("no ad bonus is due: the last spin offered none or its bonus was granted");
  const int32_t bonus = a.adBonusDue;
  Add(a.points, bonus);
  a.adBonusDue = 0;
  return bonus;
}

void Exchange(Account& a, const ExchangeOfferRecord& offer, int64_t now, const EconomyRules& rules) {
  int32_t* pay = Balance(a, offer.ex_asset_group_id);
  int32_t* get = Balance(a, offer.asset_group_id);
  if (!pay || !get) throw Refusal("not a currency");
  if (*pay < offer.ex_asset_num) throw Refusal("not enough to pay");
  if (offer.ex_asset_group_id == AssetGroup::Ticket) SpendTickets(a, offer.ex_asset_num, now, rules);
  else *pay -= offer.ex_asset_num;
  Add(*get, offer.asset_num);
}

void PayForProduct(Account& a, int32_t rubyPrice, int32_t ticketPrice, int64_t now, const EconomyRules& rules) {
  if (rubyPrice > 0) {
    if (a.rubies < rubyPrice) throw Refusal("not enough rubies");
    a.rubies -= rubyPrice;
  } else if (ticketPrice > 0) {
    SpendTickets(a, ticketPrice, now, rules);
  }
}

}  // namespace Economy
}  // namespace Scenara::Player::DramaApp::Local
