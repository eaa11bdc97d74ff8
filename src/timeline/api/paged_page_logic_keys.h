#pragma once
// The answer record of the paged page logics (hot, just-looking, area, aggregation):
// the messages of one cycle and what names the list they belong to.

#include "platform/corekit/mv_data.h"

namespace PagedKey {

/// The cycle's message records, in the order they became ready.
inline constexpr Key<ComPtr<IMVArray>> kMsgList{u"arrMsgList"};
inline constexpr Key<UINT64> kRootId{u"n64RootID"};
inline constexpr Key<UINT64> kCurrentId{u"ddwCurTwitterId"};
inline constexpr Key<DWORD> kType{u"dwType"};
inline constexpr Key<std::u16string> kCountry{u"strCountry"};
inline constexpr Key<std::u16string> kProvince{u"strProvince"};
inline constexpr Key<std::u16string> kCity{u"strCity"};

}  // namespace PagedKey
