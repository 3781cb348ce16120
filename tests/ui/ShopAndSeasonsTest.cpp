// The shop's rendering of offers per tab (templates, icons, the hot deal, the earn-points panel)
// and the season list (fixed holder or scroll view, selection, taps, titles, thumbnails).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "runtime/gfx/Texture.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "support/CaseName.h"
#include "ui/MenuTestSupport.h"
#include "ui/i18n/I18nText.h"
#include "ui/menus/MenuScene.h"
#include "ui/menus/MenuUI.h"

namespace Scenara::Player::UI {
namespace {

using namespace Testing;

// The screen comes first because the layers are built in its world, and the references come last
// because they point into those layers. The size given to CreateMenuLayers has to match the
// screen's, or taps and layout would disagree.
struct Menus {
  TestScreen screen{1080, 1920};
  MenuLayers layers = CreateMenuLayers(screen.world, 1080, 1920);
  MenuUI& menu = *layers.menu;
  ShopUI& shop = *menu._shop.Lock();
  SeasonSelectionUI& seasons = *menu._seasonSelection.Lock();
};

// Shortens the tables: an offer is not hot and has no action unless the case says so.
ShopOffer Offer(ShopTab tab, ShopCurrency currency, std::string price, int amount, bool hot = false,
                std::function<void()> onClick = nullptr) {
  return ShopOffer{tab, currency, std::move(price), amount, hot, std::move(onClick)};
}

constexpr auto R = ShopCurrency::Ruby;
constexpr auto T = ShopCurrency::Ticket;

// Writes what the shop shows as one string: each listed item with its object name, icon, price and
// info, then the hot deal and the earn-points panel. The object name tells which template the item
// was made from.
std::string Render(Menus& m) {
  std::ostringstream out;
  for (const auto& item : m.shop.ListedItems()) {
    auto icon = item->_icon.Get(item->GetObject())->GetSprite();
    // Stays "?" when the sprite is in neither icon list, so a wrong icon shows up in the
    // comparison. Otherwise it is the list and index, such as r2 for the third ruby icon.
    std::string which = "?";
    for (size_t i = 0; i < m.shop._rubyIcons.size(); ++i)
      if (m.shop._rubyIcons[i] == icon) which = "r" + std::to_string(i);
    for (size_t i = 0; i < m.shop._ticketIcons.size(); ++i)
      if (m.shop._ticketIcons[i] == icon) which = "t" + std::to_string(i);
    out << "[" << item->GetObject()->Name() << " " << which << " '" << item->_price.Get(item->GetObject())->GetText() << "' '"
        << item->_info.Get(item->GetObject())->GetText() << "'] ";
  }
  auto ruby = m.shop._rubyHotDeal.Lock(), ticket = m.shop._ticketHotDeal.Lock();
  // Ruby is looked at first, so if both panels were active the ticket one would go unnoticed here;
  // the "(both!)" mark further down makes that state fail as well.
  auto deal = ruby->GetObject()->ActiveSelf() ? ruby : (ticket->GetObject()->ActiveSelf() ? ticket : nullptr);
  out << "hot=";
  if (!deal) out << "-";
  else out << (deal == ruby ? "ruby" : "ticket") << " '" << deal->_price.Lock()->GetText() << "' '" << deal->_title.Lock()->GetText() << "'";
  if (ruby->GetObject()->ActiveSelf() && ticket->GetObject()->ActiveSelf()) out << " (both!)";
  // The bool prints as 0 or 1, hence earn=0 and earn=1 in the tables.
  out << " earn=" << m.shop._earnPoints.Lock()->GetObject()->ActiveSelf();
  return out.str();
}

struct ShopCase {
  const char* name;
  std::vector<ShopOffer> offers;
  ShopTab tab;
  std::string expected;
  friend void PrintTo(const ShopCase& c, std::ostream* os) { *os << c.name; }
};

class ShopRendering : public ::testing::TestWithParam<ShopCase> {};

// The shop is opened and stepped before the products arrive, so the list is filled on a tab
// already showing. ATabChosenBeforeTheFirstStartIsShownAfterIt takes the opposite order.
TEST_P(ShopRendering, Table) {
  Menus m;
  // The amount replaces {0}, so 10 rubies read "10 rubies" and 2 tickets "2 × ticket". Setting the
  // texts here keeps the expected strings independent of the shipped translations.
  I18nText::SetI18N(std::map<std::string, std::string>{{"SHOP_RUBY_AMOUNT", "{0} rubies"}, {"SHOP_TICKET_AMOUNT", "{0} × ticket"}});
  m.menu.OpenShop(GetParam().tab);
  m.screen.Step();
  // No earn action is given, and the earn-points panel must appear on the exchange tab all the
  // same.
  m.menu.SetShopProducts(GetParam().offers, nullptr);
  m.screen.Step();
  EXPECT_EQ(Render(m), GetParam().expected);
}

// The no-break space that replaces plain spaces in listed prices; spelled out as a constant
// because it looks like a plain one in the source.
const std::string kNbsp = "\u00A0";
// Icons are counted per currency and stop at the last one: five ruby offers get r0, r1, r2, r2,
// r2, and a ticket between two rubies gets t0 while the rubies get r0 and r1. The hot deal is the
// last marked offer of the open tab, or its first when none is marked; offers of other tabs do not
// count, and the exchange tab shows none even when an offer is marked.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShopRendering,
    ::testing::Values(
        ShopCase{"ATabWithoutOffers", {Offer(ShopTab::Rubies, R, "$1", 10)}, ShopTab::Tickets, "hot=- earn=0"},
        ShopCase{"NoHotDealMarkedTakesTheFirst",
                 {Offer(ShopTab::Rubies, R, "$1", 10), Offer(ShopTab::Rubies, R, "$5", 55)}, ShopTab::Rubies,
                 "[Ruby item r0 '$1' '10 rubies'] [Ruby item r1 '$5' '55 rubies'] hot=ruby '$1' '10 rubies' earn=0"},
        ShopCase{"TheLaterOfTwoHotDealsWinsAndBothStayListed",
                 {Offer(ShopTab::Rubies, R, "$1", 10, true), Offer(ShopTab::Rubies, R, "$5", 55),
                  Offer(ShopTab::Rubies, R, "$9", 120, true), Offer(ShopTab::Tickets, T, "$2", 5, true)},
                 ShopTab::Rubies,
                 "[Ruby item r0 '$1' '10 rubies'] [Ruby item r1 '$5' '55 rubies'] [Ruby item r2 '$9' '120 rubies'] "
                 "hot=ruby '$9' '120 rubies' earn=0"},
        ShopCase{"FiveRubyOffersShareThreeIcons",
                 {Offer(ShopTab::Rubies, R, "a", 1), Offer(ShopTab::Rubies, R, "b", 2), Offer(ShopTab::Rubies, R, "c", 3),
                  Offer(ShopTab::Rubies, R, "d", 4), Offer(ShopTab::Rubies, R, "e", 5)},
                 ShopTab::Rubies,
                 "[Ruby item r0 'a' '1 rubies'] [Ruby item r1 'b' '2 rubies'] [Ruby item r2 'c' '3 rubies'] "
                 "[Ruby item r2 'd' '4 rubies'] [Ruby item r2 'e' '5 rubies'] hot=ruby 'a' '1 rubies' earn=0"},
        ShopCase{"TicketsAmongRubiesCountTheirOwnIcons",
                 {Offer(ShopTab::Rubies, R, "a", 1), Offer(ShopTab::Rubies, T, "b", 2, true), Offer(ShopTab::Rubies, R, "c", 3)},
                 ShopTab::Rubies,
                 "[Ruby item r0 'a' '1 rubies'] [Ticket item t0 'b' '2 × ticket'] [Ruby item r1 'c' '3 rubies'] "
                 "hot=ticket 'b' '2 × ticket' earn=0"},
        ShopCase{"ExchangeUsesItsTemplatesAndShowsEarnPoints",
                 {Offer(ShopTab::Exchange, R, "50 points", 5, true), Offer(ShopTab::Exchange, T, "30 points", 2)},
                 ShopTab::Exchange,
                 "[Ruby exchange item r0 '50" + kNbsp + "points' '5 rubies'] [Ticket exchange item t0 '30" + kNbsp +
                     "points' '2 × ticket'] hot=- earn=1"},
        // The list keeps prices on one line; the hot deal shows them as given.
        ShopCase{"PricesWithSpaces", {Offer(ShopTab::Rubies, R, "4,99 €", 10)}, ShopTab::Rubies,
                 "[Ruby item r0 '4,99" + kNbsp + "€' '10 rubies'] hot=ruby '4,99 €' '10 rubies' earn=0"}),
    Scenara::Testing::CaseName());

TEST(ShopScreen, ATabChosenBeforeTheFirstStartIsShownAfterIt) {
  Menus m;
  // Products and tab are both set before the first step, so starting the shop must not put it back
  // on another tab.
  m.menu.SetShopProducts(std::vector<ShopOffer>{Offer(ShopTab::Tickets, T, "$2", 5)}, nullptr);
  m.menu.OpenShop(ShopTab::Tickets);
  m.screen.Step();
  EXPECT_EQ(m.shop.CurrentTab(), ShopTab::Tickets);
  EXPECT_TRUE(m.shop._ticketsTab.Lock()->IsOn());
  EXPECT_FALSE(m.shop._rubiesTab.Lock()->IsOn());
  ASSERT_EQ(m.shop.ListedItems().size(), 1u);
  // The header follows the tab: on tickets its ruby part is hidden and its ticket part shown.
  auto header = m.menu._shopHeader.Lock();
  EXPECT_FALSE(header->_rubyRect.Lock()->ActiveSelf());
  EXPECT_TRUE(header->_ticketRect.Lock()->ActiveSelf());
}

TEST(ShopScreen, TapsRunTheOffersActions) {
  Menus m;
  std::vector<std::string> taps;
  // Each action records a different word, so the final list proves both which offer a tap reached
  // and in what order. The last argument is the action of the earn-points button.
  m.menu.SetShopProducts(
      std::vector<ShopOffer>{Offer(ShopTab::Rubies, R, "$1", 10, false, [&] { taps.push_back("10"); }),
                             Offer(ShopTab::Rubies, R, "$5", 55, true, [&] { taps.push_back("55"); }),
                             Offer(ShopTab::Exchange, R, "9 points", 1, false, [&] { taps.push_back("exchange"); })},
      [&] { taps.push_back("earn"); });
  m.menu.OpenShop(ShopTab::Rubies);
  m.screen.Steps(2);
  TapOn(m.screen, *m.shop.ListedItems()[0]->GetObject());
  // The hot deal is a second way to the same offer, so tapping its panel runs the action of the
  // "$5" offer, which is also in the list.
  TapOn(m.screen, *m.shop._rubyHotDeal.Lock()->GetObject());
  TapOn(m.screen, *m.shop._exchangeTab.Lock()->GetObject());
  EXPECT_EQ(m.shop.CurrentTab(), ShopTab::Exchange);
  // The list was rebuilt by the change of tab, so index 0 is now the exchange offer and no longer
  // the "$1" one.
  TapOn(m.screen, *m.shop.ListedItems()[0]->GetObject());
  TapOn(m.screen, *m.shop._earnPoints.Lock()->GetObject()->FindChild("Button"));
  EXPECT_EQ(taps, (std::vector<std::string>{"10", "55", "exchange", "earn"}));
}

// --- Seasons ---

std::vector<SeasonEntry> Entries(int count, std::vector<std::string>* taps = nullptr) {
  // Ids and titles count from 1 while the list counts from 0, so "s2" is at index 1. That entry
  // alone has a picture, twice as wide as high, which lets a test compare it with entries that
  // have none.
  std::vector<SeasonEntry> out;
  for (int i = 1; i <= count; ++i) {
    SeasonEntry e;
    e.id = "s" + std::to_string(i);
    e.title = "Season " + std::to_string(i);
    if (i == 2) {
      e.thumbnail = Runtime::Texture::Create(64, 32, Runtime::TextureFormat::RGBA32);
      e.thumbnail->Apply();
    }
    // The id is copied into the action because the entry is moved away in the next statement. The
    // vector is held by pointer and must outlive the taps.
    if (taps) e.onClick = [taps, id = e.id] { taps->push_back(id); };
    out.push_back(std::move(e));
  }
  return out;
}

TEST(SeasonList, ThreeSitInTheHolderAndMoreInTheScrollViewAtItsTop) {
  Menus m;
  m.menu.OnHomeBtn();
  m.menu.OpenSeasonSelection(true);
  m.screen.Step();
  m.menu.SetSeasons(Entries(3));
  m.screen.Step();
  auto scroll = m.seasons._scroll.Lock();
  EXPECT_FALSE(scroll->GetObject()->ActiveSelf());
  EXPECT_EQ(m.seasons._content.Lock()->ChildCount(), 3u);
  // Going from three entries to six switches to the scroll view at once, before any step; the
  // holder must end up empty, or the old items would show beside the new.
  m.menu.SetSeasons(Entries(6));
  EXPECT_TRUE(scroll->GetObject()->ActiveSelf());
  m.screen.Step();
  EXPECT_EQ(scroll->Content()->ChildCount(), 6u);
  EXPECT_EQ(m.seasons._content.Lock()->ChildCount(), 0u);
  // 0 is the bottom and 1 the top. The list is scrolled down first, so the check after the next
  // SetSeasons proves that new entries bring it back to the top.
  scroll->SetVerticalNormalizedPosition(0);
  m.menu.SetSeasons(Entries(5));
  m.screen.Step();
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f, 1e-4);
  // None clears the list and leaves the scroll view as it was.
  m.menu.SetSeasons(std::nullopt);
  m.screen.Step();
  EXPECT_EQ(scroll->Content()->ChildCount(), 0u);
  EXPECT_TRUE(scroll->GetObject()->ActiveSelf());
  EXPECT_TRUE(m.seasons.Items().empty());
}

