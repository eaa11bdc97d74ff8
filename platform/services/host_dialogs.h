#pragma once
// Two small dialogs of the host, made through the core with their interface id as
// class id: the outcome of sending invitations, and the confirmation of a report of
// abuse. UI thread; both are modal.

#include <string_view>

#include "platform/com/unknown.h"
#include "platform/corekit/mv_buffer.h"

struct ILWFrame;

/// Outcomes of sending invitations.
enum InviteResult : BYTE { kInviteSent = 0, kInvitePartlySent = 1, kInviteFailed = 2 };

struct IInviteResultDialog : IUnknown {
  static constexpr GUID kIid = "D1B7A03C-CB2E-4C1F-B595-8003836EB9B7"_guid;

  /// Shows the outcome over `owner` (may be null) until the user closes it.
  /// `reserved` is 1; `picker` is the kind of buddy picker the invitations came from.
  virtual HRESULT ShowInviteResult(ILWFrame* owner, DWORD reserved, BYTE result, DWORD picker) = 0;

 protected:
  ~IInviteResultDialog() = default;
};

/// Asks the user to confirm a request that the server wants verified. Made through
/// the host core by its id; Init first, then Run.
struct ISkribVerifyWnd : IUnknown {
  static constexpr GUID kIid = "379A32C2-4B20-4D86-9BE6-1FFD91AF4C05"_guid;

  /// `reason` is the server's text for the refusal; `owner` the control that asks.
  virtual HRESULT Init(std::u16string_view reason, IUnknown* owner) = 0;
  /// Shows the window until the user answers; TRUE when confirmed.
  virtual BOOL Run() = 0;
  /// What the repeated request carries: the signed answer and the answer itself.
  virtual HRESULT GetSign(MVBuffer* out) = 0;
  virtual HRESULT GetVerifyData(MVBuffer* out) = 0;

 protected:
  ~ISkribVerifyWnd() = default;
};

struct IImpeachDialog : IUnknown {
  static constexpr GUID kIid = "5354931C-7C90-4854-AFB8-85094E0DD278"_guid;

  /// `reserved` is 1; `option` says what is reported (0 a message, 1 a user).
  virtual HRESULT InitImpeachDialog(ILWFrame* owner, DWORD reserved, DWORD option) = 0;
  /// Asks; non-zero when the user confirmed.
  virtual BOOL RunImpeachDialog() = 0;

 protected:
  ~IImpeachDialog() = default;
};
