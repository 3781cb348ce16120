/*
 * Satisfies the player interface without any playback: the load methods answer false, the controls
 * have empty bodies, and there is never a texture to show.
 */
#pragma once
// An implementation that plays nothing and refuses every load.
#include "media/video/IVideoPlayerImpl.h"

namespace Scenara::Player {

class NullVideoPlayer : public IVideoPlayerImpl {
 public:
  static bool IsAvailable() { return false; }

  std::shared_ptr<Runtime::Texture> GetTexture() override { return texture_; }
  bool LoadLocal(const std::string&, bool) override { return id_ >= 0; }
  bool LoadUrl(const std::string&, bool) override { return id_ >= 0; }
  bool LoadData(std::span<const uint8_t>, bool) override { return id_ >= 0; }
  bool IsReady() override { return texture_ != nullptr; }
  void SetVolume(float) override {}
  void Play() override {}
  void Pause() override {}
  void Stop() override {}
  void Update() override {}
  // Follows the usual release pattern; with texture_ null it does nothing and can be repeated.
  void Release() override {
    if (texture_) texture_->Destroy();
    texture_.reset();
  }
  std::string TypeName() const override { return "NullVideoPlayer"; }

 private:
  // Nothing changes this value, so the test id_ >= 0 fails in all three loads.
  int id_ = -1;
  std::shared_ptr<Runtime::Texture> texture_;
};

}  // namespace Scenara::Player
