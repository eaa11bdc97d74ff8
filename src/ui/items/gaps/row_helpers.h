#pragma once
// Record keys of the gap and loading rows.

#include "platform/corekit/mv_data.h"

namespace RowKeys {
inline constexpr Key<UINT64> kFaultId{u"dwFaultID"};
inline constexpr Key<DWORD> kSort{u"dwSort"};
inline constexpr Key<DWORD> kFlags{u"dwFlags"};
inline constexpr Key<std::u16string> kLabel{u"strLabel"};
}  // namespace RowKeys

struct ILWPanel;
struct ILWFrame;

/// Makes `row` a child of `container` unless its layout put it there already.
void PutInto(ILWPanel* container, ILWFrame* row);
