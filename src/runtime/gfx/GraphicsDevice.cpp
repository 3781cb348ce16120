#include "runtime/gfx/detail/FloatToInt.h"
#include "runtime/gfx/GraphicsDevice.h"

#include <png.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "runtime/core/Log.h"
#include "runtime/gfx/detail/GlApi.h"
#include "runtime/gfx/detail/GlState.h"
#include "runtime/gfx/detail/GraphicsContext.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/Mesh.h"
#include "runtime/gfx/Shader.h"
#include "runtime/gfx/detail/ShaderProgram.h"
#include "runtime/gfx/SystemInfo.h"

#ifndef GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT1_EXT 0x83F1
#endif
#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT5_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif

namespace Scenara::Runtime {
namespace {

GraphicsDevice* gCurrent = nullptr;
uint32_t gNextGeneration = 1;

bool Live(uint32_t id, uint32_t generation) {
  return id != 0 && gCurrent != nullptr && generation == gCurrent->Generation();
}

struct Vertex {
  float position[3];
  float uv[2];
  uint8_t color[4];
};

GLenum GlFactor(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::DstColor: return GL_DST_COLOR;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DstAlpha: return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
    case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
  }
  return GL_ONE;
}

GLenum GlBlendOp(BlendOp op) {
  switch (op) {
    case BlendOp::Add: return GL_FUNC_ADD;
    case BlendOp::Subtract: return GL_FUNC_SUBTRACT;
    case BlendOp::ReverseSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOp::Min: return GL_MIN;
    case BlendOp::Max: return GL_MAX;
  }
  return GL_FUNC_ADD;
}

std::string ShaderLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
  if (program) glGetProgramInfoLog(object, length, nullptr, text.data());
  else glGetShaderInfoLog(object, length, nullptr, text.data());
  while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
  return text;
}

float AsFloat(const ShaderValue& v) {
  if (auto* f = std::get_if<float>(&v)) return *f;
  if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
  if (auto* a = std::get_if<std::vector<float>>(&v)) return a->empty() ? 0.0f : (*a)[0];
  return 0.0f;
}

Vector4 AsVector(const ShaderValue& v) {
  if (auto* x = std::get_if<Vector4>(&v)) return *x;
  if (auto* c = std::get_if<Color>(&v)) return {c->r, c->g, c->b, c->a};
  if (auto* a = std::get_if<std::vector<Vector4>>(&v)) return a->empty() ? Vector4{} : (*a)[0];
  return {AsFloat(v), 0.0f, 0.0f, 0.0f};
}

const Matrix4x4 kIdentityMatrix = Matrix4x4::Identity();

const PropertyId& MainTexId() {
  static const PropertyId id("_MainTex");
  return id;
}

// The values one draw reads: its main texture, its block, then its material.
struct DrawValues {
  const Material& material;
  const MaterialPropertyBlock* block;
  const BaseTexture* mainTexture;

  const ShaderValue* Find(PropertyId id) const {
    if (block)
      if (const auto* v = block->Find(id)) return v;
    return material.Values().Find(id);
  }
  // The texture under id (the draw's main texture for "_MainTex" when it has one), or none.
  const BaseTexture* Texture(PropertyId id) const {
    if (mainTexture && id == MainTexId()) return mainTexture;
    if (const auto* v = Find(id))
      if (auto* t = std::get_if<TextureValue>(v)) return t->texture.get();
    return nullptr;
  }
  // Scale (xy) and offset (zw) of the texture under id. A draw's own main texture takes them from
  // the block only (the material's "_MainTex" placement belongs to the material's texture).
  Vector4 ScaleOffset(PropertyId id) const {
    const ShaderValue* v = nullptr;
    if (mainTexture && id == MainTexId()) v = block ? block->Find(id) : nullptr;
    else v = Find(id);
    if (v)
      if (auto* t = std::get_if<TextureValue>(v)) return {t->scale.x, t->scale.y, t->offset.x, t->offset.y};
    return {1, 1, 0, 0};
  }
  int Int(PropertyId id) const {
    if (block)
      if (const auto* v = block->Find(id)) return FloatToInt(AsFloat(*v));
    return material.GetInt(id);
  }
};

const std::shared_ptr<Texture>& DefaultTexture(const std::string& which) {
  static const std::shared_ptr<Texture> clear = [] {
    auto t = Texture::Create(1, 1, TextureFormat::RGBA32);
    t->SetName("Clear");
    return t;
  }();
  if (which == "black") return Texture::Black();
  if (which == "clear") return clear;
  return Texture::White();
}

}  // namespace

namespace Gpu {
uint32_t LiveGeneration() { return gCurrent ? gCurrent->Generation() : 0; }
void DeleteTexture(uint32_t id, uint32_t generation) {
  if (!Live(id, generation)) return;
  glDeleteTextures(1, &id);
  gCurrent->ForgetObject(id, GraphicsDevice::GlObject::Texture);
}
void DeleteBuffer(uint32_t id, uint32_t generation) {
  if (!Live(id, generation)) return;
  glDeleteBuffers(1, &id);
  gCurrent->ForgetObject(id, GraphicsDevice::GlObject::Buffer);
}
void DeleteProgram(uint32_t id, uint32_t generation) {
  if (!Live(id, generation)) return;
  glDeleteProgram(id);
  gCurrent->ForgetObject(id, GraphicsDevice::GlObject::Program);
}
void DeleteFramebuffer(uint32_t id, uint32_t generation) {
  if (Live(id, generation)) glDeleteFramebuffers(1, &id);
}
void DeleteRenderbuffer(uint32_t id, uint32_t generation) {
  if (Live(id, generation)) glDeleteRenderbuffers(1, &id);
}
void DeleteVertexArray(uint32_t id, uint32_t generation) {
  if (Live(id, generation)) glDeleteVertexArrays(1, &id);
}
}  // namespace Gpu

GraphicsDevice* GraphicsDevice::Current() { return gCurrent; }

