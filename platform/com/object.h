#pragma once
// Counting and QueryInterface, written once for every class:
//
//   class CFoo final : public com::Object<IFoo, IBar> { ... };
//   ComPtr<IFoo> foo = com::Make<CFoo>(args...);
//
// QueryInterface answers IUnknown and every listed interface with its parents.

#include <atomic>
#include <new>
#include <type_traits>

#include "platform/com/com_ptr.h"
#include "platform/com/live_objects.h"

namespace com {

namespace detail {

/// Finds `iid` among the chains of I, More...; sets *out without adding a reference.
template <class Self, class I, class... More>
bool FindInterface(Self* self, REFIID iid, void** out) {
  if (MatchesChain<I>(iid)) {
    *out = static_cast<I*>(self);
    return true;
  }
  if constexpr (sizeof...(More) > 0) return FindInterface<Self, More...>(self, iid, out);
  return false;
}

}  // namespace detail

/// The lock count of the module that compiles this header: every live object
/// holds one, so that a library can tell when it may be unloaded. Each shared
/// library with hidden symbols has its own count.
inline std::atomic<long>& ModuleLockCount() {
  static std::atomic<long> count{0};
  return count;
}
inline void LockModule() { ModuleLockCount().fetch_add(1, std::memory_order_relaxed); }
inline void UnlockModule() { ModuleLockCount().fetch_sub(1, std::memory_order_relaxed); }

template <class First, class... Rest>
class Object : public First, public Rest... {
 public:
  Object() {
    LockModule();
    detail::NoteObjectMade(Identity());
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IUnknown::kIid) {
      *out = static_cast<IUnknown*>(static_cast<First*>(this));
    } else if (!detail::FindInterface<Object, First, Rest...>(this, iid, out)) {
      if (!QueryExtra(iid, out)) return E_NOINTERFACE;
    }
    static_cast<IUnknown*>(*out)->AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return static_cast<ULONG>(refs_.fetch_add(1, std::memory_order_relaxed) + 1); }
  ULONG Release() override {
    long left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
      OnFinalRelease();
      delete this;
    }
    return static_cast<ULONG>(left);
  }

  /// The object's own IUnknown, the identity that QueryInterface(IUnknown) gives.
  IUnknown* Identity() { return static_cast<IUnknown*>(static_cast<First*>(this)); }

 protected:
  virtual ~Object() {
    detail::NoteObjectGone(Identity());
    UnlockModule();
  }
  /// Answers interfaces that are not in the list (tear-offs, inner objects).
  /// Sets *out without adding a reference; the caller adds it.
  virtual bool QueryExtra(REFIID iid, void** out) { return false; }
  /// Runs once, just before the object is destroyed.
  virtual void OnFinalRelease() {}

 private:
  std::atomic<long> refs_{0};
};

/// Creates a counted object and hands out the first reference.
template <class T, class... Args>
ComPtr<T> Make(Args&&... args) {
  return ComPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace com
