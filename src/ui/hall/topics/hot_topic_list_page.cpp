// The hot topics, a page of rows at a time from the hot-topic manager, whose
// counts fill in as they come; a pager with its page-number box; offline the rows
// go and a tip says so.

#include <array>
#include <map>
#include <vector>

#include "core/api/core.h"
#include "core/api/environment.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "discover/api/topic_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/convert.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/text.h"
#include "ui/base/api/layout_loading.h"
#include "ui/hall/api/hot_topic_page.h"
#include "ui/shell/api/page_ctrl.h"

namespace {

// Shows one page of hot topics and lets the user move through the pages by button or by typed
// number. Each move clears the rows, disables the buttons and asks the manager for a page;
// OnHotTopicList handles the answer, records the current page and total, and sets the pager to
// match. Page indexes are zero-based in requests and replies but one-based in the edit box. The
// handler may run again for topics already shown, so rows are looked up by topic id and refreshed
// rather than added twice.
constexpr char16_t kLayout[] = u"\\Skrib\\SkribHotTopic.xml|HotTopicListPage";
constexpr DWORD kVkEnter = 13;
constexpr char16_t kEnterReport[] = u"30E1266C-C2B5-42D5-AD70-F52378154B88";

// Ties a pager button's child name in the layout to its two images and to the report sent when it
// is pressed.
struct PagerButton {
  const char16_t* name;
  const char16_t* normal;
  const char16_t* highlight;
  const char16_t* report;
};
// The order must match PagerIndex, since the same index picks the entry here and the control in
// buttons_.
constexpr std::array<PagerButton, 4> kPagerButtons = {{
    {u"FirstPageBtn", u"\\Skrib\\RelationList\\firstbtn_normal.png", u"\\Skrib\\RelationList\\firstbtn_highlight.png",
     u"EB3179B1-0575-454B-8B62-5723DF1CAC1E"},
    {u"PrevPageBtn", u"\\Skrib\\RelationList\\prevbtn_normal.png", u"\\Skrib\\RelationList\\prevbtn_highlight.png",
     u"A82B6EFD-2A95-4113-832E-62E38C61B664"},
    {u"NextPageBtn", u"\\Skrib\\RelationList\\nextbtn_normal.png", u"\\Skrib\\RelationList\\nextbtn_highlight.png",
     u"76DE0D14-E816-4F72-9498-71E90B705744"},
    {u"LastPageBtn", u"\\Skrib\\RelationList\\lastbtn_normal.png", u"\\Skrib\\RelationList\\lastbtn_highlight.gft",
     u"B70B2BB5-F252-4F60-907C-C193CA888C48"},
}};
// kNoHighlight equals no button index, so StartFetch given this value draws all four buttons in
// their normal look.
enum PagerIndex { kFirst = 0, kPrev = 1, kNext = 2, kLast = 3, kNoHighlight = -1 };

}  // namespace

class CHotTopicListPageCtrl final : public lw::CLWControlImpl<ISkribHotTopicListPage, CSkribPageIdentity> {
 public:
  static constexpr CLSID kClsid = CLSID_HotTopicListPageCtrl;

