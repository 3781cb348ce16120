#pragma once
// Plays files and .mp4 URLs through the runtime's video player component, on a "VideoPlayer"
// object of its own (hidden from the hierarchy). Local files whose name does not end in ".mp4"
// are copied into the cache under their MD5 name first. Bytes are refused (the front end makes a
// cache file of them). Main thread only.
#include <functional>
#include <memory>

#include "media/video/IVideoPlayerImpl.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

namespace Scenara::Runtime {
class VideoPlayer;
}

namespace Scenara::Player {

class NativeVideoPlayer_Engine : public IVideoPlayerImpl {
 public:
  ~NativeVideoPlayer_Engine() override;

  std::shared_ptr<Runtime::Texture> GetTexture() override { return texture_; }
  bool LoadLocal(const std::string& path, bool loop) override;
  bool LoadUrl(const std::string& url, bool loop) override;
  bool LoadData(std::span<const uint8_t>, bool) override { return false; }
  bool IsReady() override { return ready_; }
  void SetVolume(float volume) override;
  void Play() override;
  void Pause() override;
  void Stop() override;
  void Update() override {}
  void Release() override;
  std::string TypeName() const override { return "NativeVideoPlayer_Engine"; }

  // The part of the path's file name from its last dot, dot included ("" without a dot).
  static std::string Extension(const std::string& path);
  // The runtime player (null before a load and after Release); for inspection.
  Runtime::VideoPlayer* EnginePlayer() const { return enginePlayer_.get(); }

 private:
  void Load(const std::string& url, bool loop);
  void OnPrepared();

  bool ready_ = true;
  Runtime::ObjectPtr object_;
  std::shared_ptr<Runtime::VideoPlayer> enginePlayer_;
  std::shared_ptr<Runtime::Texture> texture_;
  // Lets the watcher's callback notice that this implementation is gone.
  std::shared_ptr<NativeVideoPlayer_Engine*> alive_ = std::make_shared<NativeVideoPlayer_Engine*>(this);
};

// Waits, once per frame, for the runtime player on its own object to be prepared, then calls its
// callback once and stops updating. A preparation error logs "WaitForPrepare " + the message and
// calls the callback too.
class VideoPrepareWatcher : public Runtime::Component {
 public:
  explicit VideoPrepareWatcher(std::function<void()> callback) : callback_(std::move(callback)) {}
  // Subscribes to the player's error event at once (errors can arrive before the first update).
  void Watch(const std::shared_ptr<Runtime::VideoPlayer>& player);

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void OnPrepareError(const std::string& message);

  std::function<void()> callback_;
  std::shared_ptr<Runtime::VideoPlayer> player_;
  int errorHandler_ = 0;
};

}  // namespace Scenara::Player