namespace {
// The GL driver allocates and frees its scratch of each frame (bins, vertex output, fences) at the
// top of the heap. With glibc's start-up thresholds the heap then shrinks and grows again every
// frame: brk calls and page faults on the main thread. This fixes the thresholds, once per process,
// at the values glibc's own adaptive ones settle at on 64-bit (32 MB to map a block of its own,
// twice that free at the top before it is given back).
void KeepTheHeapBetweenFrames() {
#if defined(__GLIBC__)
  static const bool kept = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    return true;
  }();
  (void)kept;
#endif
}
}  // namespace

void GraphicsDevice::ForgetObject(uint32_t id, GlObject kind) {
  // Deleting a bound object unbinds it, and GL may hand its name out again.
  switch (kind) {
    case GlObject::Texture: state_->ForgetTexture(id); break;
    case GlObject::Buffer: state_->ForgetBuffer(id); break;
    case GlObject::Program: state_->ForgetProgram(id); break;
  }
}

GraphicsDevice::GraphicsDevice(std::unique_ptr<GraphicsContext> context)
    : context_(std::move(context)), state_(std::make_unique<GlState>()) {}

std::unique_ptr<GraphicsDevice> GraphicsDevice::CreateHeadless(int width, int height, std::string* whyNot) {
  if (gCurrent) {
    if (whyNot) *whyNot = "a graphics device already exists";
    return nullptr;
  }
  auto context = GraphicsContext::CreateHeadless(whyNot);
  if (!context) return nullptr;
  std::unique_ptr<GraphicsDevice> device(new GraphicsDevice(std::move(context)));
  if (!device->Init(width, height, whyNot)) return nullptr;
  return device;
}

std::unique_ptr<GraphicsDevice> GraphicsDevice::CreateForWindow(SDL_Window* window, std::string* whyNot) {
  if (gCurrent) {
    if (whyNot) *whyNot = "a graphics device already exists";
    return nullptr;
  }
  auto context = GraphicsContext::CreateForWindow(window, whyNot);
  if (!context) return nullptr;
  std::unique_ptr<GraphicsDevice> device(new GraphicsDevice(std::move(context)));
  int w = 0, h = 0;
  device->context_->DrawableSize(w, h);
  if (!device->Init(std::max(w, 1), std::max(h, 1), whyNot)) return nullptr;
  return device;
}

bool GraphicsDevice::Init(int width, int height, std::string* whyNot) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
    if (whyNot) *whyNot = std::string("not an OpenGL ES 3 context: ") + (version ? version : "(none)");
    return false;
  }
  generation_ = gNextGeneration++;
  gCurrent = this;
  KeepTheHeapBetweenFrames();
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  renderer_ = std::string(renderer ? renderer : "?") + " | " + version;
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    extensions_ += reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    extensions_ += ' ';
  }
  GLint maxSize = 2048;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  maxTextureSize_ = maxSize;
  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  batching_ = std::getenv("SCENARA_NO_BATCHING") == nullptr;
  bgraUpload_ = HasExtension("GL_EXT_texture_format_BGRA8888");
  s3tc_ = HasExtension("GL_EXT_texture_compression_s3tc");
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  screenWidth_ = std::clamp(width, 1, maxTextureSize_);
  screenHeight_ = std::clamp(height, 1, maxTextureSize_);
  if (context_->IsHeadless()) MakeScreenTarget();

  quad_ = std::make_unique<Mesh>();
  quad_->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
  quad_->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  quad_->SetColors(std::vector<Color32>(4, Color32{255, 255, 255, 255}));
  const uint16_t quadIndices[] = {0, 1, 2, 0, 2, 3};
  quad_->SetTriangles(quadIndices);
  auto blit = Shader::Find("Hidden/BlitCopy");
  if (!blit) {
    std::string error;
    blit = Shader::FromSource("Hidden/BlitCopy",
                              "#pragma blend off\n#pragma vertex\nout vec2 uv;\nuniform vec4 _MainTex_ST;\n"
                              "void main() { uv = scn_TexCoord0 * _MainTex_ST.xy + _MainTex_ST.zw;"
                              " gl_Position = vec4(scn_Vertex.xy, 0.0, 1.0); }\n"
                              "#pragma fragment\nin vec2 uv;\nuniform sampler2D _MainTex;\n"
                              "void main() { scn_FragColor = texture(_MainTex, uv); }\n",
                              &error);
  }
  blitMaterial_ = std::make_unique<Material>(blit);
  BindTarget(nullptr);
  Log::Info("Graphics device: " + Description());
  return true;
}

GraphicsDevice::~GraphicsDevice() {
  if (gCurrent != this) return;
  quad_.reset();
  blitMaterial_.reset();
  RenderTexture::ClearPool();
  Gpu::DeleteFramebuffer(screenFramebuffer_, generation_);
  Gpu::DeleteRenderbuffer(screenColor_, generation_);
  Gpu::DeleteRenderbuffer(screenDepth_, generation_);
  Gpu::DeleteVertexArray(vertexArray_, generation_);
  for (auto& set : batchBuffers_) {
    Gpu::DeleteBuffer(set.vertices, generation_);
    Gpu::DeleteBuffer(set.indices, generation_);
  }
  gCurrent = nullptr;
  context_.reset();
}

bool GraphicsDevice::IsHeadless() const { return context_->IsHeadless(); }

std::string GraphicsDevice::Description() const { return renderer_ + " (" + context_->Description() + ")"; }

bool GraphicsDevice::HasExtension(const std::string& name) const {
  return extensions_.find(name + " ") != std::string::npos;
}

