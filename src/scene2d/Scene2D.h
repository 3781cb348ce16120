#pragma once
// The story engine's module for the 2D scene: the scene's layers (back to front), its camera
// (SceneCamera: placing it moves and zooms the whole scene, with per-layer parallax) and its
// placed objects, each a node tree built from a node description. For every state the module
// names the resources its commands need, and when the state's timeline starts it keeps, prunes,
// drops and creates (hidden) the objects the state uses; the scene commands scheduled by Apply
// then show, move, tint and animate them. It also answers taps on clickable objects, offers a
// drag mode, converts screen points and draws itself into a render texture.
//
// Set-up by the app before a chapter plays, in this order:
//   Scene2D::SetScreenSize(data.width, data.height);
//   Scene2D::SetLayerDescriptions(*data.layers);
//   Scene2D::SetNodeDescriptions(*data.descriptions);
// These statics act on `instance`, the first module constructed in the current world; they do
// nothing while there is none. The scene size and `instance` belong to the current world (each
// world has its own); the module clears `instance` of its world when it is destroyed; a copy made
// by CreateInstance never becomes `instance`. The node factory registry and the command resource
// hooks are process-wide registries, filled once by RegisterNodeKinds.
// Process-wide (hooks): command resource hooks, filled once by RegisterNodeKinds and only read afterwards.
//
// Scene units: the scene is sceneWidth x sceneHeight units; with the camera at (0, 0) and zoom 1
// the view shows (0, 0)..(W, H), (0, 0) at the lower left, the height fitted to the main camera.
// What is in front has smaller local z. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "player/data/SceneDescriptions.h"
#include "player/data/commands/Scene2DCommands.h"
#include "player/engine/IInputHandler.h"
#include "player/engine/IModuleFactory.h"
#include "player/engine/IModuleStateHolder.h"
#include "player/engine/IRenderTextureUser.h"
#include "player/engine/ModuleComponent.h"
#include "runtime/core/Object.h"
#include "runtime/core/Vector2.h"
#include "runtime/core/Vector3.h"
#include "runtime/core/WorldService.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/Color.h"
#include "runtime/gfx/Shader.h"
#include "scene2d/Node.h"
#include "scene2d/SceneCamera.h"
#include "scene2d/SceneLayer.h"
#include "scene2d/nodes/TransformNodeInstance.h"

namespace Scenara::Player {

class ResourceSet;

// A placement in scene units: position and uniform scale.
struct ScenePlacement {
  float x = 0;
  float y = 0;
  float scale = 1;
};

// The root node of a scene object ("Object<id>", under the scene camera), with an offset added
// to its position and a multiplier on its scale in every layer transform (object transitions).
class ObjectTransformNode : public TransformNodeInstance {
 public:
  ObjectTransformNode(const std::string& objectId, TransformNodeInstance* parent);

  void ApplyPosition() override;
  void ApplyScale() override;
  void ResetTransform() override;

  Runtime::Vector3 offset{};
  Runtime::Vector2 scaleMultiplier{1.0f, 1.0f};
};

// What the scene needs of an object's captured picture (the object imposter derives from it).
class SceneObjectImposter {
 public:
  virtual ~SceneObjectImposter() = default;
  // The node that shows the picture, or none.
  virtual Node* ImposterNode() = 0;
  // Releases its node, textures and materials; safe to call more than once.
  virtual void Destroy() = 0;
};

using SetObjectVarsList = std::vector<std::shared_ptr<Commands::Scene2D::SetObjectVars>>;

// One placed object, owned by the module's object map.
class SceneObject {
 public:
  // The root node "Object<id>" joins the camera's child list.
  SceneObject(const std::string& id, TransformNodeInstance* camera);

  void Update(float dt);
  // The node's depth, and the imposter node's when there is one.
  void SetDepth(float z);
  void SetVisible(bool visible);
  bool IsVisible() const;
  // Destroys the node tree (the root stays usable) and releases the imposter.
  void Destroy();
  // The one way an imposter is released: Destroy it and forget it.
  void ReleaseImposter();

  std::string id;
  std::shared_ptr<ObjectTransformNode> node;
  std::shared_ptr<NodeDescription> description;
  NodeVariables variables;
  int order = 0;
  std::optional<ScenePlacement> lastPlacement;
  Runtime::Color color = Runtime::Color::White();
  Runtime::Color baseColor = Runtime::Color::White();
  float saturation = 1;
  float baseSaturation = 1;
  std::optional<std::string> clickTarget;
  std::shared_ptr<SceneObjectImposter> imposter;
  SetObjectVarsList varCommands;
};

// The placed objects in the order their ids were added.
class SceneObjectMap {
 public:
  SceneObject* Find(const std::string& id) const;
  std::shared_ptr<SceneObject> FindShared(const std::string& id) const;
  // Adds under the object's id (an id already present keeps its place and takes the new object).
  SceneObject& Add(std::shared_ptr<SceneObject> object);
  // Removes the id (nothing when absent); gives the removed object.
  std::shared_ptr<SceneObject> Remove(const std::string& id);
  void Clear();
  size_t Size() const { return order_.size(); }
  bool Empty() const { return order_.empty(); }
  std::vector<std::string> Ids() const;
  auto begin() const { return order_.begin(); }
  auto end() const { return order_.end(); }

