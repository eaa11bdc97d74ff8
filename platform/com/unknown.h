#pragma once
// The root of every interface.
//
// An interface declares its id as `static constexpr GUID kIid`. One that extends
// another interface than IUnknown says so with `using Parent = IBase;`, so that
// objects answer QueryInterface for the whole chain.

#include "platform/com/guid.h"

struct IUnknown {
  static constexpr GUID kIid = "00000000-0000-0000-C000-000000000046"_guid;
  virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

namespace com {

template <class I>
concept HasParent = requires {
  typename I::Parent;
};

/// True when `iid` names I or one of the interfaces it extends.
template <class I>
constexpr bool MatchesChain(REFIID iid) {
  if (iid == I::kIid) return true;
  if constexpr (HasParent<I>) return MatchesChain<typename I::Parent>(iid);
  return false;
}

}  // namespace com
