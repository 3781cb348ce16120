/*
 * Each setter compares its arguments with a remembered value and, on a difference, stores the new
 * one and calls GL. The remembered values start out as markers for unknown, so the first call gets
 * through. Parameters of a feature that is switched off are neither stored nor sent; they are
 * compared again when it is next switched on. Whoever deletes a GL object must call the matching
 * Forget function, because GL may hand the same name to a new object.
 */
#pragma once
// The GL device's copy of the GL state it sets (program, blend, depth, cull, scissor, stencil,
// colour mask, texture units, buffers): a setter calls GL only when the value changes. Anything
// that changes GL state behind the device's back must call Invalidate. Internal to the gfx module;
// main thread.
#include <array>
#include <cstdint>

#include "runtime/gfx/detail/GlApi.h"

namespace Scenara::Runtime {

class GlState {
 public:
  static constexpr int kTextureUnits = 16;

  // Forgets everything: the next setter of each kind calls GL.
  void Invalidate() { *this = GlState(); }

  void UseProgram(GLuint program) {
    if (program_ == program) return;
    program_ = program;
    glUseProgram(program);
  }
  void SetBlend(bool on, GLenum src, GLenum dst, GLenum op) {
    // blend_ is an int so that -1 differs from both 0 and 1; either first value therefore reaches
    // GL.
    if (blend_ != static_cast<int>(on)) {
      blend_ = on;
      on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    }
    if (!on) return;
    if (src_ != src || dst_ != dst) {
      src_ = src, dst_ = dst;
      glBlendFunc(src, dst);
    }
    if (op_ != op) {
      op_ = op;
      glBlendEquation(op);
    }
  }
  void SetDepth(bool test, GLenum func, bool write) {
    if (depthWrite_ != static_cast<int>(write)) {
      depthWrite_ = write;
      glDepthMask(write ? GL_TRUE : GL_FALSE);
    }
    if (depthTest_ != static_cast<int>(test)) {
      depthTest_ = test;
      test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    }
    if (test && depthFunc_ != func) {
      depthFunc_ = func;
      glDepthFunc(func);
    }
  }
  // Shares depthWrite_ with SetDepth. glClear obeys the depth mask, so this can open it for a
  // clear without touching the depth test.
  void SetDepthWrite(bool write) {
    if (depthWrite_ == static_cast<int>(write)) return;
    depthWrite_ = write;
    glDepthMask(write ? GL_TRUE : GL_FALSE);
  }
  void SetCull(bool on, GLenum face) {
    if (cull_ != static_cast<int>(on)) {
      cull_ = on;
      on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    }
    if (on && cullFace_ != face) {
      cullFace_ = face;
      glCullFace(face);
    }
  }
  void SetScissor(bool on, int x = 0, int y = 0, int w = 0, int h = 0) {
    if (scissor_ != static_cast<int>(on)) {
      scissor_ = on;
      on ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
    }
    // The box is compared only while the test is on, so switching off with the default zeros does
    // not disturb the remembered box.
    if (on && (scissorBox_[0] != x || scissorBox_[1] != y || scissorBox_[2] != w || scissorBox_[3] != h)) {
      scissorBox_ = {x, y, w, h};
      glScissor(x, y, w, h);
    }
  }
  void SetStencil(bool on, GLenum func = GL_ALWAYS, int ref = 0, GLenum pass = GL_KEEP) {
    if (stencil_ != static_cast<int>(on)) {
      stencil_ = on;
      on ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
    }
    if (!on) return;
    // Undoes a narrower mask left by SetStencilWriteMask; with a mask of 0 the pass operation
    // would write nothing.
    SetStencilWriteMask(0xFF);
    if (stencilFunc_ != func || stencilRef_ != ref) {
      stencilFunc_ = func, stencilRef_ = ref;
      glStencilFunc(func, ref, 0xFF);
    }
    if (stencilPass_ != pass) {
      stencilPass_ = pass;
      glStencilOp(GL_KEEP, GL_KEEP, pass);
    }
  }
  void SetStencilWriteMask(GLuint mask) {
    // Compared in 64 bits so that the marker -1 differs from each 32-bit mask; in 32 bits it would
    // equal 0xFFFFFFFF, a valid mask.
    if (stencilWriteMask_ == static_cast<int64_t>(mask)) return;
    stencilWriteMask_ = mask;
    glStencilMask(mask);
  }
  void SetColorWrite(bool on) {
    if (colorWrite_ == static_cast<int>(on)) return;
    colorWrite_ = on;
    const GLboolean b = on ? GL_TRUE : GL_FALSE;
    glColorMask(b, b, b, b);
  }
  void ActiveTexture(int unit) {
    if (activeUnit_ == unit) return;
    activeUnit_ = unit;
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  }
  // Binds on the active unit.
  void BindTexture(GLuint id) {
    // While the active unit is unknown, as after Invalidate, the bind goes to GL but is not
    // recorded, since there is no slot to record it in.
    if (activeUnit_ >= 0 && activeUnit_ < kTextureUnits) {
      if (textures_[static_cast<size_t>(activeUnit_)] == static_cast<int64_t>(id)) return;
      textures_[static_cast<size_t>(activeUnit_)] = id;
    }
    glBindTexture(GL_TEXTURE_2D, id);
  }
  void BindTexture(int unit, GLuint id) {
    // On a match this returns without making the unit active. Code that goes on to upload or set
    // texture parameters must call ActiveTexture itself, or it may change the texture of another
    // unit.
    if (unit >= 0 && unit < kTextureUnits && textures_[static_cast<size_t>(unit)] == static_cast<int64_t>(id)) return;
    ActiveTexture(unit);
    BindTexture(id);
  }
  // A texture name was deleted or re-created: the units must bind again.
  void ForgetTexture(GLuint id) {
    for (auto& t : textures_)
      if (t == static_cast<int64_t>(id)) t = -1;
  }
  void ForgetBuffer(GLuint id) {
    if (arrayBuffer_ == static_cast<int64_t>(id)) arrayBuffer_ = -1;
    if (elementBuffer_ == static_cast<int64_t>(id)) elementBuffer_ = -1;
    // Attributes that pointed at the old buffer must be set up again even if a new buffer gets the
    // same name.
    if (attribBuffer_ == static_cast<int64_t>(id)) attribBuffer_ = -1;
  }
  void ForgetProgram(GLuint id) {
    if (program_ == id) program_ = 0xFFFFFFFFu;
  }
  void BindArrayBuffer(GLuint id) {
    if (arrayBuffer_ == static_cast<int64_t>(id)) return;
    arrayBuffer_ = id;
    glBindBuffer(GL_ARRAY_BUFFER, id);
  }
  void BindElementBuffer(GLuint id) {
    // In OpenGL ES 3.0 this binding belongs to the vertex array object, so binding another one
    // makes the remembered value stale.
    if (elementBuffer_ == static_cast<int64_t>(id)) return;
    elementBuffer_ = id;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, id);
  }
  // The buffer and offset the vertex attributes read from (the attributes are re-pointed on change).
  bool AttributesPointAt(GLuint buffer) const { return attribBuffer_ == static_cast<int64_t>(buffer); }
  // Only records; the caller issues the glVertexAttribPointer calls. Those capture the array
  // buffer bound at that moment, and later binds do not move them, which is why this is kept apart
  // from arrayBuffer_.
  void SetAttributesPointAt(GLuint buffer) { attribBuffer_ = buffer; }

 private:
  // -1: unknown (never set, or invalidated).
  GLuint program_ = 0xFFFFFFFFu;
  int blend_ = -1, depthTest_ = -1, depthWrite_ = -1, cull_ = -1, scissor_ = -1, stencil_ = -1, colorWrite_ = -1;
  static constexpr GLenum kUnknown = 0xFFFFFFFFu;
  GLenum src_ = kUnknown, dst_ = kUnknown, op_ = kUnknown, depthFunc_ = kUnknown, cullFace_ = kUnknown;
  GLenum stencilFunc_ = kUnknown, stencilPass_ = kUnknown;
  int stencilRef_ = -1;
  int64_t stencilWriteMask_ = -1;
  std::array<int, 4> scissorBox_{-1, -1, -1, -1};
  int activeUnit_ = -1;
  // Filled by hand because plain initialisation would give 0, which means no texture bound, and a
  // first bind of 0 would then be skipped.
  std::array<int64_t, kTextureUnits> textures_ = [] {
    std::array<int64_t, kTextureUnits> a{};
    a.fill(-1);
    return a;
  }();
  int64_t arrayBuffer_ = -1, elementBuffer_ = -1, attribBuffer_ = -1;
};

}  // namespace Scenara::Runtime
