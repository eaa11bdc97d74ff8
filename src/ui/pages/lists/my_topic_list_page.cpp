// The topics the user follows, one row a topic, page by page as the topic-list
// manager delivers them, with a pager, an empty text and a retry line.

#include <array>
#include <vector>

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "discover/api/topic_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/convert.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/mv_string.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/text.h"
#include "ui/base/api/layout_loading.h"
#include "ui/pages/api/my_topic_page.h"
#include "ui/shell/api/page_ctrl.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SkribTopic.xml|TopicPage";
constexpr DWORD kVkEnter = 13;

struct PagerButton {
  const char16_t* name;
  const char16_t* normal;
  const char16_t* highlight;
  const char16_t* report;
};
constexpr PagerButton kPagerButtons[] = {
    {u"FirstPageBtn", u"Skrib\\RelationList\\firstbtn_normal.png", u"Skrib\\RelationList\\firstbtn_highlight.png",
     u"E193F0BE-19AD-4d69-81FB-5A0192A17E0B"},
    {u"PrevPageBtn", u"Skrib\\RelationList\\prevbtn_normal.png", u"Skrib\\RelationList\\prevbtn_highlight.png",
     u"EC5B4A5E-40E8-42cb-96E6-211A274FC0BB"},
    {u"NextPageBtn", u"Skrib\\RelationList\\nextbtn_normal.png", u"Skrib\\RelationList\\nextbtn_highlight.png",
     u"02E948CC-3352-4a9f-97C9-59A1F13D8616"},
    {u"LastPageBtn", u"Skrib\\RelationList\\lastbtn_normal.png", u"Skrib\\RelationList\\lastbtn_highlight.gft",
     u"4649FE16-FA5B-4e9b-8D48-540A38686356"},
};
enum PagerIndex { kFirst = 0, kPrev = 1, kNext = 2, kLast = 3, kNoHighlight = -1 };
constexpr char16_t kEnterReport[] = u"CDD01539-62D7-404a-BDBD-DEC4ACF3B29E";

}  // namespace

