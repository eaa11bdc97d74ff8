// The topics the user follows, one row a topic, page by page as the topic-list
// manager delivers them, with a pager, an empty text and a retry line.

#include <vector>

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "discover/api/topic_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/mv_string.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/text.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/page_number_box.h"
#include "ui/pages/api/my_topic_page.h"
#include "ui/shell/api/page_ctrl.h"

namespace {

// Shows one page of followed topics at a time and replaces the rows when a new page arrives.
// OnCreate finds the child controls, wires the pager and retry line, and sends the first request;
// paging buttons, a typed page number and retry all go through Fetch, which clears the list and
// asks the manager for a page. Replies come back through reply_ to OnTopicListReply, which stores
// the zero-based page index and the page total and rebuilds the rows. Those two stored values are
// what the next paging step is computed from.
constexpr char16_t kLayout[] = u"\\Skrib\\SkribTopic.xml|TopicPage";
constexpr DWORD kVkEnter = 13;

// The usage report of each paging button, in the pager's order.
constexpr const char16_t* kPagingReports[kPagerButtonCount] = {
    u"E193F0BE-19AD-4d69-81FB-5A0192A17E0B",
    u"EC5B4A5E-40E8-42cb-96E6-211A274FC0BB",
    u"02E948CC-3352-4a9f-97C9-59A1F13D8616",
    u"4649FE16-FA5B-4e9b-8D48-540A38686356",
};
constexpr char16_t kEnterReport[] = u"CDD01539-62D7-404a-BDBD-DEC4ACF3B29E";

}  // namespace

