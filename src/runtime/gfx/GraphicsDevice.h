#pragma once
// The OpenGL ES 3.0 device: owns the context (headless EGL or SDL window), uploads textures and
// meshes on use, compiles shader variants, draws meshes with materials into the screen or a
// render texture, blits, and reads pixels back. One device at a time; `Current()` is the live one
// (none before creation and after destruction). Objects made while no device lived upload on first
// draw. It keeps a copy of the GL state it sets and skips calls that change nothing; each shader
// variant's uniforms are resolved to slots once. It is the RenderBackend cameras draw through:
// batches of items arrive as world-space geometry in one per-list vertex buffer. Main thread only.
// Process-wide (gCurrent, gNextGeneration): GL has one current context per thread; generations keep a dead device's handles from later ones.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Matrix4x4.h"
#include "runtime/core/Vector2.h"
#include "runtime/gfx/Color.h"
#include "runtime/gfx/RenderBackend.h"
#include "runtime/gfx/DrawItem.h"
#include "runtime/gfx/Rect.h"
#include "runtime/gfx/RenderTexture.h"
#include "runtime/gfx/Texture.h"

struct SDL_Window;

namespace Scenara::Runtime {

class GlState;
class GraphicsContext;
class Material;
class MaterialPropertyBlock;
class Mesh;
class Shader;
struct ShaderProgram;

struct GraphicsStats {
  uint64_t drawCalls = 0;
  uint64_t textureUploads = 0;
  uint64_t shaderCompiles = 0;
};

class GraphicsDevice : public RenderBackend {
 public:
  // Headless device whose screen is an offscreen width x height target. None with *whyNot filled
  // when EGL's surfaceless platform or a GLES 3 context cannot be had.
  static std::unique_ptr<GraphicsDevice> CreateHeadless(int width, int height, std::string* whyNot = nullptr);
  // Device on an SDL window made with SDL_WINDOW_OPENGL; the screen follows the drawable size.
  static std::unique_ptr<GraphicsDevice> CreateForWindow(SDL_Window* window, std::string* whyNot = nullptr);
  static GraphicsDevice* Current();

  ~GraphicsDevice() override;
  GraphicsDevice(const GraphicsDevice&) = delete;
  GraphicsDevice& operator=(const GraphicsDevice&) = delete;

  bool IsHeadless() const;
  // "llvmpipe (...) | OpenGL ES 3.2 Mesa ..." and the context kind.
  std::string Description() const;
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
  // Headless: resizes the offscreen screen (contents lost). Window: ignored (follows the window).
  void SetScreenSize(int width, int height);
  // 0 none, 1 every refresh, -1 adaptive where the driver offers it (else none). Window only.
  void SetVSyncCount(int count);

  // Start of a frame: picks up a new window size, binds the screen. Present shows it (window).
  void BeginFrame();
  void Present();
  // Waits until the GPU has finished every command given so far (benchmarks, timing).
  void Finish();
  // Seconds since start, for scn_Time.
  void SetTime(float seconds) { time_ = seconds; }

  // Draw target: none = the screen. Sets the viewport to the whole target.
  void SetRenderTarget(const RenderTexture* target) override;
  const RenderTexture* RenderTarget() const { return target_; }
  int TargetWidth() const override;
  int TargetHeight() const override;
  // Viewport in pixels of the current target (origin bottom left).
  void SetViewport(const Rect& pixels) override;
  // Clears colour and/or depth with stencil, inside the viewport.
  void Clear(const Color& color, bool colour = true, bool depth = true) override;

  void SetViewProjection(const Matrix4x4& viewProjection) override;
  const Matrix4x4& ViewProjection() const { return viewProjection_; }

  // Cameras merge consecutive compatible items into one draw call unless this is off (or the
  // environment variable SCENARA_NO_BATCHING is set when the device is made).
  bool BatchingEnabled() const override { return batching_; }
  void SetBatchingEnabled(bool on) { batching_ = on; }
  void SetBatchGeometry(std::span<const BatchVertex> vertices, std::span<const uint32_t> indices) override;
  bool Submit(const DrawItem& item, const DrawBatch* batch) override;
  // Draws one submesh. False (nothing drawn) for a material without shader, a shader variant that
  // failed to compile (reported once), an empty or missing submesh.
  bool Draw(const Mesh& mesh, int subMesh, const Matrix4x4& objectToWorld, const Material& material,
            const MaterialPropertyBlock* block = nullptr);
  // Draws one item of a camera's list: its submesh, material, block and main texture, inside its
  // clip rectangle and under its stencil operation.
  bool Draw(const DrawItem& item);
  // Draws source over the whole destination (none = screen) with the material (default: a plain
  // copy), texture coordinates scaled and offset: uv' = uv * scale + offset.
  void Blit(const std::shared_ptr<BaseTexture>& source, const RenderTexture* destination,
            const Material* material = nullptr, Vector2 scale = {1.0f, 1.0f}, Vector2 offset = {0.0f, 0.0f});

