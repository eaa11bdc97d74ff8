#pragma once
// Weak references for tasks that may outlive their target. The owner keeps a
// WeakPtrFactory as its LAST member, so that it is invalidated first; tasks hold
// WeakPtrs and find them empty once the owner is gone. Dereference a WeakPtr only on
// the owner's thread: the flag tells whether the owner lives, not that it stays alive.
//
//   loop->PostTask([weak = weak_factory_.GetWeakPtr()] { if (auto* self = weak.get()) self->Update(); });

#include <atomic>
#include <memory>

namespace Taskline {

namespace detail {
struct WeakFlag {
  std::atomic<bool> valid{true};
};
}  // namespace detail

template <class T>
class WeakPtr {
 public:
  WeakPtr() = default;
  WeakPtr(std::nullptr_t) {}

  /// The target, or nullptr once it is gone.
  T* get() const { return flag_ && flag_->valid.load(std::memory_order_acquire) ? target_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    flag_.reset();
    target_ = nullptr;
  }

 private:
  template <class>
  friend class WeakPtrFactory;
  WeakPtr(std::shared_ptr<detail::WeakFlag> flag, T* target) : flag_(std::move(flag)), target_(target) {}

  std::shared_ptr<detail::WeakFlag> flag_;
  T* target_ = nullptr;
};

template <class T>
class WeakPtrFactory {
 public:
  explicit WeakPtrFactory(T* owner) : owner_(owner) {}
  ~WeakPtrFactory() { InvalidateWeakPtrs(); }
  WeakPtrFactory(const WeakPtrFactory&) = delete;
  WeakPtrFactory& operator=(const WeakPtrFactory&) = delete;

  WeakPtr<T> GetWeakPtr() {
    if (!flag_) flag_ = std::make_shared<detail::WeakFlag>();
    return WeakPtr<T>(flag_, owner_);
  }
  /// Empties every WeakPtr handed out so far; later ones are valid again.
  void InvalidateWeakPtrs() {
    if (flag_) flag_->valid.store(false, std::memory_order_release);
    flag_.reset();
  }
  bool HasWeakPtrs() const { return flag_ && flag_.use_count() > 1; }

 private:
  T* owner_;
  std::shared_ptr<detail::WeakFlag> flag_;
};

}  // namespace Taskline
