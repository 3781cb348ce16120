// The economy's calls: ticket refill, video bonus, the slot machine's spin and ad bonus, the shop's
// lists and exchanges, and premium products. What each costs or grants is Economy.h's.
#include "server/local/ServerCalls.h"

namespace Scenara::Player::DramaApp::Local {
namespace {

const DemoProduct* FindProduct(const DemoDrama& d, const std::string& key) {
  for (const auto& p : d.products) {
    if (p.key == key) return &p;
  }
  return nullptr;
}

const ExchangeOfferRecord* FindOffer(const DemoDrama& d, const ExchangeCall& x) {
  const int32_t assetId = ParseId(x.asset_id, "asset_id");
  const int32_t assetNum = ParseId(x.asset_num, "asset_num");
  const int32_t payGroup = ParseId(x.exchange_asset_group_id, "exchange_asset_group_id");
  const int32_t price = ParseId(x.exchange_asset_num, "exchange_asset_num");
  for (const auto& o : d.exchanges) {
    if (o.asset_id == assetId && o.asset_num == assetNum && static_cast<int32_t>(o.ex_asset_group_id) == payGroup &&
        o.ex_asset_num == price) {
      return &o;
    }
  }
  return nullptr;
}

LocalPurchaseResponse Purchase(const LocalPurchaseRequest& r, CallContext& ctx) {
  if (!r.localPurchaseCall || !r.localPurchaseCall->product_key) throw Refusal("no product");
  const DemoProduct* product = FindProduct(ctx.drama, *r.localPurchaseCall->product_key);
  if (!product) throw Refusal("unknown product");
  auto q = ctx.db.Query("SELECT count FROM purchases WHERE account=? AND product=?", ctx.account.id, product->key);
  // A product is bought once: buying it again charges nothing.
  const bool owned = q->Step() && q->Int(0) > 0;
  if (!owned) {
    Economy::PayForProduct(ctx.account, product->rubyPrice, product->ticketPrice, ctx.now, ctx.Rules());
    ctx.db.Run("INSERT INTO purchases (account, product, count) VALUES (?, ?, 1)", ctx.account.id, product->key);
    ctx.SaveAccount();
  }
  return LocalPurchaseResponse{ctx.account.Status(), PurchasesOf(ctx.db, ctx.drama, ctx.account.id)};
}

}  // namespace

WireList<LocalPurchaseRecord> PurchasesOf(SqliteConnection& c, const DemoDrama& d, int64_t account) {
  WireList<LocalPurchaseRecord> list(std::in_place);
  for (const auto& p : d.products) {
    auto q = c.Query("SELECT count FROM purchases WHERE account=? AND product=?", account, p.key);
    const int32_t count = q->Step() ? static_cast<int32_t>(q->Int(0)) : 0;
    list->push_back(LocalPurchaseRecord{0, p.key, 0, d.dramaId, p.episodeId, p.chapter, p.rubyPrice, p.ticketPrice, count});
  }
  return list;
}

WireList<ExchangeOfferRecord> ExchangeOffersOf(const DemoDrama& d) {
  WireList<ExchangeOfferRecord> list(std::in_place);
  for (const auto& x : d.exchanges) list->push_back(x);
  return list;
}

MinigameStatusRecord MinigameStatusOf(const Account& a, int64_t now) {
  const bool available = Economy::CanSpin(a, now);
  return MinigameStatusRecord{std::string("slot"), available, available, static_cast<int32_t>(a.minigameAt)};
}

void AddEconomyCalls(CallTable& table) {
  table.Add<ApiEndpoint050011>(Access::Write, [](const TicketRefillRequest&, CallContext& ctx) {
    const bool refilled = Economy::RefillTicket(ctx.account, ctx.now, ctx.Rules());
    if (refilled) ctx.SaveAccount();
    return TicketRefillResponse{refilled, ctx.account.Status()};
  });
  table.Add<ApiEndpoint050018>(Access::Write, [](const VideoBonusRequest&, CallContext& ctx) {
    const bool granted = Economy::GrantVideoBonus(ctx.account, ctx.now, ctx.Rules());
    if (granted) ctx.SaveAccount();
    return VideoBonusResponse{granted, ctx.account.Status()};
  });
  table.Add<ApiEndpoint013001>(Access::Write, [](const MinigameStartRequest&, CallContext& ctx) {
    if (!Economy::CanSpin(ctx.account, ctx.now)) throw Refusal("the slot machine is not available yet");
    const int32_t prize = ctx.server.DrawPrize(static_cast<int32_t>(ctx.Rules().spinPrizes.size()));
    MinigameStartResponse reply;
    reply.result = Economy::Spin(ctx.account, prize, ctx.now, ctx.Rules());
    ctx.SaveAccount();
    reply.userStatus = ctx.account.Status();
    return reply;
  });
  table.Add<ApiEndpoint013002>(Access::Write, [](const MinigameAdBonusRequest&, CallContext& ctx) {
    const int32_t points = Economy::GrantAdBonus(ctx.account);
    ctx.SaveAccount();
    return MinigameAdBonusResponse{MinigamePointsRecord{points}, ctx.account.Status()};
  });
  table.Add<ApiEndpoint060001>(Access::Read, [](const ShopProductsRequest&, CallContext& ctx) {
    ShopProductsResponse reply;
    reply.products.emplace();
    reply.exchanges = ExchangeOffersOf(ctx.drama);
    return reply;
  });
  // The shop sells no products of its own: premium products are the story's (080002).
  table.Add<ApiEndpoint060003>(Access::Read, [](const ShopProductRequest& r, CallContext&) -> ShopProductResponse {
    throw Refusal("no shop product " + Clip(r.shopProductCall ? r.shopProductCall->shop_product_id : std::nullopt, 32));
  });
  table.Add<ApiEndpoint060004>(Access::Write, [](const ExchangeRequest& r, CallContext& ctx) {
    if (!r.exchangeCall) throw Refusal("no exchange call");
    const ExchangeOfferRecord* offer = FindOffer(ctx.drama, *r.exchangeCall);
    if (!offer) throw Refusal("no such offer");
    Economy::Exchange(ctx.account, *offer, ctx.now, ctx.Rules());
    ctx.SaveAccount();
    return ExchangeResponse{ctx.account.Status()};
  });
  table.Add<ApiEndpoint080002>(Access::Write, Purchase);
  table.Add<ApiEndpoint012003>(Access::Read,
                               [](const AssetAmountRequest&, CallContext& ctx) { return AssetAmountResponse{ctx.account.Status()}; });
}

}  // namespace Scenara::Player::DramaApp::Local
