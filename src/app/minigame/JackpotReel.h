#pragma once
// JackpotReel: one reel of the slot machine. Its symbols are images stacked on an endless strip
// under the reel's window (a rect that clips them); the strip turns freely at a speed while the
// reel spins, and RollTo lands it on a symbol: one more turn with an elastic overshoot, then a
// small bounce of the centred symbol, 1.6 s in all, on the reel's own timeline.
//
// Owned by the Jackpot that made it (one per reel window); its images are children of the window
// object and go with it. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "player/engine/TimelineAnimator.h"
#include "runtime/core/Object.h"
#include "runtime/gfx/Texture.h"

namespace Scenara::Runtime::UI {
class Image;
}

namespace Scenara::Player::DramaApp {

class JackpotReel {
 public:
  static constexpr float kSymbolWidth = 0.7f;  // of the window's width
  static constexpr float kSymbolPitch = 0.8f;  // strip length per symbol, of the window's width
  static constexpr float kCentreZone = 0.3f;   // of the pitch: where the bounce applies
  static constexpr float kBounce = 0.1f;

  // One image per texture under window (named after the texture), then Step(0). window must have
  // a RectTransform; textures must not be empty (the game checks both before making reels).
  JackpotReel(Runtime::Object& window, const std::vector<std::shared_ptr<Runtime::Texture>>& textures);
  JackpotReel(const JackpotReel&) = delete;
  JackpotReel& operator=(const JackpotReel&) = delete;

  // Turns freely at speed strips per second, with no target.
  void Spin(float speed);
  // Stops spinning and lands on symbol; onSet runs when it has landed (1.2 s), before the bounce
  // settles (1.6 s).
  void RollTo(int symbol, std::function<void()> onSet);
  // At rest on symbol 0, no target.
  void Reset();
  // The landing is still playing.
  bool IsRolling() const;
  // Advances the landing, turns the strip and places the symbols.
  void Step(float dt);

  int Target() const { return target_; }
  float Position() const { return position_; }
  float Speed() const { return speed_; }
  float Bounce() const { return bounce_; }
  size_t SymbolCount() const { return symbols_.size(); }
  // The symbol images, in texture order.
  const std::vector<std::shared_ptr<Runtime::UI::Image>>& Symbols() const { return symbols_; }
  // The symbol nearest the window's centre.
  int CentredSymbol() const;

  // x - floor(x), in [0, 1).
  static float Wrap(float x);

 private:
  Runtime::Object* window_;
  std::vector<std::shared_ptr<Runtime::UI::Image>> symbols_;
  std::shared_ptr<TimelineAnimator> timeline_;
  float position_ = 0.0f;
  float speed_ = 0.0f;
  int target_ = -1;
  float bounce_ = 1.0f;
};

}  // namespace Scenara::Player::DramaApp
