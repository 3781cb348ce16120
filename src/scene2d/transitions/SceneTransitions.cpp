/*
 * Turns transition commands into timeline entries that capture the scene, animate an overlay above
 * it and clean up. Apply picks the overlay or library path and schedules three callbacks that
 * share one Run, through which the start passes its capture and choices to the steps and the end.
 * renderTextures is the record of which captures still have to go back to the pool; a Run's own
 * references don't decide that. A new state's timeline empties the list, so a late callback from
 * an older Run has to cope with captures that are already released.
 */
#include "scene2d/transitions/SceneTransitions.h"

#include <algorithm>

#include "content/INodeBuildContext.h"
#include "content/IResourceCollector.h"
#include "content/assets/TextureResource.h"
#include "player/data/commands/SceneTransitionCommands.h"
#include "player/engine/TimelineAnimator.h"
#include "runtime/core/Input.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "scene2d/Scene2D.h"
#include "scene2d/transitions/RenderTextureUtil.h"

namespace Scenara::Player {

namespace ST = Commands::SceneTransition;
using Runtime::RenderTexture;

// The state of one scheduled transition, shared by its three timeline entries.
struct SceneTransitions::Run {
  // Library runs leave this at its default; only the overlay path reads it.
  Kind kind = Kind::Blend;
  // The overlay the start chose (a Mask without its image falls back to the blend overlay; its
  // progress and end then drive that one).
  std::shared_ptr<SceneTransitionOverlay> overlay;
  // Held from Apply until the Run goes away. Holding it doesn't stop the texture from being
  // destroyed, so StartOverlay tests for that.
  std::shared_ptr<Runtime::Texture> mask;
  float soft = 0;
  Runtime::Vector4 color;
  std::shared_ptr<Runtime::Shader> shader;
  std::shared_ptr<RenderTexture> prevRT;
  // The live scene for library shaders that declare "_ToTexture"; stays empty for other runs.
  std::shared_ptr<RenderTexture> nextRT;
};

namespace {

// StartLibrary gives this id to the shader overlay in place of its default "_k".
const Runtime::PropertyId kProgressId{"progress"};

// A negative or NaN duration counts as 0: the end then never runs before the start (which would
// leave the frozen picture over the screen until the next state).
float Duration(const ST::TransitionCommand& command) { return command.time > 0 ? command.time : 0.0f; }

}  // namespace

std::shared_ptr<SceneTransitions> SceneTransitions::Create(Runtime::Object* parent,
                                                           const std::shared_ptr<IRenderTextureUser>& scene,
                                                           int overlayLayer, float cameraDepth) {
  auto holder = Runtime::Object::Create("SceneTransitions", parent);
  auto cameraObject = Runtime::Object::Create("OverlayCamera", holder.get());
  cameraObject->GetTransform().SetLocalPosition({0, 0, -10});
  auto camera = cameraObject->AddComponent<Runtime::Camera>();
  camera->SetClearFlags(Runtime::CameraClearFlags::Nothing);
  // The range test keeps the shift valid. Layer 30 gives the single bit 1 << 30; a layer outside 0
  // to 31 gives an empty mask, so the camera draws no layer.
  camera->SetCullingMask(overlayLayer >= 0 && overlayLayer < 32 ? (1 << overlayLayer) : 0);
  camera->SetDepth(cameraDepth);
  camera->SetOrthographicSize(1.0f);

  auto root = Runtime::Object::Create("Overlays", holder.get());
  auto makeOverlay = [&](const char* name, const char* shaderName) {
    auto object = Runtime::Object::Create(name, root.get());
    object->SetActive(false);
    object->SetLayer(overlayLayer);
    auto overlay = object->AddComponent<SceneTransitionOverlay>(shaderName ? Runtime::FindShader(shaderName) : nullptr);
    // The object is already inactive when the component is added, so the quad and material are
    // made here instead of being left to Awake. The shader overlay gets a material without a
    // shader, and its hasToTexture is false until StartLibrary supplies one.
    overlay->EnsureSetup();
    return overlay;
  };
  auto fade = makeOverlay("Fade", "SceneTransition/Fade");
  auto mask = makeOverlay("Mask", "SceneTransition/Mask");
  auto blend = makeOverlay("Blend", "SceneTransition/Blend");
  auto shader = makeOverlay("Shader", nullptr);
  root->SetLayerRecursively(overlayLayer);

  // The scene's own cameras must not draw the overlays (drawn twice, and captured with the
  // scene): they leave the overlays' layer to the overlay camera.
  if (auto* scene2D = dynamic_cast<Scene2D*>(scene.get()); scene2D && overlayLayer >= 0 && overlayLayer < 32) {
    // Clears just the overlay bit and keeps the other layers each camera draws. Either camera may
    // be absent.
    for (auto* sceneCamera : {scene2D->_mainCamera.get(), scene2D->_sceneRenderCamera.get()})
      if (sceneCamera) sceneCamera->SetCullingMask(sceneCamera->CullingMask() & ~(1 << overlayLayer));
  }

  // Fields first, then the component (it signs in to the engine when it is enabled).
  auto module = std::make_shared<SceneTransitions>();
  module->_scene2D = scene;
  module->_root = root;
  module->_fadeTransition = fade;
  module->_maskTransition = mask;
  module->_blendTransition = blend;
  module->_shaderTransition = shader;
  holder->AttachComponent(module);
  return module;
}

// Weak, so callbacks waiting on a timeline don't keep the module alive; each one locks it and does
// nothing if the module is gone. The module must be owned by a shared_ptr for this to work.
std::weak_ptr<SceneTransitions> SceneTransitions::Self() {
  return std::static_pointer_cast<SceneTransitions>(shared_from_this());
}

std::shared_ptr<IRenderTextureUser> SceneTransitions::Scene() const {
  auto scene = _scene2D.lock();
  // A destroyed component can still be held by a shared_ptr, so a successful lock isn't enough. A
  // scene that isn't a Component fails the cast and is returned as it is.
  if (auto* component = dynamic_cast<Runtime::Component*>(scene.get()); component && component->IsDestroyed())
    return nullptr;
  return scene;
}

void SceneTransitions::DeviceScreenSize(int& width, int& height) {
  if (auto* device = Runtime::GraphicsDevice::Current()) {
    width = device->ScreenWidth();
    height = device->ScreenHeight();
    return;
  }
  // Without a current world the size is 0 x 0, for which RenderTextureUtil::Create gives no
  // texture, and Capture then returns none.
  width = Runtime::World::Current() ? Runtime::Input::ScreenWidth() : 0;
  height = Runtime::World::Current() ? Runtime::Input::ScreenHeight() : 0;
}

std::shared_ptr<RenderTexture> SceneTransitions::Capture() {
  int width = 0, height = 0;
  DeviceScreenSize(width, height);
  // Forces 16 bits without alpha: RGB565 where the device can render into it, else the default
  // format.
  auto texture = RenderTextureUtil::Create(width, height, true, false, false);
  if (!texture) return nullptr;
  // Listed as soon as it exists, so the next timeline start or OnDestroy can release it even if
  // the transition's end never runs.
  renderTextures.push_back(texture);
  if (auto scene = Scene()) scene->RenderToTexture(texture.get());
  return texture;
}

void SceneTransitions::ReleaseRT(std::shared_ptr<RenderTexture>& texture) {
  if (!texture) return;
  auto it = std::find(renderTextures.begin(), renderTextures.end(), texture);
  if (it != renderTextures.end()) {
    renderTextures.erase(it);
    RenderTextureUtil::Release(texture);
  }
  texture.reset();
}

std::shared_ptr<Runtime::Shader> SceneTransitions::GetLibraryShader(const std::string& name) {
  // A cached entry wins, even an empty one, so replacing findShader later has no effect on names
  // already looked up.
  if (auto it = shaderCache.find(name); it != shaderCache.end()) return it->second;
  auto shader = findShader ? findShader(name) : Runtime::FindShader(name);
  shaderCache.emplace(name, shader);
  return shader;
}

// ---- module contract ------------------------------------------------------------------------------

void SceneTransitions::CollectResources(const CommandList& commands, IResourceCollector& collector) {
  for (const auto& command : commands) {
    auto* mask = dynamic_cast<const ST::Mask*>(command.get());
    // The same condition as in Apply, so the images requested here are the ones Apply asks for.
    if (mask && mask->maskTexture && !mask->maskTexture->empty()) collector.Add<TextureResource>(*mask->maskTexture);
  }
}

// Returns false for a command that isn't a transition handled here, and true once entries are
// scheduled. Nothing is captured or shown yet; that waits for the start event.
bool SceneTransitions::Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command,
                             INodeBuildContext& resources) {
  const Command* c = command.get();
  if (auto* fade = dynamic_cast<const ST::Fade*>(c)) {
    ScheduleOverlay(timeline, *fade, Kind::Fade, nullptr);
    return true;
  }
  if (auto* mask = dynamic_cast<const ST::Mask*>(c)) {
    // Looked up now, while the state's resources are at hand; the start checks it is still there.
    std::shared_ptr<Runtime::Texture> image;
    if (mask->maskTexture && !mask->maskTexture->empty()) image = resources.Get<TextureResource>(*mask->maskTexture);
    ScheduleOverlay(timeline, *mask, Kind::Mask, std::move(image));
    return true;
  }
  if (auto* blend = dynamic_cast<const ST::Blend*>(c)) {
    ScheduleOverlay(timeline, *blend, Kind::Blend, nullptr);
    return true;
  }
  const ST::TransitionCommand* library = nullptr;
  std::string name;
  if (auto* shader = dynamic_cast<const ST::Shader*>(c)) {
    library = shader;
    if (shader->name) name = *shader->name;
  } else if (auto* curl = dynamic_cast<const ST::PageCurl*>(c)) {
    library = curl, name = kPageCurlShader;
  } else if (auto* drop = dynamic_cast<const ST::WaterDrop*>(c)) {
    library = drop, name = kWaterDropShader;
  } else if (auto* zoom = dynamic_cast<const ST::Zoom*>(c)) {
    library = zoom, name = kZoomShader;
  }
  if (!library) return false;
  // An empty name skips the lookup and the cache. Both an empty name and a failed lookup end in
  // the Blend fallback below, which keeps the command's own id, time and easing.
  auto shader = name.empty() ? nullptr : GetLibraryShader(name);
  if (shader) ScheduleLibrary(timeline, *library, std::move(shader));
  else ScheduleOverlay(timeline, *library, Kind::Blend, nullptr);
  return true;
}

