#include "platform/corekit/mv_arena.h"

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Every record, array and text made asks for it. The library may be loaded late, into a host
// that did not link it, so its thread data is not placed in the static block; the build reads
// it through a TLS descriptor, which costs a load or two when the library came with the program.
thread_local MVArena* current_arena = nullptr;

// What the values of a decoded reply take against its bytes: a record's fields and keys
// are several times the bytes they were read from.
constexpr std::size_t kBytesPerExpected = 8;
constexpr std::size_t kLeastChunk = 4096;
constexpr std::size_t kMostFirstChunk = 256 * 1024;
constexpr std::size_t kAlign = alignof(std::max_align_t);

#if defined(__SANITIZE_ADDRESS__)
// Under the address checker each piece is followed by bytes it may not touch, so that a
// write past a piece is caught as it is past a block of the heap.
constexpr std::size_t kRedZone = 16;
#else
constexpr std::size_t kRedZone = 0;
#endif

std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

}  // namespace

struct MVArena::Chunk {
  Chunk* next;
  std::size_t size;  // of the memory after the head
  std::byte* Begin() { return reinterpret_cast<std::byte*>(this) + RoundUp(sizeof(Chunk), kAlign); }
  const std::byte* Begin() const { return const_cast<Chunk*>(this)->Begin(); }
};

MVArena::Scope::Scope(std::size_t expected_bytes)
    : arena_(new MVArena(std::clamp(expected_bytes * kBytesPerExpected, kLeastChunk, kMostFirstChunk))),
      outer_(current_arena) {
  current_arena = arena_;
}

MVArena::Scope::~Scope() {
  current_arena = outer_;
  arena_->Close();
}

MVArena* MVArena::Current() { return current_arena; }

MVArena::MVArena(std::size_t first_chunk) : next_chunk_(first_chunk) {}

MVArena::~MVArena() {
  for (Chunk* c = chunks_; c;) {
    Chunk* next = c->next;
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(c->Begin(), c->size);
#endif
    ::operator delete(c);
    c = next;
  }
}

// Only the thread of the open scope finds the arena current.
void MVArena::AddRef() {
  if (this == current_arena) {
    ++held_;
  } else {
    refs_.fetch_add(1, std::memory_order_relaxed);
  }
}

void MVArena::Release() {
  if (this == current_arena) {
    --held_;
  } else if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete this;
  }
}

void MVArena::Close() {
  // Counts wrap around: what other threads gave back meanwhile is taken off the bias.
  const std::size_t change = held_ - kOpenBias;
  if (refs_.fetch_add(change, std::memory_order_acq_rel) + change == 0) delete this;
}

void MVArena::AddChunk(std::size_t at_least) {
  const std::size_t size = RoundUp(std::max(next_chunk_, at_least), kAlign);
  void* memory = ::operator new(RoundUp(sizeof(Chunk), kAlign) + size);
  Chunk* chunk = ::new (memory) Chunk{chunks_, size};
  chunks_ = chunk;
  free_ = chunk->Begin();
  left_ = size;
  next_chunk_ = size * 2;  // a reply bigger than guessed needs few more chunks
#if defined(__SANITIZE_ADDRESS__)
  ASAN_POISON_MEMORY_REGION(free_, left_);
#endif
}

void* MVArena::Allocate(std::size_t bytes, std::size_t align) {
  const std::size_t need = RoundUp(std::max<std::size_t>(bytes, 1), kAlign) + kRedZone;
  if (need > left_) AddChunk(need);
  (void)align;  // every piece starts at kAlign, which no type here exceeds
  std::byte* piece = free_;
  free_ += need;
  left_ -= need;
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(piece, bytes);
#endif
  return piece;
}

bool MVArena::Owns(const void* p) const {
  const auto* at = static_cast<const std::byte*>(p);
  for (const Chunk* c = chunks_; c; c = c->next) {
    if (at >= c->Begin() && at < c->Begin() + c->size) return true;
  }
  return false;
}
