#pragma once
// The modal message box. ShowModalByFrame blocks until the box closes and gives
// the button pressed: 1 OK, 2 Cancel (also Escape and the close button), 4 Retry,
// 6 Yes, 7 No; 0 when code closed it (Close, CloseWindow) or it could not be shown.
// Flags take the classic values: buttons in the low nibble (0 OK, 1 OK and
// Cancel, 4 Yes and No, 5 Retry and Cancel), the icon in the next (0x10 stop,
// 0x20 question, 0x30 warning, 0x40 information).

#include "platform/lw/api/window.h"

struct IMVData;

enum LWMsgBoxFlag : DWORD {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbYesNo = 0x4,
  kMbRetryCancel = 0x5,
  kMbButtonMask = 0xF,
  kMbIconStop = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
  kMbIconMask = 0xF0,
};

enum LWMsgBoxResult : int {
  kIdClosed = 0,
  kIdOk = 1,
  kIdCancel = 2,
  kIdRetry = 4,
  kIdYes = 6,
  kIdNo = 7,
};

/// Keys of the record handed to the box (SetUserData) before it shows.
namespace lw::msgbox {
inline constexpr char16_t kCheckText[] = u"checkButtonText";  // shows a check box with this text
inline constexpr char16_t kChecked[] = u"bCheckButton";       // its first state
inline constexpr char16_t kWidth[] = u"nWidth";
/// A buffer of two little-endian 32-bit values: the box's width and least height.
inline constexpr char16_t kSmallSize[] = u"smallSize";
inline constexpr char16_t kCheckResult[] = u"bCheckButtonRetVal";  // out: the check box's last state
}  // namespace lw::msgbox

struct ISkribMessageBoxEx : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "975BC3E2-116A-4D54-B2FE-2D7AB3384AC8"_guid;

  /// `owner` may be null. `out` (may be null) receives a record with the check box's state.
  virtual HRESULT ShowModalByFrame(ILWFrame* owner, int* result, IMVData** out, std::u16string_view style,
                                   std::u16string_view text, std::u16string_view caption, DWORD flags) = 0;
  virtual HRESULT ShowModalByHwnd(UINT_PTR owner, int* result, IMVData** out, std::u16string_view style,
                                  std::u16string_view text, std::u16string_view caption, DWORD flags) = 0;

 protected:
  ~ISkribMessageBoxEx() = default;
};
