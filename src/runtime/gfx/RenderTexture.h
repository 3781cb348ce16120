#pragma once
// A GPU texture that cameras and blits draw into. Made directly or taken from the temporary pool
// (GetTemporary / ReleaseTemporary: a released texture of the same size and format is handed out
// again; unused ones are freed after a few frames). The pool and the active target belong to the
// current world; without a world nothing is pooled. Its GL objects are made on first use by the
// device. Held as shared_ptr; main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/gfx/BaseTexture.h"
#include "runtime/gfx/Color.h"

namespace Scenara::Runtime {

enum class RenderTextureFormat : uint8_t { ARGB32, RGB565, ARGB4444, Default, DefaultHDR, ARGBHalf, R8 };

const char* RenderTextureFormatName(RenderTextureFormat format);

// Device-side state of a render texture's framebuffer.
struct GpuFramebufferSlot {
  uint32_t framebuffer = 0;
  uint32_t depthBuffer = 0;
  uint32_t generation = 0;
};

class RenderTexture : public BaseTexture {
 public:
  // Throws Error for sizes outside 1..16384 or a depth other than 0, 16, 24.
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 0,
                                               RenderTextureFormat format = RenderTextureFormat::Default);
  ~RenderTexture() override;

  // A pooled texture of that size and format (new or reused). Same errors as Create.
  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0,
                                                     RenderTextureFormat format = RenderTextureFormat::Default);
  // Returns it to the pool; none does nothing; a texture that is not from the pool is destroyed.
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
  // Ages the pool once per frame: textures unused for a few frames are freed.
  static void AgePool();
  // Pooled textures currently free / handed out (for tests).
  static size_t PoolFreeCount();
  static size_t PoolInUseCount();
  static void ClearPool();

  // Whether the live device (or, without one, GLES 3.0 itself) can render into the format.
  static bool SupportsFormat(RenderTextureFormat format);

  // The target drawn into when none is given (none = the screen).
  static std::shared_ptr<RenderTexture> Active();
  static void SetActive(std::shared_ptr<RenderTexture> texture);

  RenderTextureFormat Format() const { return format_; }
  int DepthBits() const { return depthBits_; }
  bool IsTemporary() const { return temporary_; }
  bool IsRenderTexture() const override { return true; }
  bool Destroy() override;

  // Read back (y = 0 bottom). Needs a live device; clear colour otherwise.
  Color32 ReadPixel(int x, int y) const;
  // Writes the texture to a PNG file (top row first, as images are stored). False with a logged
  // error when it cannot.
  bool SaveToPng(const std::string& path) const;

  // For the GL device only.
  GpuFramebufferSlot& Framebuffer() const { return fb_; }

 private:
  RenderTexture(int width, int height, int depthBits, RenderTextureFormat format);

  RenderTextureFormat format_;
  int depthBits_ = 0;
  bool temporary_ = false;
  int idleFrames_ = 0;
  mutable GpuFramebufferSlot fb_;
  friend class RenderTexturePool;
};

}  // namespace Scenara::Runtime
