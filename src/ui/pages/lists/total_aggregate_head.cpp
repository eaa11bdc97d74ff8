// The head of a message's conversation: the message as a full row, its
// rebroadcast, comment and option buttons, the all and comments tabs with their
// counters, and a tip with a link to comment when the chosen tab has nothing.

#include <algorithm>

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/msg/api/msg_api.h"
#include "data/api/msg_query.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/geometry.h"
#include "platform/lw/api/rich_static.h"
#include "platform/services/msg_data_fetch.h"
#include "platform/services/relation_service.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/layout_loading.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_menu_mgr.h"
#include "ui/items/api/msg_item_module.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/pages/api/total_aggregate.h"
#include "ui/pages/lists/listeners.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\TotalAggregate.xml|TotalAggregateHeadInfoCtrl";
constexpr char16_t kLinkStyle[] = u"com.mirevo.skrib:LinkTextNode";
constexpr DWORD kHeadKind = 14;
constexpr DWORD kHeadSortValue = 0xFFFFFFFF;  // above every message
constexpr DWORD kItemFlags = 0x1800;
constexpr DWORD kTimeTimer = 1;
// One minute, the rate at which the row's time text is renewed.
constexpr DWORD kTimeMs = 60000;
// A reply of this many messages or more says nothing about the totals.
constexpr DWORD kShortReply = 10;
// The user changes that show in the row's title.
constexpr DWORD kTitleChangeBits = 0x1400;

// For these types the conversation hangs on the message named by n64RootID, not on the message
// itself.
bool IsRelayType(BYTE type) { return type == 2 || type == 7 || type == 13; }

}  // namespace

