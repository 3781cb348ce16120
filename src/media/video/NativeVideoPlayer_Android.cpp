/*
 * Plays one video by splitting the work between the main thread and the render thread, which meet
 * in a shared RenderState found by id. A load makes a Java player and registers its state; Update
 * then waits for readiness and a size, asks the render thread for a blit, and wraps the resulting
 * GL texture for the engine. From then on each Update issues one event that copies a new frame if
 * the Java side has one. Release marks the state under its mutex, so that either the release event
 * or a create step still running frees the blit.
 */
#include "media/video/NativeVideoPlayer_Android.h"

#include <map>

#include "runtime/core/Log.h"
#include "runtime/gfx/Texture.h"

namespace Scenara::Player {

namespace {

using RenderState = NativeVideoPlayer_Android::RenderState;

// The process-wide id map. Ids start at 0 and are never reused.
struct Registry {
  std::mutex mutex;
  std::map<int, std::shared_ptr<RenderState>> map;
  // The first load gets 0 and the next 1, so an event still queued for video 0 finds nothing after
  // its removal, not video 1.
  int nextId = 0;
};
Registry& Ids() {
  static auto* registry = new Registry();  // kept for the process: render events may come late
  return *registry;
}

struct Availability {
  std::mutex mutex;
  std::shared_ptr<AndroidVideoBridge> bridge;
  // Separates "not asked yet" from "asked, and the answer was no"; both leave available false.
  bool decided = false;
  bool available = false;
};
Availability& Avail() {
  static Availability availability;
  return availability;
}

// Returns its own reference, so callers use the bridge without holding the mutex, even if
// SetBridge replaces it meanwhile.
std::shared_ptr<AndroidVideoBridge> Bridge() {
  std::lock_guard lock(Avail().mutex);
  return Avail().bridge;
}

std::string What(const std::exception& e) { return e.what(); }

}  // namespace

NativeVideoPlayer_Android::~NativeVideoPlayer_Android() {
  if (state_) Release();
}

void NativeVideoPlayer_Android::SetBridge(std::shared_ptr<AndroidVideoBridge> bridge) {
  std::lock_guard lock(Avail().mutex);
  Avail().bridge = std::move(bridge);
  Avail().decided = false;
  Avail().available = false;
}

// Keeps the answer, a no as well as a yes, until SetBridge clears it. The bridge is called between
// the two locked sections, and the Java class is asked only when the graphics API is GLES.
bool NativeVideoPlayer_Android::IsAvailable() {
  std::shared_ptr<AndroidVideoBridge> bridge;
  {
    std::lock_guard lock(Avail().mutex);
    if (Avail().decided) return Avail().available;
    Avail().decided = true;
    bridge = Avail().bridge;
  }
  bool available = false;
  if (bridge && bridge->GraphicsApiIsGles()) {
    try {
      available = bridge->JavaClassIsAvailable();
    } catch (...) {
      available = false;  // the class or its method is missing
    }
  }
  std::lock_guard lock(Avail().mutex);
  Avail().available = available;
  return available;
}

std::shared_ptr<IJavaVideoPlayer> NativeVideoPlayer_Android::CreateJavaPlayer() {
  if (!IsAvailable()) return nullptr;
  std::shared_ptr<AndroidVideoBridge> bridge = Bridge();
  if (!bridge) return nullptr;
  try {
    std::shared_ptr<IJavaVideoPlayer> player = bridge->NewJavaPlayer();
    if (!player) Runtime::Log::Error("Unable to create android video class");
    return player;
  } catch (const std::exception& e) {
    Runtime::Log::Error("Unable to create android video: " + What(e));
    return nullptr;
  }
}

// Shared by LoadLocal and LoadData, which differ only in the call they pass. The previous video is
// released first, so a failed load leaves the instance empty: state_ stays null and Play, Pause,
// Stop and Update do nothing. A refused player is dropped with the local pointer, having never
// been registered.
template <class Call>
bool NativeVideoPlayer_Android::Load(Call&& call) {
  if (state_) Release();
  std::shared_ptr<IJavaVideoPlayer> player = CreateJavaPlayer();
  if (!player) return false;
  bool accepted = false;
  try {
    accepted = call(*player);
  } catch (const std::exception& e) {
    Runtime::Log::Error("unable to load android video " + What(e));
    return false;
  }
  if (!accepted) return false;
  state_ = std::make_shared<RenderState>();
  // The state keeps this bridge for its whole life, so a later SetBridge does not change where its
  // render steps go.
  state_->bridge = Bridge();
  state_->player = std::move(player);
  Register();
  playerReady_ = false;
  return true;
}

bool NativeVideoPlayer_Android::LoadLocal(const std::string& path, bool loop) {
  return Load([&](IJavaVideoPlayer& p) { return p.VideoWithPath(path, loop); });
}

bool NativeVideoPlayer_Android::LoadData(std::span<const uint8_t> bytes, bool loop) {
  return Load([&](IJavaVideoPlayer& p) { return p.VideoWithData(bytes, loop); });
}

void NativeVideoPlayer_Android::Register() {
  Registry& r = Ids();
  std::lock_guard lock(r.mutex);
  id_ = r.nextId++;
  r.map[id_] = state_;
}

void NativeVideoPlayer_Android::Unregister() {
  // An id of -1 means that nothing is registered, which makes a second call harmless.
  if (id_ < 0) return;
  Registry& r = Ids();
  std::lock_guard lock(r.mutex);
  r.map.erase(id_);
  id_ = -1;
}

// The reference is copied under the mutex, so the state outlives a removal that happens while the
// caller is still working with it.
std::shared_ptr<RenderState> NativeVideoPlayer_Android::FindInstance(int id) {
  Registry& r = Ids();
  std::lock_guard lock(r.mutex);
  auto it = r.map.find(id);
  return it == r.map.end() ? nullptr : it->second;
}

size_t NativeVideoPlayer_Android::RegisteredCount() {
  Registry& r = Ids();
  std::lock_guard lock(r.mutex);
  return r.map.size();
}

void NativeVideoPlayer_Android::Play() {
  if (!state_ || !state_->player) return;
  try {
    state_->player->PlayVideo();
  } catch (...) {
  }
}

void NativeVideoPlayer_Android::Pause() {
  if (!state_ || !state_->player) return;
  try {
    state_->player->PauseVideo();
  } catch (...) {
  }
}

void NativeVideoPlayer_Android::Stop() {
  if (!state_ || !state_->player) return;
  try {
    state_->player->StopVideo();
  } catch (...) {
  }
}

void NativeVideoPlayer_Android::Update() {
  if (!state_ || !state_->player) return;
  RenderState& s = *state_;
  IJavaVideoPlayer& player = *s.player;  // only the main thread changes s.player
  // Once the Java player has said it is ready, it is not asked again until the next load; an
  // exception counts as not ready yet.
  if (!playerReady_) {
    try {
      playerReady_ = player.IsReady();
    } catch (...) {
      playerReady_ = false;
    }
    if (!playerReady_) return;
  }
  try {
    if (s.height < 1) {
      const int width = player.GetVideoWidth();
      // A negative size means try again next frame. Neither value is stored until both are known:
      // with width 1280 and height -1, s.width stays -1 and both are read again.
      if (width < 0) return;
      const int height = player.GetVideoHeight();
      if (height < 0) return;
      s.width = width;
      s.height = height;
    }
    // The event runs later, so several frames may pass here and issue it again before the handle
    // appears. RenderCreate ignores the extra ones.
    if (s.blitHandle == 0 && s.width >= 1 && s.height >= 1) {
      s.bridge->IssuePluginEvent(&OnRenderCreate, id_);
      Runtime::Log::Info("Called to create Blit");
      return;
    }
  } catch (const std::exception& e) {
    Runtime::Log::Error("NativeVideoPlayer.Update " + What(e));
    return;
  }
  // Read once, so the value tested is the value wrapped. The create step stores the handle before
  // this id, so a frame may see a handle and still -1 here; the texture is then made on a later
  // frame.
  const int destination = s.destinationTexture;
  if (!texture_ && destination > 0 && s.width >= 1 && s.height >= 1) {
    texture_ = Runtime::Texture::CreateExternal(s.width, s.height, Runtime::TextureFormat::RGBA32, false,
                                                static_cast<uint32_t>(destination));
  }
  s.bridge->IssuePluginEvent(&OnRenderUpdate, id_);
}

// The steps depend on their order: state_ is emptied first, then the player is set aside under the
// mutex, and only then is the blit looked at. Without a state, only a leftover texture is dropped.
void NativeVideoPlayer_Android::Release() {
  if (!state_) {
    if (texture_) texture_->Destroy();
    texture_.reset();
    return;
  }
  std::shared_ptr<RenderState> state = std::move(state_);
  std::shared_ptr<IJavaVideoPlayer> player;
  {
    std::lock_guard lock(state->mutex);
    // From here on no create step stores a blit: it sees `released` and frees what it made.
    state->released = true;
    player = std::move(state->player);
    if (player) state->pendingRelease = player;
  }
  bool releaseIssued = false;
  if (player) {
    try {
      player->ReleaseVideo();
    } catch (const std::exception& e) {
      Runtime::Log::Error("unable to release android video " + What(e));
    }
    player.reset();
    // Read after released was set, so the answer is final: a create step either stored its handle
    // before that, and it is seen here, or it will see released and clean up itself. After this
    // event the id stays in the map, because OnRenderRelease needs it to find the state.
    if (state->blitHandle != 0) {
      state->bridge->IssuePluginEvent(&OnRenderRelease, id_);
      releaseIssued = true;
    }
  }
  if (texture_) texture_->Destroy();
  texture_.reset();
  if (!releaseIssued) {
    Unregister();
    // No blit: the player set aside is not used again, unless a create step is running now (it
    // then takes it and releases its surface together with the blit it made).
    std::lock_guard lock(state->mutex);
    if (!state->creating) state->pendingRelease.reset();
  }
}

// ---- render thread ----

void NativeVideoPlayer_Android::OnRenderCreate(int id) {
  if (auto state = FindInstance(id)) RenderCreate(*state);
}

void NativeVideoPlayer_Android::OnRenderUpdate(int id) {
  if (auto state = FindInstance(id)) RenderUpdate(*state);
}

void NativeVideoPlayer_Android::OnRenderRelease(int id) {
  if (auto state = FindInstance(id)) RenderRelease(id, *state);
}

// Claims the work under the mutex, makes the textures and the blit without it, then locks again to
// publish them. The creating flag covers the gap, telling Release that a step is under way.
void NativeVideoPlayer_Android::RenderCreate(RenderState& s) {
  std::shared_ptr<IJavaVideoPlayer> player;
  {
    std::lock_guard lock(s.mutex);
    if (s.released || s.creating || s.blitHandle != 0) return;
    s.creating = true;
    player = s.player;
  }
  s.bridge->AttachCurrentThread();
  int source = 0;
  try {
    if (player) source = player->CreateGLESTexture();
  } catch (...) {
    source = 0;
  }
  player.reset();
  const uintptr_t handle = s.bridge->BlitCreate();
  const int destination = s.bridge->BlitInitialize(handle, s.width, s.height, source);
  std::shared_ptr<IJavaVideoPlayer> pending;
  {
    std::lock_guard lock(s.mutex);
    s.creating = false;
    // Example: Release runs during BlitInitialize, sees no handle, issues no event and leaves
    // pendingRelease in place because creating is set. This step then takes that player and
    // destroys its own blit below.
    if (!s.released) {
      s.blitHandle = handle;
      s.destinationTexture = destination;
      return;
    }
    // Released while this step ran: no release step will come for this blit.
    pending = std::move(s.pendingRelease);
  }
  FinishRelease(s, handle, std::move(pending));
}

void NativeVideoPlayer_Android::RenderUpdate(RenderState& s) {
  const uintptr_t handle = s.blitHandle;
  if (handle == 0) return;
  std::shared_ptr<IJavaVideoPlayer> player;
  {
    // The copy keeps the player alive through UpdateGLES even if Release takes it out of the state
    // meanwhile.
    std::lock_guard lock(s.mutex);
    player = s.player;  // null once released
  }
  if (!player) return;
  s.bridge->AttachCurrentThread();
  bool latched = false;
  try {
    latched = player->UpdateGLES();
  } catch (...) {
    latched = false;
  }
  // The blit copies only when UpdateGLES reported a new frame; otherwise the destination keeps the
  // last picture.
  if (latched) s.bridge->BlitUpdate(handle);
}

void NativeVideoPlayer_Android::RenderRelease(int id, RenderState& s) {
  {
    Registry& r = Ids();
    std::lock_guard lock(r.mutex);
    // Erasing drops the map's reference, but s stays valid because OnRenderRelease holds its own.
    r.map.erase(id);
  }
  std::shared_ptr<IJavaVideoPlayer> pending;
  {
    std::lock_guard lock(s.mutex);
    pending = std::move(s.pendingRelease);
  }
  if (!pending) return;
  // The exchange leaves 0 behind, so an update step that comes later returns early and the handle
  // cannot be destroyed twice.
  FinishRelease(s, s.blitHandle.exchange(0), std::move(pending));
}

// Common end of RenderRelease and of a create step overtaken by Release. The blit goes before the
// surface whose texture it reads, and a handle of 0 skips that part.
void NativeVideoPlayer_Android::FinishRelease(RenderState& s, uintptr_t handle,
                                              std::shared_ptr<IJavaVideoPlayer> player) {
  if (handle != 0) s.bridge->BlitDestroy(handle);
  if (!player) return;
  s.bridge->AttachCurrentThread();
  try {
    player->ReleaseSurface();
  } catch (...) {
  }
  player.reset();  // disposed
}

}  // namespace Scenara::Player