  // The handler is bound before OnCreate, which already sends the first request.
  CHotTopicListPageCtrl() { reply_->SetHandler(&CHotTopicListPageCtrl::OnHotTopicList); }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"ItemContainer", &container_) || !lw::FindChildAs(self, u"SwitchPagePanel", &pager_) ||
        !lw::FindChildAs(self, u"TopicView", &view_) || !lw::FindChildAs(self, u"PageNumEdit", &page_edit_) ||
        !lw::FindChildAs(self, u"TotalPageCountSta", &total_text_) ||
        !lw::FindChildAs(self, u"LoadingCtrlSecond", &loading_) || !lw::FindChildAs(self, u"NoItemTips", &no_items_) ||
        !lw::FindChildAs(self, u"OfflineTips", &offline_))
      return E_FAIL;
    for (std::size_t i = 0; i < kPagerButtons.size(); ++i)
      if (!lw::FindChildAs(self, kPagerButtons[i].name, &buttons_[i])) return E_FAIL;
    events_.Connect(buttons_[kFirst].get(), ControlEvent::kClick, &CHotTopicListPageCtrl::OnFirst);
    events_.Connect(buttons_[kPrev].get(), ControlEvent::kClick, &CHotTopicListPageCtrl::OnPrev);
    events_.Connect(buttons_[kNext].get(), ControlEvent::kClick, &CHotTopicListPageCtrl::OnNext);
    events_.Connect(buttons_[kLast].get(), ControlEvent::kClick, &CHotTopicListPageCtrl::OnLast);
    events_.Connect(page_edit_.get(), ControlEvent::kEditKey, &CHotTopicListPageCtrl::OnPageKey);
    for (auto& b : buttons_) {
      msgs_.Attach(b.get());
      msgs_.AddMsgHandlerEx(b.get(), FrameEvent::kMouseEnter, &CHotTopicListPageCtrl::OnEnter);
      msgs_.AddMsgHandlerEx(b.get(), FrameEvent::kMouseLeave, &CHotTopicListPageCtrl::OnLeave);
    }
    auto mgr = Manager();
    if (!mgr) return E_FAIL;
    mgr->UpdateHotTopicPage(0, TRUE, reply_.get());
    // The first page is requested even when offline; just the loading sign depends on the
    // connection.
    if (!IsSelfOffline()) loading_->SetHidden(FALSE);
    return S_OK;
  }

  // Rows are destroyed first, while the container they were created in still exists. The event,
  // message and reply sinks are released before the inner control goes.
  HRESULT Destroy() override {
    ClearRows();
    events_.DisconnectAll();
    msgs_.DetachAll();
    reply_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  // When offline the rows are replaced by the tip whatever the flag says. When online, FALSE
  // changes nothing and TRUE starts over at page 0.
  HRESULT Reload(BOOL reload) override {
    if (IsSelfOffline()) {
      ClearRows();
      offline_->SetHidden(FALSE);
      return S_OK;
    }
    if (!reload) return S_OK;
    ClearRows();
    auto mgr = Manager();
    if (!mgr) return S_OK;
    offline_->SetHidden(TRUE);
    mgr->UpdateHotTopicPage(0, TRUE, reply_.get());
    loading_->SetHidden(FALSE);
    return S_OK;
  }

 private:
  static ComPtr<IHotTopicListMgr> Manager() { return Util::Core::GetService<IHotTopicListMgr>(); }

  // Both collections refer to the same rows and must be emptied together. An id left in by_id_
  // would make ShowTopic update a destroyed row instead of creating a new one.
  void ClearRows() {
    for (auto& row : rows_) row->Destroy();
    rows_.clear();
    by_id_.clear();
  }

  void SetImage(int index, bool highlight) {
    buttons_[index]->SetImage(
        kLookNormal, GetResPathPrefix() + (highlight ? kPagerButtons[index].highlight : kPagerButtons[index].normal));
  }

  // Every pager action: the rows go, the loading shows, and the page asked for comes.
  void StartFetch(DWORD page, int highlight) {
    ClearRows();
    loading_->SetHidden(FALSE);
    no_items_->SetHidden(TRUE);
    offline_->SetHidden(TRUE);
    // The buttons stay disabled while the page is awaited. OnHotTopicList enables them again
    // according to the new position when there are at least two pages.
    for (auto& b : buttons_) b->Enable(FALSE);
    for (int i = 0; i < 4; ++i) SetImage(i, i == highlight);
    if (auto mgr = Manager()) {
      // A page on its way refuses this one; the loading ends with that page's answer.
      mgr->UpdateHotTopicPage(page, FALSE, reply_.get());
    }
  }
  // The press is reported even when offline, where the rows then give way to the tip and nothing
  // is requested.
  void OnButton(int index, DWORD page) {
    FireReport(kPagerButtons[index].report);
    if (IsSelfOffline()) {
      ClearRows();
      offline_->SetHidden(FALSE);
      return;
    }
    if (!Manager()) return;
    StartFetch(page, index);
  }
  void OnFirst(IMVData*) { OnButton(kFirst, 0); }
  // The check for 0 keeps the unsigned index from wrapping round to 4294967295; OnLast guards an
  // unknown total in the same way.
  void OnPrev(IMVData*) { OnButton(kPrev, current_ == 0 ? 0 : current_ - 1); }
  void OnNext(IMVData*) { OnButton(kNext, current_ + 1); }
  void OnLast(IMVData*) { OnButton(kLast, total_ == 0 ? 0 : total_ - 1); }

  // Turns the one-based number typed by the user into a page index when Enter is pressed; other
  // keys are ignored.
  void OnPageKey(IMVData* record) {
    DWORD key = 0;
    if (!record || !record->Get(Key<DWORD>{u"key"}, &key) || key != kVkEnter) return;
    std::u16string text;
    page_edit_->GetText(&text);
    // Empty text or text that does not convert leaves the index at 0, the first page.
    DWORD n = 0, index = 0;
    if (!text.empty() && Util::Convert::StrToUInt32(text, &n)) {
      // Numbers past the end go to the last page. With a total of 5, typing 3 gives index 2, while
      // 5 and 9 both give 4. While the total is still 0 there is no upper limit, and 3 gives 2.
      if (total_ > 0 && n >= total_) {
        index = total_ - 1;
      } else {
        index = n == 0 ? 0 : n - 1;
      }
    }
    if (!Manager()) return;
    StartFetch(index, kNoHighlight);
    FireReport(kEnterReport);
  }

  LRESULT OnEnter(ILWElement* sender, LWEvent*, BOOL*) { return Hover(sender, true); }
  LRESULT OnLeave(ILWElement* sender, LWEvent*, BOOL*) { return Hover(sender, false); }
  // Finds the button by comparing ILWElement pointers and changes that button's image alone.
  LRESULT Hover(ILWElement* sender, bool on) {
    for (int i = 0; i < 4; ++i)
      if (QueryAs<ILWElement>(buttons_[i].get()).get() == sender) SetImage(i, on);
    return 0;
  }

  // Receives every answer to UpdateHotTopicPage. The position and the pager are updated before the
  // result is looked at, so a failed reply that carries data still sets them.
  HRESULT OnHotTopicList(LONG result, UINT_PTR, IMVData* reply) {
    // Holds the page so that it outlives the handler even if it is released while the rows are
    // being built.
    ComPtr<IUnknown> hold(Identity());
    loading_->SetHidden(TRUE);
    if (!reply) return S_OK;
    current_ = reply->Value(TopicPageKey::kPageIndex);
    total_ = reply->Value(TopicPageKey::kTotalPage);
    if (total_ == 0) {
      no_items_->SetHidden(FALSE);
    } else if (total_ == 1) {
      pager_->SetHidden(TRUE);
    } else {
      pager_->SetHidden(FALSE);
      // The total is at least 2 here, so total_ - 1 cannot wrap. With 5 pages, index 0 is first
      // and index 4 or above is last.
      const bool first = current_ == 0, last = current_ >= total_ - 1;
      if (first) {
        // A button about to be disabled loses the highlight that StartFetch or the mouse may have
        // left on it.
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
      // Index 0 is shown as 1; OnPageKey takes the one off again.
      page.PropertyDWord(u"N", current_ + 1);
      page_edit_->SetText(page.DoFormat(u"$N$"));
      page_edit_->SetSel(-1, -1);
      CFmtString total;
      total.PropertyLong(u"TOTAL_PAGE", static_cast<LONG>(total_));
      total_text_->SetText(total.DoFormat(LoadPluginString(u"Skrib_TopicPage_TotalPage")));
    }
    if (result == CALLBACK_RESULT_SUCCEED) {
      ComPtr<IMVArray> list = reply->Value(TopicPageKey::kList);
      // A successful reply without a list is shown as being offline, not as an empty result.
      if (!list) {
        no_items_->SetHidden(TRUE);
        offline_->SetHidden(FALSE);
        return S_OK;
      }
      for (DWORD i = 0; i < list->GetCount(); ++i) {
        ComPtr<IMVData> topic;
        if (list->GetAt(i, &topic) && topic) ShowTopic(topic.get());
      }
      // The layout is brought up to date once after the whole list, not for each row.
      container_->UpdateLayout();
      UpdateLayout();
      Invalidate(FALSE);
    } else {
      // This also takes back the tip that a total of 0 has just put up above.
      no_items_->SetHidden(TRUE);
      // If only the counts failed, the rows already shown stay and no offline tip appears.
      if (!reply->Value(TopicPageKey::kCountsFailed, FALSE)) offline_->SetHidden(FALSE);
      loading_->SetHidden(TRUE);
    }
    return S_OK;
  }

  // A topic known already is updated in place (its count came); a new one gets a row at the end.
  void ShowTopic(IMVData* topic) {
    const UINT64 id = topic->Value(TopicPageKey::kTopicId);
    const std::u16string name = topic->Value(TopicPageKey::kName), words = topic->Value(TopicPageKey::kSearchWords);
    const DWORD msgs = topic->Value(TopicPageKey::kMsgs);
    const BYTE type = topic->Value(TopicPageKey::kType);
    if (auto it = by_id_.find(id); it != by_id_.end()) {
      it->second->SetTopic(id, name, words, msgs, type);
      return;
    }
    auto row = Util::Core::CreateObject<ISkribHotTopicItem>(CLSID_HotTopicListItem);
    // A row that cannot be created is left out of both collections, so a later reply with the same
    // id tries again.
    if (!row || FAILED(row->OnCreate(container_.get(), nullptr))) return;
    row->SetTopic(id, name, words, msgs, type);
    rows_.push_back(row);
    by_id_[id] = row;
  }

  ComPtr<ILWFrame> container_, pager_, view_, loading_, no_items_, offline_;
  ComPtr<ILWEdit> page_edit_;
  ComPtr<ILWStatic> total_text_;
  std::array<ComPtr<ILWButton>, 4> buttons_;
  std::vector<ComPtr<ISkribHotTopicItem>> rows_;
  std::map<UINT64, ComPtr<ISkribHotTopicItem>> by_id_;
  DWORD current_ = 0, total_ = 0;
  CControlEventSink<CHotTopicListPageCtrl> events_{this};
  CControlMsgSink<CHotTopicListPageCtrl> msgs_{this};
  CCallbackSinkHolder<CallbackKeySink<CHotTopicListPageCtrl>> reply_{this};
};

SKRIB_OBJECT_ENTRY(CHotTopicListPageCtrl);
SKRIB_OBJECT_ALIAS(CHotTopicListPageCtrl, ISkribHotTopicListPage::kIid);
