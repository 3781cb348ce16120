/*
 * Plays a video by building a fresh hidden object for each load, with a runtime player and a
 * watcher on it. Names ending in .mp4 go straight to Load, while other local files are read whole
 * and copied to a cache file first. Load starts the preparation, and the watcher reports its end
 * through OnPrepared, which fetches the texture and sets ready_. Release takes the object down
 * again and also runs at the start of each load.
 */
#include "media/video/NativeVideoPlayer_Engine.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "media/video/NativeVideoPlayer.h"
#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/video/VideoPlayer.h"

namespace Scenara::Player {

namespace fs = std::filesystem;

NativeVideoPlayer_Engine::~NativeVideoPlayer_Engine() {
  *alive_ = nullptr;
  Release();
}

// "dir.x/clip" gives "" because the folder is cut off first, and "a.b.mp4" gives ".mp4". Case and
// query text count: "clip.mp4?x=1" gives ".mp4?x=1", which LoadUrl refuses.
std::string NativeVideoPlayer_Engine::Extension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool NativeVideoPlayer_Engine::LoadUrl(const std::string& url, bool loop) {
  if (Extension(url) != ".mp4") return false;
  Load(url, loop);
  return true;
}

bool NativeVideoPlayer_Engine::LoadLocal(const std::string& path, bool loop) {
  if (Extension(path) == ".mp4") {
    Load(path, loop);
    return true;
  }
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  try {
    const uintmax_t size = fs::file_size(path);
    // Checked before the buffer is allocated, since the whole file is held in memory; the limit is
    // 536870912 bytes.
    if (size > NativeVideoPlayer::kMaxCachedVideoBytes) {
      throw Runtime::Error("the file is larger than " + std::to_string(NativeVideoPlayer::kMaxCachedVideoBytes) +
                           " bytes");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Runtime::Error("cannot read " + path);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
      throw Runtime::Error("cannot read " + path);
    }
    const fs::path cacheFile = NativeVideoPlayer::WriteCacheFile(bytes);
    Load(cacheFile.string(), loop);
    return true;
  } catch (const std::exception& e) {
    Runtime::Log::Error(TypeName() + " unable to copy video" + e.what());
    return false;
  }
}

void NativeVideoPlayer_Engine::Load(const std::string& url, bool loop) {
  Release();
  ready_ = false;
  object_ = Runtime::Object::Create("VideoPlayer");
  object_->SetHiddenFromHierarchy(true);
  enginePlayer_ = object_->AddComponent<Runtime::VideoPlayer>();
  // The callback holds only a weak reference to a pointer the destructor nulls, so it does nothing
  // once this instance is gone.
  std::weak_ptr<NativeVideoPlayer_Engine*> alive = alive_;
  auto watcher = object_->AddComponent<VideoPrepareWatcher>([alive] {
    if (auto self = alive.lock(); self && *self) (*self)->OnPrepared();
  });
  enginePlayer_->SetPlayOnAwake(false);
  enginePlayer_->SetUrl(url);
  enginePlayer_->SetLooping(loop);
  // Watching starts before Prepare, so an error raised during that call is already heard.
  watcher->Watch(enginePlayer_);
  enginePlayer_->Prepare();
}

// Also reached after a preparation error, so ready_ means that the wait is over, not that there is
// a picture.
void NativeVideoPlayer_Engine::OnPrepared() {
  if (enginePlayer_) texture_ = enginePlayer_->GetTexture();
  ready_ = true;
}

void NativeVideoPlayer_Engine::SetVolume(float volume) {
  if (enginePlayer_) enginePlayer_->SetDirectAudioVolume(0, volume);
}

void NativeVideoPlayer_Engine::Play() {
  if (enginePlayer_) enginePlayer_->Play();
}

void NativeVideoPlayer_Engine::Pause() {
  if (enginePlayer_) enginePlayer_->Pause();
}

// Pauses and rewinds but keeps the player prepared, so Play can start again from 0; Release is
// what gives it up.
void NativeVideoPlayer_Engine::Stop() {
  if (!enginePlayer_) return;
  enginePlayer_->Pause();
  enginePlayer_->SetTime(0.0);
}

void NativeVideoPlayer_Engine::Release() {
  if (enginePlayer_) {
    enginePlayer_->Stop();
    enginePlayer_.reset();
  }
  if (object_) {
    object_->SetActive(false);
    object_->Destroy();
    object_.reset();
  }
  texture_.reset();
}

// ---- VideoPrepareWatcher ----

void VideoPrepareWatcher::Watch(const std::shared_ptr<Runtime::VideoPlayer>& player) {
  // The first player wins, so the handler is not added twice when Update calls this as a fallback.
  if (player_ || !player) return;
  player_ = player;
  errorHandler_ = player_->AddErrorHandler([this](Runtime::VideoPlayer&, const std::string& message) {
    OnPrepareError(message);
  });
}

void VideoPrepareWatcher::Update() {
  if (!player_) Watch(GetComponent<Runtime::VideoPlayer>());
  if (player_ && player_->IsPrepared()) {
    // Moved out before the call, so the callback cannot run again from here and survives if it
    // leads to OnDestroy, which clears the member.
    auto callback = std::move(callback_);
    callback_ = nullptr;
    SetEnabled(false);
    if (callback) callback();
  }
}

void VideoPrepareWatcher::OnPrepareError(const std::string& message) {
  Runtime::Log::Error("WaitForPrepare " + message);
  if (player_ && errorHandler_) {
    player_->RemoveHandler(errorHandler_);
    errorHandler_ = 0;
  }
  if (callback_) callback_();
}

void VideoPrepareWatcher::OnDestroy() {
  // The handler captures this watcher, so it must be gone before the watcher is, as the player may
  // live longer.
  if (player_ && errorHandler_) player_->RemoveHandler(errorHandler_);
  errorHandler_ = 0;
  player_.reset();
  callback_ = nullptr;
}

}  // namespace Scenara::Player
