// The second landing frame: famous users on top, the recent messages below them.

#include <array>
#include <map>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/report_events.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/events.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/os/clock.h"
#include "platform/taskline/mv_timer.h"
#include "ui/base/api/head_ctrl.h"
#include "ui/base/api/head_ctrl_update_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/items/api/item_mgr_site.h"
#include "ui/items/api/loading_item.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/shell/api/frames.h"
#include "ui/shell/api/page_types.h"
#include "web/api/ad_frame.h"
#include "web/api/ad_frame_items.h"
#include "web/api/ad_page_logic2.h"
#include "web/landing/fade_in.h"
#include "web/landing/landing_heads.h"
#include "web/landing/landing_links.h"

namespace {

using landing::kOpaque;
using landing::NextFadeAlpha;

// A path suffix: OnCreate puts GetXtmlPathPrefix() in front of it before loading.
constexpr char16_t kLayout[] = u"\\Skrib\\AdPage2.xml|AdFrame";
constexpr char16_t kTag[] = u"CSkribAdFrame2|Skrib";
// The layout must hold this many numbered panels, heads and nick labels. FindChildren refuses it
// when one of them is missing, so this count and the layout have to change together.
constexpr size_t kUsers = 4;
constexpr DWORD kHeadClick = 0x10001;
// OnTimer tells the two timers apart by these ids, so they must stay different.
constexpr DWORD kClockTimer = 1, kFadeTimer = 2;
// The clock ticks once a minute; the fade takes a step every 50 ms, about twenty a second.
constexpr DWORD kClockMs = 60000, kFadeMs = 50;
// Scroll events come in bursts while the bar moves; OnScrolled takes at most one batch in this
// many milliseconds.
constexpr DWORD kScrollBatchGapMs = 800;
constexpr LONG kArrowStep = 30;
// A value of PAGE_ENTRY. It has the same number as kHeadClick, but that one is an event id and the
// two are never compared.
constexpr int kFromHostEntry = 0x10001;
// These are the Windows virtual key codes for Page Up, Page Down, Up and Down.
constexpr DWORD kKeyPageUp = 0x21, kKeyPageDown = 0x22, kKeyUp = 0x26, kKeyDown = 0x28;
constexpr char16_t kShownReport[] = u"85566391-70AF-4849-B108-03511834E98A";
constexpr char16_t kEntryRegisterReport[] = u"0x8002334";
inline constexpr Key<INT> kPageEntry{u"PAGE_ENTRY"};

// What the item and loading managers reach: the frame while it lives.
class CAdFrameListSite final : public com::Object<ISkribItemMgrSite> {
 public:
  // Until this call, and again after Detach, the getters for the container, the scroll view and
  // the loading manager answer E_FAIL, so managers that hold the site must cope with a failure.
  void Attach(ILWPanel* list, ILWScrollView* view) {
    list_ = list;
    view_ = view;
  }
  // The loading rows are removed while the list is still held. Once list_ is empty,
  // GetLoadingItemCtrlMgr fails early and cannot make a new manager for a frame that is going
  // away.
  void Detach() {
    if (loading_) loading_->RemoveAll();
    loading_.Reset();
    list_.Reset();
    view_.Reset();
  }

