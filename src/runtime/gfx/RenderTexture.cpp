/*
 * Creates render textures, recycles temporary ones and routes drawing to the active one.
 * GetTemporary takes a matching texture from the pool's free list or creates one, and notes it as
 * in use; ReleaseTemporary moves it back, and AgePool destroys it if it stays idle too long. Pool
 * and active target are found through the current world, so each function handles having none.
 * Pixel reads and PNG files go through the current graphics device.
 */
#include "runtime/gfx/RenderTexture.h"

#include <algorithm>
#include <vector>

#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/WorldService.h"
#include "runtime/gfx/detail/GpuResources.h"
#include "runtime/gfx/GraphicsDevice.h"

namespace Scenara::Runtime {

// Temporary render textures of the current world (a world service): free ones wait here until
// asked for again or aged out; the active target is kept beside them.
class RenderTexturePool {
 public:
  // idleFrames_ is 0 at release and AgePool adds 1 per call, so a texture survives 15 calls and is
  // destroyed by the 16th.
  static constexpr int kMaxIdleFrames = 15;
  // The current world's pool, made on first use; none without a world (nothing is pooled then).
  static RenderTexturePool* Get() { return CurrentWorldService<RenderTexturePool>(); }
  // The pool owns free textures but only watches those handed out. One that its user drops without
  // releasing it can therefore still die, leaving an expired entry for PruneInUse.
  std::vector<std::shared_ptr<RenderTexture>> free;
  std::vector<std::weak_ptr<RenderTexture>> inUse;
  std::shared_ptr<RenderTexture> active;