void GraphicsDevice::MakeScreenTarget() {
  Gpu::DeleteFramebuffer(screenFramebuffer_, generation_);
  Gpu::DeleteRenderbuffer(screenColor_, generation_);
  Gpu::DeleteRenderbuffer(screenDepth_, generation_);
  glGenFramebuffers(1, &screenFramebuffer_);
  glGenRenderbuffers(1, &screenColor_);
  glGenRenderbuffers(1, &screenDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, screenColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, screenWidth_, screenHeight_);
  glBindRenderbuffer(GL_RENDERBUFFER, screenDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, screenWidth_, screenHeight_);
  glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, screenColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, screenDepth_);
  glClearColor(0, 0, 0, 1);
  state_->SetScissor(false);
  state_->SetColorWrite(true);
  state_->SetDepthWrite(true);
  state_->SetStencilWriteMask(0xFF);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GraphicsDevice::SetScreenSize(int width, int height) {
  if (!context_->IsHeadless()) return;
  width = std::clamp(width, 1, maxTextureSize_);
  height = std::clamp(height, 1, maxTextureSize_);
  if (width == screenWidth_ && height == screenHeight_) return;
  screenWidth_ = width;
  screenHeight_ = height;
  MakeScreenTarget();
  BindTarget(target_);
}

void GraphicsDevice::SetVSyncCount(int count) { context_->SetVSyncCount(count); }

void GraphicsDevice::BeginFrame() {
  if (!context_->IsHeadless()) {
    int w = 0, h = 0;
    context_->DrawableSize(w, h);
    if (w > 0 && h > 0) {
      screenWidth_ = w;
      screenHeight_ = h;
    }
  }
  RenderTexture::AgePool();
  BindTarget(nullptr);
}

void GraphicsDevice::Present() {
  glFlush();
  context_->Present();
}

void GraphicsDevice::Finish() { glFinish(); }

int GraphicsDevice::TargetWidth() const { return target_ ? target_->Width() : screenWidth_; }
int GraphicsDevice::TargetHeight() const { return target_ ? target_->Height() : screenHeight_; }

void GraphicsDevice::BindTarget(const RenderTexture* target) {
  if (target && target->IsDestroyed()) target = nullptr;
  target_ = target;
  if (target) {
    EnsureFramebuffer(*target);
    glBindFramebuffer(GL_FRAMEBUFFER, target->Framebuffer().framebuffer);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, context_->IsHeadless() ? screenFramebuffer_ : 0);
  }
  viewport_ = {0, 0, static_cast<float>(TargetWidth()), static_cast<float>(TargetHeight())};
  glViewport(0, 0, TargetWidth(), TargetHeight());
}

void GraphicsDevice::SetRenderTarget(const RenderTexture* target) { BindTarget(target); }

void GraphicsDevice::SetViewport(const Rect& pixels) {
  viewport_ = pixels;
  glViewport(FloatToInt(pixels.x), FloatToInt(pixels.y), std::max(0, FloatToInt(pixels.width)),
             std::max(0, FloatToInt(pixels.height)));
}

