#pragma once
// Titles of the pages whose title comes from their subject: a user's nick, a
// topic, a relation list or a named list.

#include "core/api/page_type.h"
#include "platform/corekit/mv_string.h"

struct IMVData;

namespace shell {

/// The title of a page of `type` made for `key` with `init`; empty when the subject is unknown.
CMVStringW PageTitle(ESKPAGE_TYPE type, UINT64 key, IMVData* init);
/// The title of a relation list from "dwUin" and "cRelationListType" (0 idols, else fans).
CMVStringW RelationListTitle(IMVData* init);
/// The nick of a user from the account store; empty when unknown.
CMVStringW NickOf(DWORD uin);

}  // namespace shell
