#pragma once
// What the pages with a search box of their own share: whether searching is offered,
// the box's prompt, and the search a submission of the box starts.

#include <string>

#include "core/api/export.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/frame.h"
#include "platform/lw/api/search_box.h"
#include "ui/search/api/smart_list_new_mgr.h"

/// Whether searching is on and at least one kind of search is allowed.
SKRIB_EXPORT bool IsBoxSearchOffered();

/// "Search " and the kinds the permission switches allow, joined by "/"; empty when they allow none.
SKRIB_EXPORT std::u16string BuildSearchPrompt();

/// With or without the usage reports of an empty box and of the result page opened.
enum class BoxSearchReports { kNone, kSent };

/// Opens the search result page for the box's trimmed text, of the kind the
/// permission switches choose first; a `choice` from the box's drop-down (with its
/// "enumSearchType") marks the search as the drop-down's and may name the kind.
SKRIB_EXPORT void SubmitBoxSearch(ILWSearchBox* box, IMVData* choice, BoxSearchReports reports);

/// A page's own search box as its layout holds it: the box "SkribSearchCtrl" inside the
/// panel "SearchPanelContainer", hidden in the layout. While searching is offered the
/// panel shows, the box gets its prompt and the drop-down, and a submission searches
/// while the page shows.
class CPageSearchBox {
 public:
  CPageSearchBox() = default;
  ~CPageSearchBox() { Detach(); }
  CPageSearchBox(const CPageSearchBox&) = delete;
  CPageSearchBox& operator=(const CPageSearchBox&) = delete;

  /// Sets up the box below `page`, which outlives it; false when searching is not
  /// offered or the layout lacks the box.
  bool Attach(ILWFrame* page);
  /// Lets go of the box and closes its drop-down.
  void Detach();

 private:
  void OnSearch(IMVData* choice);

  ILWFrame* page_ = nullptr;
  ComPtr<ILWSearchBox> box_;
  ComPtr<ISkribSmartListNewMgr> drop_;
  CControlEventSink<CPageSearchBox> events_{this};
};