// Two ids run through the head. shown_id_ is the message in the row and the target of the buttons;
// aggregate_id_ is the message whose rebroadcasts and comments are counted. Counts come from
// stored data, from short batches that the owner page reports and from update events, and each
// path ends in ShowCounters.
class CTotalAggregateHeadCtrl final : public CSkribItemCtrlImpl<ISkribTotalAggregateHeadCtrl, lw::FwdCalcSize> {
 public:
  static constexpr CLSID kClsid = CLSID_TotalAggregateHeadCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!init) return S_OK;
    const BYTE type = init->Value(Key<BYTE>{u"cType"});
    shown_id_ = init->Value(Key<UINT64>{u"ddwTweetID"});
    // A relay with id 50 and root 20 is shown as 50 and counted as 20. For a message of another
    // type both ids are 50.
    aggregate_id_ = IsRelayType(type) ? init->Value(Key<UINT64>{u"n64RootID"}) : shown_id_;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"TotalAggregateHeadInfoStackPanel", &stack_) ||
        !lw::FindChildAs(self, u"SkribItemArea", &item_area_) ||
        !lw::FindChildAs(self, u"NotReBoardandComment", &empty_tip_) ||
        !lw::FindChildAs(self, u"NotReBoardandCommentSta", &empty_text_) ||
        !lw::FindChildAs(self, u"CntTabPanel", &tabs_) || !lw::FindChildAs(self, u"AllMsgCount", &all_tab_) ||
        !lw::FindChildAs(self, u"CommentCount", &comment_tab_) || !lw::FindChildAs(self, u"BtnOption", &option_) ||
        !lw::FindChildAs(self, u"BtnReboard", &reboard_) || !lw::FindChildAs(self, u"BtnComment", &comment_)) {
      // With a part missing the head still counts as created, but it has no row, no connected
      // buttons and no timer. Later calls cope by checking the pointers they use.
      return S_OK;
    }
    empty_text_->Clear();
    empty_text_->AppendClassNode(kLinkStyle, LoadPluginString(u"Skrib_NoReboardCommentTips"), u"Comment");
    // Only marks the tab; no reload is asked for.
    SelectTab(true);
    events_.Connect(reboard_.get(), ControlEvent::kClick, &CTotalAggregateHeadCtrl::OnReboard);
    events_.Connect(comment_.get(), ControlEvent::kClick, &CTotalAggregateHeadCtrl::OnComment);
    events_.Connect(option_.get(), ControlEvent::kClick, &CTotalAggregateHeadCtrl::OnOption);
    events_.Connect(empty_text_.get(), ControlEvent::kNodeClick, &CTotalAggregateHeadCtrl::OnEmptyLink);
    events_.Connect(all_tab_.get(), ControlEvent::kClick, &CTotalAggregateHeadCtrl::OnAllTab);
    events_.Connect(comment_tab_.get(), ControlEvent::kClick, &CTotalAggregateHeadCtrl::OnCommentTab);
    // These callbacks may come while there is no row yet, hence the check of item_.
    favor_->on_changed = [this](IMVArray* ids) {
      if (item_ && pages::HoldsId(ids, shown_id_)) item_->UpdateItem(kUpdateFavor);
    };
    msgs_->on_updated = [this](const std::set<UINT64>& ids) { OnMsgsUpdated(ids); };
    users_->on_changed = [this](const UserInfoChangeMap& changes) { OnUsersChanged(changes); };
    // Without a row the head gets no item data and starts no timer.
    if (!CreateItem()) return S_OK;
    ComPtr<ISimpleItemData> data;
    if (FAILED(CreateSimpleItemData(data.Put())) || !data) return S_OK;
    data->SetKind(kHeadKind);
    data->SetSortValue(kHeadSortValue);
    SetItemData(data.get());
    FireReport(u"0x8002206");
    timer_.SetInterval(kTimeMs, kTimeTimer);
    return S_OK;
  }

  HRESULT Destroy() override {
    timer_.Reset();
    events_.DisconnectAll();
    // The callbacks hold a bare pointer to this object, so they are emptied before it goes away.
    favor_->on_changed = nullptr;
    msgs_->on_updated = nullptr;
    users_->on_changed = nullptr;
    if (item_) item_->Destroy();
    item_.Reset();
    // Gives up the reference to the page taken in SetOwnerPage.
    owner_.Reset();
    return CSkribItemCtrlImpl::Destroy();
  }

  HRESULT RefreshCounts() override {
    // Shows the stored counts at once, then asks for both messages to be refreshed. No callback
    // goes with that request; the head learns of changed messages through OnMsgsUpdated.
    UpdateCounters();
    if (auto fetch = Util::Core::GetService<IHostMsgDataFetch>()) {
      ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
      ids->Append(aggregate_id_);
      ids->Append(shown_id_);
      fetch->RefreshMsgs(ids.get(), nullptr);
    }
    return S_OK;
  }
  HRESULT SetOwnerPage(ISkribTotalAggregateCtrl* page) override {
    owner_ = page;
    return S_OK;
  }
  HRESULT HideEmptyTip() override {
    if (empty_tip_) empty_tip_->SetHidden(TRUE);
    return S_OK;
  }
  // A batch of fewer than ten messages is taken as the whole list, so its size corrects the
  // totals. On the all tab, 5 rebroadcasts, 4 comments and a batch of 6 give 4 comments and 2
  // rebroadcasts. On the comments tab a batch of 3 sets the comments to 3 and leaves the
  // rebroadcasts alone.
  HRESULT OnBatchLoaded(DWORD n) override {
    if (n >= kShortReply) return S_OK;
    if (all_chosen_) {
      if (n != rebroadcasts_ + comments_) {
        // Keeps the subtraction below from wrapping: with 8 comments and a batch of 6, comments
        // become 6 and rebroadcasts 0.
        if (comments_ > n) comments_ = n;
        rebroadcasts_ = n - comments_;
      }
    } else if (comments_ != n) {
      comments_ = n;
    }
    ShowCounters();
    return S_OK;
  }

  // A size change of the head or of one of its parts lays the row out again first, and so does the head's showing
  // when it had to wait for it: while hidden it has no width to give the row.
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && (event->id == FrameEvent::kSizeChanged || row_fit_.DueOn(sender, Identity(), event))) Relayout();
    return CSkribItemCtrlImpl::OnEvent(sender, event, handled, result);
  }

 private:
  bool CreateItem() {
    ComPtr<IMVData> record;
    if (!UtilSkrib::Msg::QueryMsgUnAddRef(shown_id_, 1, record.Put()) || !record) return false;
    ComPtr<ISkribMsgItemData> data;
    if (FAILED(CreateMsgItemData(record.get(), kItemFlags, data.Put())) || !data) return false;
    ComPtr<ISkribMsgItemCtrl> item;
    if (!CreateObjectByIid(kMsgItemCtrlClsid, ISkribMsgItemCtrl::kIid, item.PutVoid()) || !item) return false;
    if (FAILED(item->OnCreate(QueryAs<ILWElement>(item_area_.get()).get(), nullptr))) {
      // The item may be partly built when its creation fails, so it is destroyed before the
      // reference is dropped.
      item->Destroy();
      return false;
    }
    ComPtr<ILWFrame> parent;
    // Added by hand only if creating the item with its parent has not already placed it there.
    if (FAILED(item->GetParent(parent.Put())) || !parent) item_area_->AddChild(item.get());
    item->SetItemData(data.get());
    item->SetHidden(FALSE);
    // Stored only when the item is complete, and before Relayout, which does nothing without it.
    item_ = item;
    if (auto users = Util::Core::GetService<IUserRelationService>()) {
      ComPtr<IMVArray> none = Util::Data::CreateMVArray();
      users->FetchUserInfo(none.get(), 0, 0, nullptr);
    }
    RefreshCounts();
    // No real width is -1, so the Relayout below can't take the row for one already fitted.
    item_width_ = -1;
    Relayout();
    item_area_->UpdateLayout();
    return true;
  }

  // The row takes the stack panel's width, and its height follows from that.
  void Relayout() {
    if (!item_ || !stack_ || !row_fit_.Ready(SelfFrame())) return;
    SIZE size{};
    // An unchanged width needs no new layout. This also ends the round that a layout may start,
    // since a size change it causes comes back here through OnEvent.
    if (FAILED(stack_->GetSize(&size)) || size.cx == item_width_) return;
    // Noted before the row is resized, so that a size event raised during the resize finds the
    // width already handled.
    item_width_ = size.cx;
    // The width is fixed; the height is left open, so the row takes what its parts need at that width.
    item_->SetSize(size.cx, lw::kNoLimit);
    item_->UpdateLayout();
    item_area_->UpdateLayout();
  }

  void UpdateCounters() {
    DWORD rebroadcasts = 0, comments = 0;
    SKMsg::API::QueryReboardAndCommentMsgCount(aggregate_id_, &rebroadcasts, &comments);
    // A stored count can raise the figure but not lower it: 3 shown and 5 stored give 5, 3 shown
    // and 2 stored stay 3. Only OnBatchLoaded takes a count down.
    rebroadcasts_ = std::max(rebroadcasts_, rebroadcasts);
    comments_ = std::max(comments_, comments);
    ShowCounters();
  }

  void ShowCounters() {
    if (!all_tab_ || !comment_tab_) return;
    // What counts as empty depends on the tab. With 4 rebroadcasts and no comments, the tip is
    // hidden on the all tab and shown on the comments tab.
    const bool has = (all_chosen_ && rebroadcasts_ > 0) || comments_ > 0;
    empty_tip_->SetHidden(has ? TRUE : FALSE);
    CFmtString all;
    all.PropertyDWord(u"count", rebroadcasts_ + comments_);
    all_tab_->SetText(all.DoFormat(LoadPluginString(u"Skrib_TotalAggregate_All")));
    CFmtString only;
    only.PropertyDWord(u"count", comments_);
    comment_tab_->SetText(only.DoFormat(LoadPluginString(u"Skrib_TotalAggregate_Comment")));
  }

  // Sets both buttons each time, so exactly one is pushed. The counters and the tip are not
  // touched; they follow at the next ShowCounters.
  void SelectTab(bool all) {
    all_chosen_ = all;
    all_tab_->SetPushed(all ? TRUE : FALSE);
    comment_tab_->SetPushed(all ? FALSE : TRUE);
  }

  void OnReboard(IMVData*) {
    SKMsg::API::OpenInputWnd_RebroadMsg(shown_id_);
    FireReport(u"0x8002207");
  }
  void OnComment(IMVData*) {
    SKMsg::API::OpenInputWnd_CommentMsg(shown_id_, 0, nullptr);
    FireReport(u"0x8002208");
  }
  void OnOption(IMVData*) {
    RECT rect{};
    option_->GetRect(&rect);
    MsgItemMenu::ShowMsgOptionMenu(Identity(), shown_id_, rect);
    FireReport(u"0x8002209");
  }
  // Comments on the message that the conversation hangs on, whereas the comment button answers the
  // one shown in the row.
  void OnEmptyLink(IMVData*) { SKMsg::API::OpenInputWnd_CommentMsg(aggregate_id_, 0, nullptr); }
  void OnAllTab(IMVData*) {
    if (all_chosen_) {
      SelectTab(true);  // a toggle clicked again stays chosen
      return;
    }
    // The choice is switched before the reload, because OnBatchLoaded reads all_chosen_ to know
    // which total a batch speaks for.
    SelectTab(true);
    if (owner_) owner_->Reload(kAggregateAll);
  }
  void OnCommentTab(IMVData*) {
    if (!all_chosen_) {
      // The click may have released the toggle, so it is pushed in again; the list is already the
      // right one.
      SelectTab(false);
      return;
    }
    SelectTab(false);
    if (owner_) owner_->Reload(kAggregateComments);
  }

  void OnMsgsUpdated(const std::set<UINT64>& ids) {
    if (ids.count(aggregate_id_)) {
      UpdateCounters();
      if (item_) item_->UpdateItem(kUpdateCount | kUpdatePraise);
    }
    // When both ids are the same, the branch above has already renewed the praise, so this one is
    // for a relay whose own message changed.
    if (shown_id_ != aggregate_id_ && ids.count(shown_id_) && item_) item_->UpdateItem(kUpdatePraise);
  }
  void OnUsersChanged(const UserInfoChangeMap& changes) {
    if (!item_) return;
    ComPtr<ISkribMsgItemData> data;
    DWORD sender = 0;
    if (FAILED(item_->GetMsgItemData(data.Put())) || !data || FAILED(data->GetSenderUin(&sender))) return;
    auto found = changes.find(sender);
    // Changes of other users, or ones that don't show in the title, leave the row as it is.
    if (found == changes.end() || (found->second & kTitleChangeBits) == 0) return;
    item_->OnUserInfoChanged(sender);
    item_->UpdateLayout();
  }
  void OnTimer(DWORD id) {
    if (id != kTimeTimer || !item_) return;
    // The shared current time has to move on first, as the row's time text is renewed right after
    // it.
    CShareResourceMgr::GetInstance().RefreshNowTime();
    item_->UpdateItem(kUpdateTime);
  }

  UINT64 aggregate_id_ = 0, shown_id_ = 0;
  // The highest figures seen so far, unless a short batch has corrected them.
  DWORD rebroadcasts_ = 0, comments_ = 0;
  bool all_chosen_ = true;
  ComPtr<ILWFrame> stack_, item_area_, empty_tip_, tabs_;
  lw::OwedFit row_fit_;
  // The width the row was last laid out for, or -1 if it has not been yet.
  LONG item_width_ = -1;
  ComPtr<ILWRichStatic> empty_text_;
  ComPtr<ILWButton> all_tab_, comment_tab_, option_, reboard_, comment_;
  ComPtr<ISkribMsgItemCtrl> item_;
  ComPtr<ISkribTotalAggregateCtrl> owner_;
  CControlEventSink<CTotalAggregateHeadCtrl> events_{this};
  ComPtr<pages::CFavorEventEars> favor_ = com::Make<pages::CFavorEventEars>();
  ComPtr<pages::CMsgEventEars> msgs_ = com::Make<pages::CMsgEventEars>();
  ComPtr<pages::CUserEventEars> users_ = com::Make<pages::CUserEventEars>();
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
};

SKRIB_OBJECT_ENTRY(CTotalAggregateHeadCtrl);
