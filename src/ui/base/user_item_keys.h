#pragma once
// The record of one user card, as its manager fills it and the card reads it.

#include <string>

#include "platform/corekit/mv_data.h"

namespace UserItemKey {
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<std::u16string> kAccount{u"strAccountID"};
inline constexpr Key<std::u16string> kNick{u"strNick"};
inline constexpr Key<BOOL> kVip{u"bVip"};
inline constexpr Key<BOOL> kStar{u"bStar"};
inline constexpr Key<BOOL> kMember{u"bMember"};
inline constexpr Key<DWORD> kCountry{u"dwCountry"};
inline constexpr Key<DWORD> kProvince{u"dwProvince"};
inline constexpr Key<DWORD> kCity{u"dwCity"};
inline constexpr Key<BOOL> kHasRecent{u"bIsHaveRecentBrdMsg"};
inline constexpr Key<ComPtr<IMVData>> kMsg{u"datMsgData"};
// Where a click landed: the module and the point.
inline constexpr Key<INT> kModule{u"nModule"};
inline constexpr Key<INT> kX{u"nX"};
inline constexpr Key<INT> kY{u"nY"};
inline constexpr Key<BYTE> kItemPageType{u"cItemPageType"};
}  // namespace UserItemKey
