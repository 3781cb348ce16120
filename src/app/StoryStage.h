#pragma once
// The story's side of the app in the runtime's world: the story engine, its command modules on
// one object (content, general, experimental, quick-time events, audio), its step every frame,
// the reader's taps from the runtime's input (a tap over a UI element that takes the pointer is
// no tap on the story), the 2D scene module with the scene transitions over it, and the in-game
// view that the story's text, choices and dialogs are drawn on. The app controller fills the
// scene and hands the engine its chapter; the story host (which owns the in-game UI controller)
// signs in as the content module's host and view.
//
// The composition root makes the engine first (the constructor) and the objects when the menus
// scene loads (Build); it owns the stage for the whole run. Main thread.
#include <memory>

#include "player/engine/StoryEngine.h"
#include "runtime/core/Object.h"

namespace Scenara::Runtime {
class World;
}

namespace Scenara::Player {
class Audio;
class Content;
class QTE;
class Scene2D;
class SceneTransitions;
namespace UI {
class GameUIView;
}
}  // namespace Scenara::Player

namespace Scenara::Player::DramaApp {

class StoryStage {
 public:
  // The story engine of the current world.
  StoryStage();
  ~StoryStage();
  StoryStage(const StoryStage&) = delete;
  StoryStage& operator=(const StoryStage&) = delete;

  // The modules, the scene, the transitions and the in-game view for a screen of width x height,
  // in world's active scene. Once.
  void Build(Runtime::World& world, int width, int height);
  bool IsBuilt() const { return root_ != nullptr; }

  StoryEngine& Engine() { return engine_; }
  std::shared_ptr<Content> ContentModule() const { return content_; }
  std::shared_ptr<Audio> AudioModule() const { return audio_; }
  std::shared_ptr<Scene2D> Scene() const { return scene_; }
  std::shared_ptr<SceneTransitions> Transitions() const { return transitions_; }
  std::shared_ptr<UI::GameUIView> View() const { return view_; }

 private:
  StoryEngine engine_;
  Runtime::World* world_ = nullptr;
  Runtime::ObjectPtr root_;
  std::shared_ptr<Content> content_;
  std::shared_ptr<QTE> qte_;
  std::shared_ptr<Audio> audio_;
  std::shared_ptr<Scene2D> scene_;
  std::shared_ptr<SceneTransitions> transitions_;
  std::shared_ptr<UI::GameUIView> view_;
  int frameHook_ = 0;
};

}  // namespace Scenara::Player::DramaApp