class CMyTopicListPageCtrl final : public lw::CLWControlImpl<IMyTopicListPageCtrl, CSkribPageIdentity> {
 public:
  static constexpr CLSID kClsid = CLSID_MyTopicListPageCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    // Nothing is wired or requested until all six children are found, so the handlers below can
    // use them without null checks.
    if (!lw::FindChildAs(self, u"ItemContainer", &container_) ||
        !lw::FindChildAs(self, u"SwitchPagePanel", &pager_panel_) ||
        !lw::FindChildAs(self, u"LoadingCtrlSecond", &loading_) || !lw::FindChildAs(self, u"NoItemTips", &no_items_) ||
        !lw::FindChildAs(self, u"RetryTips", &retry_tips_) || !lw::FindChildAs(self, u"RetryCtrl", &retry_)) {
      return S_OK;
    }
    if (!pager_.Bind(self, {[this](PagerButton which) { OnPaging(which); }, [this](DWORD key) { OnPageKey(key); }}))
      return S_OK;
    events_.Connect(retry_.get(), ControlEvent::kStaticClick, &CMyTopicListPageCtrl::OnRetry);
    events_.Connect(retry_.get(), ControlEvent::kClick, &CMyTopicListPageCtrl::OnRetry);
    // Set before the request below, so the first reply finds its handler.
    reply_->SetHandler(&CMyTopicListPageCtrl::OnTopicListReply);
    if (auto mgr = Manager()) {
      loading_->SetHidden(FALSE);
      no_items_->SetHidden(TRUE);
      mgr->UpdateMyTopicPage(0, TRUE, reply_.get());
    }
    return S_OK;
  }

  HRESULT Destroy() override {
    RemoveRows();
    events_.DisconnectAll();
    pager_.Unbind();
    reply_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

 private:
  static ComPtr<IMyTopicListMgr> Manager() { return Util::Core::GetService<IMyTopicListMgr>(); }

  void RemoveRows() {
    for (auto& row : rows_) {
      // Each row leaves the container before it is destroyed; the container is null when OnCreate
      // did not get as far as finding it.
      if (container_) container_->RemoveChild(QueryAs<ILWElement>(row.get()).get());
      row->Destroy();
    }
    rows_.clear();
  }

  void Fetch(DWORD page, int highlight) {
    auto mgr = Manager();
    if (!mgr) return;
    RemoveRows();
    loading_->SetHidden(FALSE);
    no_items_->SetHidden(TRUE);
    retry_tips_->SetHidden(TRUE);
    pager_.EnableAll(false);
    pager_.SetImages(highlight);
    // A page still on its way refuses this one; its reply fills the list.
    mgr->UpdateMyTopicPage(page, FALSE, reply_.get());
  }

  void OnPaging(PagerButton which) {
    // The enum value indexes the report table and is passed on as the highlight, so the enum order
    // and the table must match.
    FireReport(kPagingReports[static_cast<int>(which)]);
    DWORD page = 0;
    switch (which) {
      case PagerButton::kFirst:
        break;
      case PagerButton::kPrev:
        // The index is unsigned: going back from 0 would wrap to 4294967295, so it stays at 0.
        page = current_ == 0 ? 0 : current_ - 1;
        break;
      case PagerButton::kNext:
        page = current_ + 1;
        break;
      case PagerButton::kLast:
        // Indexes start at 0, so 7 pages end at index 6; a total of 0, as before the first reply,
        // gives page 0.
        page = total_ == 0 ? 0 : total_ - 1;
        break;
    }
    Fetch(page, static_cast<int>(which));
  }
  void OnRetry(IMVData*) { Fetch(current_, kNoPagerHighlight); }
  void OnPageKey(DWORD key) {
    if (key != kVkEnter) return;
    FireReport(kEnterReport);
    Fetch(ParseTypedPage(pager_.TypedText(), total_).index, kNoPagerHighlight);
  }

  HRESULT OnTopicListReply(LONG result, UINT_PTR, IMVData* reply) {
    loading_->SetHidden(TRUE);
    if (!reply) return S_OK;
    current_ = reply->Value(TopicPageKey::kPageIndex);
    total_ = reply->Value(TopicPageKey::kTotalPage);
    if (total_ == 0) {
      no_items_->SetHidden(FALSE);
    } else {
      // A single page needs no pager. The total is not 0 in this branch, so total_ - 1 cannot
      // wrap: with 5 pages, index 4 is the last and shows as number 5.
      pager_panel_->SetHidden(total_ == 1 ? TRUE : FALSE);
      pager_.SetEnds(current_ == 0, total_ - 1 <= current_);
      pager_.ShowNumber(current_ + 1, -1, -1);
      CFmtString total;
      total.PropertyLong(u"TOTAL_PAGE", static_cast<LONG>(total_));
      pager_.ShowTotal(total.DoFormat(LoadPluginString(u"Skrib_TopicPage_TotalPage")));
    }
    ComPtr<IMVArray> list = reply->GetObject<IMVArray>(u"arrList");
    // Success with an empty list is valid and leaves no rows; a failed result or a missing list
    // shows the retry line.
    if (result == CALLBACK_RESULT_SUCCEED && list) {
      RemoveRows();
      for (DWORD i = 0; i < list->GetCount(); ++i) {
        ComPtr<IMVData> topic;
        if (list->GetAt(i, &topic) && topic) AddTopicItem(topic.get());
      }
      container_->UpdateLayout();
      UpdateLayout();
    } else {
      // A total of 0 has just shown the empty text above, and it must not stand beside the retry
      // line.
      no_items_->SetHidden(TRUE);
      retry_tips_->SetHidden(FALSE);
    }
    return S_OK;
  }

  void AddTopicItem(IMVData* topic) {
    ComPtr<ITopicListItem> row;
    // A topic whose row cannot be made is skipped and the rest still appear.
    if (!CreateObjectByIid(CLSID_TopicListItem, ITopicListItem::kIid, row.PutVoid()) || !row ||
        FAILED(row->OnCreate(QueryAs<ILWElement>(container_.get()).get(), nullptr))) {
      return;
    }
    const std::u16string name = u"#" + topic->Value(TopicPageKey::kName) + u"#";
    row->Init(topic->Value(TopicPageKey::kTopicId), name.c_str(), topic->Value(TopicPageKey::kFans),
              topic->Value(TopicPageKey::kMsgs), TRUE);
    // The reference kept here is what RemoveRows later uses to take the row out and destroy it.
    rows_.push_back(row);
  }

  DWORD current_ = 0, total_ = 0;
  ComPtr<ILWPanel> container_;
  ComPtr<ILWFrame> pager_panel_, loading_, no_items_, retry_tips_;
  ComPtr<ILWStatic> retry_;
  CPageNumberBox pager_;
  std::vector<ComPtr<ITopicListItem>> rows_;
  CControlEventSink<CMyTopicListPageCtrl> events_{this};
  CCallbackSinkHolder<CallbackKeySink<CMyTopicListPageCtrl>> reply_{this};
};

SKRIB_OBJECT_ENTRY(CMyTopicListPageCtrl);
SKRIB_OBJECT_ALIAS(CMyTopicListPageCtrl, IMyTopicListPageCtrl::kIid);
