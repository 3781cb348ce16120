#pragma once
// The OpenGL ES 3.0 API as the gfx module uses it (internal to src/runtime/gfx).
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
