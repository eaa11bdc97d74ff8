#pragma once
// The row a message page shows at the top of an empty list: offline, or no search
// result. Made by the page base on first need (class kFailPromptCtrlClsid through
// the framework's factory). UI thread only.

#include "ui/base/api/item_ctrl.h"

inline constexpr CLSID kFailPromptCtrlClsid = "F84A7BD2-1E4E-4543-ACA3-CE8E8C4C1ACC"_guid;

/// Kind and sort value of the prompt's data: above every message, below the top loading row.
inline constexpr DWORD kFailPromptKind = 9;
inline constexpr DWORD kFailPromptSortValue = 0xFFFFFFFB;
/// Raised by the prompt when its "FailPromptRetry" link is clicked, with the link's record.
inline constexpr DWORD kFailPromptRetryEvent = 0x10004;

enum EFailPromptType : BYTE {
  kPromptOffline = 0,
  kPromptNoSearchResult = 2,  // any other type keeps the layout's text
};

struct IFailPromptCtrl : ISkribItemCtrl {
  using Parent = ISkribItemCtrl;
  static constexpr GUID kIid = "3E699A9F-2530-4C87-9036-4979EE17E68E"_guid;
  /// Sets the text of the type and shows it. S_OK.
  virtual HRESULT SetPromptType(BYTE type) = 0;

 protected:
  ~IFailPromptCtrl() = default;
};