void GraphicsDevice::Clear(const Color& color, bool colour, bool depth) {
  GLbitfield bits = 0;
  if (colour) {
    state_->SetColorWrite(true);
    glClearColor(color.r, color.g, color.b, color.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (depth) {
    state_->SetDepthWrite(true);
    glClearDepthf(1.0f);
    state_->SetStencilWriteMask(0xFF);
    glClearStencil(0);
    bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  }
  if (!bits) return;
  // Only the viewport is cleared (a camera drawing into part of the target).
  bool partial = viewport_.x > 0 || viewport_.y > 0 || viewport_.width < TargetWidth() || viewport_.height < TargetHeight();
  if (partial)
    state_->SetScissor(true, FloatToInt(viewport_.x), FloatToInt(viewport_.y), std::max(0, FloatToInt(viewport_.width)),
                       std::max(0, FloatToInt(viewport_.height)));
  else
    state_->SetScissor(false);
  glClear(bits);
}

bool GraphicsDevice::SupportsTextureFormat(TextureFormat format) const {
  switch (format) {
    case TextureFormat::PVRTC_RGB2:
    case TextureFormat::PVRTC_RGB4:
    case TextureFormat::PVRTC_RGBA2:
    case TextureFormat::PVRTC_RGBA4: return HasExtension("GL_IMG_texture_compression_pvrtc");
    default: return true;  // DXT without the extension is decoded on the CPU
  }
}

bool GraphicsDevice::SupportsRenderTextureFormat(RenderTextureFormat format) const {
  switch (format) {
    case RenderTextureFormat::DefaultHDR:
    case RenderTextureFormat::ARGBHalf:
      return HasExtension("GL_EXT_color_buffer_half_float") || HasExtension("GL_EXT_color_buffer_float");
    default: return true;
  }
}

void GraphicsDevice::ApplySampler(const BaseTexture& texture, uint32_t id, int unit) {
  auto& slot = texture.Gpu();
  bool mips = false;
  if (!texture.IsRenderTexture()) {
    const auto& t = static_cast<const Texture&>(texture);
    mips = t.MipCount() - t.TopMipsDropped() > 1;
  }
  uint32_t key = static_cast<uint32_t>(texture.WrapMode()) | (static_cast<uint32_t>(texture.Filter()) << 4) |
                 (mips ? 0x100u : 0u);
  if (slot.samplerKey == key && slot.id == id) return;
  slot.samplerKey = key;
  state_->BindTexture(unit, id);
  GLint wrap = GL_CLAMP_TO_EDGE;
  switch (texture.WrapMode()) {
    case TextureWrapMode::Repeat: wrap = GL_REPEAT; break;
    case TextureWrapMode::Mirror: wrap = GL_MIRRORED_REPEAT; break;
    default: break;
  }
  GLint mag = texture.Filter() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint min = mag;
  if (mips) {
    if (texture.Filter() == FilterMode::Point) min = GL_NEAREST_MIPMAP_NEAREST;
    else if (texture.Filter() == FilterMode::Bilinear) min = GL_LINEAR_MIPMAP_NEAREST;
    else min = GL_LINEAR_MIPMAP_LINEAR;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
}

uint32_t GraphicsDevice::UploadTexture(const Texture& texture) {
  auto& slot = texture.Gpu();
  if (slot.id != 0 && slot.generation == generation_ && slot.version == texture.ContentVersion()) return slot.id;
  auto data = texture.UploadData();
  if (data.empty()) return slot.generation == generation_ ? slot.id : 0;  // dropped copy: keep what is uploaded
  if (slot.id == 0 || slot.generation != generation_) {
    GLuint id = 0;
    glGenTextures(1, &id);
    slot = GpuTextureSlot{};
    slot.id = id;
    slot.generation = generation_;
  }
  state_->BindTexture(slot.id);
  const TextureFormat format = texture.Format();
  const int first = texture.TopMipsDropped();
  const int levels = texture.MipCount() - first;
  // Same storage (size, format, levels): only the pixels go up again, in place.
  const uint32_t storage = static_cast<uint32_t>(format) | (format == TextureFormat::BGRA32 && bgraUpload_ ? 0x10000u : 0u);
  const bool inPlace = slot.uploadedFormat == storage && slot.uploadedLevels == levels &&
                       slot.uploadedWidth == texture.LevelWidth(first) && slot.uploadedHeight == texture.LevelHeight(first);
  if (!inPlace) {
    // Channel order the sampler applies: BGRA and ARGB bytes go up as they are and are read back
    // in RGBA order by the swizzle (or BGRA goes up through the BGRA format where the device has it).
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    if (format == TextureFormat::Alpha8) swizzle[0] = swizzle[1] = swizzle[2] = GL_ONE, swizzle[3] = GL_RED;
    if (format == TextureFormat::BGRA32 && !bgraUpload_) swizzle[0] = GL_BLUE, swizzle[2] = GL_RED;
    if (format == TextureFormat::ARGB32) swizzle[0] = GL_GREEN, swizzle[1] = GL_BLUE, swizzle[2] = GL_ALPHA, swizzle[3] = GL_RED;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  }
  // One level: a new image, or the same image's pixels replaced.
  auto image = [&](int level, GLint internal, int w, int h, GLenum fmt, GLenum type, const void* pixels) {
    if (inPlace) glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, fmt, type, pixels);
    else glTexImage2D(GL_TEXTURE_2D, level, internal, w, h, 0, fmt, type, pixels);
  };
  std::vector<uint8_t> converted;
  bool unsupported = false;
  for (int level = 0; level < levels; ++level) {
    const int mip = first + level;
    const int w = texture.LevelWidth(mip), h = texture.LevelHeight(mip);
    const size_t offset = texture.LevelOffset(mip), size = TextureLevelSize(format, w, h);
    if (offset + size > data.size()) break;
    const uint8_t* src = data.data() + offset;
    GLenum compressed = 0;
    switch (format) {
      case TextureFormat::Alpha8: image(level, GL_R8, w, h, GL_RED, GL_UNSIGNED_BYTE, src); break;
      case TextureFormat::RGBA4444:
        // GL wants native-order 16-bit words; ours are little-endian words: same on this platform.
        image(level, GL_RGBA4, w, h, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, src);
        break;
      case TextureFormat::ARGB4444: {
        converted.resize(size);
        for (size_t i = 0; i + 1 < size; i += 2) {
          uint16_t v = static_cast<uint16_t>(src[i] | (src[i + 1] << 8));
          uint16_t r = static_cast<uint16_t>((v << 4) | (v >> 12));  // A R G B -> R G B A
          converted[i] = static_cast<uint8_t>(r & 0xFF);
          converted[i + 1] = static_cast<uint8_t>(r >> 8);
        }
        image(level, GL_RGBA4, w, h, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, converted.data());
        break;
      }
      case TextureFormat::RGB565: image(level, GL_RGB565, w, h, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, src); break;
      case TextureFormat::RGB24: image(level, GL_RGB8, w, h, GL_RGB, GL_UNSIGNED_BYTE, src); break;
      case TextureFormat::RGBA32:
      case TextureFormat::ARGB32: image(level, GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, src); break;
      case TextureFormat::BGRA32:
        if (bgraUpload_) image(level, GL_BGRA_EXT, w, h, GL_BGRA_EXT, GL_UNSIGNED_BYTE, src);
        else image(level, GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, src);
        break;
      case TextureFormat::DXT1:
      case TextureFormat::DXT5:
        if (s3tc_) {
          compressed = format == TextureFormat::DXT1 ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        } else {
          converted.resize(static_cast<size_t>(w) * h * 4);
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
              Color32 c = texture.GetPixel32(x, y, mip);
              std::memcpy(&converted[(static_cast<size_t>(y) * w + x) * 4], &c, 4);
            }
          image(level, GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, converted.data());
        }
        break;
      case TextureFormat::ETC_RGB4:
      case TextureFormat::ETC2_RGB: compressed = GL_COMPRESSED_RGB8_ETC2; break;
      case TextureFormat::ETC2_RGBA1: compressed = GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2; break;
      case TextureFormat::ETC2_RGBA8: compressed = GL_COMPRESSED_RGBA8_ETC2_EAC; break;
      default: unsupported = true; break;
    }
    if (compressed) {
      if (inPlace) glCompressedTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, compressed, static_cast<GLsizei>(size), src);
      else glCompressedTexImage2D(GL_TEXTURE_2D, level, compressed, w, h, 0, static_cast<GLsizei>(size), src);
    }
    if (unsupported) break;
  }
  if (unsupported) {
    Log::Warning(std::string("Texture '") + texture.Name() + "': format " + TextureFormatName(format) +
                 " cannot be drawn on this device; it draws as clear");
    const uint8_t clear[4] = {0, 0, 0, 0};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
  }
  slot.version = texture.ContentVersion();
  slot.uploadedWidth = texture.LevelWidth(first);
  slot.uploadedHeight = texture.LevelHeight(first);
  slot.uploadedFormat = unsupported ? 0xFFFFFFFFu : storage;
  slot.uploadedLevels = unsupported ? 0 : levels;
  if (!inPlace) slot.samplerKey = 0xFFFFFFFFu;
  ++stats_.textureUploads;
  const_cast<Texture&>(texture).UploadDone();
  return slot.id;
}

