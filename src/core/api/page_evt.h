#pragma once
// Opening a page of the plug-in's panel: any component fires UpdateSkribPage, and
// the page manager adds, updates or shows the page. UI thread.
//
//   Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_TYPE{7}, key, TRUE, record.get());

#include "core/api/page_type.h"
#include "platform/com/unknown.h"

struct IMVData;

struct ISkribPageEvt : IUnknown {
  static constexpr GUID kIid = "0555C898-EA09-4C08-8B6F-9FF112938229"_guid;

  /// `key` tells pages of one type apart (0 for a page that exists once); `init`
  /// may be null.
  virtual HRESULT UpdateSkribPage(ESKPAGE_TYPE page, UINT64 key, BOOL add, IMVData* init) = 0;

 protected:
  ~ISkribPageEvt() = default;
};

namespace Skrib::PageCreator {

/// The key of pages that exist once.
constexpr UINT64 GetDefaultPageKey() { return 0; }

}  // namespace Skrib::PageCreator
