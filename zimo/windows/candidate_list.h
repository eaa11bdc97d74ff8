#pragma once
// The host's drop-down of name candidates (IHostCandidateList).

#include "platform/com/unknown.h"

namespace zimo {

HRESULT CreateCandidateList(REFIID iid, void** out);

}  // namespace zimo