void GraphicsDevice::EnsureFramebuffer(const RenderTexture& texture) {
  auto& slot = texture.Gpu();
  auto& fb = texture.Framebuffer();
  if (slot.id != 0 && slot.generation == generation_ && fb.framebuffer != 0 && fb.generation == generation_) return;
  GLuint id = 0;
  glGenTextures(1, &id);
  slot = GpuTextureSlot{};
  slot.id = id;
  slot.generation = generation_;
  slot.version = 1;
  slot.uploadedWidth = texture.Width();
  slot.uploadedHeight = texture.Height();
  state_->BindTexture(id);
  GLenum internal = GL_RGBA8, format = GL_RGBA, type = GL_UNSIGNED_BYTE;
  switch (texture.Format()) {
    case RenderTextureFormat::RGB565: internal = GL_RGB565, format = GL_RGB, type = GL_UNSIGNED_SHORT_5_6_5; break;
    case RenderTextureFormat::ARGB4444: internal = GL_RGBA4, type = GL_UNSIGNED_SHORT_4_4_4_4; break;
    case RenderTextureFormat::R8: internal = GL_R8, format = GL_RED; break;
    case RenderTextureFormat::DefaultHDR:
    case RenderTextureFormat::ARGBHalf:
      if (SupportsRenderTextureFormat(texture.Format())) internal = GL_RGBA16F, type = GL_HALF_FLOAT;
      break;
    default: break;
  }
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), texture.Width(), texture.Height(), 0, format, type, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
  fb = GpuFramebufferSlot{};
  fb.framebuffer = framebuffer;
  fb.generation = generation_;
  if (texture.DepthBits() > 0) {
    glGenRenderbuffers(1, &fb.depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, fb.depthBuffer);
    if (texture.DepthBits() >= 24) {
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, texture.Width(), texture.Height());
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, fb.depthBuffer);
    } else {
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, texture.Width(), texture.Height());
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fb.depthBuffer);
    }
  }
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("Render texture '" + texture.Name() + "' framebuffer incomplete (status " + std::to_string(status) + ")");
  glClearColor(0, 0, 0, 0);
  state_->SetScissor(false);
  state_->SetColorWrite(true);
  state_->SetDepthWrite(true);
  state_->SetStencilWriteMask(0xFF);
  glClear(GL_COLOR_BUFFER_BIT | (texture.DepthBits() > 0 ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
}

uint32_t GraphicsDevice::BindableTexture(const BaseTexture& texture) {
  if (texture.IsDestroyed()) return 0;
  if (texture.IsRenderTexture()) {
    EnsureFramebuffer(static_cast<const RenderTexture&>(texture));
    return texture.Gpu().id;
  }
  const auto& t = static_cast<const Texture&>(texture);
  if (t.IsExternal()) return t.ExternalId();
  return UploadTexture(t);
}

void GraphicsDevice::UploadMesh(const Mesh& mesh) {
  auto& slot = mesh.Gpu();
  if (slot.generation != generation_) {
    slot = GpuMeshSlot{};
    slot.generation = generation_;
  }
  if (slot.vertexBuffer == 0 || slot.version != mesh.Version()) {
    const auto& vs = mesh.Vertices();
    if (!vs.empty() || slot.vertexBuffer == 0) {
      std::vector<Vertex> vertices(vs.size());
      const auto& uvs = mesh.UVs();
      const auto& colors = mesh.Colors();
      for (size_t i = 0; i < vs.size(); ++i) {
        Vertex& v = vertices[i];
        v.position[0] = vs[i].x, v.position[1] = vs[i].y, v.position[2] = vs[i].z;
        v.uv[0] = i < uvs.size() ? uvs[i].x : 0.0f;
        v.uv[1] = i < uvs.size() ? uvs[i].y : 0.0f;
        Color32 c = i < colors.size() ? colors[i] : Color32{255, 255, 255, 255};
        v.color[0] = c.r, v.color[1] = c.g, v.color[2] = c.b, v.color[3] = c.a;
      }
      if (slot.vertexBuffer == 0) glGenBuffers(1, &slot.vertexBuffer);
      state_->BindArrayBuffer(slot.vertexBuffer);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                   GL_DYNAMIC_DRAW);
      slot.vertexCount = vertices.size();
    }
    slot.version = mesh.Version();
    const_cast<Mesh&>(mesh).UploadDone();
  }
  if (slot.indexBuffer == 0 || slot.indexVersion != mesh.IndexVersion()) {
    std::vector<uint16_t> indices;
    slot.ranges.clear();
    slot.maxIndex.clear();
    for (int i = 0; i < mesh.SubMeshCount(); ++i) {
      const auto& sub = mesh.GetSubMesh(i)->indices;
      slot.ranges.emplace_back(indices.size(), sub.size());
      slot.maxIndex.push_back(sub.empty() ? 0 : *std::max_element(sub.begin(), sub.end()));
      indices.insert(indices.end(), sub.begin(), sub.end());
    }
    if (slot.indexBuffer == 0) glGenBuffers(1, &slot.indexBuffer);
    state_->BindElementBuffer(slot.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_DYNAMIC_DRAW);
    slot.indexVersion = mesh.IndexVersion();
  }
}

