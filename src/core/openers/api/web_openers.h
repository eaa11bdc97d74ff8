#pragma once
// Pages of the web site that actions of the client open in the desktop's browser:
// each address comes from a bundle template, signed for the user, and most openings
// are counted by a usage report. Openers by uin need the uin's account and do
// nothing without one. UI thread.

#include "core/api/export.h"
#include "core/api/page_type.h"
#include "platform/corekit/mv_string.h"

struct ILWFrame;

namespace Skrib::URL {

SKRIB_EXPORT void OpenRegWebPage(CMVStringW from);
SKRIB_EXPORT void OpenInviteWebPage(CMVStringW from);
SKRIB_EXPORT void OpenMobileWebPage();
SKRIB_EXPORT void OpenFindPeopleWebPage(CMVStringW unused);
SKRIB_EXPORT void OpenSetEduWebPage(CMVStringW unused);
/// 1 when opened, 0 for a uin without account.
SKRIB_EXPORT int OpenIdolPage(DWORD uin);
SKRIB_EXPORT int OpenFansPage(DWORD uin);
SKRIB_EXPORT int OpenGuestWebPage(DWORD uin, CMVStringW from);
/// The topic without its marks, encoded three times over, as the page reads it.
SKRIB_EXPORT void OpenTopicWebPage(CMVStringW topic);
/// Always 0.
SKRIB_EXPORT int OpenReportMsgWebPage(UINT64 msg_id);
SKRIB_EXPORT int OpenReportUserWebPage(DWORD uin);
/// The web page that continues a client page; nothing for page types without one.
SKRIB_EXPORT void OpenMoreWebPage(ESKPAGE_TYPE page, DWORD uin);

}  // namespace Skrib::URL

/// Opens the broadcast window with the share text of a named list: its name, its
/// id and as many of its tags as fit. Nothing without the list's information.
SKRIB_EXPORT void FormatListShareText(UINT64 list_id);

struct ISkribList;

/// The marks around each tag of a list's share text, and between two tags.
struct ListShareSymbols {
  CMVStringW left_quote;
  CMVStringW right_quote;
  CMVStringW separator;
};
/// The share text of `list`: the template of the creator's own lists or of found
/// ones, with the tags that fit in 140 full-width units, each with its marks.
SKRIB_EXPORT CMVStringW BuildListShareText(ISkribList* list, UINT64 list_id, const ListShareSymbols& symbols);

/// Counts the copy, then puts `text` on the clipboard when `owner` is in a window.
/// 1 when the text was placed.
SKRIB_EXPORT int CopyTextToClipboard(ILWFrame* owner, CMVStringW text);