void SceneTransitions::OnTimelineStart(TimelineAnimator&, const CommandList&, INodeBuildContext&) {
  if (auto root = _root.Lock())
    for (const auto& child : root->Children()) child->SetActive(false);
  // The list is emptied before the textures are released. Runs of the previous state may still
  // hold references, but ReleaseRT no longer finds those textures listed and only clears the
  // reference.
  auto textures = std::move(renderTextures);
  renderTextures.clear();
  for (const auto& texture : textures) RenderTextureUtil::Release(texture);
}

void SceneTransitions::OnDestroy() {
  auto textures = std::move(renderTextures);
  renderTextures.clear();
  for (const auto& texture : textures) RenderTextureUtil::Release(texture);
}

// ---- scheduling -------------------------------------------------------------------------------------

void SceneTransitions::ScheduleOverlay(TimelineAnimator& timeline, const ST::TransitionCommand& command, Kind kind,
                                       std::shared_ptr<Runtime::Texture> mask) {
  auto run = std::make_shared<Run>();
  run->kind = kind;
  run->mask = std::move(mask);
  // Only a Fade has a colour and only a Mask has softness; for other commands the Run keeps its
  // defaults, which StartOverlay doesn't pass on.
  if (auto* fade = dynamic_cast<const ST::Fade*>(&command)) run->color = {fade->r, fade->g, fade->b, 1.0f};
  if (auto* m = dynamic_cast<const ST::Mask*>(&command)) run->soft = m->soft;
  auto self = Self();
  // The capture is taken when this event fires, not when the command is applied, so it shows the
  // scene as it is at startTime.
  timeline.AddEvent(std::nullopt, command.startTime, [self, run](float) {
    if (auto module = self.lock()) module->StartOverlay(*run);
  });
  const float time = Duration(command);
  // Only the lerp carries the command's id; the start and end events have none.
  timeline.AddLerp(command.id, command.startTime, time, command.easing, [self, run](float t) {
    if (auto module = self.lock()) module->StepOverlay(*run, t);
  });
  // Uses the same corrected duration as the lerp: start 2 with time 0.5 ends at 2.5, and start 2
  // with time -1 ends at 2.
  timeline.AddEvent(std::nullopt, command.startTime + time, [self, run](float) {
    if (auto module = self.lock()) module->EndOverlay(*run);
  });
}