ShaderProgram* GraphicsDevice::Variant(const Shader& shader, uint64_t mask) {
  auto& variants = shader.Variants();
  auto it = variants.find(mask);
  if (it != variants.end() && it->second->generation == generation_) return it->second.get();
  auto program = std::make_unique<ShaderProgram>();
  program->generation = generation_;
  ++stats_.shaderCompiles;
  std::string keywords;
  for (size_t i = 0; i < shader.Keywords().size(); ++i)
    if (mask & (uint64_t{1} << i)) keywords += (keywords.empty() ? "" : " ") + shader.Keywords()[i];
  auto compile = [&](GLenum stage, const std::string& source, std::string& error) -> GLuint {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      error = ShaderLog(s, false);
      glDeleteShader(s);
      return 0;
    }
    return s;
  };
  std::string error, stageName;
  GLuint vs = compile(GL_VERTEX_SHADER, shader.BuildSource(true, mask), error);
  GLuint fs = 0;
  if (!vs) stageName = "vertex";
  else if (!(fs = compile(GL_FRAGMENT_SHADER, shader.BuildSource(false, mask), error))) stageName = "fragment";
  if (vs && fs) {
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
      error = ShaderLog(p, true);
      stageName = "link";
      glDeleteProgram(p);
    } else {
      program->program = p;
    }
  }
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  if (!program->program) {
    program->failed = true;
    program->error = "Shader '" + shader.Name() + "'" + (keywords.empty() ? "" : " [" + keywords + "]") +
                     " failed to compile (" + stageName + "): " + error;
    // The driver names files by source string number.
    if (!shader.Includes().empty()) {
      program->error += " (source 0: " + shader.Name();
      for (size_t i = 0; i < shader.Includes().size(); ++i)
        program->error += ", " + std::to_string(i + 1) + ": " + shader.Includes()[i];
      program->error += ")";
    }
    Log::Error(program->error);
  } else {
    GLint count = 0;
    glGetProgramiv(program->program, GL_ACTIVE_UNIFORMS, &count);
    state_->UseProgram(program->program);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
      char name[256];
      GLsizei length = 0;
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(program->program, static_cast<GLuint>(i), sizeof name, &length, &size, &type, name);
      ShaderUniform u;
      u.name.assign(name, static_cast<size_t>(length));
      if (u.name.size() > 3 && u.name.compare(u.name.size() - 3, 3, "[0]") == 0) u.name.resize(u.name.size() - 3);
      u.location = glGetUniformLocation(program->program, name);
      u.type = type;
      u.size = size;
      if (u.location < 0) continue;
      if (type == GL_SAMPLER_2D) {
        u.textureUnit = unit++;
        glUniform1i(u.location, u.textureUnit);  // a sampler's unit never changes
      }
      u.id = PropertyId(u.name);
      auto suffix = [&](std::string_view end) {
        return u.name.size() > end.size() && u.name.compare(u.name.size() - end.size(), end.size(), end) == 0
                   ? PropertyId(std::string_view(u.name).substr(0, u.name.size() - end.size()))
                   : PropertyId();
      };
      if (type != GL_SAMPLER_2D) {
        if (auto base = suffix("_ST"); !base.IsNone()) u.source = UniformSource::ScaleOffset, u.baseId = base;
        else if (auto tbase = suffix("_TexelSize"); !tbase.IsNone()) u.source = UniformSource::TexelSize, u.baseId = tbase;
      }
      u.declared = shader.FindProperty(u.id);
      if (u.name == "scn_ObjectToWorld") program->locObjectToWorld = u.location;
      else if (u.name == "scn_MatrixVP") program->locMatrixVP = u.location;
      else if (u.name == "scn_MatrixMVP") program->locMatrixMVP = u.location;
      else if (u.name == "scn_Time") program->locTime = u.location;
      else if (u.name == "scn_ScreenParams") program->locScreenParams = u.location;
      else program->uniforms.push_back(std::move(u));
    }
  }
  auto* raw = program.get();
  variants[mask] = std::move(program);
  return raw;
}

bool GraphicsDevice::PrepareShader(const Shader& shader, const std::vector<std::string>& keywords, std::string* error) {
  ShaderProgram* p = Variant(shader, shader.KeywordMask(keywords));
  if (p->failed && error) *error = p->error;
  return !p->failed;
}

bool GraphicsDevice::Draw(const Mesh& mesh, int subMesh, const Matrix4x4& objectToWorld, const Material& material,
                          const MaterialPropertyBlock* block) {
  DrawItem item;
  item.mesh = &mesh;
  item.subMesh = subMesh;
  item.matrix = objectToWorld;
  item.material = &material;
  item.block = block;
  return Submit(item, nullptr);
}

bool GraphicsDevice::Draw(const DrawItem& item) { return Submit(item, nullptr); }

void GraphicsDevice::SetViewProjection(const Matrix4x4& viewProjection) {
  if (viewProjection.m == viewProjection_.m) return;
  viewProjection_ = viewProjection;
  ++viewProjectionSerial_;
}