class CMyTopicListPageCtrl final : public lw::CLWControlImpl<IMyTopicListPageCtrl, ISkribPageCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_MyTopicListPageCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"ItemContainer", &container_) || !lw::FindChildAs(self, u"SwitchPagePanel", &pager_) ||
        !lw::FindChildAs(self, u"PageNumEdit", &page_edit_) ||
        !lw::FindChildAs(self, u"TotalPageCountSta", &total_text_) ||
        !lw::FindChildAs(self, u"LoadingCtrlSecond", &loading_) || !lw::FindChildAs(self, u"NoItemTips", &no_items_) ||
        !lw::FindChildAs(self, u"RetryTips", &retry_tips_) || !lw::FindChildAs(self, u"RetryCtrl", &retry_)) {
      return S_OK;
    }
    for (int i = 0; i < 4; ++i) {
      if (!lw::FindChildAs(self, kPagerButtons[i].name, &buttons_[i])) return S_OK;
    }
    events_.Connect(buttons_[kFirst].get(), ControlEvent::kClick, &CMyTopicListPageCtrl::OnFirst);
    events_.Connect(buttons_[kPrev].get(), ControlEvent::kClick, &CMyTopicListPageCtrl::OnPrev);
    events_.Connect(buttons_[kNext].get(), ControlEvent::kClick, &CMyTopicListPageCtrl::OnNext);
    events_.Connect(buttons_[kLast].get(), ControlEvent::kClick, &CMyTopicListPageCtrl::OnLast);
    events_.Connect(retry_.get(), ControlEvent::kStaticClick, &CMyTopicListPageCtrl::OnRetry);
    events_.Connect(retry_.get(), ControlEvent::kClick, &CMyTopicListPageCtrl::OnRetry);
    events_.Connect(page_edit_.get(), ControlEvent::kEditKey, &CMyTopicListPageCtrl::OnPageKey);
    for (int i = 0; i < 4; ++i) {
      msgs_.Attach(buttons_[i].get());
      msgs_.AddMsgHandlerEx(buttons_[i].get(), FrameEvent::kMouseEnter, &CMyTopicListPageCtrl::OnEnter);
      msgs_.AddMsgHandlerEx(buttons_[i].get(), FrameEvent::kMouseLeave, &CMyTopicListPageCtrl::OnLeave);
    }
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
    msgs_.DetachAll();
    reply_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  // ISkribPageCtrl
  HRESULT GetPageType(ESKPAGE_TYPE* out) override {
    if (!out) return E_INVALIDARG;
    *out = type_;
    return S_OK;
  }
  HRESULT SetPageType(ESKPAGE_TYPE type) override {
    type_ = type;
    return S_OK;
  }
  HRESULT GetPageKey(UINT64* out) override {
    if (!out) return E_INVALIDARG;
    *out = key_;
    return S_OK;
  }
  HRESULT SetPageKey(UINT64 key) override {
    key_ = key;
    return S_OK;
  }
  HRESULT GetPageTitle(BSTR* out) override { return CMVBSTR(title_).CopyTo(out); }
  HRESULT SetPageTitle(LPCWSTR title) override {
    title_ = title ? title : u"";
    return S_OK;
  }

 private:
  static ComPtr<IMyTopicListMgr> Manager() { return Util::Core::GetService<IMyTopicListMgr>(); }

  void RemoveRows() {
    for (auto& row : rows_) {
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
    for (auto& button : buttons_) button->Enable(FALSE);
    SetImages(highlight);
    // A page still on its way refuses this one; its reply fills the list.
    mgr->UpdateMyTopicPage(page, FALSE, reply_.get());
  }

  void SetImages(int highlight) {
    for (int i = 0; i < 4; ++i) {
      buttons_[i]->SetImage(
          kLookNormal, GetResPathPrefix() + (i == highlight ? kPagerButtons[i].highlight : kPagerButtons[i].normal));
    }
  }

  void OnFirst(IMVData*) {
    FireReport(kPagerButtons[kFirst].report);
    Fetch(0, kFirst);
  }
  void OnPrev(IMVData*) {
    FireReport(kPagerButtons[kPrev].report);
    Fetch(current_ == 0 ? 0 : current_ - 1, kPrev);
  }
  void OnNext(IMVData*) {
    FireReport(kPagerButtons[kNext].report);
    Fetch(current_ + 1, kNext);
  }
  void OnLast(IMVData*) {
    FireReport(kPagerButtons[kLast].report);
    Fetch(total_ == 0 ? 0 : total_ - 1, kLast);
  }
  void OnRetry(IMVData*) { Fetch(current_, kNoHighlight); }
  void OnPageKey(IMVData* record) {
    DWORD key = 0;
    if (!record || !record->Get(Key<DWORD>{u"key"}, &key) || key != kVkEnter) return;
    FireReport(kEnterReport);
    std::u16string text;
    page_edit_->GetText(&text);
    DWORD n = 0, index = 0;
    if (text.empty() || Util::Convert::StrToUInt32(text, &n)) {
      if (total_ > 0 && n >= total_) {
        index = total_ - 1;
      } else {
        index = n == 0 ? 0 : n - 1;
      }
    }
    Fetch(index, kNoHighlight);
  }

  LRESULT OnEnter(ILWElement* sender, LWEvent*, BOOL* handled) { return Hover(sender, true, handled); }
  LRESULT OnLeave(ILWElement* sender, LWEvent*, BOOL* handled) { return Hover(sender, false, handled); }
  LRESULT Hover(ILWElement* sender, bool on, BOOL* handled) {
    for (int i = 0; i < 4; ++i) {
      if (QueryAs<ILWElement>(buttons_[i].get()).get() != sender) continue;
      buttons_[i]->SetImage(kLookNormal,
                            GetResPathPrefix() + (on ? kPagerButtons[i].highlight : kPagerButtons[i].normal));
    }
    if (handled) *handled = TRUE;
    return 0;
  }

  HRESULT OnTopicListReply(LONG result, UINT_PTR, IMVData* reply) {
    loading_->SetHidden(TRUE);
    if (!reply) return S_OK;
    current_ = reply->Value(TopicPageKey::kPageIndex);
    total_ = reply->Value(TopicPageKey::kTotalPage);
    if (total_ == 0) {
      no_items_->SetHidden(FALSE);
    } else {
      pager_->SetHidden(total_ == 1 ? TRUE : FALSE);
      const bool first = current_ == 0, last = total_ - 1 <= current_;
      if (first) {
        SetImage(kFirst, false);
        SetImage(kPrev, false);
      }
      if (last) {
        SetImage(kNext, false);
        SetImage(kLast, false);
      }
      buttons_[kFirst]->Enable(first ? FALSE : TRUE);
      buttons_[kPrev]->Enable(first ? FALSE : TRUE);
      buttons_[kNext]->Enable(last ? FALSE : TRUE);
      buttons_[kLast]->Enable(last ? FALSE : TRUE);
      CFmtString page;
      page.PropertyDWord(u"N", current_ + 1);
      page_edit_->SetText(page.DoFormat(u"$N$"));
      page_edit_->SetSel(-1, -1);
      CFmtString total;
      total.PropertyLong(u"TOTAL_PAGE", static_cast<LONG>(total_));
      total_text_->SetText(total.DoFormat(LoadPluginString(u"Skrib_TopicPage_TotalPage")));
    }
    ComPtr<IMVArray> list = reply->GetObject<IMVArray>(u"arrList");
    if (result == CALLBACK_RESULT_SUCCEED && list) {
      RemoveRows();
      for (DWORD i = 0; i < list->GetCount(); ++i) {
        ComPtr<IMVData> topic;
        if (list->GetAt(i, &topic) && topic) AddTopicItem(topic.get());
      }
      container_->UpdateLayout();
      UpdateLayout();
    } else {
      no_items_->SetHidden(TRUE);
      retry_tips_->SetHidden(FALSE);
    }
    return S_OK;
  }

  void SetImage(int index, bool highlight) {
    buttons_[index]->SetImage(
        kLookNormal, GetResPathPrefix() + (highlight ? kPagerButtons[index].highlight : kPagerButtons[index].normal));
  }

  void AddTopicItem(IMVData* topic) {
    ComPtr<ITopicListItem> row;
    if (!CreateObjectByIid(CLSID_TopicListItem, ITopicListItem::kIid, row.PutVoid()) || !row ||
        FAILED(row->OnCreate(QueryAs<ILWElement>(container_.get()).get(), nullptr))) {
      return;
    }
    const std::u16string name = u"#" + topic->Value(TopicPageKey::kName) + u"#";
    row->Init(topic->Value(TopicPageKey::kTopicId), name.c_str(), topic->Value(TopicPageKey::kFans),
              topic->Value(TopicPageKey::kMsgs), TRUE);
    rows_.push_back(row);
  }

  ESKPAGE_TYPE type_{};
  UINT64 key_ = 0;
  std::u16string title_;
  DWORD current_ = 0, total_ = 0;
  ComPtr<ILWPanel> container_;
  ComPtr<ILWFrame> pager_, loading_, no_items_, retry_tips_;
  ComPtr<ILWEdit> page_edit_;
  ComPtr<ILWStatic> total_text_, retry_;
  std::array<ComPtr<ILWButton>, 4> buttons_;
  std::vector<ComPtr<ITopicListItem>> rows_;
  CControlEventSink<CMyTopicListPageCtrl> events_{this};
  CControlMsgSink<CMyTopicListPageCtrl> msgs_{this};
  CCallbackSinkHolder<CallbackKeySink<CMyTopicListPageCtrl>> reply_{this};
};

SKRIB_OBJECT_ENTRY(CMyTopicListPageCtrl);
SKRIB_OBJECT_ALIAS(CMyTopicListPageCtrl, IMyTopicListPageCtrl::kIid);
