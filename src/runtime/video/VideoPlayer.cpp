#include "runtime/video/VideoPlayer.h"

#include <vlc/vlc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "runtime/core/Log.h"
#include "runtime/core/MainThread.h"
#include "runtime/core/Time.h"
#include "runtime/core/World.h"

namespace Scenara::Runtime {

namespace {

// The process's libvlc instance, made by the first player that needs it and released with the
// last one. Null when libvlc cannot start (its plugins are missing, for instance).
std::shared_ptr<libvlc_instance_t> SharedInstance() {
  static std::mutex mutex;
  // Kept for the process once made: plugins stay loaded, and players made during exit still work.
  static auto* shared = new std::shared_ptr<libvlc_instance_t>();
  std::lock_guard lock(mutex);
  if (*shared) return *shared;
  // Frames flipped by libvlc's decoder threads arrive bottom row first, the row order of textures,
  // so that they become the texture's bytes as they are (frames of the stepped clock's stream
  // output do not pass this filter).
  const char* const args[] = {"--no-xlib", "--no-video-title-show", "--quiet", "--no-stats", "--no-osd",
                              "--video-filter=transform{type=vflip}"};
  libvlc_instance_t* raw = libvlc_new(static_cast<int>(std::size(args)), args);
  if (!raw) return nullptr;
  *shared = std::shared_ptr<libvlc_instance_t>(raw, [](libvlc_instance_t* i) { libvlc_release(i); });
  return *shared;
}

bool IsUrl(const std::string& source) { return source.find("://") != std::string::npos; }

}  // namespace

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() { ReleasePlayer(); }

void VideoPlayer::Start() {
  if (playOnAwake_ && !player_) Play();
}

void VideoPlayer::OnDestroy() {
  ReleasePlayer();
  handlers_.clear();
}

void VideoPlayer::ReleasePlayer() {
  if (!player_) return;
  if (steps_) steps_->Close();  // a stream output thread waiting for the slot goes on
  // Stopping joins libvlc's threads: no callback runs after this.
  libvlc_media_player_stop(player_);
  libvlc_media_player_release(player_);
  player_ = nullptr;
  decoding_ = false;
  ++session_;
}

void VideoPlayer::Prepare() {
  ReleasePlayer();
  const uint64_t session = ++session_;
  prepared_ = false;
  playRequested_ = false;
  ended_ = false;
  sawFrame_ = false;
  frame_.DropFrame();
  playTime_ = 0.0;
  if (self_.expired()) self_ = weak_from_this();
  World* world = GetWorld();
  stepped_ = world && world->GetClock().IsStepped();
  if (stepped_ && !steps_) steps_ = std::make_unique<SteppedVideoFrames>();
  if (steps_) steps_->Reset();

  auto fail = [&](const std::string& message) {
    std::weak_ptr<Component> weak = self_;
    MainThread::Post([weak, session, message] {
      if (auto self = weak.lock()) static_cast<VideoPlayer*>(self.get())->ReportError(session, message);
    });
  };
  source_ = url_;
  if (source_.empty()) return fail("no source given");
  if (!instance_) instance_ = SharedInstance();
  if (!instance_) return fail("libvlc could not start");

  libvlc_media_t* media = IsUrl(source_) ? libvlc_media_new_location(instance_.get(), source_.c_str())
                                      : libvlc_media_new_path(instance_.get(), source_.c_str());
  if (!media) return fail("cannot open " + source_);
  if (stepped_) libvlc_media_add_option(media, steps_->MediaOption().c_str());
  player_ = libvlc_media_player_new_from_media(media);
  libvlc_media_release(media);
  if (!player_) return fail("cannot make a media player for " + source_);

  if (!stepped_) frame_.Attach(player_, FrameListener());
  libvlc_event_manager_t* events = libvlc_media_player_event_manager(player_);
  libvlc_event_attach(events, libvlc_MediaPlayerEncounteredError, &VideoPlayer::OnVlcEvent, this);
  libvlc_event_attach(events, libvlc_MediaPlayerEndReached, &VideoPlayer::OnVlcEvent, this);
  ApplyVolume();
  // Decoding runs until the first frame is in the texture; then the player holds it until Play.
  if (libvlc_media_player_play(player_) != 0) return fail("cannot start decoding " + source_);
  decoding_ = true;
}

void VideoPlayer::Play() {
  if (!player_) {
    Prepare();
    playRequested_ = true;
    return;
  }
  playRequested_ = true;
  if (stepped_) {
    if (!decoding_ || ended_) {
      playTime_ = 0.0;
      RestartStepped();
    }
    return;
  }
  if (!decoding_ || ended_) {
    if (ended_) libvlc_media_player_stop(player_);
    ended_ = false;
    ++session_;
    if (libvlc_media_player_play(player_) == 0) {
      decoding_ = true;
    } else {
      ReportError(session_, "cannot start decoding " + source_);
    }
    return;
  }
  if (prepared_) libvlc_media_player_set_pause(player_, 0);
}

void VideoPlayer::Pause() {
  playRequested_ = false;
  // Stepped: the play time stops; decoding waits for the slot by itself.
  if (!stepped_ && player_ && prepared_ && decoding_ && !ended_) libvlc_media_player_set_pause(player_, 1);
}

void VideoPlayer::Stop() {
  playRequested_ = false;
  prepared_ = false;
  ended_ = false;
  if (steps_) steps_->Close();
  if (player_ && decoding_) libvlc_media_player_stop(player_);
  decoding_ = false;
  ++session_;
  frame_.DropFrame();
  playTime_ = 0.0;
}

double VideoPlayer::Time() const {
  if (!player_ || !decoding_) return 0.0;
  if (stepped_) return playTime_;
  const libvlc_time_t ms = libvlc_media_player_get_time(player_);
  return ms > 0 ? static_cast<double>(ms) / 1000.0 : 0.0;
}

void VideoPlayer::SetTime(double seconds) {
  if (!player_ || !prepared_ || !decoding_ || !std::isfinite(seconds)) return;
  if (stepped_) {
    // Decoded again from the start; the frames before the time are passed over.
    playTime_ = std::max(0.0, seconds);
    RestartStepped();
    return;
  }
  libvlc_media_player_set_time(player_, static_cast<libvlc_time_t>(std::max(0.0, seconds) * 1000.0));
}

double VideoPlayer::Length() const {
  if (!player_) return 0.0;
  const libvlc_time_t ms = libvlc_media_player_get_length(player_);
  return ms > 0 ? static_cast<double>(ms) / 1000.0 : 0.0;
}

void VideoPlayer::SetDirectAudioVolume(int track, float volume) {
  if (track < 0 || track > 63) return;
  if (!std::isfinite(volume)) volume = 0.0f;
  volume = std::clamp(volume, 0.0f, 1.0f);
  if (static_cast<size_t>(track) >= trackVolumes_.size()) trackVolumes_.resize(static_cast<size_t>(track) + 1, 1.0f);
  trackVolumes_[static_cast<size_t>(track)] = volume;
  if (track == 0) ApplyVolume();
}

float VideoPlayer::GetDirectAudioVolume(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= trackVolumes_.size()) return 1.0f;
  return trackVolumes_[static_cast<size_t>(track)];
}

