/*
 * Hands out blocks by moving a cursor through ever larger chunks, and never frees a block singly.
 * Allocate calls AddChunk when the current chunk cannot hold the request, and counts one reference
 * per block. Release takes a reference back, and whichever call drops the last one deletes the
 * arena.
 */
#include "player/serialization/ReadArena.h"

#include <algorithm>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define SCENARA_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCENARA_ARENA_ASAN 1
#endif
#endif
#if defined(SCENARA_ARENA_ASAN)
#include <sanitizer/asan_interface.h>
#define SCENARA_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define SCENARA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define SCENARA_POISON(p, n) ((void)(p), (void)(n))
#define SCENARA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace Scenara::Player {

namespace {
constexpr size_t kMinChunk = size_t{4} << 10;
constexpr size_t kMaxChunk = size_t{4} << 20;
}  // namespace

ReadArena* ReadArena::Create(size_t expectedBytes) {
  // Records take about as many bytes as their stored form; the first chunk holds a small read.
  return new ReadArena(std::clamp(expectedBytes, kMinChunk, kMaxChunk));
}

ReadArena::~ReadArena() {
  // Poison must come off before the chunks return to the heap, right after this body.
  for (size_t i = 0; i < chunks_.size(); ++i) SCENARA_UNPOISON(chunks_[i].get(), chunkSizes_[i]);
}

void ReadArena::AddChunk(size_t atLeast) {
  const size_t size = std::max(nextChunk_, atLeast);
  auto chunk = std::unique_ptr<std::byte[]>(new std::byte[size]);
  cursor_ = chunk.get();
  end_ = cursor_ + size;
  SCENARA_POISON(cursor_, size);
  chunks_.push_back(std::move(chunk));
  chunkSizes_.push_back(size);
  // Sizes double up to 4 MiB (4 KiB, 8, 16); an oversized request leaves this sequence unchanged.
  nextChunk_ = std::min(nextChunk_ * 2, kMaxChunk);
}

void* ReadArena::Allocate(size_t bytes, size_t alignment) {
  if (alignment < alignof(std::max_align_t)) alignment = alignof(std::max_align_t);
  auto aligned = [&](std::byte* p) {
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    // The mask needs a power of two: 0x1009 at 16 becomes 0x1010.
    return reinterpret_cast<std::byte*>((address + alignment - 1) & ~(std::uintptr_t(alignment) - 1));
  };
  std::byte* at = cursor_ ? aligned(cursor_) : nullptr;
  if (at == nullptr || at > end_ || static_cast<size_t>(end_ - at) < bytes) {
    // Rounding skips at most alignment - 1 bytes, so the block surely fits the new chunk.
    AddChunk(bytes + alignment);
    at = aligned(cursor_);
  }
  cursor_ = at + bytes;
  SCENARA_UNPOISON(at, bytes);
  refs_.fetch_add(1, std::memory_order_relaxed);
  return at;
}

void ReadArena::Release(void* block, size_t bytes) {
  if (block != nullptr) SCENARA_POISON(block, bytes);
  // Acquire-release orders other threads' last use of their blocks before the deletion.
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

}  // namespace Scenara::Player
