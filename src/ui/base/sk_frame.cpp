/*
 * Runs a control that loads a layout, starts a loader and then shows one of several keyed pages
 * inside shared scroll, loading, error, empty and paging panels. The loader's answer ends in
 * FinishLoad, which opens the wanted page. Pages report through a notify sink that lets only the
 * current page through, and OnPageNotify then asks that page for its state, pager and more data
 * and updates the panels. Clicks travel the other way, from the buttons to the page's interfaces.
 * The owner follows progress through state_ and the event raised after it is set.
 */
#include "ui/base/api/sk_frame.h"

#include <map>

#include "core/api/object_entry.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/text.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SKPageFrame.xml|PageFrame";
// The one result FinishLoad takes as success. Any other value, 0 included, shows the frame's error
// panel.
constexpr LONG kLoadSucceeded = -2;
// Marks that no page is wanted, so a page stored under key -1 is not opened by FinishLoad.
constexpr int kNoPage = -1;
constexpr DWORD kMoreTimer = 1;
constexpr DWORD kMoreDelayMs = 200;
inline constexpr Key<DWORD> kEditKeyCode{u"key"};

// What a page notification asks the frame to redo.
enum NotifyType : BYTE {
  kNotifyContent = 1,
  kNotifyMore = 2,
  kNotifySwitched = 3,
};

bool IsLoadingState(DWORD s) { return s == kPageLoading || s == kPageLoadingWithRows; }

void HideFrame(ILWFrame* f, bool hide) {
  if (f) f->SetHidden(hide ? TRUE : FALSE);
}
void EnableFrame(ILWFrame* f, bool on) {
  if (f) f->Enable(on ? TRUE : FALSE);
}

// A decimal number and nothing else.
bool ParseUnsigned(std::u16string_view text, DWORD* out) {
  // Empty text is refused here, since the loop would otherwise let it pass as 0.
  if (text.empty()) return false;
  UINT64 v = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + static_cast<UINT64>(c - u'0');
    // Checked after each digit, so v is at most 0xFFFFFFFF before the next multiplication and
    // cannot overflow 64 bits. "4294967295" passes, "4294967296" fails on its last digit, and
    // "007" gives 7.
    if (v > 0xFFFFFFFFull) return false;
  }
  *out = static_cast<DWORD>(v);
  return true;
}

std::u16string Decimal(DWORD v) {
  std::u16string s;
  // The body runs once even for 0, which gives "0". For 120 the text grows from the front: "0",
  // "20", "120".
  do {
    s.insert(s.begin(), static_cast<char16_t>(u'0' + v % 10));
    v /= 10;
  } while (v);
  return s;
}

}  // namespace

class CSKFrame;

// What the pages call: it passes notifications of the current page on to its frame.
class CSKFramePageNotify final : public com::Object<ISKFramePageNotify> {
 public:
  // The pointer holds no reference. The frame sets it once its controls are ready and clears it in
  // Destroy and in its destructor, because a page may keep the sink longer than the frame lives.
  void SetFrame(CSKFrame* frame) { frame_ = frame; }
  HRESULT OnPageStateChanged(ISKFramePage* page) override;
  HRESULT OnPageMoreChanged(ISKFramePage* page) override;

 private:
  CSKFrame* frame_ = nullptr;
};

class CSKFrame final : public com::Containable<lw::CLWControlImpl<ISKFrame>> {
 public:
  using Base = lw::CLWControlImpl<ISKFrame>;
  static constexpr CLSID kClsid = CLSID_SKFrame;

