#pragma once
// What the microblog entries of the host's menus share: the context's buddy (with
// the placeholder of the signed-in user), the host's switch of the microblog page in
// its main panel, and the entry record.

#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_string.h"

namespace host {

inline constexpr Key<DWORD> kContextUin{u"dwUin"};
inline constexpr Key<BOOL> kContextDiscuss{u"bDiscuss"};

/// The context's "dwUin"; false when there is none or it is 0. 8888 is the signed-in user.
bool ReadContextUin(IMVData* context, DWORD* uin);
/// Host feature 66: whether the microblog's page is in the host's main panel (on without the host's answer).
bool MicroblogPageShown();
/// The signed-in account is limited for reason 1.
bool LimitedForReason1();
/// The host keeps the microblog's entries away from this contact: he has its
/// value-added flag 58, or uses its live-video service.
bool HostHidesEntriesOf(DWORD uin);
/// A new entry record with "text" of the bundle key and the microblog's small icon.
ComPtr<IMVData> MakeEntry(const CMVStringW& text);

}  // namespace host
