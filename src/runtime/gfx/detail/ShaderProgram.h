#pragma once
// One compiled keyword variant of a Shader (internal to the gfx module; the GL device makes it).
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/gfx/detail/GpuResources.h"

namespace Scenara::Runtime {

struct ShaderUniform {
  std::string name;  // without "[0]" for arrays
  int location = -1;
  uint32_t type = 0;  // GL type enum
  int size = 1;       // array length
  int textureUnit = -1;
};

struct ShaderProgram {
  uint32_t program = 0;
  uint32_t generation = 0;
  bool failed = false;
  std::string error;
  std::vector<ShaderUniform> uniforms;
  int locObjectToWorld = -1, locMatrixVP = -1, locMatrixMVP = -1, locTime = -1, locScreenParams = -1;

  ShaderProgram() = default;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;
  ~ShaderProgram() {
    if (program != 0) Gpu::DeleteProgram(program, generation);
  }
};

}  // namespace Scenara::Runtime
