#pragma once
// The one video frame that libvlc's decoder threads write and the main thread copies into a
// texture, and the libvlc callbacks that write it: a player attaches its buffer to its libvlc
// media player (Attach) and, once per frame on the main thread, takes the newest frame:
//
//   buffer.Attach(player, listener);  // before libvlc plays
//   buffer.TakeFrameBytes([&](std::vector<uint8_t>& bytes, int w, int h) { /* into the texture */ });
//
// Pixels are RGBA, 4 bytes each, rows of width * 4 bytes in the order libvlc writes them (32-bit
// rows upload without conversion). The lock is a binary semaphore, since libvlc takes it in its
// lock callback and gives it back in its unlock callback, possibly on another thread. What the
// owner needs to hear from libvlc's threads (the visible size, a refused format, a finished frame)
// comes through the Listener it gives to Attach. Main thread, except the callbacks.
#include <atomic>
#include <cstdint>
#include <functional>
#include <semaphore>
#include <vector>

struct libvlc_media_player_t;

namespace Scenara::Runtime {

class VideoFrameBuffer {
 public:
  static constexpr int kBytesPerPixel = 4;
  // Largest frame side accepted from a stream; larger formats get no frames.
  static constexpr unsigned kMaxFrameSide = 8192;

  // Called on libvlc's threads; set before Attach and not changed while libvlc plays.
  struct Listener {
    // The visible picture size (libvlc's format setup is given the decoder's padded size); false
    // keeps libvlc's size. Empty: libvlc's size.
    std::function<bool(unsigned& width, unsigned& height)> visibleSize;
    // A format with no pixels or a side above kMaxFrameSide: no frames come for it.
    std::function<void(unsigned width, unsigned height)> refused;
    // A frame has been written and the lock given back.
    std::function<void()> frameDone;
  };

  using LockCb = void* (*)(void* opaque, void** planes);
  using UnlockCb = void (*)(void* opaque, void* picture, void* const* planes);
  using DisplayCb = void (*)(void* opaque, void* picture);
  using FormatCb = unsigned (*)(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                                unsigned* lines);
  using CleanupCb = void (*)(void* opaque);
  using SetCallbacks = void (*)(libvlc_media_player_t*, LockCb, UnlockCb, DisplayCb, void* opaque);
  using SetFormatCallbacks = void (*)(libvlc_media_player_t*, FormatCb, CleanupCb);

  // Registers the buffer's format, lock, unlock and display callbacks with the player, through
  // libvlc (or the given stand-ins for libvlc's two registration functions).
  void Attach(libvlc_media_player_t* player, Listener listener);
  void Attach(libvlc_media_player_t* player, Listener listener, SetCallbacks setCallbacks,
              SetFormatCallbacks setFormatCallbacks);

  // The picture size of the player's first video track, as the demuxer reports it.
  static bool VisibleSize(libvlc_media_player_t* player, unsigned& width, unsigned& height);

  // Forgets a frame that TakeFrameBytes has not handed out yet.
  void DropFrame() { frameReady_ = false; }

  // Main thread: when a new frame is there, calls take(bytes, width, height) under the lock with the
  // buffer itself, and returns true; false (take not called) when there is none or the format has
  // no pixels. take may exchange the bytes for a vector of the same size (libvlc then writes the
  // next frame into that one) instead of copying them; any other change of size is undone.
  template <class Take>
  bool TakeFrameBytes(Take&& take) {
    if (!frameReady_) return false;
    lock_.acquire();
    frameReady_ = false;
    const bool any = width_ > 0 && height_ > 0;
    if (any) {
      const size_t size = frame_.size();
      try {
        take(frame_, width_, height_);
        if (frame_.size() != size) frame_.assign(size, 0);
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
  // libvlc's callbacks; opaque is the buffer.
  static unsigned FormatCallback(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                                 unsigned* lines);
  static void CleanupCallback(void* opaque);
  static void* LockCallback(void* opaque, void** planes);
  static void UnlockCallback(void* opaque, void* picture, void* const* planes);
  static void DisplayCallback(void* opaque, void* picture);

  // Sizes the buffer for a w x h picture (a new size frees the old one and starts black), drops a
  // frame not yet taken, and fills libvlc's out values; 0 when the buffer cannot be had.
  unsigned SetFormat(unsigned w, unsigned h, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                     unsigned* lines);

  Listener listener_;
  std::binary_semaphore lock_{1};
  std::vector<uint8_t> frame_;
  int width_ = 0;
  int height_ = 0;
  std::atomic<bool> frameReady_{false};
};

}  // namespace Scenara::Runtime
