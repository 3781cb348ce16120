// The slot machine's content and the game client agree: every symbol the client can name for a
// prize is one of the machine's symbols, and the machine has no symbol the client never names.
#include <gtest/gtest.h>

#include <set>

#include "app/minigame/JackpotContent.h"
#include "server/client/GameServerClient.h"

namespace Scenara::Player::DramaApp {
namespace {

TEST(MinigameSymbolsTest, TheMachinesSymbolsAreExactlyTheOnesTheClientNames) {
  std::set<std::string> named;
  for (const auto& prize : GameServerClient::MinigamePrizeSymbols()) named.insert(prize.begin(), prize.end());
  const auto& ours = JackpotContent::SymbolNames();
  EXPECT_EQ(std::set<std::string>(ours.begin(), ours.end()), named);
  EXPECT_EQ(ours.size(), named.size()) << "a symbol is listed twice";
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
