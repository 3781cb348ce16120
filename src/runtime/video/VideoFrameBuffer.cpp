/*
 * Gives libvlc one RGBA buffer to decode into and guards it with a semaphore held from the lock
 * callback to the unlock callback. The format callback chooses the picture size and sizes the
 * buffer before frames arrive; each unlock then marks a new frame and tells the listener. A frame
 * not taken in time is overwritten by the next, so the reader gets the newest one.
 */
#include "runtime/video/VideoFrameBuffer.h"

#include <vlc/vlc.h>

#include <cstring>

namespace Scenara::Runtime {

void VideoFrameBuffer::Attach(libvlc_media_player_t* player, Listener listener) {
  Attach(player, std::move(listener), &libvlc_video_set_callbacks, &libvlc_video_set_format_callbacks);
}

void VideoFrameBuffer::Attach(libvlc_media_player_t* player, Listener listener, SetCallbacks setCallbacks,
                              SetFormatCallbacks setFormatCallbacks) {
  // The listener is stored before registration, since the callbacks reach it through this; the
  // buffer must stay in place while libvlc plays.
  listener_ = std::move(listener);
  setCallbacks(player, &LockCallback, &UnlockCallback, &DisplayCallback, this);
  setFormatCallbacks(player, &FormatCallback, &CleanupCallback);
}

bool VideoFrameBuffer::VisibleSize(libvlc_media_player_t* player, unsigned& width, unsigned& height) {
  // libvlc hands out a reference to the media, which is released below along with the track array.
  // When no track fits, width and height stay untouched.
  libvlc_media_t* media = libvlc_media_player_get_media(player);
  if (!media) return false;
  libvlc_media_track_t** tracks = nullptr;
  const unsigned count = libvlc_media_tracks_get(media, &tracks);
  bool found = false;
  for (unsigned i = 0; i < count && !found; ++i) {
    const libvlc_media_track_t* t = tracks[i];
    if (t && t->i_type == libvlc_track_video && t->video && t->video->i_width > 0 && t->video->i_height > 0) {
      width = t->video->i_width;
      height = t->video->i_height;
      found = true;
    }
  }
  if (tracks) libvlc_media_tracks_release(tracks, count);
  libvlc_media_release(media);
  return found;
}

unsigned VideoFrameBuffer::SetFormat(unsigned w, unsigned h, char* chroma, unsigned* width, unsigned* height,
                                     unsigned* pitches, unsigned* lines) {
  lock_.acquire();
  bool ok = true;
  try {
    const size_t bytes = static_cast<size_t>(w) * h * kBytesPerPixel;
    if (frame_.size() != bytes) {
      // The old memory is freed before the new is allocated, so two large frames never exist side
      // by side. Formats with equal byte counts, such as 1280 x 720 and 720 x 1280, reuse the
      // buffer.
      std::vector<uint8_t>().swap(frame_);
      frame_.assign(bytes, 0);
    }
    width_ = static_cast<int>(w);
    height_ = static_cast<int>(h);
  } catch (...) {
    // When memory runs out, the buffer is left empty with size zero, and returning 0 turns the
    // format down.
    std::vector<uint8_t>().swap(frame_);
    width_ = height_ = 0;
    ok = false;
  }
  frameReady_ = false;
  lock_.release();
  if (!ok) return 0;
  std::memcpy(chroma, "RGBA", 4);  // bytes R, G, B, A in memory
  *width = w;
  *height = h;
  pitches[0] = w * kBytesPerPixel;
  lines[0] = h;
  // One picture buffer, matching the single frame_.
  return 1;
}

void VideoFrameBuffer::Clear() {
  lock_.acquire();
  frameReady_ = false;
  width_ = height_ = 0;
  std::vector<uint8_t>().swap(frame_);
  lock_.release();
}

// ---- libvlc threads ----

unsigned VideoFrameBuffer::FormatCallback(void** opaque, char* chroma, unsigned* width, unsigned* height,
                                          unsigned* pitches, unsigned* lines) {
  auto* self = static_cast<VideoFrameBuffer*>(*opaque);
  unsigned w = *width, h = *height;
  unsigned visibleW = 0, visibleH = 0;
  // A visible size is used only if it fits inside the decoder's: 1920 x 1080 replaces 1920 x 1088,
  // while a larger or zero size is ignored.
  if (self->listener_.visibleSize && self->listener_.visibleSize(visibleW, visibleH) && visibleW > 0 &&
      visibleH > 0 && visibleW <= w && visibleH <= h) {
    w = visibleW;  // libvlc crops the padding away
    h = visibleH;
  }
  if (w == 0 || h == 0 || w > kMaxFrameSide || h > kMaxFrameSide) {
    if (self->listener_.refused) self->listener_.refused(w, h);
    return 0;  // no frames for this format
  }
  return self->SetFormat(w, h, chroma, width, height, pitches, lines);
}

// The pixels stay until the next format or Clear.
void VideoFrameBuffer::CleanupCallback(void* /*opaque*/) {}

void* VideoFrameBuffer::LockCallback(void* opaque, void** planes) {
  auto* self = static_cast<VideoFrameBuffer*>(opaque);
  self->lock_.acquire();
  // Read under the lock, because TakeFrameBytes may have exchanged the vector since the last
  // frame.
  planes[0] = self->frame_.data();
  return nullptr;
}

void VideoFrameBuffer::UnlockCallback(void* opaque, void* /*picture*/, void* const* /*planes*/) {
  auto* self = static_cast<VideoFrameBuffer*>(opaque);
  self->frameReady_ = true;
  self->lock_.release();
  // Called after the release, since a listener that takes the frame here would otherwise wait on
  // the semaphore forever.
  if (self->listener_.frameDone) self->listener_.frameDone();
}

// Nothing is left to do at display time, as the frame was already published at unlock.
void VideoFrameBuffer::DisplayCallback(void* /*opaque*/, void* /*picture*/) {}

}  // namespace Scenara::Runtime
