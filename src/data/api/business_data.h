#pragma once
// Operations content by page type (1 to 18), as the data center's store
// "BusinessData" keeps it. The operations-data manager hands each reply in with
// SetData(kBusinessReply); pages read it back with the functions below.

#include "platform/corekit/mv_data.h"

/// Keys of the store.
inline constexpr UINT64 kBusinessReply = 1;    // SetData: a reply; QueryData: every element record
inline constexpr UINT64 kBusinessFlags = 2;    // "dwFlag1": which page types have content
inline constexpr UINT64 kBusinessUpdated = 3;  // QueryData: "arrUpdated", the types refreshed since start

namespace BusinessKey {

inline constexpr Key<DWORD> kFlags{u"dwFlag1"};
inline constexpr Key<DWORD> kSameContent{u"dwFlag2"};
inline constexpr Key<ComPtr<IMVArray>> kEntries{u"arrQueryCountInfo"};
inline constexpr Key<BYTE> kValueFlag{u"cValueFlag"};
inline constexpr Key<WORD> kDataType{u"wDataType"};
inline constexpr Key<MVBuffer> kContentKey{u"bufstrKey"};
inline constexpr Key<ComPtr<IMVArray>> kElements{u"arrElement"};
inline constexpr Key<ComPtr<IMVArray>> kUpdated{u"arrUpdated"};

}  // namespace BusinessKey

/// "cValueFlag" of an entry.
inline constexpr BYTE kBusinessNewContent = 0;
inline constexpr BYTE kBusinessContentGone = 2;

inline constexpr WORD kFirstBusinessPage = 1;
inline constexpr WORD kLastBusinessPage = 18;

/// The bit of a page type in a flag word: bit (type - 1), none for a type outside 1 to 18.
inline constexpr DWORD BusinessPageBit(WORD type) {
  return type >= kFirstBusinessPage && type <= kLastBusinessPage ? DWORD{1} << (type - 1) : 0;
}

/// 0x80004021: the page type has no operations content.
inline constexpr HRESULT kBusinessNotSupported = static_cast<HRESULT>(0x80004021u);

/// Bit (type - 1) of the content flags; FALSE outside 1 to 18.
BOOL QueryBusinessDataFlag(WORD type);
/// The stored element record of `type` with a reference.
HRESULT QueryBusinessDataElements(WORD type, IMVData** out);
BOOL IsBusinessDataUpdated(WORD type);
/// The element's content key; E_FAIL without an element.
HRESULT QueryBusinessDataKey(WORD type, MVBuffer* out);
