#pragma once
// AdPlaceholderScreen: what the Linux ad stand-ins show in a window while an "ad" runs: a dark
// panel over the whole view of the main camera with the word "Advertisement", the network and
// placement, and the seconds left. Objects live in the given world and are removed by Hide or
// when the screen goes. Owned by the app shell next to the ads manager; main thread only.
#include <string>

#include "platform/PlaceholderAdNetworks.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"

namespace Scenara::Player::DramaApp {

class AdPlaceholderScreen : public Platform::IAdPlaceholderScreen {
 public:
  static constexpr int kSortingOrder = 30000;  // above every story layer

  explicit AdPlaceholderScreen(Runtime::World& world) : world_(world) {}
  ~AdPlaceholderScreen() override { Hide(); }
  AdPlaceholderScreen(const AdPlaceholderScreen&) = delete;
  AdPlaceholderScreen& operator=(const AdPlaceholderScreen&) = delete;

  void Show(const std::string& label, double seconds) override;
  void Hide() override;
  bool IsVisible() const { return root_ != nullptr; }

 private:
  Runtime::World& world_;
  Runtime::ObjectPtr root_;
};

}  // namespace Scenara::Player::DramaApp
