/*
 * Passes decoded frames from libvlc's stream output thread to the main thread through a single
 * slot guarded by one mutex and one condition variable. Prerender waits for the slot to be free
 * and lends its memory, Postrender marks it full with its size and time, and taking the frame lets
 * the next one in. Ending, closing and refusing also wake the waiting side, so neither thread
 * waits for a frame that cannot come.
 */
#include "runtime/video/SteppedVideoFrames.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>

namespace Scenara::Runtime {

std::string SteppedVideoFrames::MediaOption() {
  char option[320];
  // The callbacks and their data travel as integers in the option text (smem's convention).
  std::snprintf(option, sizeof option,
                ":sout=#transcode{vcodec=RGBA,acodec=none}:smem{video-prerender-callback=%" PRIdPTR
                ",video-postrender-callback=%" PRIdPTR ",video-data=%" PRIdPTR ",time-sync=false}",
                reinterpret_cast<intptr_t>(&SteppedVideoFrames::Prerender),
                reinterpret_cast<intptr_t>(&SteppedVideoFrames::Postrender), reinterpret_cast<intptr_t>(this));
  return option;
}

void SteppedVideoFrames::Reset() {
  std::lock_guard lock(mutex_);
  // Clearing closed_ makes Prerender wait on a full slot again, so the old stream has to be
  // stopped before this runs. The memory of frame_ is kept.
  full_ = writing_ = ended_ = closed_ = refused_ = haveBase_ = false;
  time_ = 0.0;
}

bool SteppedVideoFrames::Wait(double timeoutSeconds) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                    [&] { return full_ || ended_ || closed_ || refused_; });
  // The reason for waking is not told: a timeout, an end or a refusal gives false, but a frame
  // still held at the end gives true.
  return full_;
}

bool SteppedVideoFrames::HasFrame() {
  std::lock_guard lock(mutex_);
  return full_;
}

double SteppedVideoFrames::FrameTime() {
  std::lock_guard lock(mutex_);
  return time_;
}

void SteppedVideoFrames::MarkEnded() {
  std::lock_guard lock(mutex_);
  ended_ = true;
  changed_.notify_all();
}

bool SteppedVideoFrames::Ended() {
  std::lock_guard lock(mutex_);
  // The end event may arrive while the last frame is still in the slot, so the end counts only
  // once that frame is taken.
  return ended_ && !full_;
}

void SteppedVideoFrames::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

bool SteppedVideoFrames::Refused() {
  std::lock_guard lock(mutex_);
  return refused_;
}

// ---- libvlc's stream output threads ----

void SteppedVideoFrames::Prerender(void* data, uint8_t** buffer, size_t size) {
  auto* self = static_cast<SteppedVideoFrames*>(data);
  std::unique_lock lock(self->mutex_);
  *buffer = nullptr;  // smem ends the stream when it gets no buffer
  // This wait is what holds decoding back to the main thread's pace; Close lets it pass even with
  // a full slot.
  self->changed_.wait(lock, [&] { return !self->full_ || self->closed_; });
  if (size > kMaxBytes) {
    self->refused_ = true;
    self->changed_.notify_all();
    return;
  }
  try {
    // The buffer only grows, so frame_.size() may exceed the current frame; the row count comes
    // from size instead.
    if (self->frame_.size() < size) self->frame_.resize(size);
  } catch (...) {
    self->refused_ = true;
    self->changed_.notify_all();
    return;
  }
  self->writing_ = true;
  *buffer = self->frame_.data();  // written without the lock: the main thread reads only full frames
}

void SteppedVideoFrames::Postrender(void* data, uint8_t* /*buffer*/, int width, int height, int /*bitsPerPixel*/,
                                    size_t size, int64_t pts) {
  auto* self = static_cast<SteppedVideoFrames*>(data);
  std::lock_guard lock(self->mutex_);
  self->writing_ = false;
  if (self->closed_ || width <= 0 || height <= 0) return;
  const size_t stride = static_cast<size_t>(width) * kBytesPerPixel;
  // With width 1920, height 1088 and 8,294,400 bytes, the stride is 7680 and 1080 rows are kept.
  const size_t rows = std::min(static_cast<size_t>(height), size / stride);
  if (rows == 0) return;
  if (!self->haveBase_) {
    self->haveBase_ = true;
    self->basePts_ = pts;
  }
  self->width_ = width;
  self->height_ = static_cast<int>(rows);
  self->stride_ = static_cast<int>(stride);
  // pts counts microseconds: with a base of 500,000, a pts of 540,000 gives 0.04 seconds.
  self->time_ = static_cast<double>(pts - self->basePts_) / 1e6;
  self->full_ = true;
  self->changed_.notify_all();
}

}  // namespace Scenara::Runtime