  HRESULT GetItemContainer(ILWPanel** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return list_ ? list_.CopyTo(out) : E_FAIL;
  }
  HRESULT GetStyle(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = 0;
    return S_OK;
  }
  HRESULT OnItemsLoaded(int) override { return S_OK; }
  HRESULT AttachGapItem(IUnknown*) override { return S_OK; }
  HRESULT Reserved1() override { return E_NOTIMPL; }
  HRESULT Reserved2() override { return E_NOTIMPL; }
  HRESULT Reserved3() override { return E_NOTIMPL; }
  // The same page type that the frame reports in OnCreate.
  HRESULT GetMsgPageType(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = static_cast<DWORD>(ESKPAGE_UNREGISTED);
    return S_OK;
  }
  HRESULT GetMsgPage(ISkribMsgPageCallback**) override { return E_FAIL; }
  HRESULT GetScrollView(ILWScrollView** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return view_ ? view_.CopyTo(out) : E_FAIL;
  }
  // The manager is made on the first request and then shared, so ShowLoading(FALSE) reaches the
  // same object that ShowLoading(TRUE) used. The caller receives its own reference; loading_ keeps
  // another until Detach.
  HRESULT GetLoadingItemCtrlMgr(ILoadingItemCtrlMgr** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!list_) return E_FAIL;
    if (!loading_) {
      loading_ = Util::Core::CreateObject<ILoadingItemCtrlMgr>(kLoadingItemCtrlMgrClsid);
      if (!loading_) return E_FAIL;
      loading_->SetOwner(this);
    }
    return loading_.CopyTo(out);
  }
  HRESULT GetFaultItemCtrlMgr(IFaultItemCtrlMgr**) override { return E_FAIL; }

 private:
  ComPtr<ILWPanel> list_;
  ComPtr<ILWScrollView> view_;
  ComPtr<ILoadingItemCtrlMgr> loading_;
};

}  // namespace

// The frame joins three helpers: logic_ fetches users and messages, items_ turns messages into
// rows, and site_ gives the managers the list and the scroll view. Results come back through data_
// to OnData, which fills the user panel or takes a batch of messages; scrolling takes further
// batches. OnCreate may stop halfway and still succeed, so wired_ and the null checks on logic_
// and items_ decide what later calls may touch.
class CSkribAdFrame2 final : public lw::CLWControlImpl<ISkribFrame, IMVTimerCallback> {
 public:
  static constexpr CLSID kClsid = CLSID_SkribAdFrame2;

  // The handler is set before OnCreate gives data_ to the logic, so the first result already finds
  // it.
  CSkribAdFrame2() { data_->SetHandler(&CSkribAdFrame2::OnData); }