 private:
  std::vector<std::shared_ptr<SceneObject>> order_;
  std::unordered_map<std::string, SceneObject*> byId_;
};

// What one state's commands need of one object.
struct PreparedObject {
  std::shared_ptr<NodeDescription> description;  // a MissingNodeDescription when unknown
  NodeVariables variables;
  NameIndexSet nameIndices;  // every description the object's tree can build in this state
  SetObjectVarsList varCommands;
};
// Prepared objects by object id, in the order the ids first appeared (a later AddObject of the
// same id replaces the entry in its place).
class PreparedObjects {
 public:
  PreparedObject* Find(const std::string& id);
  const PreparedObject* Find(const std::string& id) const;
  PreparedObject& Put(const std::string& id, PreparedObject object);
  size_t Size() const { return entries_.size(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<std::pair<std::string, PreparedObject>> entries_;
};

using NodeDescriptionMap = std::unordered_map<std::string, std::shared_ptr<NodeDescription>>;

class Scene2D : public ModuleComponent<Scene2D>,
                public IInputHandler,
                public IRenderTextureUser,
                public IModuleFactory,
                public IModuleStateHolder {
 public:
  // The module's restorable state: the description map (the same map, not a copy).
  class Scene2DState : public ModuleState {
   public:
    std::shared_ptr<NodeDescriptionMap> descriptions;
  };

  using SceneLayer = Player::SceneLayer;
  using SceneObject = Player::SceneObject;
  using SceneCamera = Player::SceneCamera;
  using ObjectTransformNode = Player::ObjectTransformNode;
  using PreparedObject = Player::PreparedObject;
  using DragCallback = std::function<void(const std::string& objectId, Runtime::Vector2 position)>;
  using Callback = std::function<void()>;
  // Extra resources a command needs beyond its objects' nodes (particle bundles, videos).
  using CommandResourceHook = std::function<void(const Command& command, IResourceCollector& collector)>;

  // Render layers the scene cameras leave out: what the imposter camera captures, and the
  // full-screen transition overlays.
  static constexpr int kImposterRenderLayer = 29;
  static constexpr int kOverlayRenderLayer = 30;

  Scene2D();
  ~Scene2D() override;

  // A module on a new object "Scene2D" (under parent, or a root of the current world) with its
  // root "Root", an orthographic main camera (size 5), a scene capture camera and an imposter
  // camera, all in the current world.
  static std::shared_ptr<Scene2D> CreateInWorld(Runtime::Object* parent = nullptr);

  // --- Statics: the scene size and the first module (of the current world), the factory registry ---
  static constexpr Runtime::WorldValue<int, "Scene2D::sceneWidth"> sceneWidth{};
  static constexpr Runtime::WorldValue<int, "Scene2D::sceneHeight"> sceneHeight{};
  static constexpr Runtime::WorldValue<Scene2D*, "Scene2D::instance"> instance{};

  static void SetScreenSize(int width, int height);
  static void SetLayerDescriptions(const std::vector<std::shared_ptr<LayerDescription>>* layers);
  static void SetLayerDescriptions(const std::vector<std::shared_ptr<LayerDescription>>& layers) {
    SetLayerDescriptions(&layers);
  }
  static void SetNodeDescriptions(const std::vector<std::shared_ptr<NodeDescription>>* descriptions,
                                  Callback onDone = {});
  static void SetNodeDescriptions(const std::vector<std::shared_ptr<NodeDescription>>& descriptions,
                                  Callback onDone = {}) {
    SetNodeDescriptions(&descriptions, std::move(onDone));
  }

  template <class T>
  static void RegisterHandler(std::shared_ptr<INodeFactory> factory) {
    NodeFactoryRegistry::Register(typeid(T), std::move(factory));
  }
  template <class T>
  static void UnregisterHandler(const INodeFactory* factory) {
    NodeFactoryRegistry::Unregister(typeid(T), factory);
  }

  // The two tree walks. Collect: depth first, adding each description's name index to
  // nameIndices and its resources to the collector (either may be absent). Build: reuses the
  // parent's child of the same id (shown), or creates it; a group's children are hidden, then
  // those its factory expands to are built in turn. Build never throws.
  static void CollectNodeResources(IResourceCollector* collector, NameIndexSet* nameIndices,
                                   const NodeDescription* description, const NodeVariables& variables);
  static void BuildNode(INodeBuildContext& context, const NodeDescription* description,
                        TransformNodeInstance* parent, const NodeVariables& variables);
  // (l + (r-l)s, l + (g-l)s, l + (b-l)s, 1 + (a-1)s) with l the luma of c.
  static Runtime::Color Desaturate(const Runtime::Color& c, float saturation);
  // Depths of the group's leaves (depth first, child order): leaf k of n at -range / n x k.
  static void UpdateZORder(TransformNodeInstance* node, float range);

  // Through the main camera of `instance`; the point unchanged without one.
  static Runtime::Vector2 ScreenToWorld(const Runtime::Vector2& screen);
  static void EnableDragMode(DragCallback callback);
  static void AddCommandResourceHook(CommandResourceHook hook);

  // --- Module contract ---
  void SetActive(bool active) override;
  void CollectResources(const CommandList& commands, IResourceCollector& collector) override;
  // The scene commands' dispatch (scene2d/commands/).
  bool Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command,
             INodeBuildContext& context) override;
  void OnTimelineStart(TimelineAnimator& timeline, const CommandList& commands,
                       INodeBuildContext& context) override;
  void UpdateModule(TimelineAnimator& timeline, float dt) override;

  // IInputHandler: the first visible clickable object in map order whose node is hit takes the
  // tap; its target is cleared and the engine jumps there when idle.
  bool IsBlocking() override { return false; }
  bool OnInput(int x, int y, int screenWidth, int screenHeight) override;

  // IRenderTextureUser
  int GetDepth() override;
  void RenderToTexture(Runtime::RenderTexture* texture) override;
  void SetVisible(bool visible) override;

  // IModuleFactory: an independent module under parent with the same layers and no objects.
  std::shared_ptr<IEngineModule> CreateInstance(Runtime::Object* parent) override;

  // IModuleStateHolder
  std::shared_ptr<ModuleState> GetState() override;
  void SetState(const std::shared_ptr<ModuleState>& state) override;

  // --- Operations for the scene commands and the other scene parts ---
  SceneObject* FindObject(const std::string& objectId, const std::string& commandId = {}) const;
  std::shared_ptr<NodeDescription> FindDescription(const std::string& id) const;
  // Which objects one state's commands use and what their trees can contain; none before layers
  // and descriptions are set.
  std::optional<PreparedObjects> PrepareObjects(const CommandList& commands, IResourceCollector* collector);
  // Layer i of L at spacing x N x (L - i); objects renumbered by order and placed at
  // -spacing x order.
  void UpdateDrawOrder();
  void ApplyColor(SceneLayer& layer, SceneObject& object);
  void ApplyColor(SceneLayer& layer);
  void ApplyColor(SceneObject& object);
  void SetLayers(const std::vector<std::shared_ptr<LayerDescription>>* layers);
  void RelayoutLayers();
  // The camera placement (Scene camera): zooms at or below the smallest positive float are ignored.
  void SetCamera(const Runtime::Vector2& position, float zoom);
  void LerpCamera(const Runtime::Vector2& fromPosition, float fromZoom, const Runtime::Vector2& toPosition,
                  float toZoom, float t);
  // Brings live objects up to the current description map (in place where possible, else rebuilt
  // after their resources load, the engine paused meanwhile); onFinish runs exactly once.
  void LiveUpdateDescriptions(Callback onFinish);
  // In-place update of a node (sub)tree from one description to another (none: not possible),
  // and the structural equality of two descriptions (same class, same stored fields).
  static bool PartialUpdate(Node* node, const NodeDescription* before, const NodeDescription* after);
  static bool IsEqual(const NodeDescription& a, const NodeDescription& b);
  // A screen point in the coordinates of the layer roots (scene units; the camera placement is
  // not undone).
  Runtime::Vector2 ScreenToCanvas(const Runtime::Vector2& screen) const;
  void SetDragMode(bool enabled, DragCallback callback);
  // Remembers the context Apply was given (the live update loads into it when it is the engine's
  // resource set).
  void SetBuildContext(INodeBuildContext& context);
  // The device screen size the layers are laid out for when not capturing.
  static std::pair<int, int> DeviceScreenSize();

  SceneLayer* FindLayer(const std::string& name) const;

  // --- Fields (set up by CreateInWorld, or by the host) ---
  Runtime::ObjectPtr _root;
  float _objectZSpacing = 1;
  std::shared_ptr<Runtime::Shader> _objectFadeShader;
  std::shared_ptr<Runtime::Camera> _mainCamera;
  std::shared_ptr<Runtime::Camera> _imposterRenderCamera;
  std::shared_ptr<Runtime::Camera> _sceneRenderCamera;

  std::optional<SceneObjectMap> objects;
  std::shared_ptr<NodeDescriptionMap> descriptions;
  std::optional<std::vector<std::shared_ptr<LayerDescription>>> layerDescriptions;
  SceneLayerList layers;
  std::shared_ptr<SceneCamera> camera;
  ScenePlacement lastCamera;
  INodeBuildContext* buildContext = nullptr;
  std::weak_ptr<ResourceSet> buildResources;  // buildContext when it is the engine's resource set
  std::map<std::string, std::shared_ptr<Runtime::Shader>> shaderCache;
  int screenWidth = 0;
  int screenHeight = 0;
  bool dragEnabled = false;
  std::optional<std::string> draggedId;
  Runtime::Vector2 grabOffset{};
  DragCallback dragCallback;

 private:
  struct CopyTag {};

 public:
  explicit Scene2D(CopyTag);

 private:
  void DragStep();
  void DestroyObject(const std::string& id);
  // Where this module is `instance` (in the world it was made in), so it clears that one.
  std::shared_ptr<Scene2D*> instanceSlot_;
};

}  // namespace Scenara::Player