void SceneTransitions::ScheduleLibrary(TimelineAnimator& timeline, const ST::TransitionCommand& command,
                                       std::shared_ptr<Runtime::Shader> shader) {
  // Set apart from the overlay path by its shader; the three callbacks go to the Library methods,
  // which use _shaderTransition and leave run.overlay unset.
  auto run = std::make_shared<Run>();
  run->shader = std::move(shader);
  auto self = Self();
  timeline.AddEvent(std::nullopt, command.startTime, [self, run](float) {
    if (auto module = self.lock()) module->StartLibrary(*run);
  });
  const float time = Duration(command);
  timeline.AddLerp(command.id, command.startTime, time, command.easing, [self, run](float t) {
    if (auto module = self.lock()) module->StepLibrary(*run, t);
  });
  timeline.AddEvent(std::nullopt, command.startTime + time, [self, run](float) {
    if (auto module = self.lock()) module->EndLibrary(*run);
  });
}

// ---- fade, mask, blend ------------------------------------------------------------------------------

void SceneTransitions::StartOverlay(Run& run) {
  std::shared_ptr<SceneTransitionOverlay> overlay;
  switch (run.kind) {
    case Kind::Fade: overlay = _fadeTransition; break;
    case Kind::Mask:
      // The image was found in Apply but may have been destroyed before this event, so the choice
      // between mask and blend is made now.
      overlay = (run.mask && !run.mask->IsDestroyed()) ? _maskTransition : _blendTransition;
      break;
    case Kind::Blend: overlay = _blendTransition; break;
  }
  // Remembered so that StepOverlay and EndOverlay drive the overlay actually shown. For a Mask
  // without an image that is the blend overlay, which the kind alone wouldn't tell them.
  run.overlay = overlay;
  run.prevRT = Capture();
  if (!overlay) return;
  overlay->SetFromTexture(run.prevRT);
  // The setters add the affixes: "Color" is written to "_Color", and below "Mask" to "_MaskTex"
  // and "Soft" to "_Soft".
  if (overlay == _fadeTransition && run.kind == Kind::Fade) overlay->SetVector("Color", run.color);
  if (overlay == _maskTransition && run.kind == Kind::Mask) {
    overlay->SetTexture("Mask", run.mask);
    overlay->SetFloat("Soft", run.soft);
  }
  // Shown last, once the picture and parameters are in place, so the overlay doesn't appear with
  // values from an earlier run.
  overlay->SetShown(true);
}