void GraphicsDevice::SetBatchGeometry(std::span<const BatchVertex> vertices, std::span<const uint32_t> indices) {
  batchVertexCount_ = vertices.size();
  if (vertices.empty() || indices.empty()) return;
  batchSet_ = (batchSet_ + 1) % kBatchBufferSets;
  BatchBuffers& set = batchBuffers_[batchSet_];
  if (set.vertices == 0) glGenBuffers(1, &set.vertices);
  if (set.indices == 0) glGenBuffers(1, &set.indices);
  // Storage grows (with room to spare) only when a batch outgrows it; otherwise it is rewritten.
  auto write = [](GLenum target, size_t& capacity, const void* data, size_t bytes) {
    if (bytes > capacity) {
      capacity = std::max(bytes, capacity + capacity / 2);
      glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
  };
  state_->BindArrayBuffer(set.vertices);
  write(GL_ARRAY_BUFFER, set.vertexCapacity, vertices.data(), vertices.size_bytes());
  state_->BindElementBuffer(set.indices);
  write(GL_ELEMENT_ARRAY_BUFFER, set.indexCapacity, indices.data(), indices.size_bytes());
}

void GraphicsDevice::PointAttributesAt(uint32_t buffer) {
  state_->BindArrayBuffer(buffer);
  if (state_->AttributesPointAt(buffer)) return;
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
  state_->SetAttributesPointAt(buffer);
}

void GraphicsDevice::ApplyPixelTests(const DrawItem& item) {
  if (item.clip) {
    // Whole pixels whose centres lie inside the rectangle.
    const int x0 = static_cast<int>(std::ceil(item.clipRect.x - 0.5f));
    const int y0 = static_cast<int>(std::ceil(item.clipRect.y - 0.5f));
    const int x1 = static_cast<int>(std::ceil(item.clipRect.XMax() - 0.5f));
    const int y1 = static_cast<int>(std::ceil(item.clipRect.YMax() - 0.5f));
    state_->SetScissor(true, x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
  } else {
    state_->SetScissor(false);
  }
  switch (item.stencilOp) {
    case StencilOp::None: state_->SetStencil(false); break;
    case StencilOp::Replace: state_->SetStencil(true, GL_ALWAYS, item.stencilRef, GL_REPLACE); break;
    case StencilOp::Equal: state_->SetStencil(true, GL_EQUAL, item.stencilRef, GL_KEEP); break;
    case StencilOp::IncrementWhereEqual: state_->SetStencil(true, GL_EQUAL, item.stencilRef, GL_INCR); break;
    case StencilOp::DecrementWhereEqual: state_->SetStencil(true, GL_EQUAL, item.stencilRef, GL_DECR); break;
  }
  state_->SetColorWrite(item.writeColor);
}

bool GraphicsDevice::Submit(const DrawItem& item, const DrawBatch* batch) {
  if (!item.mesh || !item.material) return false;
  const Material& material = *item.material;
  const auto& shader = material.GetShader();
  if (!shader) return false;
  const SubMesh* sub = nullptr;
  if (!batch) {
    sub = item.mesh->GetSubMesh(item.subMesh);
    if (!sub || sub->indices.empty()) return false;
  } else if (batch->indexCount == 0 || batchVertexCount_ == 0) {
    return false;
  }
  ShaderProgram* program = Variant(*shader, material.KeywordMask());
  if (program->failed) return false;
  if (!batch) {
    UploadMesh(*item.mesh);
    const auto& slot = item.mesh->Gpu();
    // Indices past the uploaded vertices would read outside the buffer: such a submesh is not drawn.
    if (slot.vertexCount == 0 || slot.maxIndex[static_cast<size_t>(item.subMesh)] >= slot.vertexCount) return false;
  }
  state_->UseProgram(program->program);
  const DrawValues values{material, item.block, item.mainTexture};

  // Render state.
  const auto& rs = shader->RenderState();
  if (rs.blend) {
    auto factor = [&](const ShaderStateValue<BlendFactor>& v) {
      if (v.propertyId.IsNone()) return GlFactor(v.constant);
      return GlFactor(static_cast<BlendFactor>(std::clamp(values.Int(v.propertyId), 0, 10)));
    };
    GLenum op = rs.op.propertyId.IsNone()
                    ? GlBlendOp(rs.op.constant)
                    : GlBlendOp(static_cast<BlendOp>(std::clamp(values.Int(rs.op.propertyId), 0, 4)));
    state_->SetBlend(true, factor(rs.src), factor(rs.dst), op);
  } else {
    state_->SetBlend(false, GL_ONE, GL_ZERO, GL_FUNC_ADD);
  }
  // 2D drawing runs without depth test or writes unless the shader asks for them.
  const bool depthTest = !(rs.zTest == DepthTest::Always && !rs.zWrite);
  state_->SetDepth(depthTest, rs.zTest == DepthTest::Less ? GL_LESS : rs.zTest == DepthTest::LessEqual ? GL_LEQUAL : GL_ALWAYS,
                   rs.zWrite);
  state_->SetCull(rs.cull != CullMode::Off, rs.cull == CullMode::Back ? GL_BACK : GL_FRONT);
  ApplyPixelTests(item);

  // Built-in uniforms, sent when they changed for this program.
  const Matrix4x4& objectToWorld = batch ? kIdentityMatrix : item.matrix;
  const bool vpChanged = program->sentViewProjection != viewProjectionSerial_;
  const bool objectChanged = !program->sentObjectMatrix || program->lastObjectToWorld.m != objectToWorld.m;
  if (program->locObjectToWorld >= 0 && objectChanged)
    glUniformMatrix4fv(program->locObjectToWorld, 1, GL_FALSE, objectToWorld.m.data());
  if (program->locMatrixVP >= 0 && vpChanged) glUniformMatrix4fv(program->locMatrixVP, 1, GL_FALSE, viewProjection_.m.data());
  if (program->locMatrixMVP >= 0 && (vpChanged || objectChanged)) {
    Matrix4x4 mvp = batch ? viewProjection_ : viewProjection_ * objectToWorld;
    glUniformMatrix4fv(program->locMatrixMVP, 1, GL_FALSE, mvp.m.data());
  }
  program->sentViewProjection = viewProjectionSerial_;
  program->sentObjectMatrix = true;
  program->lastObjectToWorld = objectToWorld;
  if (program->locTime >= 0 && program->sentTime != time_) {
    glUniform4f(program->locTime, time_ / 20.0f, time_, time_ * 2.0f, time_ * 3.0f);
    program->sentTime = time_;
  }
  if (program->locScreenParams >= 0 &&
      (program->sentTargetWidth != TargetWidth() || program->sentTargetHeight != TargetHeight())) {
    float w = static_cast<float>(TargetWidth()), h = static_cast<float>(TargetHeight());
    glUniform4f(program->locScreenParams, w, h, 1.0f + 1.0f / w, 1.0f + 1.0f / h);
    program->sentTargetWidth = TargetWidth(), program->sentTargetHeight = TargetHeight();
  }

  // Material, block, shader defaults and globals.
  for (auto& u : program->uniforms) {
    if (u.type == GL_SAMPLER_2D) {
      const BaseTexture* texture = values.Texture(u.id);
      if (!texture || texture->IsDestroyed()) texture = DefaultTexture(u.declared ? u.declared->textureName : "white").get();
      state_->ActiveTexture(u.textureUnit);  // an upload binds on the active unit: keep it on this one
      GLuint id = BindableTexture(*texture);
      if (id == 0) {
        texture = DefaultTexture("clear").get();
        id = BindableTexture(*texture);
      }
      state_->BindTexture(u.textureUnit, id);
      ApplySampler(*texture, id, u.textureUnit);
      continue;
    }
    const ShaderValue* value = values.Find(u.id);
    if (value && u.size > 1) {
      if (auto* arr = std::get_if<std::vector<Vector4>>(value)) {
        if (u.type == GL_FLOAT_VEC4 && !arr->empty())
          glUniform4fv(u.location, std::min<GLsizei>(u.size, static_cast<GLsizei>(arr->size())),
                       reinterpret_cast<const float*>(arr->data()));
        u.sent = false;
        continue;
      }
      if (auto* arr = std::get_if<std::vector<float>>(value)) {
        if (u.type == GL_FLOAT && !arr->empty())
          glUniform1fv(u.location, std::min<GLsizei>(u.size, static_cast<GLsizei>(arr->size())), arr->data());
        u.sent = false;
        continue;
      }
    }
    Vector4 v;
    if (value) {
      v = AsVector(*value);
    } else if (u.source == UniformSource::ScaleOffset) {
      v = values.ScaleOffset(u.baseId);
    } else if (u.source == UniformSource::TexelSize) {
      const BaseTexture* t = values.Texture(u.baseId);
      if (!t) t = Texture::White().get();
      v = {1.0f / t->Width(), 1.0f / t->Height(), static_cast<float>(t->Width()), static_cast<float>(t->Height())};
    } else if (u.declared) {
      v = u.declared->value;
    } else if (const Vector4* g = Shader::FindGlobal(u.id)) {
      v = *g;
    } else {
      continue;
    }
    const std::array<float, 4> now{v.x, v.y, v.z, v.w};
    if (u.sent && u.last == now) continue;
    u.sent = true;
    u.last = now;
    switch (u.type) {
      case GL_FLOAT: glUniform1f(u.location, v.x); break;
      case GL_FLOAT_VEC2: glUniform2f(u.location, v.x, v.y); break;
      case GL_FLOAT_VEC3: glUniform3f(u.location, v.x, v.y, v.z); break;
      case GL_FLOAT_VEC4: glUniform4f(u.location, v.x, v.y, v.z, v.w); break;
      case GL_INT:
      case GL_BOOL: glUniform1i(u.location, FloatToInt(v.x)); break;
      default: break;
    }
  }

  if (batch) {
    PointAttributesAt(batchBuffers_[batchSet_].vertices);
    state_->BindElementBuffer(batchBuffers_[batchSet_].indices);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch->indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(batch->firstIndex) * sizeof(uint32_t)));
  } else {
    const auto& slot = item.mesh->Gpu();
    PointAttributesAt(slot.vertexBuffer);
    state_->BindElementBuffer(slot.indexBuffer);
    const auto [first, count] = slot.ranges[static_cast<size_t>(item.subMesh)];
    GLenum mode = sub->topology == MeshTopology::Triangles ? GL_TRIANGLES
                  : sub->topology == MeshTopology::Lines   ? GL_LINES
                                                           : GL_POINTS;
    glDrawRangeElements(mode, 0, static_cast<GLuint>(slot.vertexCount - 1), static_cast<GLsizei>(count), GL_UNSIGNED_SHORT,
                        reinterpret_cast<void*>(first * sizeof(uint16_t)));
  }
  ++stats_.drawCalls;
  return true;
}

