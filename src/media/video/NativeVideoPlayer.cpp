/*
 * Plays a video through one of several decoders and hides which one serves. A load closes the
 * previous video, creates an implementation, registers the player for master volume changes and
 * makes a host object; Update then polls until the first frame is ready, starts playback if asked,
 * and fires the ready callback once. Close undoes this and hands the decoder to
 * DeferredVideoRelease, which frees it some updates later. The decoder choice, master volume and
 * player list are shared per world.
 */
#include "media/video/NativeVideoPlayer.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "content/ContentDigest.h"
#include "media/video/NativeVideoPlayer_Android.h"
#include "media/video/NativeVideoPlayer_Engine.h"
#include "media/video/NativeVideoPlayer_VLC.h"
#include "media/video/NullVideoPlayer.h"
#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Paths.h"
#include "runtime/core/WorldService.h"

namespace Scenara::Player {

namespace fs = std::filesystem;

namespace {

// The front end's state in one world (a world service; main thread only): the implementation
// chosen, the master volume and the players that apply it.
struct Statics {
  NativeVideoPlayer::Factory factory;
  // Keeps the choice from being made again until SetImplementationFactory is called with an empty
  // factory.
  bool choiceMade = false;
  bool available = false;
  bool engineChosen = false;
  // Read by CreatePathImplementation alone: the first attempt in LoadBytes still uses the factory,
  // while its fallback through a file obeys this.
  bool forceEngine = false;
  float masterVolume = 1.0f;
  // Not owning. A player must leave the list before it dies, or SetMasterVolume would call into
  // freed memory.
  std::vector<NativeVideoPlayer*> activePlayers;
};

// The current world's state; without a world a fresh one for this call (nothing is kept).
std::shared_ptr<Statics> S() {
  if (auto statics = Runtime::ShareCurrentWorldService<Statics>()) return statics;
  return std::make_shared<Statics>();
}

// Takes the player off the list of the world it was put on.
void LeaveHome(std::shared_ptr<void>& home, NativeVideoPlayer* player) {
  if (!home) return;
  std::erase(std::static_pointer_cast<Statics>(home)->activePlayers, player);
  home.reset();
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The whole file, or nullopt when it cannot be read or is too large to compare.
std::optional<std::vector<uint8_t>> ReadSmallFile(const fs::path& file, uint64_t limit) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(file, ec);
  if (ec || size > limit) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // A file that became shorter after its size was taken counts as unreadable. An empty file gives
  // an empty vector, not nullopt.
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

NativeVideoPlayer::~NativeVideoPlayer() {
  // Fires a ready callback that is still pending, so that callback may run during destruction.
  Close();
  LeaveHome(home_, this);
}

bool NativeVideoPlayer::StaticInit() {
  // Held for the whole function: without a world nothing else owns this state, and the reference
  // below would dangle.
  const auto held = S();
  Statics& s = *held;
  if (s.choiceMade) return s.available;
  s.choiceMade = true;
  // The phone implementation needs its platform bridge and the libvlc one answers false: on a
  // desktop the engine player (itself on libvlc) serves.
  if (NativeVideoPlayer_Android::IsAvailable()) {
    Runtime::Log::Info("NativeVideoPlayer: using Android implementation");
    s.factory = [] { return std::make_unique<NativeVideoPlayer_Android>(); };
  } else if (NativeVideoPlayer_VLC::IsAvailable()) {
    Runtime::Log::Info("NativeVideoPlayer: using VLC implementation");
    s.factory = [] { return std::make_unique<NativeVideoPlayer_VLC>(); };
  }
  if (!s.factory) {
    Runtime::Log::Info("NativeVideoPlayer: using Engine implementation");
    s.engineChosen = true;
    s.factory = [] { return std::make_unique<NativeVideoPlayer_Engine>(); };
  }
  s.available = static_cast<bool>(s.factory);
  return s.available;
}

// An empty factory clears the choice, so the next StaticInit picks again. Either way a forced
// engine is switched off, so force it after this call, not before. Players already loaded keep
// their implementation.
void NativeVideoPlayer::SetImplementationFactory(Factory factory) {
  const auto held = S();
  Statics& s = *held;
  s.forceEngine = false;
  s.engineChosen = false;
  if (!factory) {
    s.choiceMade = false;
    s.available = false;
    s.factory = nullptr;
    return;
  }
  s.factory = std::move(factory);
  s.choiceMade = true;
  s.available = true;
}

void NativeVideoPlayer::SetForceEngineImplementation(bool force) { S()->forceEngine = force; }

// May return null when the state has no factory; callers check for that.
std::unique_ptr<IVideoPlayerImpl> NativeVideoPlayer::CreatePathImplementation() {
  const auto held = S();
  Statics& s = *held;
  if (s.forceEngine || s.engineChosen) return std::make_unique<NativeVideoPlayer_Engine>();
  return s.factory ? s.factory() : nullptr;
}

std::string NativeVideoPlayer::ContentHashName(std::span<const uint8_t> bytes) { return ContentDigest::Md5Hex(bytes); }

fs::path NativeVideoPlayer::WriteCacheFile(std::span<const uint8_t> bytes) {
  if (bytes.size() > kMaxCachedVideoBytes) {
    throw Runtime::Error("video of " + std::to_string(bytes.size()) + " bytes is too large for the cache");
  }
  // Named by content, so loading the same bytes again finds the same file and skips the write.
  const std::string name = ContentHashName(bytes);
  const fs::path file = Runtime::Paths::CacheDir() / (name + ".mp4");
  std::error_code ec;
  if (fs::is_regular_file(file, ec)) {
    auto existing = ReadSmallFile(file, kMaxCachedVideoBytes);
    // The name alone is not enough: a file damaged or cut short since it was written hashes
    // differently and is replaced.
    if (existing && ContentHashName(*existing) == name) return file;
  }
  // Written beside the final name and renamed over it, so that a reader never sees half a file.
  const fs::path partial = file.string() + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) throw Runtime::Error("cannot write " + partial.string());
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check, so that an error while flushing the last bytes is noticed too.
    out.close();
    if (!out) {
      fs::remove(partial, ec);
      throw Runtime::Error("cannot write " + partial.string());
    }
  }
  fs::rename(partial, file, ec);
  if (ec) {
    fs::remove(partial, ec);
    throw Runtime::Error("cannot write " + file.string());
  }
  return file;
}

bool NativeVideoPlayer::LoadBytes(std::optional<std::span<const uint8_t>> bytes, bool loop, ReadyCallback onReady) {
  Close();
  // Without a current world StaticInit fills a state that is then dropped, so the fresh one from
  // S() has no factory and the load fails here.
  if (!bytes || !StaticInit() || !S()->factory) {
    if (onReady) onReady();
    return false;
  }
  impl_ = S()->factory();
  if (!impl_) {
    if (onReady) onReady();
    return false;
  }
  if (impl_->LoadData(*bytes, loop)) {
    LoadSucceeded(std::move(onReady));
    return true;
  }
  Runtime::Log::Info("NativeVideoPlayer: LoadData is not implemented by " + impl_->TypeName() + ", using fallback");
  fs::path cacheFile;
  try {
    cacheFile = WriteCacheFile(*bytes);
  } catch (const std::exception& e) {
    Runtime::Log::Error(std::string("NativeVideoPlayer: unable to write the video cache file: ") + e.what());
    ready_ = true;
    if (onReady) onReady();
    return false;
  }
  // The Close in LoadPath releases the implementation that refused the bytes. No host exists for
  // it yet, so that happens at once.
  LoadPath(cacheFile.string(), loop, std::move(onReady));
  return IsLoaded();
}

bool NativeVideoPlayer::LoadPath(const std::string& path, bool loop, ReadyCallback onReady) {
  Close();
  if (path.empty() || !StaticInit()) return false;
  // Failure calls onReady as well, so a caller waiting for it can go on. The return value tells
  // the two cases apart.
  auto fail = [&] {
    impl_.reset();
    if (onReady) onReady();
    return false;
  };
  if (StartsWith(path, "http://") || StartsWith(path, "https://")) {
    impl_ = CreatePathImplementation();
    if (!impl_) return fail();
    if (!impl_->LoadUrl(path, loop)) {
      Runtime::Log::Info("NativeVideoPlayer: LoadUrl is not implemented by " + impl_->TypeName() + ", using fallback");
      return fail();
    }
  } else {
    std::error_code ec;
    // The error code form reports a missing or unreadable path as false and does not throw.
    if (!fs::is_regular_file(path, ec)) return fail();
    impl_ = CreatePathImplementation();
    if (!impl_ || !impl_->LoadLocal(path, loop)) return fail();
  }
  LoadSucceeded(std::move(onReady));
  return true;
}

void NativeVideoPlayer::LoadSucceeded(ReadyCallback onReady) {
  // Passes on the volume set before loading, when there was no implementation to take it.
  ApplyVolume();
  ready_ = false;
  LeaveHome(home_, this);
  std::shared_ptr<Statics> home = S();
  home->activePlayers.push_back(this);
  // Keeps the shared state alive as long as the player is on its list, even if the world drops it.
  home_ = std::move(home);
  onReady_ = std::move(onReady);
  host_ = Runtime::Object::Create("VideoPlayer");
  host_->AddComponent<NativeVideoPlayerTicker>(this);
}

void NativeVideoPlayer::Update() {
  if (!impl_) return;
  impl_->Update();
  if (ready_ || !impl_->IsReady()) return;
  texture_ = impl_->GetTexture();
  // Ready without a texture leaves ready_ false, so the next Update asks again, though the
  // callback below has already fired.
  if (texture_) {
    ready_ = true;
    // Carries out a Start that came before the first frame.
    if (started_) impl_->Play();
  }
  FireReady();
}

void NativeVideoPlayer::FireReady() {
  if (!onReady_) return;
  // Moved out and cleared before the call: the callback may load or close again, and must neither
  // run twice nor wipe out a callback set by that new load.
  auto callback = std::move(onReady_);
  onReady_ = nullptr;
  callback();
}

void NativeVideoPlayer::Start() {
  if (started_ || !impl_) return;
  // Before the first frame this just records the wish, and Update plays later. Without a loaded
  // video the call has no effect.
  started_ = true;
  if (ready_) impl_->Play();
}

void NativeVideoPlayer::Pause() {
  if (!started_ || !impl_) return;
  // Before the first frame this cancels a pending Start, with nothing to pause yet.
  started_ = false;
  if (ready_) impl_->Pause();
}

void NativeVideoPlayer::Close() {
  if (!impl_) return;
  LeaveHome(home_, this);
  if (started_) impl_->Stop();
  started_ = false;
  ready_ = true;
  texture_.reset();
  // Taken out of the member first, so the player counts as empty while the rest runs.
  std::unique_ptr<IVideoPlayerImpl> impl = std::move(impl_);
  if (host_ && !host_->IsDestroyPending()) {
    // The host lives on to carry the delayed release, so the ticker that points at this player has
    // to go first.
    if (auto ticker = host_->GetComponent<NativeVideoPlayerTicker>()) {
      ticker->Detach();
      ticker->Destroy();
    }
    host_->AddComponent<DeferredVideoRelease>(std::move(impl));
  } else {
    // No host left to wait the frames on (its world is going): release at once.
    impl->Release();
  }
  host_.reset();
  // Last, with the state already cleared, so a callback still waiting can start a new load from
  // here.
  FireReady();
}

void NativeVideoPlayer::SetVolume(float volume) {
  volume_ = volume;
  ApplyVolume();
}

void NativeVideoPlayer::ApplyVolume() {
  // The two volumes multiply: 0.5 on the player with a master of 0.4 gives 0.2. Without an
  // implementation the value waits in volume_ until a load succeeds.
  if (impl_) impl_->SetVolume(volume_ * GetMasterVolume());
}

void NativeVideoPlayer::SetMasterVolume(float volume) {
  const auto held = S();
  // Players loaded later pick this up in LoadSucceeded. Without a world the value is lost with the
  // temporary state.
  held->masterVolume = volume;
  // A copy: a player's volume change cannot alter the list, but stay safe against re-entry.
  const auto players = held->activePlayers;
  for (NativeVideoPlayer* p : players) p->ApplyVolume();
}

float NativeVideoPlayer::GetMasterVolume() {
  const Statics* statics = Runtime::FindCurrentWorldService<Statics>();
  return statics ? statics->masterVolume : 1.0f;
}

// ---- DeferredVideoRelease ----

void DeferredVideoRelease::Update() {
  if (!impl_) return;
  // Tests the value before the decrement: a countdown of 2 waits through two updates and releases
  // in the third.
  const int value = countdown_--;
  if (value > 0) return;
  impl_->Release();
  // Cleared so that OnDestroy does not release a second time.
  impl_.reset();
  if (auto* object = GetObject()) object->SetActive(false);
  Destroy();
}

void DeferredVideoRelease::OnDestroy() {
  // The world went away before the countdown ended: release now.
  if (impl_) impl_->Release();
  impl_.reset();
}

}  // namespace Scenara::Player
