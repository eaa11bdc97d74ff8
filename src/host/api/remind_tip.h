#pragma once
// The remind tips: new private messages and mentions that the reminders logic
// announces become tips in one window at the bottom-right corner of the screen. The
// manager keeps the queue (the 15 newest, each message once while it is among the
// last 50 taken in) and pages through it; the window shows one tip, counts down five
// seconds and fades out. UI thread only.

#include "core/api/core.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/window.h"
#include "platform/services/skrib_extension_provider.h"

struct IMsgRemindTipMgr : ISkribExtensionProvider {
  using Parent = ISkribExtensionProvider;
  static constexpr GUID kIid = "44C37F0C-AF22-4809-9DC1-F7D53EBC3529"_guid;

  /// The next and the previous tip, wrapping around; the window is not held longer.
  virtual HRESULT ShowNextTip() = 0;
  virtual HRESULT ShowPrevTip() = 0;
  /// The host's settings at the remind page; S_OK also without them.
  virtual HRESULT OpenRemindSetting() = 0;
  virtual HRESULT GetTipCount(DWORD* count) = 0;
  /// Fades the window out when `only_private` is 0, or when it is set and the tip shown
  /// is of a private message. E_FAIL without a window, with both flags set, or when the
  /// shown tip's message is not stored.
  virtual HRESULT CloseCurrentTip(DWORD only_private, DWORD reserved) = 0;

 protected:
  ~IMsgRemindTipMgr() = default;
};

/// The tip window: the manager shows a tip record in it.
struct IMsgRemindTipWnd : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "6C2B7F41-93A5-4E0D-B8F6-2D4E17A9C350"_guid;

  /// A tip that arrives now (`new_arrival`) cancels a requested fade; paging does not.
  virtual HRESULT ShowTip(IMVData* tip, BOOL new_arrival) = 0;
  /// 1: fade out once the countdown is over; 0: close at once.
  virtual HRESULT HideTip(BOOL animate) = 0;
  virtual HRESULT CancelHide() = 0;

 protected:
  ~IMsgRemindTipWnd() = default;
};

inline constexpr CLSID kMsgRemindTipWndClsid = "EC367661-2A20-4BF5-8737-C5C28CF7B1B5"_guid;

/// The tip record that the manager hands to the window.
namespace RemindTipKey {
inline constexpr Key<UINT64> kMsgId{u"u64MsgId"};
inline constexpr Key<std::u16string> kTitle{u"strTitle"};
inline constexpr Key<BYTE> kBtn{u"cBtn"};
inline constexpr Key<BYTE> kMainType{u"cMainType"};
inline constexpr Key<BYTE> kSubType{u"cSubType"};
inline constexpr Key<std::u16string> kIndex{u"strIndex"};
inline constexpr Key<DWORD> kMax{u"dwMax"};
}  // namespace RemindTipKey

/// The filter of the host's tip switch (ITipHookEvt): 1 on, 0 off.
inline constexpr GUID kHostNotifyTipSwitch = "082C23EB-DC8B-482B-A67D-913A4D181AD6"_guid;

inline BOOL GetMsgRemindTipMgr(IMsgRemindTipMgr** out) {
  return out ? QueryServiceByIid(IMsgRemindTipMgr::kIid, reinterpret_cast<void**>(out)) : FALSE;
}
