#pragma once
// The one-line edit that names the receiver of a private message. It shows the
// receiver as "@account" (or nick and account), offers the user's fans while he
// types, and checks the receiver whenever it loses the focus: the account is cut
// out of the text, resolved to a uin and the server is asked whether the user may
// write to it. Its listeners hear each step as a small record. UI thread only.

#include <string>
#include <string_view>

#include "platform/corekit/callback_key.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/rich_edit.h"

/// "cType" of the records the listeners get (result -2, cookie 0).
enum RecverEditNotice : BYTE {
  kRecverEditChanged = 0,         // the text changed; the check starts over
  kRecverEditChecked = 1,         // "cCheckResult": a check ended, or 11 when the edit took the focus
  kRecverEditCandidateTaken = 2,  // a candidate became the text
};

/// Results of a receiver check: 0 allowed, 1 to 6 (and anything else the server
/// sends) the server's refusal, then the edit's own.
enum RecverCheck : BYTE {
  kRecverAllowed = 0,
  kRecverInvalidText = 7,
  kRecverNotFound = 8,  // the account did not resolve, or a request could not be sent
  kRecverQueryFailed = 10,
  kRecverUnchecked = 11,
};

namespace RecverEditKey {
inline constexpr Key<BYTE> kType{u"cType"};
inline constexpr Key<BYTE> kCheckResult{u"cCheckResult"};
}  // namespace RecverEditKey

struct ISkribRecverEdit : ILWRichEdit {
  using Parent = ILWRichEdit;
  static constexpr GUID kIid = "5531BACA-B9B0-41CE-A5DB-F4CC4999C58B"_guid;

  /// Shows the user `uin` (fetching his account when it is not known here) and
  /// checks him; 0 shows nobody and gives the edit the focus.
  virtual HRESULT SetRecverUin(DWORD uin) = 0;
  /// The receiver the server allowed; 0 until a check succeeded and after every change.
  virtual HRESULT GetVerifiedUin(DWORD* out) = 0;
  /// As SetRecverUin, by account id; an empty one shows nobody.
  virtual HRESULT SetAccountID(std::u16string_view account) = 0;
  /// The account id given to SetAccountID.
  virtual HRESULT GetAccountID(std::u16string* out) = 0;
  /// Listeners are called in the order they were added; one added twice hears twice.
  virtual HRESULT AddCheckListener(IMVCallbackKey* listener) = 0;

 protected:
  ~ISkribRecverEdit() = default;
};

inline constexpr CLSID CLSID_SkribRecverEdit = "00E148A5-D781-44D7-848B-160B97A3DFD1"_guid;
