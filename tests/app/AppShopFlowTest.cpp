// The shop flow: exchange offers as shop items with their price texts, the loader that retries a
// failed load (and hides the busy indicator again), and the exchange with its local points check.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/AppFlowRig.h"
#include "support/CaseName.h"

namespace Scenara::Player::DramaApp::Testing {
namespace {

// The first currency and amount are what the player receives, the second pair is what the player
// pays. Offer("a", Currency::Ticket, 1, Currency::Point, 50) is one ticket for 50 points, so
// swapping the pairs still compiles but reverses the deal.
ExchangeProduct Offer(std::string id, Currency gets, int amount, Currency pays, int price) {
  ExchangeProduct p;
  p.Id = std::move(id);
  p.Currency = gets;
  p.Amount = amount;
  p.ExchangeCurrency = pays;
  p.ExchangeAmount = price;
  return p;
}

// One row of the price table. GoogleTest finds the friend PrintTo by argument-dependent lookup and
// prints the row's name in messages instead of its raw bytes.
struct PriceCase {
  const char* name;
  Currency gets, pays;
  int price;
  std::string priceText;
  UI::ShopCurrency icon;
  friend void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }
};

class ExchangePriceTest : public ::testing::TestWithParam<PriceCase> {};

// The text is built from the currency paid and the icon from the currency received, so each row
// sets both. The amount is 12 in every row, a number no price uses, so a mix-up of amount and
// price would show.
TEST_P(ExchangePriceTest, PriceTextAndIcon) {
  const auto& c = GetParam();
  int clicks = 0;
  UI::ShopOffer item = AppShopFlow::MakeShopOffer(Offer("x", c.gets, 12, c.pays, c.price), [&] { ++clicks; });
  EXPECT_EQ(item.priceText, c.priceText);
  EXPECT_EQ(item.currency, c.icon);
  EXPECT_EQ(item.tab, UI::ShopTab::Exchange);
  EXPECT_EQ(item.amount, 12);
  EXPECT_FALSE(item.hotDeal);
  item.onClick();
  EXPECT_EQ(clicks, 1);
}

// A ruby offer has the ruby icon, while ticket and point offers both have the ticket icon. In the
// last two rows the paying currency has no unit name: the number and the separating space stay,
// giving "7 " and "0 ", so the trailing space is part of the expected text.
INSTANTIATE_TEST_SUITE_P(
    Prices, ExchangePriceTest,
    ::testing::Values(PriceCase{"PointsPay", Currency::Ticket, Currency::Point, 50, "50 pt", UI::ShopCurrency::Ticket},
                      PriceCase{"RubiesPay", Currency::Point, Currency::Ruby, 5, "5 ruby", UI::ShopCurrency::Ticket},
                      PriceCase{"TicketsPay", Currency::Ruby, Currency::Ticket, 3, "3 ticket", UI::ShopCurrency::Ruby},
                      PriceCase{"UnknownPay", Currency::Ruby, Currency::None, 7, "7 ", UI::ShopCurrency::Ruby},
                      PriceCase{"OutOfRangePay", Currency::Point, static_cast<Currency>(9), 0, "0 ",
                                UI::ShopCurrency::Ticket}),
    Scenara::Testing::CaseName());

TEST(AppShopFlowTest, OffersBecomeTheExchangeTabInOrder) {
  FlowRig rig;
  rig.server.offers = std::vector<ExchangeProduct>{Offer("a", Currency::Ticket, 1, Currency::Point, 50),
                                                   Offer("b", Currency::Ruby, 2, Currency::Point, 90)};
  int finished = 0;
  rig.shop->InitShop([&] { ++finished; });
  rig.server.Succeed("GetShopProducts");
  EXPECT_EQ(finished, 1);
  // The ASSERT forms end the test here if the list is missing or short, before the lines below
  // dereference and index it.
  ASSERT_TRUE(rig.menu.products);
  ASSERT_EQ(rig.menu.products->size(), 2u);
  EXPECT_EQ((*rig.menu.products)[0].priceText, "50 pt");
  EXPECT_EQ((*rig.menu.products)[1].amount, 2);
  EXPECT_FALSE(rig.menu.shopLoader);

  // A tap exchanges that offer.
  (*rig.menu.products)[1].onClick();
  // The count is asserted first because the next line dereferences the recorded request. Tapping
  // the second item must send "b", which shows that each item's click is bound to its own offer.
  ASSERT_EQ(rig.server.Count("RequestExchange"), 1u);
  EXPECT_EQ(rig.server.Last("RequestExchange")->arg, "b");
}

TEST(AppShopFlowTest, EmptyOrAbsentListGivesAnEmptyShopNotALoader) {
  for (bool absent : {false, true}) {
    FlowRig rig;
    // The second pass takes the list away altogether. A successful answer without a list still
    // counts as loaded, so both passes must end with an empty product list and no loader.
    if (absent) rig.server.offers.reset();
    rig.shop->InitShop(nullptr);
    rig.server.Succeed("GetShopProducts");
    ASSERT_TRUE(rig.menu.products) << absent;
    EXPECT_TRUE(rig.menu.products->empty());
    EXPECT_FALSE(rig.menu.shopLoader);
  }
}

TEST(AppShopFlowTest, FailedLoadLeavesALoaderThatHidesTheHudBeforeTheShopGoesOn) {
  for (bool retrySucceeds : {true, false}) {
    SCOPED_TRACE(retrySucceeds ? "retry succeeds" : "retry fails");
    FlowRig rig;
    int finished = 0;
    rig.shop->InitShop([&] { ++finished; });
    rig.server.Fail("GetShopProducts");
    EXPECT_EQ(finished, 1);  // the start sequence goes on
    EXPECT_FALSE(rig.menu.products);
    ASSERT_TRUE(rig.menu.shopLoader);

    // Works on a copy, because the answer to the retry changes the menu's own loader.
    auto loader = rig.menu.shopLoader;
    std::vector<bool> hudWhenContinued;
    // Stores the busy indicator's state at the moment the shop goes on, not afterwards. The later
    // comparison with {false} therefore proves two things: the continuation ran exactly once, and
    // the indicator was already hidden by then.
    loader([&] { hudWhenContinued.push_back(FlowRig::Hud()); });
    EXPECT_TRUE(FlowRig::Hud());
    EXPECT_TRUE(hudWhenContinued.empty());
    ASSERT_EQ(rig.server.Count("GetShopProducts"), 2u);
    rig.server.Answer("GetShopProducts", retrySucceeds, "again");
    EXPECT_EQ(hudWhenContinued, std::vector<bool>{false});
    EXPECT_FALSE(FlowRig::Hud());
    // A successful retry replaces the loader with products. A failed one leaves a loader in place,
    // so the shop can be tried again.
    EXPECT_EQ(static_cast<bool>(rig.menu.shopLoader), !retrySucceeds);
    EXPECT_EQ(static_cast<bool>(rig.menu.products), retrySucceeds);
  }
}

TEST(AppShopFlowTest, PointOffersAreCheckedLocallyOthersGoToTheServer) {
  FlowRig rig;
  rig.menu.points = 40;
  // The price of 50 is above the 40 points held, so the local check stops the exchange before a
  // request is sent or the busy indicator is shown. The price is the last of the three logged
  // numbers.
  rig.shop->Exchange(Offer("p", Currency::Ticket, 1, Currency::Point, 50));
  EXPECT_TRUE(rig.menu.Logged("CheckRequiredAssets 0 0 50"));
  EXPECT_EQ(rig.server.Count("RequestExchange"), 0u);
  EXPECT_FALSE(FlowRig::Hud());

  rig.shop->Exchange(Offer("r", Currency::Point, 100, Currency::Ruby, 500));
  // The request is left unanswered, which is why the busy indicator is still showing at the end of
  // the test.
  EXPECT_EQ(rig.server.Count("RequestExchange"), 1u);
  EXPECT_EQ(rig.menu.log.size(), 1u);  // no check for rubies
  EXPECT_TRUE(FlowRig::Hud());
}

TEST(AppShopFlowTest, ExchangeAnswersWithANoticeAndOnlySuccessChangesTheStatus) {
  FlowRig rig;
  rig.server.status.Points = 150;
  rig.shop->Exchange(Offer("r", Currency::Point, 100, Currency::Ruby, 5));
  rig.server.Succeed("RequestExchange");
  EXPECT_FALSE(FlowRig::Hud());
  // The order matters: the status from the server, with its 150 points, reaches the menu before
  // the notice does.
  EXPECT_EQ(rig.menu.log, (std::vector<std::string>{"UpdateStatus 150 0 0", "ShowNotice Done!"}));

  // Without clearing, the entries of the first exchange would still be in the log, and the
  // comparison below could not show that a failure leaves the status alone.
  rig.menu.log.clear();
  rig.shop->Exchange(Offer("r", Currency::Point, 100, Currency::Ruby, 5));
  rig.server.Fail("RequestExchange", "NOT_ENOUGH_RUBIES");
  EXPECT_FALSE(FlowRig::Hud());
  EXPECT_EQ(rig.menu.log, std::vector<std::string>{"ShowNotice Failed!"});
}

}  // namespace
}  // namespace Scenara::Player::DramaApp::Testing
