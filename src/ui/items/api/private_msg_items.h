#pragma once
// The rows of the private message page: the head row with the two box tabs and the
// new-message button, the tips row for an empty or failed list, and the factory
// that the page's item manager asks for the message rows. UI thread only.

#include "ui/base/api/item_ctrl.h"

struct ISkribMsgItemFactory;

inline constexpr CLSID kPrivateMsgHeadItemCtrlClsid = "B5866692-6569-4ADE-AE6E-8914A9919A8A"_guid;
inline constexpr CLSID kPrivateMsgTipsItemCtrlClsid = "01BB650B-09AC-44DF-8A04-B37626E7A944"_guid;
inline constexpr CLSID kPrivateMsgItemCtrlClsid = "26E94121-A97F-45C2-8467-D9E8E1D47060"_guid;
inline constexpr CLSID kPrivateMsgItemFactoryClsid = "F5E50CA0-2717-4D05-8EBC-A4749952A3C0"_guid;

/// Kinds and sort values of the two fixed rows: above every message time.
inline constexpr DWORD kPrivateHeadItemKind = 11;
inline constexpr DWORD kPrivateTipsItemKind = 12;
inline constexpr DWORD kPrivateHeadSortValue = 0xFFFFFFFC;
inline constexpr DWORD kPrivateTipsSortValue = 0xFFFFFFFB;

/// Which box the page shows; the rows made afterwards read it from this setting.
inline constexpr char16_t kSendBoxSetting[] = u"bSendMsgBox";
enum EPrivateMsgBox : BYTE { kReceiveBox = 0, kSendBox = 1 };

/// Raised by the head row (the click's record passed on).
inline constexpr DWORD kShowSendBoxEvent = 0x10001;
inline constexpr DWORD kShowReceiveBoxEvent = 0x10002;
inline constexpr DWORD kWritePrivateMsgEvent = 0x10003;

/// Raised by the tips row.
inline constexpr DWORD kPrivateRetryEvent = 0x10001;
inline constexpr DWORD kPrivateWriteEvent = 0x10002;

/// Tips of the tips row.
enum EPrivateMsgTip : BYTE { kTipNone = 0, kTipRetry = 1, kTipNoneReceived = 2, kTipNoneSent = 3 };

struct IPrivateMsgHeadItemCtrl : ISkribItemCtrl {
  using Parent = ISkribItemCtrl;
  static constexpr GUID kIid = "AF9901AA-9189-4111-A1EC-CBE0927B847C"_guid;

  /// The tab of `box` drawn as selected and the other one clickable; another value
  /// changes no child and lets no tab raise its event. S_OK.
  virtual HRESULT SetCurrentBox(BYTE box) = 0;
  /// The size of the tab strip. S_OK.
  virtual HRESULT CalcSize(LONG width, LONG height, SIZE* out) = 0;

 protected:
  ~IPrivateMsgHeadItemCtrl() = default;
};

struct IPrivateMsgTipsItemCtrl : ISkribItemCtrl {
  using Parent = ISkribItemCtrl;
  static constexpr GUID kIid = "C69E1AC3-D664-4C9B-ADAC-98800757BD4F"_guid;

  /// Shows exactly the tip given (EPrivateMsgTip); another value shows none. S_OK.
  virtual HRESULT ShowTip(BYTE tip) = 0;

 protected:
  ~IPrivateMsgTipsItemCtrl() = default;
};
