#pragma once
// One compiled keyword variant of a Shader (internal to the gfx module; the GL device makes it).
// Its uniforms are resolved once, when it is linked: each knows the property id it reads (or the
// texture whose scale/offset or texel size it derives from), its shader default and its texture
// unit, and remembers the last value given to GL so that unchanged values are not sent again.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/Matrix4x4.h"
#include "runtime/gfx/PropertyId.h"
#include "runtime/gfx/detail/GpuResources.h"

namespace Scenara::Runtime {

struct ShaderProperty;

enum class UniformSource : uint8_t {
  Value,       // the property of that name
  ScaleOffset, // "<tex>_ST": the texture property's scale (xy) and offset (zw)
  TexelSize,   // "<tex>_TexelSize": 1/w, 1/h, w, h of the texture property
};

struct ShaderUniform {
  std::string name;  // without "[0]" for arrays
  PropertyId id;      // the property of the uniform's own name (a value set under it wins)
  PropertyId baseId;  // ScaleOffset and TexelSize: the texture property they derive from
  UniformSource source = UniformSource::Value;
  const ShaderProperty* declared = nullptr;  // the shader's default for `id`, if it declares one
  int location = -1;
  uint32_t type = 0;  // GL type enum
  int size = 1;       // array length
  int textureUnit = -1;
  // Last scalar/vector value sent (arrays and samplers are not remembered).
  bool sent = false;
  std::array<float, 4> last{};
};

struct ShaderProgram {
  uint32_t program = 0;
  uint32_t generation = 0;
  bool failed = false;
  std::string error;
  std::vector<ShaderUniform> uniforms;  // samplers first
  size_t samplerCount = 0;
  int locObjectToWorld = -1, locMatrixVP = -1, locMatrixMVP = -1, locTime = -1, locScreenParams = -1;
  // What the built-ins were last set to.
  uint64_t sentViewProjection = 0;  // device's view-projection serial
  bool sentObjectMatrix = false;
  Matrix4x4 lastObjectToWorld;
  float sentTime = -1.0f;
  int sentTargetWidth = 0, sentTargetHeight = 0;

  ShaderProgram() = default;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;
  ~ShaderProgram() {
    if (program != 0) Gpu::DeleteProgram(program, generation);
  }
};

}  // namespace Scenara::Runtime
