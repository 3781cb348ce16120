#pragma once
// Deleting GL objects from destructors of CPU-side objects (textures, meshes, shader variants).
// A name is deleted only when the device generation that made it is still the live one; after
// the device is gone (or replaced) the names died with its context. Main thread only.
#include <cstdint>

namespace Scenara::Runtime::Gpu {

// Generation of the live device, 0 when there is none.
uint32_t LiveGeneration();
void DeleteTexture(uint32_t id, uint32_t generation);
void DeleteBuffer(uint32_t id, uint32_t generation);
void DeleteProgram(uint32_t id, uint32_t generation);
void DeleteFramebuffer(uint32_t id, uint32_t generation);
void DeleteRenderbuffer(uint32_t id, uint32_t generation);
void DeleteVertexArray(uint32_t id, uint32_t generation);

}  // namespace Scenara::Runtime::Gpu