TEST(SeasonList, SelectionByIdSurvivesRebuildsAndTapsGoToOtherSeasonsOnly) {
  Menus m;
  std::vector<std::string> taps;
  m.menu.SelectSeason("s2");  // before any list: remembered
  m.menu.SetSeasons(Entries(3, &taps));
  // One character per item in list order, * for selected, so ".*." means the second of three.
  auto selected = [&] {
    std::string s;
    for (const auto& r : m.seasons.Items()) s += r.item.Lock()->IsSelected() ? "*" : ".";
    return s;
  };
  EXPECT_EQ(selected(), ".*.");
  m.menu.OpenSeasonSelection(true);
  // TapOn works out the screen point from the item's rect at the moment of the call, so the list
  // has to be open and laid out before the taps.
  m.screen.Steps(2);
  // This is the season already selected, so its action must not run; the next tap, on s3, is the
  // one that gets recorded.
  TapOn(m.screen, *m.seasons.Items()[1].item.Lock()->GetObject());
  TapOn(m.screen, *m.seasons.Items()[2].item.Lock()->GetObject());
  EXPECT_EQ(taps, std::vector<std::string>{"s3"});
  EXPECT_EQ(selected(), ".*.");  // the app moves the selection, not the tap
  m.menu.SelectSeason("S1");     // exact ids only
  EXPECT_EQ(selected(), "...");
  // Selected in the list of three and then rebuilt with four: the new item with the same id has to
  // take over the selection.
  m.menu.SelectSeason("s1");
  m.menu.SetSeasons(Entries(4, &taps));
  EXPECT_EQ(selected(), "*...");
  // Checks the mark on screen as well, since IsSelected alone would not show that it is drawn.
  EXPECT_TRUE(m.seasons.Items()[0].item.Lock()->_selectionRect.Get(m.seasons.Items()[0].item.Lock()->GetObject())->ActiveSelf());
}

