#pragma once
// Memory shared by the records and arrays that are made together, as a decoder makes
// those of one reply: a few allocations for all of them instead of one for each record,
// each array and each list of fields and keys.
//
// While a scope is open on a thread, the records, arrays, message packs, texts and buffers
// made on that thread are placed in its arena, and each holds the arena. The memory goes
// back when the last of them is gone, on whatever thread that happens. A record or array
// that grows after its scope has closed grows on the heap; nothing of an arena is reused
// before it goes.
//
//   {
//     MVArena::Scope arena(reply_bytes);
//     ComPtr<IMVData> reply = Util::Data::CreateMVData();  // in the arena
//     ...
//   }  // the arena lives on in `reply` and what it holds

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "platform/corekit/export.h"

class COREKIT_EXPORT MVArena {
 public:
  /// Opens an arena on this thread until the scope ends; scopes nest.
  class COREKIT_EXPORT Scope {
   public:
    /// `expected_bytes`: about the size of what the values are read from.
    explicit Scope(std::size_t expected_bytes);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    MVArena* arena_;
    MVArena* outer_;
  };

  /// The arena of the innermost scope open on this thread, or null.
  static MVArena* Current();

  /// `bytes` aligned to `align` (at most that of std::max_align_t). Only the thread of the
  /// open scope allocates; the piece is given back with the arena.
  void* Allocate(std::size_t bytes, std::size_t align);
  /// Whether `p` lies in memory of this arena.
  bool Owns(const void* p) const;

  /// Each value placed in the arena holds one reference; the scope holds one.
  void AddRef();
  void Release();

  MVArena(const MVArena&) = delete;
  MVArena& operator=(const MVArena&) = delete;

 private:
  struct Chunk;
  explicit MVArena(std::size_t first_chunk);
  ~MVArena();
  void AddChunk(std::size_t at_least);
  /// The scope's end: the references counted on its thread join the others.
  void Close();

  // A reply places hundreds of values, each taking a reference. While the scope is open, those taken and
  // given back on its own thread are counted in `held_`, without an atomic operation each; until the
  // scope closes, `refs_` carries a bias that values given back on other threads cannot use up.
  static constexpr std::size_t kOpenBias = std::size_t{1} << (sizeof(std::size_t) * 8 - 2);
  std::atomic<std::size_t> refs_{kOpenBias};
  std::size_t held_ = 0;
  Chunk* chunks_ = nullptr;  // the newest first
  std::byte* free_ = nullptr;
  std::size_t left_ = 0;
  std::size_t next_chunk_;
};

namespace mv {

/// The allocator of a record's or an array's own storage: the arena the container was
/// made in while that arena's scope is open on this thread, the heap otherwise. The
/// container's owner holds the arena, so that arena memory outlives the container; the
/// allocator stays with its container (a move between containers of different arenas
/// moves the elements), so that storage never reaches an owner that does not hold it.
template <class T>
struct ArenaAllocator {
  using value_type = T;
  using propagate_on_container_copy_assignment = std::false_type;
  using propagate_on_container_move_assignment = std::false_type;
  using propagate_on_container_swap = std::false_type;
  using is_always_equal = std::false_type;

  MVArena* arena = nullptr;

  ArenaAllocator() = default;
  explicit ArenaAllocator(MVArena* a) : arena(a) {}
  template <class U>
  ArenaAllocator(const ArenaAllocator<U>& other) : arena(other.arena) {}

  T* allocate(std::size_t n) {
    if (arena && arena == MVArena::Current()) return static_cast<T*>(arena->Allocate(n * sizeof(T), alignof(T)));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) {
    if (arena && arena->Owns(p)) return;
    std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  friend bool operator==(const ArenaAllocator& a, const ArenaAllocator<U>& b) {
    return a.arena == b.arena;
  }
};

/// Class-level allocation for a counted object that may be placed in the arena open when
/// it is made. The arena (or null) is kept just before the object, where the object's
/// deletion finds it after the destructor has run.
template <class T>
struct ArenaPlaced {
  static void* operator new(std::size_t size) {
    static_assert(alignof(T) <= kPrefix);
    MVArena* arena = MVArena::Current();
    void* block = arena ? arena->Allocate(kPrefix + size, kPrefix) : ::operator new(kPrefix + size);
    if (arena) arena->AddRef();
    *static_cast<MVArena**>(block) = arena;
    return static_cast<std::byte*>(block) + kPrefix;
  }
  static void operator delete(void* p) {
    if (!p) return;
    void* block = static_cast<std::byte*>(p) - kPrefix;
    if (MVArena* arena = *static_cast<MVArena**>(block)) {
      arena->Release();
    } else {
      ::operator delete(block);
    }
  }
  /// The arena an object of T was placed in, or null.
  static MVArena* ArenaOf(const T* object) {
    return *reinterpret_cast<MVArena* const*>(reinterpret_cast<const std::byte*>(object) - kPrefix);
  }

 private:
  static constexpr std::size_t kPrefix = sizeof(MVArena*);
};

}  // namespace mv
