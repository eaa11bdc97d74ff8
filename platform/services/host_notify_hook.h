#pragma once
// A host notification that listeners register for with a filter id naming what
// they want to hear. UI thread only.

#include "platform/com/unknown.h"

struct ITipHookEvt : IUnknown {
  static constexpr GUID kIid = "B29C8448-9381-43FB-9F13-56325CC8156F"_guid;
  /// The meaning of the values is the filter's.
  virtual HRESULT OnHostNotify(DWORD value, DWORD second) = 0;

 protected:
  ~ITipHookEvt() = default;
};

/// The filter of the pointer leaving the host's windows: value 0 when it left.
inline constexpr GUID kHostNotifyPointerLeft = "F215AE57-6005-44D8-B040-A432E6869855"_guid;

/// The filter of another window coming up: the host tells kAnotherWindowShown each time
/// a window that takes the focus shows (not a popup, a tip or a menu).
inline constexpr GUID kHostNotifyWindowShown = "376F3647-8BA1-4A24-9A05-26D8560AAFF1"_guid;
inline constexpr DWORD kAnotherWindowShown = 2;
