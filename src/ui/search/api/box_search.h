#pragma once
// What the pages with a search box of their own share: whether searching is offered,
// the box's prompt, and the search a submission of the box starts.

#include <string>

#include "core/api/export.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/search_box.h"

/// Whether searching is on and at least one kind of search is allowed.
SKRIB_EXPORT bool IsBoxSearchOffered();

/// "Search" and the kinds the permission switches allow, joined by "/".
SKRIB_EXPORT std::u16string BuildSearchPrompt();

/// With or without the usage reports of an empty box and of the result page opened.
enum class BoxSearchReports { kNone, kSent };

/// Opens the search result page for the box's trimmed text, of the kind the
/// permission switches choose first; a `choice` from the box's drop-down (with its
/// "enumSearchType") marks the search as the drop-down's and may name the kind.
SKRIB_EXPORT void SubmitBoxSearch(ILWSearchBox* box, IMVData* choice, BoxSearchReports reports);
