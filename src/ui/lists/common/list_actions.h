#pragma once
// What the signed-in user can do with one named list, as the lists page's rows and
// the list's information tab both offer it: the standing that decides which actions
// show, the confirmations, the requests, the share text, and the words for a user.
// UI thread only.

#include "core/openers/api/web_openers.h"
#include "net/api/reply_callback.h"
#include "platform/corekit/mv_string.h"
#include "social/api/lists/list.h"

struct ILWFrame;

namespace lists_ui {

/// Status bits of a list beyond private and deleted.
inline constexpr DWORD kListStatusAuditFailed = 0x4;
inline constexpr DWORD kListStatusAuditing = 0x8;
inline constexpr DWORD kListStatusUnderAudit = kListStatusAuditFailed | kListStatusAuditing;

/// How the signed-in user stands towards a list.
enum class ListStanding : DWORD { kMine = 0, kFollowed = 1, kNotFollowed = 2 };

/// The list object, made when `create` and missing; null otherwise.
ComPtr<ISkribList> FindList(UINT64 list_id, BOOL create);
/// The list's status and creator, each 0 when the object lacks it.
DWORD StatusOf(ISkribList* list);
DWORD CreatorOf(ISkribList* list);
/// The list's name, description and tags, empty when missing.
CMVStringW NameOf(ISkribList* list);
CMVStringW DescOf(ISkribList* list);
CMVStringW TagsOf(ISkribList* list);

/// Asks the confirmation box over `owner`: OK and Cancel with the exclamation icon.
bool Confirm(ILWFrame* owner, const char16_t* title_key, const char16_t* text_key);
/// The requests; E_FAIL when the service is missing or refuses.
HRESULT RequestDelete(UINT64 list_id, ISkribReplyCallback* sink);
HRESULT RequestFollow(UINT64 list_id, ISkribReplyCallback* sink);
HRESULT RequestUnFollow(UINT64 list_id, ISkribReplyCallback* sink);
/// Removes the signed-in user from the list's members.
HRESULT RequestLeave(ISkribList* list, ISkribReplyCallback* sink);
/// The list's edit window, through the list window service.
void OpenEditWindow(UINT64 list_id);
/// The broadcast window with `text`.
void OpenBroadcast(const CMVStringW& text);

/// The share symbols of the information tab and of the list page's empty tab.
ListShareSymbols InfoTabShareSymbols();
ListShareSymbols PageShareSymbols();

/// "He", "She" or, for an official account, "This account"; "He" without a profile.
CMVStringW UserPronoun(DWORD uin);

/// Whether `uins` (DWORDs) holds `uin`.
bool ArrayHoldsUin(IMVArray* uins, DWORD uin);
/// Whether `ids` (64-bit) holds `id`.
bool ArrayHoldsListId(IMVArray* ids, UINT64 id);

}  // namespace lists_ui
