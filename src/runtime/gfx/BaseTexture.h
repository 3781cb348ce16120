#pragma once
// What every texture shares: size, name, wrap and filter mode, the destroyed flag, and the slot in
// which the GL device keeps the texture's GPU object. `Texture` (CPU pixel data, uploaded on use)
// and `RenderTexture` (a GPU draw target) derive from it; materials hold either as a
// std::shared_ptr<BaseTexture>. Main thread only.
#include <cstdint>
#include <string>

namespace Scenara::Runtime {

enum class TextureWrapMode : uint8_t { Repeat, Clamp, Mirror, MirrorOnce };
enum class FilterMode : uint8_t { Point, Bilinear, Trilinear };

// Device-side state of a texture. Only the GL device reads or writes it.
struct GpuTextureSlot {
  uint32_t id = 0;          // GL texture name; 0 = not uploaded
  uint32_t generation = 0;  // device generation that made `id` (a new context invalidates old names)
  uint64_t version = 0;     // content version that was uploaded
  int uploadedWidth = 0;    // size of the uploaded top level
  int uploadedHeight = 0;
  uint32_t samplerKey = 0xFFFFFFFFu;  // wrap/filter last applied to the GL object
  uint32_t uploadedFormat = 0xFFFFFFFFu;  // format and level count of the GL storage, so that a
  int uploadedLevels = 0;                 // change of content alone is uploaded in place
};

class BaseTexture {
 public:
  virtual ~BaseTexture();
  BaseTexture(const BaseTexture&) = delete;
  BaseTexture& operator=(const BaseTexture&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  TextureWrapMode WrapMode() const { return wrapMode_; }
  void SetWrapMode(TextureWrapMode mode) { wrapMode_ = mode; }
  FilterMode Filter() const { return filterMode_; }
  void SetFilterMode(FilterMode mode) { filterMode_ = mode; }

  bool IsDestroyed() const { return destroyed_; }
  // Frees the pixels and the GPU object; the object stays valid but draws as nothing.
  // Returns false (and does nothing) for textures that cannot be destroyed.
  virtual bool Destroy();
  virtual bool IsRenderTexture() const { return false; }

  // For the GL device only.
  GpuTextureSlot& Gpu() const { return gpu_; }

 protected:
  BaseTexture(int width, int height) : width_(width), height_(height) {}
  void ReleaseGpu();

  int width_ = 0;
  int height_ = 0;
  std::string name_;
  TextureWrapMode wrapMode_ = TextureWrapMode::Clamp;
  FilterMode filterMode_ = FilterMode::Bilinear;
  bool destroyed_ = false;
  mutable GpuTextureSlot gpu_;
};

}  // namespace Scenara::Runtime
