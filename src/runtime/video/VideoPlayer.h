#pragma once
// The engine's video player component, over libvlc.
//
// Give it a source (a local path, or a file, http or https URL), optionally looping, then Prepare:
// decoding starts on libvlc's threads and the player becomes prepared once the first frame is in
// its output texture (the player then holds that frame, paused, until Play). Play before Prepare
// prepares and keeps playing. Errors (a missing or damaged file, a stream without video) arrive
// through the error event with a message, and the player stays unprepared.
//
// Threads: libvlc's decoder threads write each frame into one buffer under the frame lock and
// hand the upload to the main thread through MainThread::Post; the output texture is only ever
// touched on the main thread. Every other operation is main-thread only. The texture is RGBA32,
// bottom row first like every texture; it keeps its handle for the player's lifetime (a new frame
// size resizes it in place).
//
// Stepped play clock: in a world whose clock is stepped (headless runs), the player does not play
// on the wall clock. libvlc decodes one frame at a time on demand (SteppedVideoFrames) and, at each
// of the world's frames, the player shows the last frame whose time has come after the play time
// it has run for (the world's frame deltas while playing), so a headless run shows the same frame
// at the same play time on any machine. Preparing then takes one world frame; Time() is the play
// time; the end and the loop come when the play time reaches the video's length.
//
// One libvlc instance is shared by all players of the process and released with the last one.
// Process-wide (mutex, shared): libvlc's instance loads its plugins once per process and serves the players of every world.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/gfx/Texture.h"
#include "runtime/video/SteppedVideoFrames.h"
#include "runtime/video/VideoFrameBuffer.h"

struct libvlc_instance_t;
struct libvlc_media_player_t;
struct libvlc_event_t;

namespace Scenara::Runtime {

class VideoPlayer : public Component {
 public:
  using PreparedHandler = std::function<void(VideoPlayer&)>;
  using ErrorHandler = std::function<void(VideoPlayer&, const std::string& message)>;
  using LoopPointHandler = std::function<void(VideoPlayer&)>;

  // Largest frame accepted from a stream (each side); larger formats are refused with an error.
  static constexpr int kMaxFrameSide = static_cast<int>(VideoFrameBuffer::kMaxFrameSide);

  VideoPlayer();
  ~VideoPlayer() override;

  // A local path, or a file://, http:// or https:// URL. Takes effect at the next Prepare.
  void SetUrl(std::string url) { url_ = std::move(url); }
  const std::string& Url() const { return url_; }
  // Whether the end of the video starts it again from the beginning (may change while playing).
  void SetLooping(bool looping) { looping_ = looping; }
  bool IsLooping() const { return looping_; }
  // Whether the player prepares and plays by itself when it starts. Default false.
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
  bool PlayOnAwake() const { return playOnAwake_; }

  // Starts decoding the source (asynchronous). A player that was prepared or playing starts over.
  void Prepare();
  bool IsPrepared() const { return prepared_; }
  bool IsPlaying() const { return playRequested_ && prepared_ && !ended_; }
  bool IsPaused() const { return prepared_ && !playRequested_; }

  void Play();
  void Pause();
  // Stops decoding and forgets the prepared state; the texture keeps its last frame.
  void Stop();

  // Playback position in seconds (0 before the first frame and after Stop).
  double Time() const;
  // Seeks a prepared player; ignored otherwise.
  void SetTime(double seconds);
  // Length of the source in seconds, 0 while unknown.
  double Length() const;

  // Volume of an audio track, 0..1 (clamped). The output has one volume: track 0's.
  void SetDirectAudioVolume(int track, float volume);
  float GetDirectAudioVolume(int track) const;

  // The output texture: null until the first frame, then the same object until destruction.
  const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
  int Width() const { return texture_ ? texture_->Width() : 0; }
  int Height() const { return texture_ ? texture_->Height() : 0; }
  // Frames copied into the texture since the player was made.
  uint64_t FramesUploaded() const { return framesUploaded_; }

  // Events, delivered on the main thread. Each Add returns an id for Remove.
  int AddPreparedHandler(PreparedHandler handler);
  int AddErrorHandler(ErrorHandler handler);
  int AddLoopPointHandler(LoopPointHandler handler);
  void RemoveHandler(int id);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct HandlerEntry {
    int id;
    PreparedHandler prepared;
    ErrorHandler error;
    LoopPointHandler loopPoint;
  };

  // What the frame buffer's callbacks tell this player (decoder threads).
  VideoFrameBuffer::Listener FrameListener();
  // libvlc's event callback (its event thread); opaque is the VideoPlayer.
  static void OnVlcEvent(const libvlc_event_t* event, void* opaque);

  // Main thread.
  void ReleasePlayer();
  // Stepped play clock: shows the frames due by now, and the end or the loop when it has come.
  void StepFrames();
  // Stepped: copies the held frame into the texture (uploaded by the caller) and frees the slot.
  void TakeSteppedFrame();
  // Stepped: decoding from the beginning again (a new session).
  void RestartStepped();
  void NotifyPrepared();
  void UploadFrame(uint64_t session);
  void ReportError(uint64_t session, const std::string& message);
  void OnEndReached(uint64_t session);
  void PostToMain(void (VideoPlayer::*method)(uint64_t), uint64_t session);
  void ApplyVolume();

  std::string url_;
  std::string source_;  // url_ as the current session opened it (read by libvlc's threads)
  bool looping_ = false;
  bool playOnAwake_ = false;
  bool prepared_ = false;
  bool playRequested_ = false;
  bool ended_ = false;
  std::vector<float> trackVolumes_;
  std::shared_ptr<Texture> texture_;
  uint64_t framesUploaded_ = 0;
  std::vector<HandlerEntry> handlers_;
  int nextHandlerId_ = 1;

  std::shared_ptr<libvlc_instance_t> instance_;
  libvlc_media_player_t* player_ = nullptr;
  bool decoding_ = false;  // libvlc is playing or paused (not stopped)
  std::weak_ptr<Component> self_;
  // A new session per Prepare: work posted by an older session is dropped on arrival.
  std::atomic<uint64_t> session_{0};

  VideoFrameBuffer frame_;  // written by libvlc's threads, copied on the main thread

  // Stepped play clock (see the header comment).
  bool stepped_ = false;
  std::unique_ptr<SteppedVideoFrames> steps_;
  double playTime_ = 0.0;       // seconds of video played
  double lastFrameTime_ = 0.0;  // time of the last frame shown
  std::atomic<bool> uploadPosted_{false};
  std::atomic<bool> sawFrame_{false};
};

}  // namespace Scenara::Runtime
