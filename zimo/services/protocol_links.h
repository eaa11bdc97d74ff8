#pragma once
// Links of the host's own protocol that address an application of a plug-in:
//
//   zimo://apply/APP/KIND?fuin=UIN&msgid=ID
//
// The host hands each to the extensions of the apply point as (APP, KIND, {query
// items as texts}). UI thread only.

#include <string_view>

#include "platform/com/types.h"

namespace zimo {

class CHostCore;

/// S_OK when an extension took the link (its answer otherwise); E_INVALIDARG for a
/// link that is not of this form.
HRESULT OpenProtocolLink(CHostCore& core, std::u16string_view link);

}  // namespace zimo
