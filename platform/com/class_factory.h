#pragma once
// Class factories, written once: each class of the object map gets a creator
// function, and one factory type wraps any creator.
//
//   ComPtr<IClassFactory> f = com::MakeFactory<CFoo>();

#include <type_traits>

#include "platform/com/aggregate.h"

struct IClassFactory : IUnknown {
  static constexpr GUID kIid = "00000001-0000-0000-C000-000000000046"_guid;
  /// Creates an object inside `outer` when given; then `iid` must be IUnknown.
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) = 0;
  /// Keeps the module loaded while locked; E_UNEXPECTED for an unlock without a lock.
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

namespace com {

using CreatorFn = HRESULT (*)(IUnknown* outer, REFIID iid, void** out);

/// Whether a new object could make what it stands on; one that answers `Made()` FALSE
/// is let go again and its creation refused with E_FAIL.
template <class T>
bool MadeWhole(const T& obj) {
  if constexpr (requires { obj.Made(); }) {
    return obj.Made();
  } else {
    return true;
  }
}

/// A class that takes no outer object; CLASS_E_NOAGGREGATION when given one.
template <class T>
HRESULT CreatePlain(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  ComPtr<T> obj = Make<T>();
  if (!MadeWhole(*obj)) return E_FAIL;
  return obj->QueryInterface(iid, out);
}

/// A class derived from Aggregable. Inside an outer object only IUnknown (the
/// non-delegating one) may be asked for.
template <class T>
HRESULT CreateAggregable(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer && iid != IUnknown::kIid) return CLASS_E_NOAGGREGATION;
  ComPtr<IUnknown> inner = MakeAggregate<T>(outer);
  return inner->QueryInterface(iid, out);
}

/// A Containable class: alone, or inside `outer` when given (then `iid` must be IUnknown).
template <class T>
HRESULT CreateContainable(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer && iid != IUnknown::kIid) return CLASS_E_NOAGGREGATION;
  ComPtr<T> obj = Make<T>();
  if (!MadeWhole(*obj)) return E_FAIL;
  if (!outer) return obj->QueryInterface(iid, out);
  *out = obj->TakeOuter(outer);
  [[maybe_unused]] T* kept = obj.Detach();  // its reference is the non-delegating IUnknown's now
  return S_OK;
}

template <class T>
constexpr CreatorFn CreatorOf() {
  if constexpr (std::is_base_of_v<AggregableTag, T>) {
    return &CreateAggregable<T>;
  } else if constexpr (requires(T * t, IUnknown * o) { t->TakeOuter(o); }) {
    return &CreateContainable<T>;
  } else {
    return &CreatePlain<T>;
  }
}

/// Locks taken through LockServer in this module, not yet released.
inline std::atomic<long>& ServerLockCount() {
  static std::atomic<long> count{0};
  return count;
}

/// IClassFactory::CreateInstance through `create`; CLASS_E_CLASSNOTAVAILABLE without one.
inline HRESULT CreateWith(CreatorFn create, IUnknown* outer, REFIID iid, void** out) {
  if (!create) {
    if (out) *out = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  return create(outer, iid, out);
}

/// IClassFactory::LockServer: each lock keeps the module loaded; E_UNEXPECTED for an unlock without a lock.
inline HRESULT LockModuleServer(BOOL lock) {
  if (lock) {
    ServerLockCount().fetch_add(1, std::memory_order_relaxed);
    LockModule();
    return S_OK;
  }
  long held = ServerLockCount().load(std::memory_order_relaxed);
  do {
    if (held <= 0) return E_UNEXPECTED;
  } while (!ServerLockCount().compare_exchange_weak(held, held - 1, std::memory_order_relaxed));
  UnlockModule();
  return S_OK;
}

class ClassFactory final : public Object<IClassFactory> {
 public:
  explicit ClassFactory(CreatorFn create) : create_(create) {}

  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    return CreateWith(create_, outer, iid, out);
  }
  HRESULT LockServer(BOOL lock) override { return LockModuleServer(lock); }

 private:
  CreatorFn create_;
};

template <class T>
ComPtr<IClassFactory> MakeFactory() {
  return Make<ClassFactory>(CreatorOf<T>());
}

}  // namespace com
