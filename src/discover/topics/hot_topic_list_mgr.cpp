// The hot topic list, one page at a time for the list page.

#include "core/api/object_entry.h"
#include "discover/topics/hot_topic_list_logic.h"
#include "discover/topics/topic_page_mgr.h"

namespace {

class CHotTopicListMgr final
    : public com::Containable<topics::CTopicPageMgr<IHotTopicListMgr, topics::CHotTopicListLogic>> {
 public:
  static constexpr CLSID kClsid = "3E6D8EEC-FD1F-4E26-A37E-EBA2F8D3AB56"_guid;

  HRESULT UpdateHotTopicPage(DWORD page, BOOL reset, IMVCallbackKey* callback) override {
    return UpdatePage(page, reset, callback);
  }
};

SKRIB_OBJECT_ENTRY(CHotTopicListMgr);

}  // namespace
