/*
 * Drives libvlc through a table of function pointers and moves decoded frames into a texture.
 * LoadLocal builds the instance and the player, attaches the frame buffer and starts playback at
 * once; Update then takes a waiting frame, makes or resizes the texture and pauses after the first
 * one. Until that first copy Play, Pause and Stop do nothing, because they wait for the texture.
 * Release undoes a load in reverse order and also runs before each new load and on destruction.
 */
#include "media/video/NativeVideoPlayer_VLC.h"

#include <vlc/vlc.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/core/Log.h"
#include "runtime/gfx/Texture.h"

namespace Scenara::Player {

namespace {

std::atomic<int> g_availability{-1};

// Runs on whichever libvlc thread logs, so it uses only its own stack buffer and the logger. Text
// beyond 511 characters is cut off.
void LogLine(void* /*data*/, int level, const libvlc_log_t* /*context*/, const char* format, va_list args) {
  char line[512];
  std::vsnprintf(line, sizeof line, format, args);
  // libvlc reports every failed attempt of its converter chains as an error: kept out of sight.
  Runtime::Log::Debug(std::string(level >= LIBVLC_ERROR ? "libvlc error: " : "libvlc: ") + line);
}

void LibraryRouteLog(libvlc_instance_t* instance) { libvlc_log_set(instance, &LogLine, nullptr); }

void LibraryKeepPluginsLoaded() {
  // The static initialiser runs once even with several threads calling. If libvlc_new fails, the
  // null result stays and is not tried again.
  static libvlc_instance_t* const keeper = [] {
    const char* const args[] = {"--quiet"};
    return libvlc_new(1, args);  // never released
  }();
  (void)keeper;
}

}  // namespace

const VlcFunctions& VlcFunctions::Library() {
  static const VlcFunctions functions{
      &libvlc_new,
      &libvlc_release,
      &libvlc_media_new_path,
      &libvlc_media_release,
      &libvlc_media_player_new_from_media,
      &libvlc_media_player_release,
      &libvlc_video_set_callbacks,
      &libvlc_video_set_format_callbacks,
      &libvlc_audio_set_volume,
      &libvlc_media_player_play,
      &libvlc_media_player_pause,
      &libvlc_media_player_stop,
      &Runtime::VideoFrameBuffer::VisibleSize,
      &LibraryRouteLog,
      &LibraryKeepPluginsLoaded,
  };
  return functions;
}

NativeVideoPlayer_VLC::~NativeVideoPlayer_VLC() { Release(); }

bool NativeVideoPlayer_VLC::IsAvailable() {
  g_availability = 0;
  return g_availability > 0;
}

std::vector<std::string> NativeVideoPlayer_VLC::Options(bool loop) {
  std::vector<std::string> options = {"--no-xlib", "--no-video-title-show", "--video-filter=transform{type=vflip}"};
  if (loop) options.emplace_back("--input-repeat=65545");
  return options;
}

// NaN and infinities give 0, since converting them to int is undefined. The clamps keep the
// conversion in range: 0.5 gives 50, 0.129 gives 12 (12.9 cut), and 20 gives 1000.
int NativeVideoPlayer_VLC::LibVlcVolume(float volume) {
  if (!std::isfinite(volume)) return 0;
  const float scaled = volume * 100.0f;
  if (scaled >= 1000.0f) return 1000;
  if (scaled <= -1000.0f) return -1000;
  return static_cast<int>(scaled);  // truncated toward zero
}

bool NativeVideoPlayer_VLC::LoadLocal(const std::string& path, bool loop) {
  // Dropping the old texture as well makes Update treat the next frame as a first frame again, so
  // the new video also pauses after it.
  Release();
  const std::vector<std::string> options = Options(loop);
  // argv only points into the strings of options, so options must stay alive and unchanged until
  // newInstance has returned.
  std::vector<const char*> argv;
  for (const auto& o : options) argv.push_back(o.c_str());
  if (vlc_.keepPluginsLoaded) vlc_.keepPluginsLoaded();
  instance_ = vlc_.newInstance(static_cast<int>(argv.size()), argv.data());
  if (!instance_) {
    Runtime::Log::Warning("NativeVideoPlayer_VLC: libvlc could not start");
    return false;
  }
  if (vlc_.routeLog) vlc_.routeLog(instance_);
  libvlc_media_t* media = vlc_.mediaNewPath(instance_, path.c_str());
  if (!media) {
    vlc_.releaseInstance(instance_);
    instance_ = nullptr;
    return false;
  }
  player_ = vlc_.playerNewFromMedia(media);
  // The player holds its own reference to the media, so ours is given back here whether or not the
  // player was made.
  vlc_.mediaRelease(media);
  if (!player_) {
    vlc_.releaseInstance(instance_);
    instance_ = nullptr;
    return false;
  }
  Runtime::VideoFrameBuffer::Listener listener;
  if (vlc_.visibleSize) {
    // Called through the listener while a player exists; answering false means that no visible
    // size is known.
    listener.visibleSize = [this](unsigned& w, unsigned& h) { return player_ && vlc_.visibleSize(player_, w, h); };
  }
  // The callbacks must be in place before play, because libvlc sets up its video output from them
  // when playback starts.
  frame_.Attach(player_, std::move(listener), vlc_.setCallbacks, vlc_.setFormatCallbacks);
  // Hands over the stored volume, which may have been set before any player existed and which
  // outlives Release.
  SetVolume(volume_);
  // Playing at once brings the frame size and the first frame; the first copy pauses again.
  vlc_.play(player_);
  // True means that loading was set up, not that a picture exists: IsReady turns true only after
  // an Update has received a frame.
  return true;
}

void NativeVideoPlayer_VLC::SetVolume(float volume) {
  volume_ = volume;
  if (player_) vlc_.setVolume(player_, LibVlcVolume(volume));
}

void NativeVideoPlayer_VLC::Play() {
  // A call before the first frame is dropped, not remembered, so the caller has to wait for
  // IsReady.
  if (player_ && texture_) vlc_.play(player_);
}

void NativeVideoPlayer_VLC::Pause() {
  if (player_ && texture_) vlc_.pause(player_);
}

void NativeVideoPlayer_VLC::Stop() {
  if (player_ && texture_) vlc_.stop(player_);
}

void NativeVideoPlayer_VLC::Update() {
  // Read before the callback runs, because the callback itself creates the texture and the pause
  // at the end still needs the old answer.
  const bool first = !texture_;
  bool copied = false;
  frame_.TakeFrameBytes([&](std::vector<uint8_t>& pixels, int width, int height) {
    try {
      if (first) {
        texture_ = Runtime::Texture::Create(width, height, Runtime::TextureFormat::RGBA32);
      } else if (texture_->Width() != width || texture_->Height() != height) {
        // A new size: the same texture object, resized (holders keep their reference).
        texture_->Reinitialize(width, height, Runtime::TextureFormat::RGBA32, false);
      }
    } catch (const std::exception& e) {
      Runtime::Log::Warning(std::string("NativeVideoPlayer_VLC: cannot make the frame texture: ") + e.what());
      // Leaving here keeps copied false, so nothing is uploaded or counted. If creation failed,
      // texture_ is still null and the next frame counts as the first again.
      return;
    }
    // The flipped picture arrives bottom row first, the row order of texture data: the frame's
    // bytes become the texture's (and libvlc writes the next frame into the old ones).
    if (!texture_->SwapRawTextureData(pixels)) {
      // The fallback when the buffers cannot be swapped. The cast makes the product size_t, so a
      // large picture does not overflow int; 640 x 360 at 4 bytes a pixel is 921600 bytes.
      const size_t bytes = static_cast<size_t>(width) * height * Runtime::VideoFrameBuffer::kBytesPerPixel;
      std::span<uint8_t> out = texture_->MutableRawTextureData();
      if (out.size() >= bytes && pixels.size() >= bytes) std::memcpy(out.data(), pixels.data(), bytes);
    }
    copied = true;
  });
  if (!copied) return;
  texture_->Apply(false, false);
  ++framesCopied_;
  // Ends the start-up playback begun in LoadLocal; later frames never pause.
  if (first && player_) vlc_.pause(player_);
}

// May be called repeatedly: each pointer is tested and then nulled. The order matters, as the
// player goes before its instance, and the frame buffer is cleared only once no libvlc thread can
// write into it.
void NativeVideoPlayer_VLC::Release() {
  if (player_) {
    // Stopping joins libvlc's threads: no callback runs after this.
    vlc_.stop(player_);
    vlc_.playerRelease(player_);
    player_ = nullptr;
  }
  if (instance_) {
    vlc_.releaseInstance(instance_);
    instance_ = nullptr;
  }
  frame_.Clear();
  if (texture_) texture_->Destroy();
  texture_.reset();
}

}  // namespace Scenara::Player