void GraphicsDevice::Blit(const std::shared_ptr<BaseTexture>& source, const RenderTexture* destination,
                          const Material* material, Vector2 scale, Vector2 offset) {
  const RenderTexture* previous = target_;
  BindTarget(destination);
  MaterialPropertyBlock block;
  block.SetTexture("_MainTex", source ? source : std::static_pointer_cast<BaseTexture>(Texture::Black()));
  if (auto* t = std::get_if<TextureValue>(block.FindMutable("_MainTex"))) {
    t->scale = scale;
    t->offset = offset;
  }
  Matrix4x4 savedVP = viewProjection_;
  viewProjection_ = Matrix4x4::Identity();
  Draw(*quad_, 0, Matrix4x4::Identity(), material ? *material : *blitMaterial_, &block);
  viewProjection_ = savedVP;
  BindTarget(previous);
}

Color32 GraphicsDevice::ReadPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= TargetWidth() || y >= TargetHeight()) return {};
  uint8_t px[4] = {0, 0, 0, 0};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return {px[0], px[1], px[2], px[3]};
}

std::vector<Color32> GraphicsDevice::ReadPixels(const RenderTexture* target) {
  const RenderTexture* previous = target_;
  BindTarget(target);
  int w = TargetWidth(), h = TargetHeight();
  std::vector<Color32> pixels(static_cast<size_t>(w) * h);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  BindTarget(previous);
  return pixels;
}

std::vector<Color32> GraphicsDevice::ReadPixels(const RenderTexture* target, int x, int y, int& width, int& height) {
  const RenderTexture* previous = target_;
  BindTarget(target);
  const long long x0 = std::max(x, 0), y0 = std::max(y, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(x) + std::max(width, 0), TargetWidth());
  const long long y1 = std::min<long long>(static_cast<long long>(y) + std::max(height, 0), TargetHeight());
  width = static_cast<int>(std::max(0LL, x1 - x0));
  height = static_cast<int>(std::max(0LL, y1 - y0));
  std::vector<Color32> pixels(static_cast<size_t>(width) * height);
  if (!pixels.empty()) glReadPixels(static_cast<GLint>(x0), static_cast<GLint>(y0), width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  BindTarget(previous);
  return pixels;
}

bool GraphicsDevice::SaveScreenshot(const std::string& path, const RenderTexture* target) {
  const RenderTexture* previous = target_;
  BindTarget(target);
  int w = TargetWidth(), h = TargetHeight();
  BindTarget(previous);
  auto pixels = ReadPixels(target);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    Log::Error("Cannot write screenshot '" + path + "': " + std::strerror(errno));
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    Log::Error("Cannot write screenshot '" + path + "': PNG encoding failed");
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = h - 1; y >= 0; --y)  // images store the top row first
    png_write_row(png, reinterpret_cast<png_const_bytep>(&pixels[static_cast<size_t>(y) * w]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  bool ok = std::fclose(file) == 0;
  if (!ok) Log::Error("Cannot write screenshot '" + path + "'");
  return ok;
}

}  // namespace Scenara::Runtime
