#pragma once
// Profiles of many users at once (fetched in batches of at most 50 uins) and the
// edit of the own profile. A service of the plug-in; UI thread only.
//
// Callbacks hear (result, cookie, record) once: CALLBACK_RESULT_SUCCEED, or
// CALLBACK_RESULT_FAILED after a refusal or a time-out.

#include "net/api/reply_callback.h"
#include "platform/corekit/callback_key.h"
#include "platform/corekit/mv_buffer.h"
#include "platform/services/skrib_service.h"

/// Profile field ids of the user TLVs ("wTLVFieldID").
namespace ProfileField {
inline constexpr WORD kIntroduction = 24027;
inline constexpr WORD kHeadUrl = 24028;
inline constexpr WORD kBirthday = 24029;
inline constexpr WORD kGender = 24030;
inline constexpr WORD kLocation = 24031;
inline constexpr WORD kIdentification = 24035;
inline constexpr WORD kUnnamed1 = 24036;
inline constexpr WORD kEmail = 24055;
inline constexpr WORD kUnnamed2 = 24056;
inline constexpr WORD kIndustry = 24057;
inline constexpr WORD kConstellation = 24058;
}  // namespace ProfileField

/// Field selectors of FetchUserInfo and QueryUserInfo: kFullProfile asks for the
/// eight profile fields, any other value for the location alone.
inline constexpr BYTE kFullProfile = 1;
inline constexpr BYTE kLocationOnly = 2;

namespace ContactKey {
/// The users of a reply: records of "dwUin" and "arrTLVInfo".
inline constexpr Key<ComPtr<IMVArray>> kUinInfo{u"arrUinInfo"};
inline constexpr Key<ComPtr<IMVArray>> kTlvInfo{u"arrTLVInfo"};
/// What QueryUserInfo hands over: the decoded user records of every batch.
inline constexpr Key<ComPtr<IMVArray>> kContactInfo{u"arrSkribContactInfo"};
inline constexpr Key<std::u16string> kHeadUrl{u"strHeadUrl"};
inline constexpr Key<std::u16string> kEmail{u"strEmail"};
inline constexpr Key<WORD> kIndustry{u"wIndustry"};
inline constexpr Key<DWORD> kConstellation{u"dwConstellation"};
/// Edits: the changed fields (UserInfoMask bits), told to the listeners.
inline constexpr Key<DWORD> kUserInfoFlags{u"dwUserInfoFlags"};
inline constexpr Key<bool> kVerified{u"bVarified"};
inline constexpr Key<std::u16string> kVerifyUrl{u"strVarifiedUrl"};
}  // namespace ContactKey

struct ISkribContactInfoMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "D4EBC942-EA17-41E0-90C8-345CAF33335E"_guid;

  /// Fetches the profiles of `uins` (repeats and 0 dropped) into the host's account
  /// store. The callback gets the last reply on success. E_INVALIDARG without an
  /// array or a uin other than 0; E_FAIL when nothing was sent.
  virtual HRESULT FetchUserInfo(IMVArray* uins, BYTE fields, IMVCallbackKey* callback, DWORD* cookie) = 0;
  /// Changes the own profile with the fields that `user` holds. The sink hears
  /// (result, record) once; a result record's "cResult" is 0, or 104 or 105 with
  /// "strVarifiedUrl" when the server asks for a verification. E_PENDING while an
  /// edit is under way; E_FAIL when `user` holds no profile field.
  virtual HRESULT ModifyUserInfo(BYTE verified, const MVBuffer* sign, const MVBuffer* verify, IMVData* user,
                                 ISkribReplyCallback* sink) = 0;
  /// As FetchUserInfo, but nothing is stored: the callback gets "arrSkribContactInfo".
  virtual HRESULT QueryUserInfo(IMVArray* uins, BYTE fields, IMVCallbackKey* callback, DWORD* cookie) = 0;

 protected:
  ~ISkribContactInfoMgr() = default;
};
