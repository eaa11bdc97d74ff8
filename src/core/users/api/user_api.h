#pragma once
// The exported user family: relation tests, counts, the account and user-info
// records of the host's account store, saving fetched user data back with a
// change notice, and small name and age helpers. Missing host objects give 0 (or
// no effect). UI thread only.

#include "core/api/export.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_string.h"

/// Bits of the change mask of SaveUserInfo and of OnUserInfoChanged.
namespace UserInfoMask {
inline constexpr DWORD kIntroduction = 0x2;
inline constexpr DWORD kBirthday = 0x4;
inline constexpr DWORD kGender = 0x8;
inline constexpr DWORD kLocation = 0x10;
inline constexpr DWORD kFansCount = 0x20;
inline constexpr DWORD kIdolCount = 0x40;
inline constexpr DWORD kPublishCount = 0x80;
inline constexpr DWORD kIdentification = 0x100;
inline constexpr DWORD kIsIdol = 0x400;
inline constexpr DWORD kIsFan = 0x800;
inline constexpr DWORD kIsBlocked = 0x1000;
inline constexpr DWORD kWork = 0x8000;
inline constexpr DWORD kEmail = 0x10000;
inline constexpr DWORD kHomePage = 0x20000;
inline constexpr DWORD kPrivateFlags = 0x40000;
inline constexpr DWORD kConstellation = 0x200000;
/// Any of these writes the user-info record.
inline constexpr DWORD kUserRecord = 0x3FE11E;
}  // namespace UserInfoMask

/// Keys of a user-info record and of the counts that travel with it.
namespace UserKey {
inline constexpr Key<std::u16string> kIntroduction{u"strPersonalIntroduction"};
inline constexpr Key<WORD> kBirthYear{u"wBirthYear"};
inline constexpr Key<BYTE> kBirthMonth{u"cBirthMonth"};
inline constexpr Key<BYTE> kBirthDay{u"cBirthDay"};
inline constexpr Key<BYTE> kGender{u"cGender"};
inline constexpr Key<DWORD> kCountry{u"dwCountry"};
inline constexpr Key<DWORD> kProvince{u"dwProvince"};
inline constexpr Key<DWORD> kCity{u"dwCity"};
inline constexpr Key<DWORD> kZone{u"dwZone"};
inline constexpr Key<std::u16string> kIdentification{u"strIdentification"};
inline constexpr Key<ComPtr<IMVArray>> kWork{u"arrWorkInfo"};
inline constexpr Key<ComPtr<IMVArray>> kSchool{u"arrSchoolInfo"};
inline constexpr Key<ComPtr<IMVArray>> kTags{u"arrTagInfo"};
inline constexpr Key<std::u16string> kEmail{u"strEmail"};
inline constexpr Key<std::u16string> kHomePage{u"strHomePage"};
inline constexpr Key<DWORD> kPrivateFlags{u"dwPrivateFlags"};
inline constexpr Key<BYTE> kConstellation{u"cConstellation"};
inline constexpr Key<DWORD> kFansNum{u"dwFansNum"};
inline constexpr Key<DWORD> kIdolNum{u"dwIdolNum"};
inline constexpr Key<DWORD> kTweetTotalNum{u"dwTweetTotalNum"};
inline constexpr Key<bool> kMyIdol{u"bMyIdol"};
inline constexpr Key<bool> kMyFans{u"bMyFans"};
inline constexpr Key<bool> kBlock{u"bBlock"};
inline constexpr Key<bool> kVip{u"bVip"};
inline constexpr Key<bool> kStar{u"bStar"};
inline constexpr Key<bool> kMember{u"bMember"};
}  // namespace UserKey

namespace SKUser::API {

/// Whether `uin` (0: the own uin) has opened the microblog, as the host's contact flags say.
SKRIB_EXPORT int IsRegSkrib(DWORD uin);
SKRIB_EXPORT int IsMyBlock(DWORD uin);
SKRIB_EXPORT int IsMyIdol(DWORD uin);
/// `*known` (may be null) gets whether the fans list knows the relation at all.
SKRIB_EXPORT int IsMyFans(DWORD uin, int* known);
SKRIB_EXPORT int QueryFansCount(DWORD uin, DWORD* count);
SKRIB_EXPORT int QueryIdolCount(DWORD uin, DWORD* count);
SKRIB_EXPORT DWORD QueryPublishMsgCount(DWORD uin, int* known);
/// The kept account record (kind 1) itself, with a reference.
SKRIB_EXPORT int QueryAccountInfo(DWORD uin, IMVData** out);
/// The kept user-info record (kind 2) itself, with a reference.
SKRIB_EXPORT int QueryUserInfo(DWORD uin, IMVData** out);
SKRIB_EXPORT int QueryUinBySKAccount(const CMVStringW& account, DWORD* uin);
/// The account record of an account id, read-only; *out null when it has none.
SKRIB_EXPORT int QueryAccountInfo(const CMVStringW& account, IMVDataRead** out);
/// Keeps "strAccountID", "strNick", "dwFlag1" and "dwFlag2" of `account` (all four
/// must be there) as the uin's account record. 0 when the store refuses it.
SKRIB_EXPORT int SaveAccountInfo(DWORD uin, IMVData* account, int reserved);
/// Everything a card needs in one record: account id, nick, marks, counts, then
/// the user-info fields. A new record is made in *out when it holds none.
SKRIB_EXPORT int QueryBasicInfoByUin(DWORD uin, IMVData** out);
/// Stores what `mask` selects of `data` and, with `notify`, tells the
/// ISkribUserInfoEvt listeners the bits that changed something.
SKRIB_EXPORT int SaveUserInfo(DWORD uin, DWORD mask, IMVData* data, int notify);
/// "Nick(@account)", from the string bundle's template.
SKRIB_EXPORT CMVStringW CombineName(const char16_t* account, const char16_t* nick);
/// Whole years since the birth date by the regulated clock; 0 outside 0 to 120.
SKRIB_EXPORT int CalcAge(WORD year, BYTE month, BYTE day);
/// The sign's name for 1 to 12, else empty.
SKRIB_EXPORT CMVStringW ConstellationIdToName(DWORD id);
/// Opens the user's information card; nothing while the own user is offline.
SKRIB_EXPORT void ShowUserInfoWnd(DWORD uin);
/// The same, telling the listeners of the information page first.
SKRIB_EXPORT void OpenUserInfoPage(DWORD uin);

}  // namespace SKUser::API
