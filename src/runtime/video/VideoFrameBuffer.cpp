#include "runtime/video/VideoFrameBuffer.h"

#include <cstring>

namespace Scenara::Runtime {

unsigned VideoFrameBuffer::SetFormat(unsigned w, unsigned h, char* chroma, unsigned* width, unsigned* height,
                                     unsigned* pitches, unsigned* lines) {
  lock_.acquire();
  bool ok = true;
  try {
    const size_t bytes = static_cast<size_t>(w) * h * 3;
    if (frame_.size() != bytes) {
      std::vector<uint8_t>().swap(frame_);
      frame_.assign(bytes, 0);
    }
    width_ = static_cast<int>(w);
    height_ = static_cast<int>(h);
  } catch (...) {
    std::vector<uint8_t>().swap(frame_);
    width_ = height_ = 0;
    ok = false;
  }
  frameReady_ = false;
  lock_.release();
  if (!ok) return 0;
  std::memcpy(chroma, "RV24", 4);
  *width = w;
  *height = h;
  pitches[0] = w * 3;
  lines[0] = h;
  return 1;
}

void* VideoFrameBuffer::Lock() {
  lock_.acquire();
  return frame_.data();
}

void VideoFrameBuffer::Unlock() {
  frameReady_ = true;
  lock_.release();
}

void VideoFrameBuffer::Clear() {
  lock_.acquire();
  frameReady_ = false;
  width_ = height_ = 0;
  std::vector<uint8_t>().swap(frame_);
  lock_.release();
}

}  // namespace Scenara::Runtime