TEST(SeasonList, TitlesKeepTheirSpacesTogetherAndPicturesKeepTheirShape) {
  Menus m;
  auto entries = Entries(3);
  // An empty title hides the title's whole rect, not just its text.
  entries[2].title = "";
  m.menu.SetSeasons(entries);
  auto item = [&](size_t i) { return m.seasons.Items()[i].item.Lock(); };
  EXPECT_EQ(item(0)->_title.Get(item(0)->GetObject())->GetText(), "Season\u00A01");
  EXPECT_FALSE(item(2)->_titleRect.Get(item(2)->GetObject())->ActiveSelf());
  auto picture = [&](size_t i) { return item(i)->_image.Get(item(i)->GetObject()); };
  // Without a thumbnail the item shows the black texture stretched over its rect; with one, the
  // picture keeps its proportions.
  EXPECT_EQ(picture(0)->GetSprite()->Texture(), Runtime::Texture::Black());
  EXPECT_FALSE(picture(0)->PreserveAspect());
  EXPECT_EQ(picture(1)->GetSprite()->Texture()->Width(), 64);
  EXPECT_TRUE(picture(1)->PreserveAspect());
  // The sprite must span the full 64 pixels of the texture's width, so the thumbnail is not
  // cropped sideways.
  EXPECT_FLOAT_EQ(picture(1)->GetSprite()->TextureRect().width, 64);
}

}  // namespace
}  // namespace Scenara::Player::UI
