#pragma once
// Objects that another object can contain as part of its own identity:
//
//   class CInner final : public com::Aggregable<IFoo> {
//    public:
//     explicit CInner(IUnknown* outer) : Aggregable(outer) {}
//   };
//   ComPtr<IUnknown> inner = com::MakeAggregate<CInner>(outer);   // the outer keeps this
//
// The listed interfaces count on and query the controlling (outer) object; the
// inner object's own lifetime hangs on its separate, non-delegating IUnknown.
// Without an outer object the non-delegating IUnknown is the controlling one.
// An outer object that keeps an inner interface it got by QueryInterface must
// release its own reference once, since that query counted on the outer.

#include <atomic>

#include "platform/com/object.h"

namespace com {

/// Marks classes that accept an outer object.
struct AggregableTag {};

template <class First, class... Rest>
class Aggregable : public AggregableTag, public First, public Rest... {
 public:
  explicit Aggregable(IUnknown* outer) : inner_(this), outer_(outer ? outer : &inner_) { LockModule(); }
  Aggregable(const Aggregable&) = delete;
  Aggregable& operator=(const Aggregable&) = delete;

  HRESULT QueryInterface(REFIID iid, void** out) override { return outer_->QueryInterface(iid, out); }
  ULONG AddRef() override { return outer_->AddRef(); }
  ULONG Release() override { return outer_->Release(); }

  /// The non-delegating IUnknown; holding it keeps this object alive.
  IUnknown* NonDelegating() { return &inner_; }
  /// The object whose identity the listed interfaces share.
  IUnknown* Controlling() const { return outer_; }
  bool IsAggregated() const { return outer_ != &inner_; }

 protected:
  virtual ~Aggregable() { UnlockModule(); }
  /// As in Object: interfaces outside the list; sets *out without a reference.
  virtual bool QueryExtra(REFIID iid, void** out) { return false; }
  virtual void OnFinalRelease() {}

 private:
  struct Inner final : IUnknown {
    explicit Inner(Aggregable* o) : owner(o) {}
    HRESULT QueryInterface(REFIID iid, void** out) override { return owner->InnerQuery(iid, out); }
    ULONG AddRef() override { return static_cast<ULONG>(owner->refs_.fetch_add(1, std::memory_order_relaxed) + 1); }
    ULONG Release() override {
      long left = owner->refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
      if (left == 0) {
        owner->OnFinalRelease();
        delete owner;
      }
      return static_cast<ULONG>(left);
    }
    Aggregable* owner;
  };

  HRESULT InnerQuery(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IUnknown::kIid) {
      *out = static_cast<IUnknown*>(&inner_);
    } else if (!detail::FindInterface<Aggregable, First, Rest...>(this, iid, out)) {
      if (!QueryExtra(iid, out)) return E_NOINTERFACE;
    }
    static_cast<IUnknown*>(*out)->AddRef();
    return S_OK;
  }

  Inner inner_;
  IUnknown* outer_;
  std::atomic<long> refs_{0};
};

/// A class that is an Object already (a UI wrapper, a service) and may also be made inside
/// an outer object:
///
///   class CFooCtrl final : public com::Containable<lw::CLWControlImpl<IFooCtrl>> { ... };
///
/// Alone it counts and answers as its base. Put inside an outer object before its first use
/// (TakeOuter, which its class factory calls), its interfaces count on and query the outer
/// object, and its own lifetime hangs on the non-delegating IUnknown that TakeOuter hands out.
template <class Base>
class Containable : public Base {
 public:
  using Base::Base;

  HRESULT QueryInterface(REFIID iid, void** out) override {
    return outer_ ? outer_->QueryInterface(iid, out) : Base::QueryInterface(iid, out);
  }
  ULONG AddRef() override { return outer_ ? outer_->AddRef() : Base::AddRef(); }
  ULONG Release() override { return outer_ ? outer_->Release() : Base::Release(); }

  /// Goes inside `outer`; the one reference the caller holds becomes the returned
  /// non-delegating IUnknown's.
  IUnknown* TakeOuter(IUnknown* outer) {
    outer_ = outer;
    return &own_;
  }
  bool IsContained() const { return outer_ != nullptr; }

 private:
  struct OwnUnknown final : IUnknown {
    explicit OwnUnknown(Containable* o) : owner(o) {}
    HRESULT QueryInterface(REFIID iid, void** out) override {
      if (!out) return E_POINTER;
      if (iid != IUnknown::kIid) return owner->Base::QueryInterface(iid, out);
      *out = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    ULONG AddRef() override { return owner->Base::AddRef(); }
    ULONG Release() override { return owner->Base::Release(); }
    Containable* owner;
  };

  IUnknown* outer_ = nullptr;
  OwnUnknown own_{this};
};

/// Creates an aggregable object inside `outer` (or alone, for null) and hands out
/// the first reference on its non-delegating IUnknown.
template <class T, class... Args>
ComPtr<IUnknown> MakeAggregate(IUnknown* outer, Args&&... args) {
  T* obj = new T(outer, std::forward<Args>(args)...);
  return ComPtr<IUnknown>(obj->NonDelegating());
}

}  // namespace com
