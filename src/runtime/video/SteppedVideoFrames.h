#pragma once
// The frames of a video decoded one at a time, each with its time, for a player that follows a
// stepped play clock (headless runs) instead of the wall clock. libvlc decodes through its memory
// stream output (transcode to RGBA, then smem) without pacing; the stream output thread hands one
// frame at a time into the slot here and waits while the slot is full, so the main thread decides
// how far decoding runs and shows, at each of its frames, the last frame whose time has come.
//
//   libvlc_media_add_option(media, frames.MediaOption().c_str());  // before libvlc plays
//   // main thread, each frame: while the held frame's time <= play time, take it and wait for
//   // the next (Wait), then draw the last one taken.
//
// Times are seconds from the first frame of the stream. Rows come top row first, width * 4 bytes
// of RGBA each; the rows are as many as the buffer holds (the stream's height may count the
// decoder's padding). Main thread, except the two stream output callbacks.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Scenara::Runtime {

class SteppedVideoFrames {
 public:
  static constexpr int kBytesPerPixel = 4;

  SteppedVideoFrames() = default;
  SteppedVideoFrames(const SteppedVideoFrames&) = delete;
  SteppedVideoFrames& operator=(const SteppedVideoFrames&) = delete;

  // The media option that routes the decoded video (and no audio) into this object.
  std::string MediaOption();

  // Main thread. A new stream: forgets the frame held, the end and the time base.
  void Reset();
  // Waits until a frame is held, the stream has ended or closed, or the time is up; true when a
  // frame is held.
  bool Wait(double timeoutSeconds);
  bool HasFrame();
  // The held frame's time (seconds from the stream's first frame); only with HasFrame.
  double FrameTime();
  // Hands the held frame to copy(rows, stride, width, height) and frees the slot for the next.
  template <class Copy>
  void Take(Copy&& copy) {
    std::unique_lock lock(mutex_);
    if (!full_) return;
    copy(static_cast<const uint8_t*>(frame_.data()), stride_, width_, height_);
    full_ = false;
    changed_.notify_all();
  }
  // The stream has no more frames (libvlc's end event), or decoding is being stopped.
  void MarkEnded();
  bool Ended();
  // Lets the stream output thread go for good (before libvlc stops): a waiting callback returns.
  void Close();
  // A frame the slot refused (a size beyond kMaxBytes): no more frames come.
  bool Refused();

  // Largest frame the slot takes (8192 x 8192 RGBA).
  static constexpr size_t kMaxBytes = size_t{8192} * 8192 * kBytesPerPixel;

 private:
  // libvlc's stream output threads.
  static void Prerender(void* data, uint8_t** buffer, size_t size);
  static void Postrender(void* data, uint8_t* buffer, int width, int height, int bitsPerPixel, size_t size,
                         int64_t pts);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<uint8_t> frame_;
  bool full_ = false;     // a frame is held for the main thread
  bool writing_ = false;  // the stream output thread writes into frame_
  bool ended_ = false;
  bool closed_ = false;
  bool refused_ = false;
  int width_ = 0, height_ = 0, stride_ = 0;
  double time_ = 0.0;
  bool haveBase_ = false;
  int64_t basePts_ = 0;
};

}  // namespace Scenara::Runtime
