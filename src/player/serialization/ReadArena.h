#pragma once
// ReadArena: the memory of the records that one container read makes. A read makes thousands of
// small records that live and die together (a chapter, the story index); taking them from a few
// large chunks instead of one heap block each is most of what separates the reader from the bare
// decompression. Each record (with its shared_ptr control block) is one block of the arena; a
// block's release only counts down, and the chunks go back to the heap when the read is over and
// the last of its records has gone. So a record kept alive keeps the whole read's chunks.
//
// Ownership: the reader holds one reference for the read; every block holds one. Allocation is
// single-threaded (the reader's thread); blocks may be released from any thread.
// Under AddressSanitizer released blocks and unused chunk space are poisoned, so a use after
// release is still reported.
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace Scenara::Player {

class ReadArena {
 public:
  // A new arena holding one reference (the reader's); `expectedBytes` sizes the first chunk.
  static ReadArena* Create(size_t expectedBytes);
  ReadArena(const ReadArena&) = delete;
  ReadArena& operator=(const ReadArena&) = delete;

  void* Allocate(size_t bytes, size_t alignment);
  // Releases one block of `bytes` (or the reader's reference with 0); the last release frees the
  // chunks.
  void Release(void* block, size_t bytes);

  size_t ChunkCount() const { return chunks_.size(); }

 private:
  explicit ReadArena(size_t firstChunk) : nextChunk_(firstChunk) {}
  ~ReadArena();
  void AddChunk(size_t atLeast);

  std::atomic<size_t> refs_{1};
  std::vector<std::unique_ptr<std::byte[]>> chunks_;
  std::vector<size_t> chunkSizes_;
  std::byte* cursor_ = nullptr;
  std::byte* end_ = nullptr;
  size_t nextChunk_;
};

// The allocator that std::allocate_shared uses to place a record in the arena.
template <class T>
class ArenaAllocator {
 public:
  using value_type = T;
  explicit ArenaAllocator(ReadArena* arena) : arena_(arena) {}
  template <class U>
  ArenaAllocator(const ArenaAllocator<U>& other) : arena_(other.Arena()) {}  // NOLINT: rebinding

  T* allocate(size_t n) { return static_cast<T*>(arena_->Allocate(n * sizeof(T), alignof(T))); }
  void deallocate(T* p, size_t n) { arena_->Release(p, n * sizeof(T)); }
  ReadArena* Arena() const { return arena_; }

  template <class U>
  bool operator==(const ArenaAllocator<U>& other) const { return arena_ == other.Arena(); }

 private:
  ReadArena* arena_;
};

// Holds the reader's reference for the duration of a read.
class ReadArenaScope {
 public:
  explicit ReadArenaScope(size_t expectedBytes) : arena_(ReadArena::Create(expectedBytes)) {}
  ~ReadArenaScope() { arena_->Release(nullptr, 0); }
  ReadArenaScope(const ReadArenaScope&) = delete;
  ReadArenaScope& operator=(const ReadArenaScope&) = delete;
  ReadArena& Arena() const { return *arena_; }

 private:
  ReadArena* arena_;
};

}  // namespace Scenara::Player