void VideoPlayer::ApplyVolume() {
  if (!player_) return;
  libvlc_audio_set_volume(player_, static_cast<int>(GetDirectAudioVolume(0) * 100.0f));
}

int VideoPlayer::AddPreparedHandler(PreparedHandler handler) {
  handlers_.push_back({nextHandlerId_, std::move(handler), nullptr, nullptr});
  return nextHandlerId_++;
}

int VideoPlayer::AddErrorHandler(ErrorHandler handler) {
  handlers_.push_back({nextHandlerId_, nullptr, std::move(handler), nullptr});
  return nextHandlerId_++;
}

int VideoPlayer::AddLoopPointHandler(LoopPointHandler handler) {
  handlers_.push_back({nextHandlerId_, nullptr, nullptr, std::move(handler)});
  return nextHandlerId_++;
}

void VideoPlayer::RemoveHandler(int id) {
  std::erase_if(handlers_, [id](const HandlerEntry& e) { return e.id == id; });
}

void VideoPlayer::PostToMain(void (VideoPlayer::*method)(uint64_t), uint64_t session) {
  std::weak_ptr<Component> weak = self_;
  MainThread::Post([weak, method, session] {
    if (auto self = weak.lock()) (static_cast<VideoPlayer*>(self.get())->*method)(session);
  });
}