  CSKFrame() { load_cb_->SetHandler(&CSKFrame::OnLoaded); }
  ~CSKFrame() override {
    // The timer and the load callback both lead back to this object, so they are cut off before
    // the members go.
    more_timer_.Reset();
    load_cb_.Reset();
    notify_->SetFrame(nullptr);
  }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    // The frame keeps its own data object, filled from init. When init is null, GetInitData still
    // hands out an object, an empty one.
    init_ = Util::Data::CreateMVData();
    if (init) init->CopyTo(init_.get());
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrameOf(Identity());
    // Each name must exist in the layout with the expected interface. The chain stops at the first
    // miss and creation fails before any event is connected, so renaming a control in the layout
    // means changing it here too.
    bool found = Find(self, u"FrameLoadingCtrl", &frame_loading_) && Find(self, u"FrameErrorPanel", &frame_error_) &&
                 Find(self, u"FrameErrorTipsSta", &frame_error_tips_) &&
                 Find(self, u"FrameErrorRetrySta", &frame_error_retry_) &&
                 Find(self, u"SwitchPagePanel", &switch_page_) && Find(self, u"FirstBtn", &first_) &&
                 Find(self, u"LastBtn", &last_) && Find(self, u"PrevBtn", &prev_) && Find(self, u"NextBtn", &next_) &&
                 Find(self, u"PageNumEdit", &page_num_) && Find(self, u"TotalPageCountSta", &total_) &&
                 Find(self, u"ScrollView", &scroll_) && Find(self, u"HeadPanel", &head_) &&
                 Find(self, u"ItemContainer", &items_) && Find(self, u"ErrorPanel", &error_) &&
                 Find(self, u"ErrorTipsSta", &error_tips_) && Find(self, u"ErrorRetrySta", &error_retry_) &&
                 Find(self, u"EmptyPanel", &empty_) && Find(self, u"EmptyTipsSta", &empty_tips_) &&
                 Find(self, u"LoadingCtrl", &loading_) && Find(self, u"DefinePanel", &define_) &&
                 Find(self, u"MoreCtrl", &more_) && Find(self, u"MoreCtrlPanel", &more_link_panel_) &&
                 Find(self, u"MoreTipsPanel", &more_tips_panel_) && Find(self, u"MoreSta", &more_link_) &&
                 Find(self, u"MoreTips", &more_tips_) && Find(self, u"SwitchPanel", &full_pager_) &&
                 Find(self, u"EasySwitchPanel", &easy_pager_) && Find(self, u"EasyPrevBtn", &easy_prev_) &&
                 Find(self, u"EasyNextBtn", &easy_next_);
    if (!found) return E_FAIL;