  // Compiles (once) the variant of the shader for these keywords. False with the reason in *error.
  bool PrepareShader(const Shader& shader, const std::vector<std::string>& keywords, std::string* error = nullptr);

  // Read-back of the current target, y = 0 bottom; coordinates outside give clear.
  Color32 ReadPixel(int x, int y);
  // Whole target (none = screen), bottom row first.
  std::vector<Color32> ReadPixels(const RenderTexture* target);
  // A rectangle of the target (none = screen), clipped to it; bottom row first. *width and
  // *height receive the clipped size.
  std::vector<Color32> ReadPixels(const RenderTexture* target, int x, int y, int& width, int& height);
  // PNG of the target (none = screen). False with a logged error when the file cannot be written.
  bool SaveScreenshot(const std::string& path, const RenderTexture* target = nullptr);

  bool SupportsTextureFormat(TextureFormat format) const;
  bool SupportsRenderTextureFormat(RenderTextureFormat format) const;
  int MaxTextureSize() const { return maxTextureSize_; }
  bool HasExtension(const std::string& name) const;
  // BGRA32 pixels go up through GL_EXT_texture_format_BGRA8888 where the device has it (the
  // default), else as they are with the sampler swapping red and blue. Affects later uploads.
  bool BgraUpload() const { return bgraUpload_; }
  void SetBgraUpload(bool useExtension) { bgraUpload_ = useExtension && HasExtension("GL_EXT_texture_format_BGRA8888"); }
  uint32_t Generation() const { return generation_; }

  const GraphicsStats& Stats() const { return stats_; }
  // Makes sure the texture is on the GPU; its GL name (0 when it cannot be drawn).
  uint32_t BindableTexture(const BaseTexture& texture);

  // For the gfx module: a GL object of this device was deleted.
  enum class GlObject : uint8_t { Texture, Buffer, Program };
  void ForgetObject(uint32_t id, GlObject kind);

 private:
  explicit GraphicsDevice(std::unique_ptr<GraphicsContext> context);
  bool Init(int width, int height, std::string* whyNot);
  void MakeScreenTarget();
  uint32_t UploadTexture(const Texture& texture);
  void EnsureFramebuffer(const RenderTexture& texture);
  void UploadMesh(const Mesh& mesh);
  ShaderProgram* Variant(const Shader& shader, uint64_t mask);
  void ApplySampler(const BaseTexture& texture, uint32_t id, int unit);
  void ApplyPixelTests(const DrawItem& item);
  void PointAttributesAt(uint32_t buffer);
  void BindTarget(const RenderTexture* target);

  std::unique_ptr<GraphicsContext> context_;
  uint32_t generation_ = 0;
  std::string extensions_;
  std::string renderer_;
  int maxTextureSize_ = 2048;
  int screenWidth_ = 0, screenHeight_ = 0;
  uint32_t screenFramebuffer_ = 0, screenColor_ = 0, screenDepth_ = 0;
  const RenderTexture* target_ = nullptr;
  Rect viewport_;
  uint32_t vertexArray_ = 0;
  Matrix4x4 viewProjection_;
  float time_ = 0.0f;
  std::unique_ptr<Mesh> quad_;
  std::unique_ptr<Material> blitMaterial_;
  GraphicsStats stats_;
  std::unique_ptr<GlState> state_;
  bool batching_ = true;
  bool bgraUpload_ = false;  // GL_EXT_texture_format_BGRA8888
  bool s3tc_ = false;
  uint64_t viewProjectionSerial_ = 1;
  // The buffers of merged batches, used in turn (a draw still reading one is not waited for) and
  // kept with their storage between frames, so that a frame's batch is written into memory the
  // driver already has instead of storage it allocates and frees every frame.
  struct BatchBuffers {
    uint32_t vertices = 0, indices = 0;
    size_t vertexCapacity = 0, indexCapacity = 0;  // bytes
  };
  static constexpr size_t kBatchBufferSets = 4;
  std::array<BatchBuffers, kBatchBufferSets> batchBuffers_{};
  size_t batchSet_ = 0;  // the set of the current batch
  size_t batchVertexCount_ = 0;
};

}  // namespace Scenara::Runtime
