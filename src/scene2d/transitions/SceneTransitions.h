#pragma once
// The full-screen scene transitions: an engine module of its own, next to the scene module, that
// carries out the commands of Commands::SceneTransition (Fade, Mask, Blend, Shader, PageCurl,
// WaterDrop, Zoom). A transition hides a change of the scene: at its start the scene is captured
// into a render texture laid over the whole screen through an overlay; the state's other
// commands change the live scene behind it; over the transition's time and easing the overlay's
// shader carries the frozen picture over to the live scene; at the end the overlay is hidden and
// the capture released. Each transition puts three entries on the timeline: a start event, a
// progress lerp under the command's id (order 0), and an end event.
//
// Overlays: fade (through a colour, "_Color"), mask (a mask image "_MaskTex" with soft edges
// "_Soft"), blend (a cross-fade), and the shader overlay, which runs library shaders found by
// name ("GL-Transitions/InvertedPageCurl", "GL-Transitions/WaterDrop",
// "GL-Transitions/SimpleZoom", or a Shader command's name). Library shaders also get the live
// scene as "_ToTexture" (re-rendered into one texture at every step) when they declare it.
// A library shader that cannot be found (looked up once per name per module) or a Shader
// command without a name runs as a Blend; so does a Mask whose image is missing when it starts,
// and then the Mask's own progress and end drive the blend overlay.
//
// Captures: RenderTextureUtil::Create at the device screen's size, 16-bit; listed in
// renderTextures until their transition ends or the next state's timeline starts, when every
// overlay is hidden and every capture released.
//
// The scene is reached through its IRenderTextureUser face (held weakly). A component on a scene
// object; it signs in to the engine at the end of the registry when enabled. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "player/engine/IRenderTextureUser.h"
#include "player/engine/ModuleComponent.h"
#include "runtime/core/Handle.h"
#include "runtime/gfx/RenderTexture.h"
#include "runtime/gfx/Shader.h"
#include "runtime/gfx/Texture.h"
#include "scene2d/transitions/SceneTransitionOverlay.h"

namespace Scenara::Player {

namespace Commands::SceneTransition {
class TransitionCommand;
}

class SceneTransitions : public ModuleComponent<SceneTransitions, 0> {
 public:
  static constexpr const char* kPageCurlShader = "GL-Transitions/InvertedPageCurl";
  static constexpr const char* kWaterDropShader = "GL-Transitions/WaterDrop";
  static constexpr const char* kZoomShader = "GL-Transitions/SimpleZoom";
  // The render layer the default set-up puts the overlays on, and its camera's depth (drawn after
  // the scene's cameras).
  static constexpr int kOverlayLayer = 30;
  static constexpr float kOverlayCameraDepth = 100.0f;

  // Builds the module's objects under parent (or as a root): an overlay camera that sees only
  // overlayLayer and draws over what is on screen, and the root with the four overlays using
  // the shipped shaders "SceneTransition/Fade", "SceneTransition/Mask", "SceneTransition/Blend"
  // (the shader overlay starts without a shader). When the scene is a Scene2D, its main and
  // capture cameras stop seeing overlayLayer. The module then signs in to the engine.
  static std::shared_ptr<SceneTransitions> Create(Runtime::Object* parent,
                                                  const std::shared_ptr<IRenderTextureUser>& scene,
                                                  int overlayLayer = kOverlayLayer,
                                                  float cameraDepth = kOverlayCameraDepth);

  // Module contract.
  void CollectResources(const CommandList& commands, IResourceCollector& collector) override;
  bool Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command,
             INodeBuildContext& resources) override;
  void OnTimelineStart(TimelineAnimator& timeline, const CommandList& commands,
                       INodeBuildContext& resources) override;

  // The scene whose picture is captured (weak; a destroyed scene component captures nothing).
  void SetScene(const std::shared_ptr<IRenderTextureUser>& scene) { _scene2D = scene; }
  std::shared_ptr<IRenderTextureUser> Scene() const;

  // A capture of the scene at the device screen's size, listed in renderTextures; none when no
  // texture can be had (no screen size).
  std::shared_ptr<Runtime::RenderTexture> Capture();
  // Takes a capture out of renderTextures and gives it back to the pool, then clears the
  // reference. None, or a texture no longer listed (already released at a state start), is only
  // cleared: a texture is never given back twice.
  void ReleaseRT(std::shared_ptr<Runtime::RenderTexture>& texture);

  // The library shader of that name from shaderCache, looked up through findShader on first use
  // (a failed lookup is cached as none).
  std::shared_ptr<Runtime::Shader> GetLibraryShader(const std::string& name);

  // The device screen's size in pixels (the live graphics device's, else the input's).
  static void DeviceScreenSize(int& width, int& height);

  std::weak_ptr<IRenderTextureUser> _scene2D;
  Runtime::ObjectHandle _root;
  std::shared_ptr<SceneTransitionOverlay> _fadeTransition;
  std::shared_ptr<SceneTransitionOverlay> _maskTransition;
  std::shared_ptr<SceneTransitionOverlay> _blendTransition;
  std::shared_ptr<SceneTransitionOverlay> _shaderTransition;
  std::map<std::string, std::shared_ptr<Runtime::Shader>> shaderCache;
  std::vector<std::shared_ptr<Runtime::RenderTexture>> renderTextures;
  // How library shaders are found (Runtime::FindShader unless replaced, e.g. by a test).
  std::function<std::shared_ptr<Runtime::Shader>(const std::string&)> findShader;

 protected:
  // Captures still listed go back to the pool with the module.
  void OnDestroy() override;

 private:
  struct Run;
  enum class Kind { Fade, Mask, Blend };
  void ScheduleOverlay(TimelineAnimator& timeline, const Commands::SceneTransition::TransitionCommand& command,
                       Kind kind, std::shared_ptr<Runtime::Texture> mask);
  void ScheduleLibrary(TimelineAnimator& timeline, const Commands::SceneTransition::TransitionCommand& command,
                       std::shared_ptr<Runtime::Shader> shader);
  void StartOverlay(Run& run);
  void StepOverlay(Run& run, float progress);
  void EndOverlay(Run& run);
  void StartLibrary(Run& run);
  void StepLibrary(Run& run, float progress);
  void EndLibrary(Run& run);
  std::weak_ptr<SceneTransitions> Self();
};

}  // namespace Scenara::Player
