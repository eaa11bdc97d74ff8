#pragma once
// Titles of the pages whose title comes from their subject: a user's nick, a
// topic, a relation list or a named list.

#include <functional>
#include <string>
#include <string_view>

#include "core/api/page_type.h"
#include "platform/corekit/mv_string.h"

struct IMVData;

namespace shell {

/// The title of a page of `type` made for `key` with `init`; empty when the subject is unknown.
CMVStringW PageTitle(ESKPAGE_TYPE type, UINT64 key, IMVData* init);
/// The nick of a user from the account store; empty when unknown.
CMVStringW NickOf(DWORD uin);
/// The other user's nick that a title of `type` made with `init` holds (a relation list, a lists page); empty for
/// the titles that hold none.
CMVStringW NickInTitle(ESKPAGE_TYPE type, IMVData* init);
/// `title` as it fits `room` by `width`: its `part` (a nick) cut and ended with an ellipsis first, so that the rest,
/// which names the page, stays whole. The title as it is when it fits, or holds no such part.
std::u16string FitTitle(std::u16string_view title, std::u16string_view part, LONG room,
                        const std::function<LONG(std::u16string_view)>& width);

}  // namespace shell