    events_.Connect(frame_error_retry_.get(), ControlEvent::kClick, &CSKFrame::OnFrameRetry);
    events_.Connect(first_.get(), ControlEvent::kClick, &CSKFrame::OnFirst);
    events_.Connect(prev_.get(), ControlEvent::kClick, &CSKFrame::OnPrev);
    events_.Connect(next_.get(), ControlEvent::kClick, &CSKFrame::OnNext);
    events_.Connect(last_.get(), ControlEvent::kClick, &CSKFrame::OnLast);
    events_.Connect(error_retry_.get(), ControlEvent::kClick, &CSKFrame::OnPageRetry);
    events_.Connect(more_link_.get(), ControlEvent::kClick, &CSKFrame::OnMoreClick);
    // The easy pager shares the handlers of the full one; UpdatePager shows one of the two at a
    // time.
    events_.Connect(easy_prev_.get(), ControlEvent::kClick, &CSKFrame::OnPrev);
    events_.Connect(easy_next_.get(), ControlEvent::kClick, &CSKFrame::OnNext);
    events_.Connect(page_num_.get(), ControlEvent::kEditKey, &CSKFrame::OnPageNumKey);
    ComPtr<ILWScrollBar> bar;
    // The scroll bar is optional: without it creation goes on, but reaching the end never arms the
    // more timer.
    if (SUCCEEDED(scroll_->GetScrollBar(kScrollVertical, bar.Put())) && bar) {
      events_.Connect(bar.get(), ControlEvent::kScrollAtEnd, &CSKFrame::OnScrollAtEnd);
    }
    notify_->SetFrame(this);
    // With no current page this hides the content panels and sets kFrameLoaded for a moment.
    // RunLoader must follow, as it puts the real load state in its place.
    UpdateContent();
    RunLoader();
    return S_OK;
  }

  HRESULT Destroy() override {
    // Pages are detached while the map and the sink still stand. After the sink is cleared, a page
    // that still holds it gets E_FAIL.
    for (auto& [key, page] : pages_) page->Detach();
    pages_.clear();
    current_.Reset();
    notify_->SetFrame(nullptr);
    more_timer_.Erase();
    events_.DisconnectAll();
    return Base::Destroy();
  }

  // Only stored; RunLoader uses it. If none is set by OnCreate, the load counts as done at once
  // and Refresh no longer starts a loader, so set it before OnCreate.
  HRESULT SetFrameLoader(ISKFrameLoader* loader) override {
    loader_ = loader;
    return S_OK;
  }
  HRESULT Refresh() override {
    // The loader runs again only if it never ran or failed. While it is running a refresh does
    // nothing, and after a successful load the current page reloads instead.
    if (state_ == kFrameNotLoaded || state_ == kFrameLoadFailed) {
      RunLoader();
    } else if (state_ != kFrameLoading && current_) {
      current_->Reload(TRUE);
    }
    return S_OK;
  }
  HRESULT AddPage(int key, ISKFramePage* page) override {
    if (!page) return E_FAIL;
    // A page added under a key already in use takes the place of the earlier one in the map.
    pages_[key] = page;
    return S_OK;
  }
  HRESULT SetCurrentPageKey(int key) override {
    // Does not switch by itself: FinishLoad opens this key after a successful load, so the page
    // must have been added by then.
    wanted_key_ = key;
    return S_OK;
  }
  HRESULT SwitchPage(int key, DWORD) override {
    auto it = pages_.find(key);
    if (it == pages_.end()) return E_FAIL;
    ComPtr<ISKFramePage> page = it->second;
    // Switching to the page already shown succeeds without activating it again or raising an
    // event.
    if (page.get() == current_.get()) return S_OK;
    // The new page is not current yet, so what it reports during OnActivate is refused by
    // FromPage. The switch notification below reads its state afterwards and makes up for that.
    page->OnActivate();
    page->Show(TRUE);
    if (current_) current_->Show(FALSE);
    current_ = page;
    current_key_ = key;
    OnPageNotify(kNotifySwitched);
    return S_OK;
  }
  HRESULT GetCurrentPage(ISKFramePage** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return current_ ? current_.CopyTo(out) : E_FAIL;
  }
  HRESULT GetPage(int key, ISKFramePage** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto it = pages_.find(key);
    return it == pages_.end() ? E_FAIL : it->second.CopyTo(out);
  }
  HRESULT GetFrameState(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = state_;
    return S_OK;
  }
  HRESULT GetInitData(IMVData** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return init_ ? init_.CopyTo(out) : E_FAIL;
  }
  HRESULT GetPageNotifySink(ISKFramePageNotify** out) override {
    if (!out) return E_POINTER;
    *out = ComPtr<ISKFramePageNotify>(notify_.get()).Detach();
    return S_OK;
  }
  HRESULT GetHeadPanel(ILWPanel** out) override { return Hand(head_, out); }
  HRESULT GetItemContainer(ILWPanel** out) override { return Hand(items_, out); }

  // From the notify sink: only the current page is heard.
  HRESULT FromPage(ISKFramePage* page, NotifyType type) {
    // Pages in the background may change freely; their state is read when they become current.
    if (!page || page != current_.get()) return E_FAIL;
    OnPageNotify(type);
    return S_OK;
  }

 private:
  template <class I>
  static bool Find(ILWFrame* self, const char16_t* name, ComPtr<I>* out) {
    return lw::FindChildControl(self, name, out);
  }
  static HRESULT Hand(const ComPtr<ILWPanel>& p, ILWPanel** out) {
    if (!out) return S_OK;
    *out = ComPtr<ILWPanel>(p).Detach();
    return S_OK;
  }

  void SetFrameState(DWORD s) { state_ = s; }
  void RaiseStateChanged() { Raise(static_cast<ControlEvent>(kSKFrameStateEvent)); }

  void RunLoader() {
    // All four areas start hidden, so a retry does not leave the old error or pager on screen
    // while the loader runs.
    HideFrame(frame_loading_.get(), true);
    HideFrame(frame_error_.get(), true);
    HideFrame(switch_page_.get(), true);
    HideFrame(scroll_.get(), true);
    if (!loader_) {
      FinishLoad(kLoadSucceeded);
      return;
    }
    // The count tells whether FinishLoad ran inside StartLoad. If it was 0 before and 1 after, the
    // answer is in, and setting kFrameLoading below would overwrite the final state.
    const DWORD loads_before = loads_finished_;
    // The local reference keeps the loader alive if the call replaces loader_.
    ComPtr<ISKFrameLoader> loader = loader_;
    if (FAILED(loader->StartLoad(load_cb_.get()))) {
      FinishLoad(E_FAIL);
      return;
    }
    // A loader that answered inside StartLoad has already settled the state.
    if (loads_finished_ != loads_before) return;
    HideFrame(frame_loading_.get(), false);
    SetFrameState(kFrameLoading);
    RaiseStateChanged();
  }

  HRESULT OnLoaded(LONG result, UINT_PTR, IMVData*) {
    FinishLoad(result);
    return S_OK;
  }

  void FinishLoad(LONG result) {
    ++loads_finished_;
    if (result == kLoadSucceeded) {
      HideFrame(frame_loading_.get(), true);
      HideFrame(frame_error_.get(), true);
      SetFrameState(kFrameLoaded);
      // SwitchPage may move the state on from kFrameLoaded: a page already in content leaves
      // kFramePageContent. If the key is unknown or none is wanted, kFrameLoaded stays.
      if (wanted_key_ != kNoPage) SwitchPage(wanted_key_, 0);
    } else {
      CMVBSTR text;
      if (loader_) loader_->GetErrorText(&text);
      frame_error_tips_->SetText(text.View());
      HideFrame(frame_loading_.get(), true);
      HideFrame(frame_error_.get(), false);
      SetFrameState(kFrameLoadFailed);
    }
    RaiseStateChanged();
  }

  void OnPageNotify(NotifyType type) {
    // Set while the panels change, so that OnScrollAtEnd can tell a scroll end caused by this
    // update from one made by the user.
    notifying_ = true;
    if (type == kNotifyContent || type == kNotifySwitched) {
      UpdateContent();
      UpdatePager();
      UpdateMore();
    } else if (type == kNotifyMore) {
      UpdateMore();
    }
    notifying_ = false;
  }

  DWORD PageState() {
    DWORD s = kPageNone;
    if (current_) current_->GetState(&s);
    return s;
  }

  void UpdateContent() {
    const DWORD s = PageState();
    struct Shown {
      bool scroll, items, loading, error, empty, define;
    };
    // Indexed by the page state, as is kFrameFor below. A new page state needs a row at the same
    // position in both tables, and the checks against kPageContent must still cover the last one.
    static constexpr Shown kTable[] = {
        {false, false, false, false, false, false},  // none
        {true, false, true, false, false, false},    // loading
        {true, true, true, false, false, false},     // loading with rows
        {true, false, false, true, false, false},    // error
        {true, false, false, false, true, false},    // empty
        {true, false, false, false, false, true},    // page-defined
        {true, true, false, false, false, false},    // content
    };
    // A state beyond the table is shown like no page at all, and the frame state is then left as
    // it was.
    const Shown& v = kTable[s <= kPageContent ? s : kPageNone];
    HideFrame(scroll_.get(), !v.scroll);
    HideFrame(items_.get(), !v.items);
    HideFrame(loading_.get(), !v.loading);
    HideFrame(error_.get(), !v.error);
    HideFrame(empty_.get(), !v.empty);
    HideFrame(define_.get(), !v.define);
    CMVBSTR error, empty;
    if (current_) {
      current_->GetErrorText(&error);
      current_->GetEmptyText(&empty);
    }
    // Both texts are set on each update, so without a current page the previous page's messages
    // are cleared.
    error_tips_->SetText(error.View());
    empty_tips_->SetText(empty.View());
    static constexpr DWORD kFrameFor[] = {kFrameLoaded,    kFramePageLoading, kFramePageLoading, kFramePageError,
                                          kFramePageEmpty, kFramePageDefined, kFramePageContent};
    if (s <= kPageContent) SetFrameState(kFrameFor[s]);
    RaiseStateChanged();
  }

  ComPtr<ISKFramePager> Pager() { return QueryAs<ISKFramePager>(current_.get()); }

  void UpdatePager() {
    SKPagerInfo info;
    if (auto pager = Pager()) pager->GetPagerInfo(&info);
    // Exactly one of the two pagers is visible inside the switch panel.
    HideFrame(full_pager_.get(), info.reduced != 0);
    HideFrame(easy_pager_.get(), info.reduced == 0);
    // Pages count from 0 inside and from 1 on screen: current 0 of 5 shows "1" and "/5".
    page_num_->SetText(Decimal(info.current + 1));
    total_->SetText(u"/" + Decimal(info.count));
    // A single page needs no pager. Leaving early also means count is at least 2 below, so count -
    // 1 cannot wrap.
    const bool show = info.show != 0 && info.count >= 2;
    HideFrame(switch_page_.get(), !show);
    if (!show) return;
    // Paging is locked while the page loads; the content update that follows the load calls this
    // again and enables what applies.
    if (IsLoadingState(PageState())) {
      for (ILWFrame* f : {static_cast<ILWFrame*>(first_.get()), static_cast<ILWFrame*>(prev_.get()),
                          static_cast<ILWFrame*>(next_.get()), static_cast<ILWFrame*>(last_.get()),
                          static_cast<ILWFrame*>(easy_prev_.get()), static_cast<ILWFrame*>(easy_next_.get()),
                          static_cast<ILWFrame*>(page_num_.get())}) {
        EnableFrame(f, false);
      }
      return;
    }
    const bool back = info.current > 0;
    // With count 5, current 3 can still go forward and current 4 cannot.
    const bool forward = info.current < info.count - 1;
    EnableFrame(first_.get(), back);
    EnableFrame(prev_.get(), back);
    EnableFrame(easy_prev_.get(), back);
    EnableFrame(next_.get(), forward);
    EnableFrame(last_.get(), forward);
    EnableFrame(easy_next_.get(), forward);
    EnableFrame(page_num_.get(), true);
  }

  void UpdateMore() {
    SKMoreInfo info;
    if (auto more = QueryAs<ISKFrameMore>(current_.get())) more->GetMoreInfo(&info);
    // The more area belongs to finished content and stays hidden while further rows load.
    const bool show = info.show != 0 && PageState() == kPageContent;
    HideFrame(more_.get(), !show);
    if (!show) return;
    HideFrame(more_link_panel_.get(), info.as_link == 0);
    HideFrame(more_tips_panel_.get(), info.as_link != 0);
    // Only the tips form takes its text from the page; the link keeps the one it has.
    if (info.as_link == 0) more_tips_->SetText(info.tips);
  }

  void OnFrameRetry(IMVData*) { RunLoader(); }
  void OnPageRetry(IMVData*) {
    if (current_) current_->Reload(FALSE);
  }
  // The step is a template argument, so one body serves all four buttons. The pager is read again
  // afterwards, which shows the page really reached.
  template <HRESULT (ISKFramePager::*Step)()>
  void Page() {
    if (auto pager = Pager()) ((*pager).*Step)();
    UpdatePager();
  }
  void OnFirst(IMVData*) { Page<&ISKFramePager::FirstPage>(); }
  void OnPrev(IMVData*) { Page<&ISKFramePager::PrevPage>(); }
  void OnNext(IMVData*) { Page<&ISKFramePager::NextPage>(); }
  void OnLast(IMVData*) { Page<&ISKFramePager::LastPage>(); }
  void OnMoreClick(IMVData*) {
    if (auto more = QueryAs<ISKFrameMore>(current_.get())) more->OnMoreClick();
  }
  void OnPageNumKey(IMVData* record) {
    DWORD key = 0;
    if (!record || !record->Get(kEditKeyCode, &key) || key != kVkEnterKey) return;
    std::u16string text;
    page_num_->GetText(&text);
    DWORD n = 0;
    // Text that is not a plain number leaves both the page and the edit box as they are.
    if (!ParseUnsigned(text, &n)) return;
    // Typing 0 is taken as 1, so n - 1 cannot wrap. Typing 3 goes to page index 2.
    if (n < 1) n = 1;
    if (auto pager = Pager()) pager->GoToPage(n - 1);
    UpdatePager();
  }
  // Only the frame's own page updates arm the more timer; a user's scroll does not.
  void OnScrollAtEnd(IMVData*) {
    if (!notifying_ || IsLoadingState(PageState())) return;
    // Restarting the timer joins several scroll ends of one update into a single call, 200 ms
    // after the last.
    more_timer_.Erase(kMoreTimer);
    more_timer_.SetTimeout(kMoreDelayMs, kMoreTimer);
  }
  void OnMoreTimer(DWORD id) {
    if (id != kMoreTimer) return;
    // The page is looked up when the timer fires, so after a switch the new current page gets the
    // call.
    if (auto more = QueryAs<ISKFrameMore>(current_.get())) more->OnScrollToEnd();
  }

  static constexpr DWORD kVkEnterKey = 13;

  ComPtr<ILWControl> frame_loading_;
  ComPtr<ILWPanel> frame_error_;
  ComPtr<ILWStatic> frame_error_tips_;
  ComPtr<ILWStatic> frame_error_retry_;
  ComPtr<ILWPanel> switch_page_;
  ComPtr<ILWButton> first_, last_, prev_, next_;
  ComPtr<ILWEdit> page_num_;
  ComPtr<ILWStatic> total_;
  ComPtr<ILWScrollView> scroll_;
  ComPtr<ILWPanel> head_, items_, error_;
  ComPtr<ILWStatic> error_tips_, error_retry_;
  ComPtr<ILWPanel> empty_;
  ComPtr<ILWStatic> empty_tips_;
  ComPtr<ILWControl> loading_;
  ComPtr<ILWPanel> define_;
  ComPtr<ILWControl> more_;
  ComPtr<ILWPanel> more_link_panel_, more_tips_panel_;
  ComPtr<ILWStatic> more_link_, more_tips_;
  ComPtr<ILWPanel> full_pager_, easy_pager_;
  ComPtr<ILWButton> easy_prev_, easy_next_;

  CControlEventSink<CSKFrame> events_{this};
  // Holds a reference to each added page until Destroy; current_ is a further reference to the one
  // shown.
  std::map<int, ComPtr<ISKFramePage>> pages_;
  ComPtr<ISKFramePage> current_;
  int current_key_ = kNoPage;
  int wanted_key_ = kNoPage;
  ComPtr<CSKFramePageNotify> notify_ = com::Make<CSKFramePageNotify>();
  ComPtr<IMVData> init_;
  DWORD state_ = kFrameNotLoaded;
  // Grows with each finished load, good or bad; RunLoader compares it around StartLoad.
  DWORD loads_finished_ = 0;
  ComPtr<ISKFrameLoader> loader_;
  CCallbackSinkHolder<CallbackKeySink<CSKFrame>> load_cb_{this};
  MVTimer::CallbackSink more_timer_{[this](DWORD id) { OnMoreTimer(id); }};
  bool notifying_ = false;
};

// Defined after the frame because FromPage needs the complete class.
HRESULT CSKFramePageNotify::OnPageStateChanged(ISKFramePage* page) {
  return frame_ ? frame_->FromPage(page, kNotifyContent) : E_FAIL;
}
HRESULT CSKFramePageNotify::OnPageMoreChanged(ISKFramePage* page) {
  return frame_ ? frame_->FromPage(page, kNotifyMore) : E_FAIL;
}

SKRIB_OBJECT_ENTRY(CSKFrame);
SKRIB_LW_CLASS(CSKFrame, u"SkribPageFrame");
