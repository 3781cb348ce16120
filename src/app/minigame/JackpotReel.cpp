/*
 * Turns an endless strip of symbol images under a window. Positions are fractions of the strip,
 * from 0 up to but not including 1, so symbol i of n is centred at i / n. Spin sets a speed and
 * RollTo queues a landing on the timeline; neither moves an image, as Step does that by advancing
 * both and then placing each symbol.
 */
#include "app/minigame/JackpotReel.h"

#include <cmath>

#include "runtime/core/RectTransform.h"
#include "runtime/gfx/Sprite.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/UiFactory.h"

namespace Scenara::Player::DramaApp {

// Wrap(-0.25) is 0.75. The negated comparison also catches NaN, which would fail a plain w < 0
// test, and turns it into 0.
float JackpotReel::Wrap(float x) {
  const float w = x - std::floor(x);
  // Rounding can give 1 for a tiny negative x.
  return w >= 1.0f || !(w >= 0.0f) ? 0.0f : w;
}

JackpotReel::JackpotReel(Runtime::Object& window, const std::vector<std::shared_ptr<Runtime::Texture>>& textures)
    : window_(&window), timeline_(std::make_shared<TimelineAnimator>()) {
  for (const auto& texture : textures) {
    auto object = Runtime::UI::CreateUiObject(texture ? texture->Name() : std::string("symbol"), &window);
    auto image = object->AddComponent<Runtime::UI::Image>();
    if (texture) image->SetSprite(Runtime::Sprite::Create(texture, 100.0f));
    image->SetRaycastTarget(false);
    image->SetNativeSize();
    symbols_.push_back(std::move(image));
  }
  Step(0.0f);
}

void JackpotReel::Spin(float speed) {
  speed_ = speed;
  target_ = -1;
}

void JackpotReel::RollTo(int symbol, std::function<void()> onSet) {
  // Step adds speed times dt after the timeline has set the position, so a speed left over would
  // push the reel off its landing.
  speed_ = 0.0f;
  target_ = symbol;
  // With 8 symbols, symbol 2 gives p = 0.25; the landing runs from 0 to 1.25 strips and Wrap makes
  // the end 0.25.
  const float p = static_cast<float>(symbol) / static_cast<float>(symbols_.size());
  timeline_->Reset();
  // From 0 once round the strip and onto the symbol, overshooting and swinging back.
  timeline_->AddLerp(std::nullopt, 0.0f, 1.0f, EaseType::EaseOutElastic,
                     [this, p](float k) { position_ = Wrap(k * (p + 1.0f)); });
  timeline_->AddLerp(std::nullopt, timeline_->GetEndTime(), 0.2f, EaseType::EaseInQuad,
                     [this](float k) { bounce_ = 1.0f + kBounce * k; });
  timeline_->AddEvent(std::nullopt, timeline_->GetEndTime(), [onSet = std::move(onSet)](float) {
    if (onSet) onSet();
  });
  timeline_->AddLerp(std::nullopt, timeline_->GetEndTime(), 0.4f, EaseType::EaseOutQuad,
                     [this](float k) { bounce_ = 1.0f + kBounce * (1.0f - k); });
}

void JackpotReel::Reset() {
  timeline_->Reset();
  position_ = 0.0f;
  speed_ = 0.0f;
  target_ = -1;
  bounce_ = 1.0f;
  Step(0.0f);
}

bool JackpotReel::IsRolling() const { return timeline_->GetRemainingTime() > 0.0f; }

int JackpotReel::CentredSymbol() const {
  const size_t n = symbols_.size();
  if (n == 0) return -1;
  // A position just below 1 rounds up to n, and the remainder brings it back to symbol 0: with 8
  // symbols, 0.95 gives 7.6, then 8, then 0.
  return static_cast<int>(std::lround(position_ * static_cast<float>(n))) % static_cast<int>(n);
}

void JackpotReel::Step(float dt) {
  timeline_->TimelineUpdate(dt);
  position_ = Wrap(position_ + speed_ * dt);
  const Runtime::RectTransform* rect = window_->GetRectTransform();
  const float w = rect ? rect->Size().x : 0.0f;
  const float n = static_cast<float>(symbols_.size());
  const float symbolWidth = kSymbolWidth * w;
  const float strip = kSymbolPitch * w * n;
  // In a window 270 wide the pitch is 216 and the zone 64.8 to either side. That is less than half
  // the pitch, so at most one symbol takes the bounce.
  const float centreZone = kCentreZone * strip / n;
  for (size_t i = 0; i < symbols_.size(); ++i) {
    Runtime::UI::Image& image = *symbols_[i];
    // Adding and taking away a half gives the short way round, from -0.5 up to 0.5. At position 0
    // with 8 symbols, symbol 1 gets 0.125 and symbol 7 gets -0.125, on the other side of the
    // centre.
    const float offset = Wrap(static_cast<float>(i) / n - position_ + 0.5f) - 0.5f;
    const float y = strip * offset;
    const float own = image.GetRectTransform().Size().x;
    float scale = own > 0.0f ? symbolWidth / own : 0.0f;
    if (std::fabs(y) < centreZone) scale *= bounce_;
    // Set only on a change: a reel at rest leaves its canvas untouched.
    Runtime::Transform& t = image.GetObject()->GetTransform();
    const Runtime::Vector3 position{0.0f, y, 0.0f}, size{scale, scale, 1.0f};
    if (!(t.LocalPosition() == position)) t.SetLocalPosition(position);
    if (!(t.LocalScale() == size)) t.SetLocalScale(size);
  }
}

}  // namespace Scenara::Player::DramaApp
