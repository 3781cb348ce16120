#include "runtime/gfx/detail/FloatToInt.h"
#include "runtime/gfx/GraphicsDevice.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "runtime/core/Log.h"
#include "runtime/gfx/detail/GlApi.h"
#include "runtime/gfx/detail/GraphicsContext.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/Mesh.h"
#include "runtime/gfx/Shader.h"
#include "runtime/gfx/detail/ShaderProgram.h"
#include "runtime/gfx/SystemInfo.h"

#ifndef GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT1_EXT 0x83F1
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

// Looks a value up: property block, then material, then nothing.
const ShaderValue* Lookup(const std::string& name, const Material& material, const MaterialPropertyBlock* block) {
  if (block)
    if (const auto* v = block->Find(name)) return v;
  return material.Values().Find(name);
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

int ResolveInt(const std::string& name, const Material& material, const MaterialPropertyBlock* block) {
  if (block)
    if (const auto* v = block->Find(name)) return FloatToInt(AsFloat(*v));
  return material.GetInt(name);
}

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
  if (Live(id, generation)) glDeleteTextures(1, &id);
}
void DeleteBuffer(uint32_t id, uint32_t generation) {
  if (Live(id, generation)) glDeleteBuffers(1, &id);
}
void DeleteProgram(uint32_t id, uint32_t generation) {
  if (Live(id, generation)) glDeleteProgram(id);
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

GraphicsDevice::GraphicsDevice(std::unique_ptr<GraphicsContext> context) : context_(std::move(context)) {}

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
  SystemInfo::SetDeviceMaxTextureSize(maxSize);
  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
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
  SystemInfo::SetDeviceMaxTextureSize(0);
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
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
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

void GraphicsDevice::SetVSync(bool on) { context_->SetVSync(on); }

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
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(color.r, color.g, color.b, color.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (depth) {
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glStencilMask(0xFF);
    glClearStencil(0);
    bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  }
  if (!bits) return;
  // Only the viewport is cleared (a camera drawing into part of the target).
  bool partial = viewport_.x > 0 || viewport_.y > 0 || viewport_.width < TargetWidth() || viewport_.height < TargetHeight();
  if (partial) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(FloatToInt(viewport_.x), FloatToInt(viewport_.y), std::max(0, FloatToInt(viewport_.width)),
              std::max(0, FloatToInt(viewport_.height)));
  }
  glClear(bits);
  if (partial) glDisable(GL_SCISSOR_TEST);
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

void GraphicsDevice::ApplySampler(const BaseTexture& texture, uint32_t id) {
  auto& slot = texture.Gpu();
  bool mips = false;
  if (auto* t = dynamic_cast<const Texture*>(&texture)) mips = t->MipCount() - t->TopMipsDropped() > 1;
  uint32_t key = static_cast<uint32_t>(texture.WrapMode()) | (static_cast<uint32_t>(texture.Filter()) << 4) |
                 (mips ? 0x100u : 0u);
  if (slot.samplerKey == key && slot.id == id) return;
  slot.samplerKey = key;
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
  glBindTexture(GL_TEXTURE_2D, slot.id);
  const TextureFormat format = texture.Format();
  const int first = texture.TopMipsDropped();
  const int levels = texture.MipCount() - first;
  const bool s3tc = HasExtension("GL_EXT_texture_compression_s3tc");
  GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
  if (format == TextureFormat::Alpha8) swizzle[0] = swizzle[1] = swizzle[2] = GL_ONE, swizzle[3] = GL_RED;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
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
      case TextureFormat::Alpha8: glTexImage2D(GL_TEXTURE_2D, level, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, src); break;
      case TextureFormat::RGBA4444: {
        // GL wants native-order 16-bit words; ours are little-endian words: same on this platform.
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA4, w, h, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, src);
        break;
      }
      case TextureFormat::ARGB4444: {
        converted.resize(size);
        for (size_t i = 0; i + 1 < size; i += 2) {
          uint16_t v = static_cast<uint16_t>(src[i] | (src[i + 1] << 8));
          uint16_t r = static_cast<uint16_t>((v << 4) | (v >> 12));  // A R G B -> R G B A
          converted[i] = static_cast<uint8_t>(r & 0xFF);
          converted[i + 1] = static_cast<uint8_t>(r >> 8);
        }
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA4, w, h, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, converted.data());
        break;
      }
      case TextureFormat::RGB565:
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGB565, w, h, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, src);
        break;
      case TextureFormat::RGB24: glTexImage2D(GL_TEXTURE_2D, level, GL_RGB8, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, src); break;
      case TextureFormat::RGBA32:
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, src);
        break;
      case TextureFormat::BGRA32:
      case TextureFormat::ARGB32: {
        converted.resize(size);
        const bool bgra = format == TextureFormat::BGRA32;
        for (size_t i = 0; i + 3 < size; i += 4) {
          if (bgra) {
            converted[i] = src[i + 2], converted[i + 1] = src[i + 1], converted[i + 2] = src[i], converted[i + 3] = src[i + 3];
          } else {
            converted[i] = src[i + 1], converted[i + 1] = src[i + 2], converted[i + 2] = src[i + 3], converted[i + 3] = src[i];
          }
        }
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, converted.data());
        break;
      }
      case TextureFormat::DXT1:
      case TextureFormat::DXT5:
        if (s3tc) {
          compressed = format == TextureFormat::DXT1 ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        } else {
          converted.resize(static_cast<size_t>(w) * h * 4);
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
              Color32 c = texture.GetPixel32(x, y, mip);
              std::memcpy(&converted[(static_cast<size_t>(y) * w + x) * 4], &c, 4);
            }
          glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, converted.data());
        }
        break;
      case TextureFormat::ETC_RGB4:
      case TextureFormat::ETC2_RGB: compressed = GL_COMPRESSED_RGB8_ETC2; break;
      case TextureFormat::ETC2_RGBA1: compressed = GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2; break;
      case TextureFormat::ETC2_RGBA8: compressed = GL_COMPRESSED_RGBA8_ETC2_EAC; break;
      default: unsupported = true; break;
    }
    if (compressed) glCompressedTexImage2D(GL_TEXTURE_2D, level, compressed, w, h, 0, static_cast<GLsizei>(size), src);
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
  slot.samplerKey = 0xFFFFFFFFu;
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
  glBindTexture(GL_TEXTURE_2D, id);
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
  glClear(GL_COLOR_BUFFER_BIT | (texture.DepthBits() > 0 ? GL_DEPTH_BUFFER_BIT : 0));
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
      glBindBuffer(GL_ARRAY_BUFFER, slot.vertexBuffer);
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
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.indexBuffer);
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
      if (type == GL_SAMPLER_2D) u.textureUnit = unit++;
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
  const auto& shader = material.GetShader();
  if (!shader) return false;
  const SubMesh* sub = mesh.GetSubMesh(subMesh);
  if (!sub || sub->indices.empty()) return false;
  ShaderProgram* program = Variant(*shader, shader->KeywordMask(material.ShaderKeywords()));
  if (program->failed) return false;
  UploadMesh(mesh);
  const auto& slot = mesh.Gpu();
  glUseProgram(program->program);

  // Render state.
  const auto& state = shader->RenderState();
  if (state.blend) {
    auto factor = [&](const ShaderStateValue<BlendFactor>& v) {
      if (v.property.empty()) return GlFactor(v.constant);
      return GlFactor(static_cast<BlendFactor>(std::clamp(ResolveInt(v.property, material, block), 0, 10)));
    };
    GLenum op = state.op.property.empty()
                    ? GlBlendOp(state.op.constant)
                    : GlBlendOp(static_cast<BlendOp>(std::clamp(ResolveInt(state.op.property, material, block), 0, 4)));
    glEnable(GL_BLEND);
    glBlendFunc(factor(state.src), factor(state.dst));
    glBlendEquation(op);
  } else {
    glDisable(GL_BLEND);
  }
  glDepthMask(state.zWrite ? GL_TRUE : GL_FALSE);
  if (state.zTest == DepthTest::Always && !state.zWrite) {
    glDisable(GL_DEPTH_TEST);
  } else {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(state.zTest == DepthTest::Less ? GL_LESS : state.zTest == DepthTest::LessEqual ? GL_LEQUAL : GL_ALWAYS);
  }
  if (state.cull == CullMode::Off) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(state.cull == CullMode::Back ? GL_BACK : GL_FRONT);
  }

  // Built-in uniforms.
  if (program->locObjectToWorld >= 0) glUniformMatrix4fv(program->locObjectToWorld, 1, GL_FALSE, objectToWorld.m.data());
  if (program->locMatrixVP >= 0) glUniformMatrix4fv(program->locMatrixVP, 1, GL_FALSE, viewProjection_.m.data());
  if (program->locMatrixMVP >= 0) {
    Matrix4x4 mvp = viewProjection_ * objectToWorld;
    glUniformMatrix4fv(program->locMatrixMVP, 1, GL_FALSE, mvp.m.data());
  }
  if (program->locTime >= 0) glUniform4f(program->locTime, time_ / 20.0f, time_, time_ * 2.0f, time_ * 3.0f);
  if (program->locScreenParams >= 0) {
    float w = static_cast<float>(TargetWidth()), h = static_cast<float>(TargetHeight());
    glUniform4f(program->locScreenParams, w, h, 1.0f + 1.0f / w, 1.0f + 1.0f / h);
  }

  // Material, block, shader defaults and globals.
  const auto& globals = Shader::Globals();
  for (const auto& u : program->uniforms) {
    if (u.type == GL_SAMPLER_2D) {
      std::shared_ptr<BaseTexture> texture;
      if (const auto* v = Lookup(u.name, material, block))
        if (auto* tv = std::get_if<TextureValue>(v)) texture = tv->texture;
      if (!texture || texture->IsDestroyed()) {
        const auto* p = shader->FindProperty(u.name);
        texture = DefaultTexture(p ? p->textureName : "white");
      }
      glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u.textureUnit));
      GLuint id = BindableTexture(*texture);
      if (id == 0) id = BindableTexture(*DefaultTexture("clear"));
      glBindTexture(GL_TEXTURE_2D, id);
      ApplySampler(*texture, id);
      glUniform1i(u.location, u.textureUnit);
      continue;
    }
    const ShaderValue* value = Lookup(u.name, material, block);
    Vector4 v;
    bool found = value != nullptr;
    if (value && u.size > 1) {
      if (auto* arr = std::get_if<std::vector<Vector4>>(value)) {
        if (u.type == GL_FLOAT_VEC4 && !arr->empty())
          glUniform4fv(u.location, std::min<GLsizei>(u.size, static_cast<GLsizei>(arr->size())),
                       reinterpret_cast<const float*>(arr->data()));
        continue;
      }
      if (auto* arr = std::get_if<std::vector<float>>(value)) {
        if (u.type == GL_FLOAT && !arr->empty())
          glUniform1fv(u.location, std::min<GLsizei>(u.size, static_cast<GLsizei>(arr->size())), arr->data());
        continue;
      }
    }
    if (value) {
      v = AsVector(*value);
    } else {
      // "<tex>_ST" and "<tex>_TexelSize" derive from a texture property.
      auto suffix = [&](const char* s) {
        size_t n = std::strlen(s);
        return u.name.size() > n && u.name.compare(u.name.size() - n, n, s) == 0 ? u.name.substr(0, u.name.size() - n)
                                                                                  : std::string();
      };
      if (auto base = suffix("_ST"); !base.empty()) {
        found = true;
        v = {1, 1, 0, 0};
        if (const auto* tv = Lookup(base, material, block))
          if (auto* t = std::get_if<TextureValue>(tv)) v = {t->scale.x, t->scale.y, t->offset.x, t->offset.y};
      } else if (auto tbase = suffix("_TexelSize"); !tbase.empty()) {
        std::shared_ptr<BaseTexture> t;
        if (const auto* tv = Lookup(tbase, material, block))
          if (auto* x = std::get_if<TextureValue>(tv)) t = x->texture;
        if (!t) t = Texture::White();
        found = true;
        v = {1.0f / t->Width(), 1.0f / t->Height(), static_cast<float>(t->Width()), static_cast<float>(t->Height())};
      } else if (const auto* p = shader->FindProperty(u.name)) {
        found = true;
        v = p->value;
      } else if (auto g = globals.find(u.name); g != globals.end()) {
        found = true;
        v = g->second;
      }
    }
    if (!found) continue;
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

  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, slot.vertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.indexBuffer);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
  const auto [first, count] = slot.ranges[static_cast<size_t>(subMesh)];
  GLenum mode = sub->topology == MeshTopology::Triangles ? GL_TRIANGLES
                : sub->topology == MeshTopology::Lines   ? GL_LINES
                                                         : GL_POINTS;
  // Indices past the uploaded vertices would read outside the buffer: such a submesh is not drawn.
  if (slot.vertexCount == 0 || slot.maxIndex[static_cast<size_t>(subMesh)] >= slot.vertexCount) return false;
  glDrawRangeElements(mode, 0, static_cast<GLuint>(slot.vertexCount - 1), static_cast<GLsizei>(count), GL_UNSIGNED_SHORT,
                      reinterpret_cast<void*>(first * sizeof(uint16_t)));
  ++stats_.drawCalls;
  return true;
}

