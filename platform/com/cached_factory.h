#pragma once
// The class factory that a module keeps for each of its classes. The module's own
// reference does not keep the module loaded; every reference handed out does, as
// does LockServer. So a host may hold a factory, and the module can still tell
// when nothing of it is in use.
//
//   ComPtr<com::CachedFactory> kept = com::CachedFactory::Create(com::CreatorOf<CFoo>());

#include <atomic>

#include "platform/com/class_factory.h"

namespace com {

class CachedFactory final : public IClassFactory {
 public:
  /// The first reference is the cache's own.
  static ComPtr<CachedFactory> Create(CreatorFn create) { return ComPtr<CachedFactory>(new CachedFactory(create)); }

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IUnknown::kIid && iid != IClassFactory::kIid) return E_NOINTERFACE;
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override {
    long now = refs_.fetch_add(1, std::memory_order_relaxed) + 1;
    if (now == 2) LockModule();
    return static_cast<ULONG>(now);
  }
  ULONG Release() override {
    long left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 1) UnlockModule();
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    return CreateWith(create_, outer, iid, out);
  }
  HRESULT LockServer(BOOL lock) override { return LockModuleServer(lock); }

 private:
  explicit CachedFactory(CreatorFn create) : create_(create) {}
  ~CachedFactory() = default;

  CreatorFn create_;
  std::atomic<long> refs_{0};
};

}  // namespace com
