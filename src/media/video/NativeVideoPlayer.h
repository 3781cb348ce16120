#pragma once
// The one video player the rest of the program uses. It picks an implementation once per world
// (StaticInit), plays files, http(s) URLs and bytes (bytes an implementation cannot take go
// through a cache file named after their MD5), drives the implementation once per frame from a
// ticker on its own "VideoPlayer" object, and on Close hands the implementation to a release that
// runs four frames later. Volume = the player's own × the current world's master volume.
//
// onReady is called at most once per load: when the implementation first reports ready, at Close
// (or the next load) if it had not been called yet, or at once when a load fails (except for an
// empty path). Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "media/video/IVideoPlayerImpl.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

namespace Scenara::Player {

class NativeVideoPlayer {
 public:
  using ReadyCallback = std::function<void()>;
  using Factory = std::function<std::unique_ptr<IVideoPlayerImpl>()>;

  // Largest video accepted for a cache file (bytes loads and copied local files).
  static constexpr uint64_t kMaxCachedVideoBytes = 512ull << 20;

  NativeVideoPlayer() = default;
  ~NativeVideoPlayer();
  NativeVideoPlayer(const NativeVideoPlayer&) = delete;
  NativeVideoPlayer& operator=(const NativeVideoPlayer&) = delete;

  // Absent bytes (nullopt) fail the load with onReady called.
  bool LoadBytes(std::optional<std::span<const uint8_t>> bytes, bool loop, ReadyCallback onReady);
  bool LoadPath(const std::string& path, bool loop, ReadyCallback onReady);
  void Start();
  void Pause();
  void Close();

  const std::shared_ptr<Runtime::Texture>& Texture() const { return texture_; }
  int GetWidth() const { return texture_ ? texture_->Width() : 0; }
  int GetHeight() const { return texture_ ? texture_->Height() : 0; }
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  bool IsLoaded() const { return impl_ != nullptr; }
  bool IsStarted() const { return started_; }
  bool IsReady() const { return ready_; }
  // The per-frame step (called by the player's ticker).
  void Update();

  static void SetMasterVolume(float volume);
  static float GetMasterVolume();
  static void SetForceEngineImplementation(bool force);
  // Chooses the implementation once per process; answers whether one is available.
  static bool StaticInit();
  // Makes factory the process's choice (as if StaticInit had chosen it); a null factory forgets
  // the choice so that the next StaticInit chooses again. Also resets the force-engine switch.
  static void SetImplementationFactory(Factory factory);

  // 32 lower-case hexadecimal digits of the bytes' MD5.
  static std::string ContentHashName(std::span<const uint8_t> bytes);
  // The cache file for the bytes: "<temporary cache>/<ContentHashName>.mp4", written unless a file
  // of that name already holds exactly these bytes. Throws Error when it cannot be written.
  static std::filesystem::path WriteCacheFile(std::span<const uint8_t> bytes);

 private:
  std::unique_ptr<IVideoPlayerImpl> CreatePathImplementation();
  void LoadSucceeded(ReadyCallback onReady);
  void ApplyVolume();
  void FireReady();

  std::unique_ptr<IVideoPlayerImpl> impl_;
  Runtime::ObjectPtr host_;
  std::shared_ptr<Runtime::Texture> texture_;
  bool started_ = false;
  bool ready_ = true;
  ReadyCallback onReady_;
  float volume_ = 1.0f;
  std::shared_ptr<void> home_;  // the world state whose master volume list holds this player
};

// On the player's host object: calls the player's Update each frame.
class NativeVideoPlayerTicker : public Runtime::Component {
 public:
  explicit NativeVideoPlayerTicker(NativeVideoPlayer* player) : player_(player) {}
  void Detach() { player_ = nullptr; }

 protected:
  void Update() override {
    if (player_) player_->Update();
  }

 private:
  NativeVideoPlayer* player_;
};

// Holds a closed player's implementation for three more frames and releases it in the fourth.
class DeferredVideoRelease : public Runtime::Component {
 public:
  explicit DeferredVideoRelease(std::unique_ptr<IVideoPlayerImpl> impl) : impl_(std::move(impl)) {}

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<IVideoPlayerImpl> impl_;
  int countdown_ = 3;
};

}  // namespace Scenara::Player
