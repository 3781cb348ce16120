// The endpoints the client sends against the handlers of the local server: a call code that the
// client knows and the server lacks shows up here by its code. (Making the server also checks
// that no two handlers answer batches of one shape.)
#include <gtest/gtest.h>

#include <algorithm>

#include "server/client/ApiClient.h"
#include "server/client/ClientTestKit.h"
#include "server/local/LocalGameServer.h"

namespace Scenara::Player::DramaApp {
namespace {

TEST(LocalServerEndpointsTest, EveryEndpointOfTheClientHasAHandler) {
  Testing::TempDataFolder folder;
  Local::LocalServerOptions options;
  options.dataDir = folder.Path() / "server";
  Local::LocalGameServer server(options);
  const std::vector<std::string> handled = server.HandledEndpoints();
  std::vector<std::string> missing;
  for (std::string_view code : ApiClient::EndpointCodes()) {
    if (std::find(handled.begin(), handled.end(), code) == handled.end()) missing.emplace_back(code);
  }
  EXPECT_EQ(missing, std::vector<std::string>{}) << "client endpoints without a handler on the local server";
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
