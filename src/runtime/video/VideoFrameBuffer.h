#pragma once
// The one video frame that libvlc's decoder threads write and the main thread copies into a
// texture: RV24 pixels (3 bytes per pixel, rows of width * 3 bytes) under a binary semaphore, since
// libvlc takes the lock in its lock callback and gives it back in its unlock callback, possibly on
// another thread. A player keeps one and forwards libvlc's format, lock and unlock callbacks:
//
//   unsigned Format(...)  { return buffer.SetFormat(w, h, chroma, width, height, pitches, lines); }
//   void* Lock(..., void** planes) { planes[0] = buffer.Lock(); return nullptr; }
//   void Unlock(...)      { buffer.Unlock(); }
//   // main thread, once per frame:
//   buffer.TakeFrame([&](const uint8_t* pixels, int w, int h) { /* copy into the texture */ });
#include <atomic>
#include <cstdint>
#include <semaphore>
#include <vector>

namespace Scenara::Runtime {

class VideoFrameBuffer {
 public:
  // libvlc's format callback for a w x h picture: sizes the buffer (a new size frees the old one
  // and starts black), drops a frame not yet taken, and fills libvlc's out values. 0 (no frames
  // for this format) when the buffer cannot be had; 1 otherwise.
  unsigned SetFormat(unsigned w, unsigned h, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                     unsigned* lines);

  // libvlc's lock callback: takes the lock and gives the plane to decode into.
  void* Lock();
  // libvlc's unlock callback: marks a new frame and gives the lock back.
  void Unlock();

  // Forgets a frame that TakeFrame has not handed out yet.
  void DropFrame() { frameReady_ = false; }

  // Main thread: when a new frame is there, calls copy(pixels, width, height) under the lock and
  // returns true; false (copy not called) when there is none or the format has no pixels.
  template <class Copy>
  bool TakeFrame(Copy&& copy) {
    if (!frameReady_) return false;
    lock_.acquire();
    frameReady_ = false;
    const bool any = width_ > 0 && height_ > 0;
    if (any) {
      try {
        copy(frame_.data(), width_, height_);
      } catch (...) {
        lock_.release();
        throw;
      }
    }
    lock_.release();
    return any;
  }

  // Frees the buffer and forgets the format and any frame not taken (after libvlc has stopped).
  void Clear();

 private:
  std::binary_semaphore lock_{1};
  std::vector<uint8_t> frame_;
  int width_ = 0;
  int height_ = 0;
  std::atomic<bool> frameReady_{false};
};

}  // namespace Scenara::Runtime
