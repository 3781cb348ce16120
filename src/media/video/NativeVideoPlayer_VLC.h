#pragma once
// Plays a local video file with libvlc: one libvlc instance and media player per load (looping is
// an option of the instance), 32-bit RGBA frames written by libvlc's decoder threads into the
// player's frame buffer (whose callbacks it attaches), and handed to an RGBA32 texture by the
// main thread's Update: the frame's bytes become the texture's, without a copy (32-bit rows upload
// as they are; packed 24-bit ones would be converted on every upload). The first frame makes the
// texture and pauses the player; the front end then decides when to play.
//
// Each player has its own frame buffer, so two players never share one. A new frame size (a format
// set up again) frees the old buffer and allocates the new one, and the next copy resizes the
// texture in place (same object, same handle). URLs and bytes are refused.
//
// IsAvailable answers false: the front end's own choice never takes this implementation (the
// engine player, itself on libvlc, serves instead); it is made on purpose through
// NativeVideoPlayer::SetImplementationFactory. Main thread only, except the libvlc callbacks.
// Process-wide (g_availability): whether libvlc starts on this machine, decided once per process.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "media/video/IVideoPlayerImpl.h"
#include "runtime/video/VideoFrameBuffer.h"

struct libvlc_instance_t;
struct libvlc_media_t;
struct libvlc_media_player_t;
struct libvlc_media_track_t;

namespace Scenara::Player {

// The libvlc functions the implementation calls. Defaults to the linked library; tests replace it.
struct VlcFunctions {
  using LockCb = Runtime::VideoFrameBuffer::LockCb;
  using UnlockCb = Runtime::VideoFrameBuffer::UnlockCb;
  using DisplayCb = Runtime::VideoFrameBuffer::DisplayCb;
  using FormatCb = Runtime::VideoFrameBuffer::FormatCb;
  using CleanupCb = Runtime::VideoFrameBuffer::CleanupCb;

  libvlc_instance_t* (*newInstance)(int argc, const char* const* argv);
  void (*releaseInstance)(libvlc_instance_t*);
  libvlc_media_t* (*mediaNewPath)(libvlc_instance_t*, const char* path);
  void (*mediaRelease)(libvlc_media_t*);
  libvlc_media_player_t* (*playerNewFromMedia)(libvlc_media_t*);
  void (*playerRelease)(libvlc_media_player_t*);
  void (*setCallbacks)(libvlc_media_player_t*, LockCb, UnlockCb, DisplayCb, void* opaque);
  void (*setFormatCallbacks)(libvlc_media_player_t*, FormatCb, CleanupCb);
  int (*setVolume)(libvlc_media_player_t*, int volume);
  int (*play)(libvlc_media_player_t*);
  void (*pause)(libvlc_media_player_t*);
  void (*stop)(libvlc_media_player_t*);
  // The visible picture size of the first video track (libvlc's format setup is given the
  // decoder's padded size). May be null: the padded size is used then.
  bool (*visibleSize)(libvlc_media_player_t*, unsigned& width, unsigned& height);
  // Routes the instance's own log to ours (debug level). May be null.
  void (*routeLog)(libvlc_instance_t*);
  // Called before each load: keeps libvlc's plugins loaded for the rest of the process (an idle
  // instance of its own), so that releasing a player's instance never unloads them. May be null.
  void (*keepPluginsLoaded)();

  static const VlcFunctions& Library();
};

class NativeVideoPlayer_VLC : public IVideoPlayerImpl {
 public:
  NativeVideoPlayer_VLC() : NativeVideoPlayer_VLC(VlcFunctions::Library()) {}
  explicit NativeVideoPlayer_VLC(const VlcFunctions& vlc) : vlc_(vlc) {}
  ~NativeVideoPlayer_VLC() override;
  NativeVideoPlayer_VLC(const NativeVideoPlayer_VLC&) = delete;
  NativeVideoPlayer_VLC& operator=(const NativeVideoPlayer_VLC&) = delete;

  static bool IsAvailable();
  // The instance options of a load: three, and the repeat count as a fourth when looping.
  static std::vector<std::string> Options(bool loop);
  // The volume given to libvlc for a linear volume: v x 100, truncated toward zero.
  static int LibVlcVolume(float volume);

  std::shared_ptr<Runtime::Texture> GetTexture() override { return texture_; }
  bool LoadLocal(const std::string& path, bool loop) override;
  bool LoadUrl(const std::string&, bool) override { return false; }
  bool LoadData(std::span<const uint8_t>, bool) override { return false; }
  bool IsReady() override { return texture_ != nullptr; }
  void SetVolume(float volume) override;
  void Play() override;
  void Pause() override;
  void Stop() override;
  void Update() override;
  void Release() override;
  std::string TypeName() const override { return "NativeVideoPlayer_VLC"; }

  // Frames copied into the texture so far (for inspection).
  uint64_t FramesCopied() const { return framesCopied_; }

 private:
  const VlcFunctions& vlc_;
  libvlc_instance_t* instance_ = nullptr;
  libvlc_media_player_t* player_ = nullptr;
  std::shared_ptr<Runtime::Texture> texture_;
  float volume_ = 1.0f;
  uint64_t framesCopied_ = 0;

  Runtime::VideoFrameBuffer frame_;  // written by libvlc's threads, copied in Update
};

}  // namespace Scenara::Player
