#pragma once
// What the video player front end asks of a decoder behind it. Main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "runtime/gfx/Texture.h"

namespace Scenara::Player {

class IVideoPlayerImpl {
 public:
  virtual ~IVideoPlayerImpl() = default;

  // The texture that shows the current frame; null before the first frame.
  virtual std::shared_ptr<Runtime::Texture> GetTexture() = 0;
  // Each answers whether the implementation took the video.
  virtual bool LoadLocal(const std::string& path, bool loop) = 0;
  virtual bool LoadUrl(const std::string& url, bool loop) = 0;
  virtual bool LoadData(std::span<const uint8_t> bytes, bool loop) = 0;
  // The first frame is available (or, for some implementations, loading has finished).
  virtual bool IsReady() = 0;
  // Linear volume, 1 = full.
  virtual void SetVolume(float volume) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  // Per-frame work.
  virtual void Update() = 0;
  // Frees everything held, the texture included.
  virtual void Release() = 0;
  // Name used in log messages.
  virtual std::string TypeName() const = 0;
};

}  // namespace Scenara::Player