  void PruneInUse() {
    inUse.erase(std::remove_if(inUse.begin(), inUse.end(), [](const auto& w) { return w.expired(); }), inUse.end());
  }
};

namespace {
// Runs before anything is allocated or taken from the pool, so a bad request throws without
// changing state. Both 1 and 16384 are accepted.
void CheckArgs(int width, int height, int depthBits) {
  if (width < 1 || height < 1 || width > 16384 || height > 16384)
    throw Error("render texture size " + std::to_string(width) + "x" + std::to_string(height) + " is outside 1..16384");
  if (depthBits != 0 && depthBits != 16 && depthBits != 24 && depthBits != 32)
    throw Error("render texture depth " + std::to_string(depthBits) + " is not 0, 16, 24 or 32");
}
}  // namespace

const char* RenderTextureFormatName(RenderTextureFormat format) {
  switch (format) {
    case RenderTextureFormat::ARGB32: return "ARGB32";
    case RenderTextureFormat::RGB565: return "RGB565";
    case RenderTextureFormat::ARGB4444: return "ARGB4444";
    case RenderTextureFormat::Default: return "Default";
    case RenderTextureFormat::DefaultHDR: return "DefaultHDR";
    case RenderTextureFormat::ARGBHalf: return "ARGBHalf";
    case RenderTextureFormat::R8: return "R8";
  }
  return "?";
}

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : BaseTexture(width, height), format_(format), depthBits_(depthBits) {}

RenderTexture::~RenderTexture() {
  Gpu::DeleteFramebuffer(fb_.framebuffer, fb_.generation);
  Gpu::DeleteRenderbuffer(fb_.depthBuffer, fb_.generation);
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits, RenderTextureFormat format) {
  CheckArgs(width, height, depthBits);
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<RenderTexture>(new RenderTexture(width, height, depthBits, format));
}

bool RenderTexture::Destroy() {
  Gpu::DeleteFramebuffer(fb_.framebuffer, fb_.generation);
  Gpu::DeleteRenderbuffer(fb_.depthBuffer, fb_.generation);
  // Zeroing the slot keeps the destructor, which runs later on the same object, from passing the
  // deleted names again.
  fb_ = GpuFramebufferSlot{};
  return BaseTexture::Destroy();
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits,
                                                           RenderTextureFormat format) {
  CheckArgs(width, height, depthBits);
  RenderTexturePool* found = RenderTexturePool::Get();
  if (!found) {
    Log::Warning("RenderTexture::GetTemporary while no World exists: the texture is not pooled");
    auto t = Create(width, height, depthBits, format);
    // Marked temporary even though no pool tracks it; a release while there is still no world
    // destroys it.
    t->temporary_ = true;
    return t;
  }
  RenderTexturePool& pool = *found;
  for (size_t i = 0; i < pool.free.size(); ++i) {
    auto& t = pool.free[i];
    // All four properties must be equal. Formats are compared as enum values, so Default does not
    // match ARGB32. A reused texture is not cleared here.
    if (t->Width() == width && t->Height() == height && t->depthBits_ == depthBits && t->format_ == format) {
      // t refers to the element erased on the next line, so the pointer is copied first.
      auto out = t;
      pool.free.erase(pool.free.begin() + static_cast<long>(i));
      out->idleFrames_ = 0;
      pool.inUse.push_back(out);
      return out;
    }
  }
  auto t = Create(width, height, depthBits, format);
  t->temporary_ = true;
  t->SetName("TempBuffer " + std::to_string(width) + "x" + std::to_string(height));
  pool.PruneInUse();
  pool.inUse.push_back(t);
  return t;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
  if (!texture) return;
  RenderTexturePool* found = RenderTexturePool::Get();
  if (!texture->temporary_ || !found) {
    texture->Destroy();
    return;
  }
  RenderTexturePool& pool = *found;
  // Without this check the texture would sit in the free list twice and could be handed to two
  // users at once.
  if (std::find(pool.free.begin(), pool.free.end(), texture) != pool.free.end()) return;  // released twice
  pool.inUse.erase(std::remove_if(pool.inUse.begin(), pool.inUse.end(),
                                  [&](const auto& w) { return w.expired() || w.lock() == texture; }),
                   pool.inUse.end());
  // A texture its user already destroyed leaves the in-use list but must not be handed out again.
  if (texture->IsDestroyed()) return;
  texture->idleFrames_ = 0;
  pool.free.push_back(texture);
}

void RenderTexture::AgePool() {
  RenderTexturePool* found = FindCurrentWorldService<RenderTexturePool>();
  if (!found) return;
  RenderTexturePool& pool = *found;
  for (auto& t : pool.free) ++t->idleFrames_;
  pool.free.erase(std::remove_if(pool.free.begin(), pool.free.end(),
                                 [](const auto& t) {
                                   if (t->idleFrames_ <= RenderTexturePool::kMaxIdleFrames) return false;
                                   // Destroy acts on the texture itself, so anyone still holding a
                                   // pointer to it after release finds it destroyed.
                                   t->Destroy();
                                   return true;
                                 }),
                  pool.free.end());
  pool.PruneInUse();
}

size_t RenderTexture::PoolFreeCount() {
  const RenderTexturePool* pool = FindCurrentWorldService<RenderTexturePool>();
  return pool ? pool->free.size() : 0;
}
size_t RenderTexture::PoolInUseCount() {
  RenderTexturePool* pool = FindCurrentWorldService<RenderTexturePool>();
  if (!pool) return 0;
  pool->PruneInUse();
  return pool->inUse.size();
}

void RenderTexture::ClearPool() {
  RenderTexturePool* pool = FindCurrentWorldService<RenderTexturePool>();
  if (!pool) return;
  // Covers free textures only; those in use and the active target are left alone.
  for (auto& t : pool->free) t->Destroy();
  pool->free.clear();
  pool->PruneInUse();
}

bool RenderTexture::SupportsFormat(RenderTextureFormat format) {
  if (auto* device = GraphicsDevice::Current()) return device->SupportsRenderTextureFormat(format);
  // Without a device the answer is fixed: the two formats named here are refused and the rest
  // accepted.
  return format != RenderTextureFormat::DefaultHDR && format != RenderTextureFormat::ARGBHalf;
}

std::shared_ptr<RenderTexture> RenderTexture::Active() {
  const RenderTexturePool* pool = FindCurrentWorldService<RenderTexturePool>();
  return pool ? pool->active : nullptr;
}
void RenderTexture::SetActive(std::shared_ptr<RenderTexture> texture) {
  RenderTexturePool* pool = RenderTexturePool::Get();
  // Taken before the move below, which leaves texture empty. The device call needs this pointer
  // whether or not there is a pool.
  const RenderTexture* target = texture.get();
  if (pool) pool->active = std::move(texture);
  else if (target) Log::Warning("RenderTexture::SetActive while no World exists: the target is not kept");
  if (auto* device = GraphicsDevice::Current()) device->SetRenderTarget(target);
}

Color32 RenderTexture::ReadPixel(int x, int y) const {
  auto* device = GraphicsDevice::Current();
  if (!device || IsDestroyed()) return {};
  // Reading needs this texture bound as the target, so the previous target is put back afterwards
  // and the caller's drawing goes on where it was.
  const RenderTexture* previous = device->RenderTarget();
  device->SetRenderTarget(this);
  Color32 c = device->ReadPixel(x, y);
  device->SetRenderTarget(previous);
  return c;
}

bool RenderTexture::SaveToPng(const std::string& path) const {
  auto* device = GraphicsDevice::Current();
  if (!device) {
    Log::Error("Cannot save render texture '" + Name() + "': no graphics device");
    return false;
  }
  return device->SaveScreenshot(path, this);
}

}  // namespace Scenara::Runtime
