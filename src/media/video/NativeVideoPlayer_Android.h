#pragma once
// The phone implementation: decoding and presentation run in the platform's Java video player
// class, and a native render plugin copies each new frame from the Java side's texture into a GL
// texture that the engine wraps as an external texture. GL work runs on the render thread through
// the engine's plugin events; both threads find an instance through a process-wide id map under
// one mutex, held only for insertion, lookup and removal.
// Process-wide (registry, availability): the render thread finds players by id and knows no world; the platform bridge is one per process.
//
// Everything outside this system (the Java class, the blit plugin, the render-thread event call,
// the graphics API query) is reached through AndroidVideoBridge. This build has no bridge unless
// one is installed (SetBridge), so IsAvailable answers false and the front end chooses another
// implementation. Errors of the Java side arrive as exceptions from the bridge.
//
// Ownership: what the render thread touches (the player object, the blit handle, the destination
// texture id, the player set aside for release) lives in a shared RenderState. The id map holds a
// reference until the render thread's release step runs, and a render step keeps its own reference
// while it works, so an instance dropped by the front end never dies under the render thread. A
// create step that is still running when Release sees no blit finishes by destroying what it made.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "media/video/IVideoPlayerImpl.h"

namespace Scenara::Player {

// One Java player object (`nativevideoplayer.NativeVideoPlayer`); every call may throw.
class IJavaVideoPlayer {
 public:
  virtual ~IJavaVideoPlayer() = default;
  virtual bool VideoWithPath(const std::string& path, bool loop) = 0;
  virtual bool VideoWithData(std::span<const uint8_t> bytes, bool loop) = 0;
  virtual bool IsReady() = 0;
  virtual int GetVideoWidth() = 0;
  virtual int GetVideoHeight() = 0;
  virtual void PlayVideo() = 0;
  virtual void PauseVideo() = 0;
  virtual void StopVideo() = 0;
  virtual void ReleaseVideo() = 0;
  // Render thread.
  virtual int CreateGLESTexture() = 0;
  virtual bool UpdateGLES() = 0;
  virtual void ReleaseSurface() = 0;
};

class AndroidVideoBridge {
 public:
  using RenderCallback = void (*)(int id);
  virtual ~AndroidVideoBridge() = default;
  // The engine's graphics API is OpenGL ES 2 or 3.
  virtual bool GraphicsApiIsGles() = 0;
  // The Java class's static isAvailable (throws when the class or the call is missing).
  virtual bool JavaClassIsAvailable() = 0;
  // A new Java player object made with its constructor without arguments (throws on error; null
  // when the construction yields nothing).
  virtual std::unique_ptr<IJavaVideoPlayer> NewJavaPlayer() = 0;
  // Attaches the calling (render) thread to the Java VM.
  virtual void AttachCurrentThread() = 0;
  // The engine's plugin event: runs callback(id) on the render thread later.
  virtual void IssuePluginEvent(RenderCallback callback, int id) = 0;
  // The blit plugin (render thread only).
  virtual uintptr_t BlitCreate() = 0;
  virtual int BlitInitialize(uintptr_t handle, int width, int height, int sourceTexture) = 0;
  virtual void BlitUpdate(uintptr_t handle) = 0;
  virtual void BlitDestroy(uintptr_t handle) = 0;
};

class NativeVideoPlayer_Android : public IVideoPlayerImpl {
 public:
  // What both threads share of one instance.
  struct RenderState {
    std::shared_ptr<AndroidVideoBridge> bridge;  // the bridge the load was made through
    std::atomic<uintptr_t> blitHandle{0};        // written on the render thread
    std::atomic<int> destinationTexture{-1};     // written on the render thread
    std::atomic<int> width{-1}, height{-1};      // written on the main thread
    // Guards the fields below; never held across a call into the bridge or the Java side.
    std::mutex mutex;
    std::shared_ptr<IJavaVideoPlayer> player;          // the loaded video's player object
    std::shared_ptr<IJavaVideoPlayer> pendingRelease;  // handed to the render thread's release
    bool released = false;  // Release ran on the main thread
    bool creating = false;  // a render-thread create step is running
  };

  NativeVideoPlayer_Android() = default;
  ~NativeVideoPlayer_Android() override;

  // The bridge of this process (null: none, the default on desktop). Forgets a decided
  // availability so that the next IsAvailable decides again.
  static void SetBridge(std::shared_ptr<AndroidVideoBridge> bridge);
  static bool IsAvailable();
  // A new Java player, or null (logged) when unavailable or when construction fails.
  static std::shared_ptr<IJavaVideoPlayer> CreateJavaPlayer();

  std::shared_ptr<Runtime::Texture> GetTexture() override { return texture_; }
  bool LoadLocal(const std::string& path, bool loop) override;
  bool LoadUrl(const std::string&, bool) override { return false; }
  bool LoadData(std::span<const uint8_t> bytes, bool loop) override;
  bool IsReady() override { return texture_ != nullptr; }
  void SetVolume(float) override {}
  void Play() override;
  void Pause() override;
  void Stop() override;
  void Update() override;
  void Release() override;
  std::string TypeName() const override { return "NativeVideoPlayer_Android"; }

  int InstanceId() const { return id_; }

  // Render-thread entry points (the plugin event's callbacks): look the id up, then run the step.
  static void OnRenderCreate(int id);
  static void OnRenderUpdate(int id);
  static void OnRenderRelease(int id);
  // The state registered under id, or null.
  static std::shared_ptr<RenderState> FindInstance(int id);
  // Registered instances (for inspection).
  static size_t RegisteredCount();

 private:
  template <class Call>
  bool Load(Call&& call);
  void Register();
  void Unregister();
  static void RenderCreate(RenderState& state);
  static void RenderUpdate(RenderState& state);
  static void RenderRelease(int id, RenderState& state);
  static void FinishRelease(RenderState& state, uintptr_t handle, std::shared_ptr<IJavaVideoPlayer> player);

  int id_ = -1;
  bool playerReady_ = true;
  std::shared_ptr<RenderState> state_;
  std::shared_ptr<Runtime::Texture> texture_;
};

}  // namespace Scenara::Player
