#pragma once
// GraphicRaycasterFX: a small particle burst at every new press on the screen, over everything
// the UI shows. It watches the UI's presses (EventSystem::AddPointerDownObserver), so the UI's
// own hit tests and handlers run first and as usual; a press is new when its click time is later
// than the last one handled (one burst per tap however often the press is routed). Each burst is
// a child object of the raycaster's canvas at the press, playing the template's emitter once; it
// removes itself when its particles are gone (TapEffectInstance). With the effect disabled,
// presses are still noted and nothing is spawned.
//
// Lives on its own canvas in the boot scene (Create), which takes no pointer. Owned by its
// object; the template is shared. Main thread.
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/Component.h"

namespace Scenara::Runtime {
class World;
namespace UI {
struct PointerEventData;
}
}  // namespace Scenara::Runtime

namespace Scenara::Player::Particles {
class ParticleBundle;
}

namespace Scenara::Player::DramaApp {

class GraphicRaycasterFX : public Runtime::Component {
 public:
  // Drawn above every other canvas of the app.
  static constexpr int kSortOrder = 32000;
  static constexpr const char* kEmitter = "tap";

  // The effect template: the bundle and the name of its emitter to play. None: nothing spawns.
  std::shared_ptr<const Particles::ParticleBundle> effect;
  std::string emitter = kEmitter;
  bool effectEnabled = true;

  // The click time of the last press handled (none before the first).
  std::optional<double> LastClickTime() const { return lastClickTime_; }
  // Bursts playing now.
  size_t LiveBursts() const;

  // The app's own template: a few soft dots flying out and fading (a drawn texture, no file).
  static std::shared_ptr<Particles::ParticleBundle> DefaultTapBundle();
  // A canvas named "TapEffects Canvas" with the raycaster and the app's template, drawn by a
  // camera of its own after every other (the UI overlay's too), for a screen of width x height.
  static std::shared_ptr<GraphicRaycasterFX> Create(Runtime::World& world, int width, int height);

  // What a press does (the observer calls it; tests too).
  void OnPress(const Runtime::UI::PointerEventData& press);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::optional<double> lastClickTime_;
  int observer_ = 0;
};

// One burst: plays its emitter once and destroys its object when nothing is left to draw.
class TapEffectInstance : public Runtime::Component {
 protected:
  void Update() override;
};

}  // namespace Scenara::Player::DramaApp