// ---- main thread ----

void VideoPlayer::UploadFrame(uint64_t session) {
  uploadPosted_ = false;
  if (session != session_ || !player_) return;
  const bool copied = frame_.TakeFrameBytes([this](std::vector<uint8_t>& pixels, int width, int height) {
    if (!texture_) {
      texture_ = Texture::Create(width, height, TextureFormat::RGBA32);
    } else if (texture_->Width() != width || texture_->Height() != height) {
      texture_->Reinitialize(width, height, TextureFormat::RGBA32, false);
    }
    // libvlc's flip filter delivers the bottom row first, the row order of textures: the frame's
    // bytes become the texture's (and libvlc writes the next frame into the old ones).
    if (texture_->SwapRawTextureData(pixels)) return;
    const size_t bytes = static_cast<size_t>(width) * height * VideoFrameBuffer::kBytesPerPixel;
    std::span<uint8_t> out = texture_->MutableRawTextureData();
    if (out.size() >= bytes && pixels.size() >= bytes) std::memcpy(out.data(), pixels.data(), bytes);
  });
  if (!copied) return;
  texture_->Apply(false, false);
  ++framesUploaded_;

  if (!prepared_) {
    prepared_ = true;
    if (!playRequested_) libvlc_media_player_set_pause(player_, 1);
    NotifyPrepared();
  }
}

void VideoPlayer::NotifyPrepared() {
  // Handlers may add or remove handlers, or destroy the player's object: iterate over a copy.
  auto handlers = handlers_;
  for (auto& h : handlers) {
    if (h.prepared) h.prepared(*this);
  }
}

// ---- stepped play clock ----

namespace {
// How long the main thread waits for libvlc to start a stream, and for each further frame.
constexpr double kFirstFrameSeconds = 10.0;
constexpr double kNextFrameSeconds = 5.0;
// Two times this close count as equal (float play times summed from frame deltas).
constexpr double kTimeSlack = 1e-4;
}  // namespace

void VideoPlayer::Update() {
  if (stepped_ && player_ && decoding_ && steps_) StepFrames();
}

void VideoPlayer::TakeSteppedFrame() {
  steps_->Take([this](const uint8_t* rows, int stride, int width, int height) {
    if (!texture_) {
      texture_ = Texture::Create(width, height, TextureFormat::RGBA32);
    } else if (texture_->Width() != width || texture_->Height() != height) {
      texture_->Reinitialize(width, height, TextureFormat::RGBA32, false);
    }
    // Rows come top row first; textures hold the bottom row first.
    const size_t row = static_cast<size_t>(width) * VideoFrameBuffer::kBytesPerPixel;
    std::span<uint8_t> out = texture_->MutableRawTextureData();
    if (out.size() < row * static_cast<size_t>(height) || static_cast<size_t>(stride) < row) return;
    for (int y = 0; y < height; ++y)
      std::memcpy(out.data() + static_cast<size_t>(height - 1 - y) * row, rows + static_cast<size_t>(y) * stride, row);
  });
  sawFrame_ = true;
}

void VideoPlayer::StepFrames() {
  SteppedVideoFrames& frames = *steps_;
  if (!prepared_) {
    // The first frame, waited for: it shows from the world's first frame after Prepare.
    if (!frames.Wait(kFirstFrameSeconds)) {
      if (frames.Refused()) {
        decoding_ = false;
        ReportError(session_, "unsupported frame size in " + source_);
      }
      return;  // a stream without frames is reported by its end
    }
    TakeSteppedFrame();
    if (!texture_) return;
    texture_->Apply(false, false);
    ++framesUploaded_;
    prepared_ = true;
    NotifyPrepared();  // may destroy this player: nothing after
    return;
  }
  if (ended_) return;
  if (playRequested_) playTime_ += Time::UnscaledDeltaTime();
  // Every frame whose time has come, the last one drawn (the next one is held until its time).
  bool taken = false;
  while ((frames.HasFrame() || frames.Wait(kNextFrameSeconds)) && frames.FrameTime() <= playTime_ + kTimeSlack) {
    lastFrameTime_ = frames.FrameTime();
    TakeSteppedFrame();
    taken = true;
  }
  if (taken && texture_) {
    texture_->Apply(false, false);
    ++framesUploaded_;
  }
  if (!playRequested_ || !frames.Ended()) return;
  // The stream has no more frames: the end, or the loop, comes when the play time reaches the
  // video's length (its last frames show until then).
  const double length = Length() > 0.0 ? Length() : lastFrameTime_;
  if (playTime_ + kTimeSlack < length) return;
  if (looping_) {
    playTime_ = length > 0.0 ? std::fmod(playTime_, length) : 0.0;
    RestartStepped();
  } else {
    ended_ = true;
  }
  auto handlers = handlers_;
  for (auto& h : handlers) {
    if (h.loopPoint) h.loopPoint(*this);
  }
}