void SceneTransitions::StepOverlay(Run& run, float progress) {
  auto overlay = run.overlay;
  // run.overlay is empty if the start hasn't run or found no overlay; the kind then decides.
  if (!overlay) overlay = run.kind == Kind::Fade ? _fadeTransition : run.kind == Kind::Mask ? _maskTransition : _blendTransition;
  if (overlay) overlay->SetProgress(progress);
}

void SceneTransitions::EndOverlay(Run& run) {
  auto overlay = run.overlay;
  if (!overlay) overlay = run.kind == Kind::Fade ? _fadeTransition : run.kind == Kind::Mask ? _maskTransition : _blendTransition;
  if (overlay) {
    overlay->SetShown(false);
    // Puts the black texture in the material before the capture goes back to the pool, so the
    // overlay no longer refers to a texture that may be handed out again.
    overlay->SetFromTexture(nullptr);
  }
  ReleaseRT(run.prevRT);
}

// ---- library shaders --------------------------------------------------------------------------------

void SceneTransitions::StartLibrary(Run& run) {
  auto overlay = _shaderTransition;
  if (overlay) {
    overlay->progressId = kProgressId;
    // The overlay is shared by all library transitions, so the previous one's shader may still be
    // set. EnsureSetup moves the new one into the material and updates hasToTexture, which
    // StepLibrary reads.
    if (overlay->_shader != run.shader) {
      overlay->_shader = run.shader;
      overlay->EnsureSetup();
    }
  }
  run.prevRT = Capture();
  if (!overlay) return;
  overlay->SetFromTexture(run.prevRT);
  overlay->SetShown(true);
}

void SceneTransitions::StepLibrary(Run& run, float progress) {
  auto overlay = _shaderTransition;
  if (!overlay) return;
  // Shaders that don't declare "_ToTexture" skip the second render of the scene at every step.
  if (overlay->hasToTexture) {
    // A texture released by a state start in between is no longer ours: take a new one.
    const bool listed = run.nextRT && std::find(renderTextures.begin(), renderTextures.end(), run.nextRT) != renderTextures.end();
    if (!listed) {
      // Capture both makes the texture and renders into it, so only the other branch renders by
      // itself. Overwriting an unlisted nextRT loses nothing, since it was released when it left
      // the list. If no texture can be had, black is used and the next step tries again.
      run.nextRT = Capture();
    } else if (auto scene = Scene()) {
      scene->RenderToTexture(run.nextRT.get());
    }
    overlay->SetToTexture(run.nextRT);
  }
  overlay->SetProgress(progress);
}

void SceneTransitions::EndLibrary(Run& run) {
  if (auto overlay = _shaderTransition) {
    overlay->SetShown(false);
    overlay->SetFromTexture(nullptr);
    // Both inputs are replaced with black before the captures are released below. nextRT may be
    // empty if no step needed it, and ReleaseRT accepts that.
    overlay->SetToTexture(nullptr);
  }
  ReleaseRT(run.prevRT);
  ReleaseRT(run.nextRT);
}

}  // namespace Scenara::Player