  // A failed layout load is the one case that fails creation. When a child, a manager or the logic
  // is missing, the frame stays up without its events and timers, since wired_ is still false at
  // those returns.
  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    FireNamed(u"ReportInfo", &ISkribPageReportEvt::ReportInfo, static_cast<DWORD>(ESKPAGE_UNREGISTED));
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    // A click in the frame gives it the keys that scroll the messages.
    if (auto control = QueryAs<ILWControl>(Identity())) control->SetTabStop(TRUE);
    if (!FindChildren()) {
      SKLOG(3, kTag, u"%ls", u"the layout lacks a child");
      return S_OK;
    }
    // Without init data page_entry_ stays 0, and OnRegister then sends no entry report.
    if (init) page_entry_ = init->Value(kPageEntry);
    site_->Attach(list_.get(), view_.get());
    if (auto sorter = QueryAs<ILWSortContainer>(list_.get())) sorter->SetCompareSink(CreateSortKeyCompareSink().get());
    items_ = Util::Core::CreateObject<ISkribMsgItemCtrlMgr>(kMsgItemCtrlMgrClsid);
    factory_ = Util::Core::CreateObject<ISkribMsgItemFactory>(CLSID_AdFrameMsgItemFactory);
    if (!items_ || !factory_) return S_OK;
    // The host and the factory must be in place before the first LoadMsgs, as rows are made by the
    // factory and put into the host's list.
    items_->SetItemHost(site_.get());
    items_->SetItemFactory(factory_.get());
    // This comes before Init so that a result delivered during Init hides the loading row after it
    // was shown, not before.
    ShowLoading(TRUE);
    logic_ = Util::Core::CreateObject<IAdPageLogic2>(CLSID_AdPageLogic2);
    if (!logic_ || FAILED(logic_->Init(data_.get()))) {
      logic_.Reset();
      return S_OK;
    }
    events_.Connect(reg_btn_.get(), ControlEvent::kClick, &CSkribAdFrame2::OnRegister);
    events_.Connect(bottom_reg_btn_.get(), ControlEvent::kClick, &CSkribAdFrame2::OnRegister);
    if (SUCCEEDED(view_->GetScrollBar(kScrollVertical, bar_.Put())) && bar_)
      events_.Connect(bar_.get(), ControlEvent::kScrollMoved, &CSkribAdFrame2::OnScrolled);
    // The four heads share one handler and the four nicks another; ConnectEx passes the sender,
    // which tells them apart.
    for (size_t i = 0; i < kUsers; ++i) {
      events_.ConnectEx(heads_[i].get(), kHeadClick, &CSkribAdFrame2::OnHead);
      events_.ConnectEx(nicks_[i].get(), ControlEvent::kStaticClick, &CSkribAdFrame2::OnNick);
    }
    // From here on OnEvent may use the bar, the buttons and the view. It is set before
    // UpdateLayout so that a size event raised by that layout already places the bottom button.
    wired_ = true;
    SelfFrame()->UpdateLayout();
    MVTimer::SetInterval(kClockMs, this, kClockTimer);
    // Resizing is followed on the root frame, the one whose begin and end events are listened to
    // here. Without a root the frame still works, but its container keeps the anchor from the
    // layout.
    if (SUCCEEDED(SelfFrame()->GetRootFrame(root_.Put())) && root_ && SUCCEEDED(window_msgs_.Attach(root_.get()))) {
      window_msgs_.Connect(root_.get(), FrameEvent::kResizeBegin, &CSkribAdFrame2::OnResizeBegin);
      window_msgs_.Connect(root_.get(), FrameEvent::kResizeEnd, &CSkribAdFrame2::OnResizeEnd);
    }
    return S_OK;
  }

  // The sources of calls are cut first: window messages, timers, control events and data results.
  // Only then are the objects their handlers use released, so no handler runs halfway through the
  // teardown.
  HRESULT Destroy() override {
    window_msgs_.DisconnectAll();
    MVTimer::EraseTimerCallback(this, 0);
    events_.DisconnectAll();
    data_.Reset();
    logic_.Reset();
    // The rows go while the host is still set and attached; the manager lets go of the host before
    // site_ drops the list.
    if (items_) {
      items_->ReleaseAllItems();
      items_->SetItemHost(nullptr);
      items_.Reset();
    }
    site_->Detach();
    if (cut_line_) cut_line_->Destroy();
    cut_line_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  // Each showing sends the report and refreshes the logic, but the fade is started from here only
  // the first time. Hiding the tab does nothing.
  HRESULT OnSkribTabSelected(BOOL shown) override {
    if (!shown) return S_OK;
    FireReport(kShownReport);
    if (!logic_) return S_OK;
    logic_->Refresh(TRUE);
    // If the users have not arrived yet, StartFade returns at once and ShowUsers starts the fade
    // later.
    if (!shown_once_) {
      shown_once_ = true;
      StartFade();
    }
    return S_OK;
  }

  // Size and position changes are used here and still passed on to the inner object. A scroll key
  // that OnKey takes ends here, marked as handled; other keys go on to the inner object.
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && wired_) {
      // The nick labels' style underlines them under the pointer.
      if (event->id == FrameEvent::kSizeChanged || event->id == FrameEvent::kPositionChanged) {
        PlaceBottomButton();
      } else if (event->id == FrameEvent::kKeyDown) {
        if (!BarShown()) return S_OK;  // nothing to scroll: the key goes nowhere
        if (OnKey(static_cast<DWORD>(event->x))) {
          if (handled) *handled = TRUE;
          return S_OK;
        }
      }
    }
    auto own = QueryAs<ILWEventHandler>(inner());
    return own ? own->OnEvent(sender, event, handled, result) : S_OK;
  }

  HRESULT OnTimer(DWORD id) override {
    if (id == kClockTimer) {
      // The shared time is renewed before the rows are refreshed, so that they are drawn against
      // the new time.
      CShareResourceMgr::GetInstance().RefreshNowTime();
      if (items_) items_->RefreshItems();
    } else if (id == kFadeTimer) {
      Fade();
    }
    return S_OK;
  }

 protected:
  ~CSkribAdFrame2() override = default;

 private:
  // True only when every child was found. The rest of the class uses these pointers without
  // checking most of them, which is why OnCreate goes no further on false.
  bool FindChildren() {
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"ScrollView", &view_) || !lw::FindChildAs(self, u"Container", &container_) ||
        !lw::FindChildAs(self, u"FamousUserPanel", &famous_) || !lw::FindChildAs(self, u"SimpleMsgPanel", &list_) ||
        !lw::FindChildAs(self, u"RegBtn", &reg_btn_) || !lw::FindChildAs(self, u"BottomRegBtn", &bottom_reg_btn_))
      return false;
    for (size_t i = 0; i < kUsers; ++i) {
      auto named = [i](const char16_t* stem) {
        CMVStringW name;
        // Names count from 01 while the arrays count from 0: i = 0 gives FamousUserPanel01 and i =
        // 3 gives FamousUserPanel04.
        name.Format(u"%ls%02u", stem, static_cast<unsigned>(i + 1));
        return name;
      };
      if (!lw::FindChildAs(self, named(u"FamousUserPanel").c_str(), &places_[i]) ||
          !lw::FindChildAs(self, named(u"ImageCtrl").c_str(), &heads_[i]) ||
          !lw::FindChildAs(self, named(u"NickNameSta").c_str(), &nicks_[i]))
        return false;
    }
    return true;
  }

  // The flag is tested bit by bit and users come first, so a record with both bits set would be
  // handled as users only. Failed results and empty records are dropped.
  HRESULT OnData(LONG result, UINT_PTR, IMVData* record) {
    if (result != CALLBACK_RESULT_SUCCEED || !record) return S_OK;
    const BYTE flag = record->Value(AdPageKey::kFlag);
    if (flag & AdPageKey::kUsers) {
      ShowUsers(record);
    } else if (flag & AdPageKey::kTopics) {
      ShowLoading(FALSE);
      TakeBatch();
    }
    return S_OK;
  }

  // All places are hidden first and the callback shows those that FillHeads fills: with two users,
  // places 0 and 1 appear while 2 and 3 stay hidden. A record without a user list leaves the panel
  // as it was.
  void ShowUsers(IMVData* record) {
    ComPtr<IMVArray> users;
    if (!record->Get(AdPageKey::kUserList, &users) || !users) return;
    auto mgr = GetHeadCtrlUpdateMgr();
    // Batch mode is switched on around the whole refill and must be switched off again after it;
    // there is no return between the two calls.
    if (mgr) mgr->SetBatchMode(TRUE);
    famous_->SetHidden(TRUE);
    landing::ClearHeads(heads_);
    for (auto& place : places_) place->SetHidden(TRUE);
    landing::FillHeads(users.get(), heads_, [this](DWORD i, DWORD uin, const std::u16string& nick) {
      if (auto label = QueryAs<ILWStatic>(nicks_[i].get())) label->SetText(nick);
      nicks_[i]->SetToolTip(nick);
      places_[i]->SetHidden(FALSE);
      nick_uins_[nicks_[i].get()] = uin;
    });
    if (mgr) mgr->SetBatchMode(FALSE);
    if (nick_uins_.empty()) {
      famous_->SetHidden(TRUE);
    } else {
      StartFade();
    }
  }

  // Starts the fade from the beginning, even when one is running. The old timer is removed first,
  // and alpha goes to 0 before the panel is shown, so it does not flash at full strength.
  void StartFade() {
    if (!famous_ || nick_uins_.empty()) return;
    MVTimer::EraseTimerCallback(this, kFadeTimer);
    famous_->SetAlpha(0);
    famous_->SetHidden(FALSE);
    famous_->UpdateLayout();
    MVTimer::SetInterval(kFadeMs, this, kFadeTimer);
  }

  // One step of the fade. When NextFadeAlpha reports full opacity the timer ends, but that last
  // value is still applied; when it reports no fade, the timer ends and the panel is left alone.
  void Fade() {
    BYTE alpha = 0;
    const bool fading = NextFadeAlpha(famous_.get(), &alpha);
    if (!fading || alpha == kOpaque) MVTimer::EraseTimerCallback(this, kFadeTimer);
    if (!fading) return;
    BOOL visible = FALSE;
    SelfFrame()->IsVisible(&visible);
    famous_->SetHidden(visible ? FALSE : TRUE);
    famous_->SetAlpha(alpha);
  }

  void ShowLoading(BOOL show) {
    ComPtr<ILoadingItemCtrlMgr> loading;
    if (FAILED(site_->GetLoadingItemCtrlMgr(loading.Put())) || !loading) return;
    loading->ShowTopLoading(show, FALSE);
    list_->UpdateLayout();
  }

  // Fourteen more messages; the line above them comes with the first.
  void TakeBatch() {
    ComPtr<IMVArray> msgs;
    // An error or a missing array ends the call before BeginUpdate, so the list is not left in an
    // update.
    if (!logic_ || !items_ || FAILED(logic_->GetMsgs(msgs.Put())) || !msgs) return;
    list_->BeginUpdate();
    DWORD before = 0, after = 0;
    items_->GetItemCount(&before);
    items_->LoadMsgs(msgs.get(), nullptr, nullptr);
    items_->GetItemCount(&after);
    // Comparing the counts shows whether LoadMsgs added rows; when it added none, sorting and the
    // list's layout are skipped.
    if (after > before) {
      if (before == 0 && !AddCutLine()) {
        // Every way out after BeginUpdate has to call EndUpdate, this early one too.
        list_->EndUpdate();
        return;
      }
      // The first time, the cut line joins the list after the messages were loaded, so it is the
      // sort that brings it to its place.
      if (auto sorter = QueryAs<ILWSortContainer>(list_.get())) sorter->SortItems();
      list_->UpdateLayout();
    }
    list_->EndUpdate();
    SelfFrame()->UpdateLayout();
    PlaceBottomButton();
  }

  // Makes the line once and keeps it in cut_line_. The line goes straight into the list, not
  // through items_, so Destroy has to destroy it separately.
  bool AddCutLine() {
    if (cut_line_) return true;
    cut_line_ = Util::Core::CreateObject<ISkribItemCtrl>(CLSID_CutLineItemCtrl);
    if (!cut_line_ || FAILED(cut_line_->OnCreate(list_.get(), nullptr))) {
      SKLOG(3, kTag, u"%ls", u"no cut line");
      cut_line_.Reset();
      return false;
    }
    ComPtr<ILWFrame> parent;
    // Creation may already have put the line into the list; it is added only if it has no parent,
    // so it is not added twice.
    if (FAILED(cut_line_->GetParent(parent.Put())) || !parent) list_->AddChild(cut_line_.get());
    return true;
  }

  void OnScrolled(IMVData*) {
    const DWORD now = GetTickCount();
    // Zero means no batch was taken by scrolling yet. The unsigned subtraction also holds when the
    // tick count wraps: from 0xFFFFFF9C to 100 it gives 200, which is under 800, so the event is
    // dropped.
    if (last_batch_tick_ != 0 && now - last_batch_tick_ < kScrollBatchGapMs) return;
    last_batch_tick_ = now;
    TakeBatch();
  }

  // The bar counts as shown when its range is not empty. Without a bar, or when the range cannot
  // be read, the answer is false and OnEvent swallows the keys.
  bool BarShown() {
    LONG min = 0, max = 0;
    return bar_ && SUCCEEDED(bar_->GetScrollRange(&min, &max)) && max > min;
  }

  LONG ViewHeight() {
    SIZE view{};
    view_->GetViewSize(&view);
    return view.cy;
  }

  // The second register button, once every message is shown and the list is long.
  void PlaceBottomButton() {
    DWORD queued = 0;
    // While messages are still queued the button keeps its present state.
    if (!logic_ || !bottom_reg_btn_ || FAILED(logic_->GetMsgCount(&queued)) || queued != 0) return;
    RECT button{}, content{};
    reg_btn_->GetRect(&button);
    container_->GetRect(&content);
    // Subtracting the container's top takes out the scroll offset. With the first button's bottom
    // at 100 and the container scrolled to -200, the result is 300; in a view 500 high the first
    // button fits on the first screen, so the second is shown if there is a bar.
    const bool show = button.bottom - content.top < ViewHeight() && BarShown();
    bottom_reg_btn_->SetHidden(show ? FALSE : TRUE);
  }

  // Positive steps go towards the top and negative ones towards the end. The page keys move by the
  // full view height, read at each press. True means the key was used.
  bool OnKey(DWORD key) {
    switch (key) {
      case kKeyUp:
        view_->ScrollBy(0, kArrowStep);
        return true;
      case kKeyDown:
        view_->ScrollBy(0, -kArrowStep);
        return true;
      case kKeyPageUp:
        view_->ScrollBy(0, ViewHeight());
        return true;
      case kKeyPageDown:
        view_->ScrollBy(0, -ViewHeight());
        return true;
      default:
        return false;
    }
  }

  // Without the RIGHT anchor the container does not follow the width while the window is dragged,
  // which spares the rows a new layout at each step. OnResizeEnd restores the anchor and lays out
  // once.
  LRESULT OnResizeBegin(LWEvent*, BOOL*) {
    container_->SetAnchor(u"TOPLEFT");
    return 0;
  }
  LRESULT OnResizeEnd(LWEvent*, BOOL*) {
    container_->SetAnchor(u"TOPLEFT, RIGHT");
    container_->UpdateLayout();
    container_->Invalidate(FALSE);
    PlaceBottomButton();
    return 0;
  }

  void OnRegister(IMVData*) {
    landing::OpenRegistration();
    if (page_entry_ == kFromHostEntry) FireReport(kEntryRegisterReport);
  }

  void OnHead(DWORD, ILWElement* sender, IMVData*) { landing::OpenGuestPageOfHead(sender); }

  void OnNick(DWORD, ILWElement* sender, IMVData*) {
    // The map is keyed by ILWFrame pointers and the sender is an ILWElement, so each label is
    // asked for that interface before the two are compared.
    for (auto& [label, uin] : nick_uins_) {
      if (QueryAs<ILWElement>(label).get() == sender) landing::OpenGuestPageOf(uin);
    }
  }

  int page_entry_ = 0;
  bool wired_ = false;
  bool shown_once_ = false;
  DWORD last_batch_tick_ = 0;
  ComPtr<ILWScrollView> view_;
  ComPtr<ILWScrollBar> bar_;
  ComPtr<ILWFrame> container_, famous_, reg_btn_, bottom_reg_btn_, root_;
  ComPtr<ILWPanel> list_;
  // The three arrays share one index: places_[i] holds heads_[i] and nicks_[i] of the same user.
  std::array<ComPtr<ILWFrame>, kUsers> places_, heads_, nicks_;
  // It also tells whether users have arrived: StartFade does nothing while it is empty.
  std::map<ILWFrame*, DWORD> nick_uins_;  // labels are held by nicks_
  ComPtr<IAdPageLogic2> logic_;
  ComPtr<ISkribMsgItemCtrlMgr> items_;
  ComPtr<ISkribMsgItemFactory> factory_;
  ComPtr<ISkribItemCtrl> cut_line_;
  // Made with the frame and kept through Destroy, so it can be used without a null check; Detach
  // only empties it.
  ComPtr<CAdFrameListSite> site_ = com::Make<CAdFrameListSite>();
  CCallbackSinkHolder<CallbackKeySink<CSkribAdFrame2>> data_{this};
  CControlEventSink<CSkribAdFrame2> events_{this};
  CFrameEventSink<CSkribAdFrame2> window_msgs_{this};
};

SKRIB_OBJECT_ENTRY(CSkribAdFrame2);