void VideoPlayer::RestartStepped() {
  if (!player_ || !steps_) return;
  steps_->Close();
  libvlc_media_player_stop(player_);
  steps_->Reset();
  ended_ = false;
  ++session_;
  if (libvlc_media_player_play(player_) != 0) {
    decoding_ = false;
    ReportError(session_, "cannot restart " + source_);
    return;
  }
  decoding_ = true;
}

void VideoPlayer::ReportError(uint64_t session, const std::string& message) {
  if (session != session_) return;
  auto handlers = handlers_;
  for (auto& h : handlers) {
    if (h.error) h.error(*this, message);
  }
}

void VideoPlayer::OnEndReached(uint64_t session) {
  if (session != session_ || !player_) return;
  if (!sawFrame_) {
    ended_ = true;
    ReportError(session, "no video frames in " + source_);
    return;
  }
  if (stepped_) return;  // the end and the loop come with the play time (StepFrames)
  if (looping_) {
    // Start again from the beginning; the texture keeps the last frame until the first new one.
    libvlc_media_player_stop(player_);
    const uint64_t next = ++session_;
    if (libvlc_media_player_play(player_) != 0) {
      decoding_ = false;
      ReportError(next, "cannot restart " + source_);
      return;
    }
    if (!playRequested_) {
      // A paused player that reached its end (it was never resumed) holds the first frame again.
      prepared_ = false;
    }
  } else {
    ended_ = true;
  }
  auto handlers = handlers_;
  for (auto& h : handlers) {
    if (h.loopPoint) h.loopPoint(*this);
  }
}

// ---- libvlc threads ----

VideoFrameBuffer::Listener VideoPlayer::FrameListener() {
  VideoFrameBuffer::Listener listener;
  listener.visibleSize = [this](unsigned& w, unsigned& h) {
    return player_ && VideoFrameBuffer::VisibleSize(player_, w, h);
  };
  listener.refused = [this](unsigned w, unsigned h) {
    const uint64_t session = session_;
    std::weak_ptr<Component> weak = self_;
    const std::string message = "unsupported frame size " + std::to_string(w) + " x " + std::to_string(h);
    MainThread::Post([weak, session, message] {
      if (auto s = weak.lock()) static_cast<VideoPlayer*>(s.get())->ReportError(session, message);
    });
  };
  listener.frameDone = [this] {
    sawFrame_ = true;
    if (!uploadPosted_.exchange(true)) PostToMain(&VideoPlayer::UploadFrame, session_);
  };
  return listener;
}

void VideoPlayer::OnVlcEvent(const libvlc_event_t* event, void* opaque) {
  auto* self = static_cast<VideoPlayer*>(opaque);
  const uint64_t session = self->session_;
  std::weak_ptr<Component> weak = self->self_;
  if (event->type == libvlc_MediaPlayerEncounteredError) {
    if (self->steps_) self->steps_->MarkEnded();  // no frame will come: stop waiting for one
    const std::string message = "cannot play " + self->source_;
    MainThread::Post([weak, session, message] {
      if (auto s = weak.lock()) static_cast<VideoPlayer*>(s.get())->ReportError(session, message);
    });
  } else if (event->type == libvlc_MediaPlayerEndReached) {
    if (self->steps_) self->steps_->MarkEnded();
    self->PostToMain(&VideoPlayer::OnEndReached, session);
  }
}

}  // namespace Scenara::Runtime
