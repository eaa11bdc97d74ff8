#pragma once
// The text and byte values of records and arrays: a run of units that never changes
// once made, shared by every copy of the value. A value is one pointer wide, so that a
// record's fields stay small, and a copy of a record shares its texts instead of
// copying them. The empty run holds no storage. A run made while an arena is open on the
// thread (a decoder reading a reply) is placed in that arena and holds it, as records do.
//
//   MVText name(u"Alice");            // copies the units once
//   MVText same = name;               // shares them
//   std::u16string_view v = name;     // reads them

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/types.h"
#include "platform/corekit/mv_arena.h"

template <class Unit>
class MVSharedUnits {
 public:
  MVSharedUnits() = default;
  MVSharedUnits(const Unit* units, std::size_t size) {
    if (size == 0) return;
    block_ = Allocate(size);
    std::memcpy(Units(block_), units, size * sizeof(Unit));
  }
  MVSharedUnits(const MVSharedUnits& other) : block_(other.block_) {
    if (block_) block_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  MVSharedUnits(MVSharedUnits&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  MVSharedUnits& operator=(const MVSharedUnits& other) {
    if (this != &other) MVSharedUnits(other).swap(*this);
    return *this;
  }
  MVSharedUnits& operator=(MVSharedUnits&& other) noexcept {
    if (this != &other) MVSharedUnits(std::move(other)).swap(*this);
    return *this;
  }
  ~MVSharedUnits() { Drop(block_); }

  /// A run of `size` units that `fill(Unit* out)` writes; it returns how many it wrote,
  /// at most `size`.
  template <class Fill>
  static MVSharedUnits Make(std::size_t size, Fill&& fill) {
    MVSharedUnits out;
    if (size == 0) return out;
    out.block_ = Allocate(size);
    const std::size_t written = std::min<std::size_t>(fill(Units(out.block_)), size);
    out.block_->size = static_cast<std::uint32_t>(written);
    Units(out.block_)[written] = Unit{};
    if (written == 0) out = MVSharedUnits();
    return out;
  }

  /// The units, followed by a zero unit; never null.
  const Unit* data() const { return block_ ? Units(block_) : &kNone; }
  std::size_t size() const { return block_ ? block_->size : 0; }
  bool empty() const { return block_ == nullptr; }
  const Unit* begin() const { return data(); }
  const Unit* end() const { return data() + size(); }
  std::span<const Unit> span() const { return {data(), size()}; }

  void swap(MVSharedUnits& other) noexcept { std::swap(block_, other.block_); }
  friend bool operator==(const MVSharedUnits& a, const MVSharedUnits& b) {
    return a.block_ == b.block_ || (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin()));
  }

 private:
  struct Block {
    std::atomic<std::uint32_t> refs;
    std::uint32_t size : 31;
    std::uint32_t in_arena : 1;  // then the arena's pointer stands just before the head
  };
  static_assert(alignof(Block) >= alignof(Unit));
  static_assert(sizeof(MVArena*) % sizeof(Block) == 0);
  static constexpr Unit kNone{};
  static constexpr std::size_t kArenaPrefix = sizeof(MVArena*) / sizeof(Block);

  // The block is its head followed by the units and a closing zero unit.
  static std::size_t BlockCount(std::size_t size) {
    return 1 + ((size + 1) * sizeof(Unit) + sizeof(Block) - 1) / sizeof(Block);
  }
  static Unit* Units(Block* b) { return reinterpret_cast<Unit*>(b + 1); }
  static const Unit* Units(const Block* b) { return reinterpret_cast<const Unit*>(b + 1); }

  static Block* Allocate(std::size_t size) {
    Block* b = nullptr;
    MVArena* arena = MVArena::Current();
    if (arena) {
      void* piece = arena->Allocate((kArenaPrefix + BlockCount(size)) * sizeof(Block), alignof(MVArena*));
      *static_cast<MVArena**>(piece) = arena;
      arena->AddRef();
      b = static_cast<Block*>(piece) + kArenaPrefix;
    } else {
      b = std::allocator<Block>().allocate(BlockCount(size));
    }
    std::construct_at(b);
    b->refs.store(1, std::memory_order_relaxed);
    b->size = static_cast<std::uint32_t>(size);
    b->in_arena = arena != nullptr;
    Units(b)[size] = Unit{};
    return b;
  }
  static void Drop(Block* b) {
    if (!b) return;
    // A run that this value alone holds cannot gain a holder meanwhile: freed without an atomic write.
    if (b->refs.load(std::memory_order_acquire) != 1 && b->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    const std::size_t count = BlockCount(b->size);
    const bool in_arena = b->in_arena;
    std::destroy_at(b);
    if (in_arena) {
      (*reinterpret_cast<MVArena**>(b - kArenaPrefix))->Release();
    } else {
      std::allocator<Block>().deallocate(b, count);
    }
  }

  Block* block_ = nullptr;
};

/// A text value: UTF-16 units, read as a view.
class MVText : public MVSharedUnits<char16_t> {
 public:
  using MVSharedUnits::MVSharedUnits;
  MVText() = default;
  MVText(MVSharedUnits&& units) : MVSharedUnits(std::move(units)) {}
  MVText(std::u16string_view text) : MVSharedUnits(text.data(), text.size()) {}
  MVText(const char16_t* text) : MVText(std::u16string_view(text ? text : u"")) {}
  MVText(const std::u16string& text) : MVText(std::u16string_view(text)) {}

  std::u16string_view view() const { return {data(), size()}; }
  operator std::u16string_view() const { return view(); }
  const char16_t* c_str() const { return data(); }
  std::u16string_view substr(std::size_t at, std::size_t n = std::u16string_view::npos) const {
    return view().substr(at, n);
  }
  bool starts_with(std::u16string_view prefix) const { return view().starts_with(prefix); }

  friend bool operator==(const MVText& a, const MVText& b) {
    return static_cast<const MVSharedUnits&>(a) == static_cast<const MVSharedUnits&>(b);
  }
  friend bool operator==(const MVText& a, std::u16string_view b) { return a.view() == b; }
  friend bool operator==(const MVText& a, const std::u16string& b) { return a.view() == b; }
  friend bool operator==(const MVText& a, const char16_t* b) { return a.view() == std::u16string_view(b ? b : u""); }
};

/// A byte buffer value.
class MVBytes : public MVSharedUnits<BYTE> {
 public:
  using MVSharedUnits::MVSharedUnits;
  MVBytes() = default;
  MVBytes(MVSharedUnits&& units) : MVSharedUnits(std::move(units)) {}
  MVBytes(std::span<const BYTE> bytes) : MVSharedUnits(bytes.data(), bytes.size()) {}
  MVBytes(const std::vector<BYTE>& bytes) : MVSharedUnits(bytes.data(), bytes.size()) {}

  /// A copy as a buffer that can be changed.
  std::vector<BYTE> ToBuffer() const { return {begin(), end()}; }
  operator std::vector<BYTE>() const { return ToBuffer(); }

  friend bool operator==(const MVBytes& a, const MVBytes& b) {
    return static_cast<const MVSharedUnits&>(a) == static_cast<const MVSharedUnits&>(b);
  }
};
