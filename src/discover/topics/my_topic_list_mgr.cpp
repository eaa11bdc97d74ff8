// The own collected topic list, one page at a time for the list page.

#include "core/api/object_entry.h"
#include "discover/topics/my_topic_list_logic.h"
#include "discover/topics/topic_page_mgr.h"

namespace {

class CMyTopicListMgr final
    : public com::Containable<topics::CTopicPageMgr<IMyTopicListMgr, topics::CMyTopicListLogic>> {
 public:
  static constexpr CLSID kClsid = "25ABA6EA-BEF0-4F28-B5CE-2AACDCA50449"_guid;

  HRESULT UpdateMyTopicPage(DWORD page, BOOL reset, IMVCallbackKey* callback) override {
    return UpdatePage(page, reset, callback);
  }
};

SKRIB_OBJECT_ENTRY(CMyTopicListMgr);

}  // namespace
