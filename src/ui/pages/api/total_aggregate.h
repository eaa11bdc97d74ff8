#pragma once
// The page of everything written about one message (its rebroadcasts and its
// comments) and the head above its list: the message itself, its buttons and the
// two tabs, all and comments. UI thread only.

#include "platform/lw/api/control.h"
#include "ui/base/api/item_ctrl.h"

/// What the list asks the logic for: rebroadcasts and comments, or comments only.
inline constexpr DWORD kAggregateAll = 66;
inline constexpr DWORD kAggregateComments = 64;

struct ISkribTotalAggregateCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "7837F015-99A8-49FD-B44F-D4C79BAB9D9D"_guid;

  /// The id whose rebroadcasts and comments are listed; E_FAIL for a null out.
  virtual HRESULT GetMsgId(UINT64* out) = 0;
  /// Empties the list and loads it again with `filter` (0 keeps the current one). S_OK.
  virtual HRESULT Reload(DWORD filter) = 0;
  /// The head counts again.
  virtual HRESULT RefreshHead() = 0;

 protected:
  ~ISkribTotalAggregateCtrl() = default;
};

struct ISkribTotalAggregateHeadCtrl : ISkribItemCtrl {
  using Parent = ISkribItemCtrl;
  static constexpr GUID kIid = "E6F2C360-0869-4F1B-A22D-6C9F80F209CD"_guid;

  /// The counters from the message store, then fresh records of both messages asked for. S_OK.
  virtual HRESULT RefreshCounts() = 0;
  virtual HRESULT SetOwnerPage(ISkribTotalAggregateCtrl* page) = 0;
  virtual HRESULT HideEmptyTip() = 0;
  /// The list received `count` messages in all: a short list corrects the counters.
  virtual HRESULT OnBatchLoaded(DWORD count) = 0;

 protected:
  ~ISkribTotalAggregateHeadCtrl() = default;
};

inline constexpr CLSID CLSID_TotalAggregateCtrl = "05C351B5-0146-4288-AE1D-065FC2997A7D"_guid;
inline constexpr CLSID CLSID_TotalAggregateHeadCtrl = "380236DD-3AB8-44FC-8E83-CB777FA7AE8F"_guid;
inline constexpr CLSID CLSID_TotalAggrMsgItemFactory = "99AC73F2-6A05-4D8C-B56C-6FEBC40956D8"_guid;
