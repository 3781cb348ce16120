#pragma once
// A RenderBackend without GL: it records what a camera asks for (targets, clears, and each draw
// call with its material, main texture, clip, stencil and how many items and vertices it covers)
// so that tests and benchmarks can count calls and check batching without a GPU. Main thread.
#include <cstdint>
#include <span>
#include <vector>

#include "runtime/gfx/RenderBackend.h"

namespace Scenara::Runtime {

class RecordingDevice : public RenderBackend {
 public:
  struct Call {
    const Material* material = nullptr;
    const BaseTexture* mainTexture = nullptr;
    const Mesh* mesh = nullptr;  // null for a batch
    bool batched = false;
    uint32_t items = 1;
    uint32_t vertices = 0;
    uint32_t indices = 0;
    bool clip = false;
    Rect clipRect;
    StencilOp stencilOp = StencilOp::None;
    uint8_t stencilRef = 0;
  };

  // A target of width x height pixels stands for the screen.
  RecordingDevice(int width, int height) : width_(width), height_(height) {}

  void SetRenderTarget(const RenderTexture* target) override;
  int TargetWidth() const override;
  int TargetHeight() const override;
  void SetViewport(const Rect& pixels) override { viewport_ = pixels; }
  void Clear(const Color&, bool colour = true, bool depth = true) override { clears_ += colour || depth; }
  void SetViewProjection(const Matrix4x4& viewProjection) override { viewProjection_ = viewProjection; }
  bool BatchingEnabled() const override { return batching_; }
  void SetBatchingEnabled(bool on) { batching_ = on; }
  void SetBatchGeometry(std::span<const BatchVertex> vertices, std::span<const uint32_t> indices) override;
  bool Submit(const DrawItem& item, const DrawBatch* batch) override;

  const std::vector<Call>& Calls() const { return calls_; }
  size_t DrawCalls() const { return calls_.size(); }
  // Items drawn (a batch counts each item it merged).
  size_t ItemsDrawn() const;
  int Clears() const { return clears_; }
  const Matrix4x4& ViewProjection() const { return viewProjection_; }
  // The last batch geometry given.
  const std::vector<BatchVertex>& BatchVertices() const { return vertices_; }
  void Reset();

 private:
  int width_, height_;
  const RenderTexture* target_ = nullptr;
  Rect viewport_;
  Matrix4x4 viewProjection_;
  bool batching_ = true;
  int clears_ = 0;
  std::vector<Call> calls_;
  std::vector<BatchVertex> vertices_;
  size_t indexCount_ = 0;
};

}  // namespace Scenara::Runtime