bool GraphicsDevice::Draw(const DrawItem& item) {
  if (!item.mesh || !item.material) return false;
  if (item.clip) {
    // Whole pixels whose centres lie inside the rectangle.
    const int x0 = static_cast<int>(std::ceil(item.clipRect.x - 0.5f));
    const int y0 = static_cast<int>(std::ceil(item.clipRect.y - 0.5f));
    const int x1 = static_cast<int>(std::ceil(item.clipRect.XMax() - 0.5f));
    const int y1 = static_cast<int>(std::ceil(item.clipRect.YMax() - 0.5f));
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
  }
  if (item.stencilOp != StencilOp::None) {
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    switch (item.stencilOp) {
      case StencilOp::Replace:
        glStencilFunc(GL_ALWAYS, item.stencilRef, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        break;
      case StencilOp::Equal:
        glStencilFunc(GL_EQUAL, item.stencilRef, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        break;
      case StencilOp::IncrementWhereEqual:
        glStencilFunc(GL_EQUAL, item.stencilRef, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        break;
      case StencilOp::DecrementWhereEqual:
        glStencilFunc(GL_EQUAL, item.stencilRef, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        break;
      case StencilOp::None: break;
    }
  }
  if (!item.writeColor) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  bool drawn = false;
  if (item.mainTexture) {
    itemBlock_ = item.block ? *item.block : MaterialPropertyBlock{};
    // A non-owning handle: the renderer keeps the texture alive while its list is drawn.
    itemBlock_.SetTexture("_MainTex", std::shared_ptr<BaseTexture>(std::shared_ptr<BaseTexture>{},
                                                                   const_cast<BaseTexture*>(item.mainTexture)));
    drawn = Draw(*item.mesh, item.subMesh, item.matrix, *item.material, &itemBlock_);
  } else {
    drawn = Draw(*item.mesh, item.subMesh, item.matrix, *item.material, item.block);
  }
  if (!item.writeColor) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (item.stencilOp != StencilOp::None) glDisable(GL_STENCIL_TEST);
  if (item.clip) glDisable(GL_SCISSOR_TEST);
  return drawn;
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
