// The profile header of the signed-in user's own page: the base block and level
// badge as on another user's page, the own counts (favourites, lists, blocked users,
// apps) with the new-fans and new-private-message badges, and the menu bar.

#include <string>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/guid_evt.h"
#include "core/api/object_entry.h"
#include "core/api/page_evt.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/openers/api/page_openers.h"
#include "core/openers/api/web_jumps.h"
#include "net/api/users/cs_0x2bd.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/text.h"
#include "platform/services/host_counts_service.h"
#include "platform/services/main_panel_counters.h"
#include "platform/services/setting_page_service.h"
#include "social/api/lists/list_logic_helper.h"
#include "social/api/lists/list_mgr.h"
#include "timeline/api/msg_mgr_evt.h"
#include "ui/items/api/msg_item_menu_mgr.h"
#include "ui/pages/api/private_msg_page.h"
#include "ui/profile/api/level_logic.h"
#include "ui/profile/header/header_parts.h"
#include "ui/profile/header/info_item_base.h"
#include "ui/profile/header/profile_text.h"
#include "ui/shell/api/page_types.h"
#include "ui/shell/api/tips.h"

using namespace profile_text;

namespace {

constexpr char16_t kLayout[] = u"\\UserInfo.xml|MyInfoItemCtrl";
constexpr GUID kMyListsEvent = "5226E25C-3A04-4452-985A-2C15FC49D40E"_guid;
constexpr GUID kPrivateMsgEvent = "435D70AF-2D01-47B6-B824-C52E0FA496EC"_guid;
constexpr DWORD kListKinds = 7;
constexpr BYTE kFansList = 1;
constexpr DWORD kFansCap = 999, kPrivateCap = 99;

// The values are also the indexes into kPairs and the control arrays, so they start at 0 and have
// no gaps.
enum class Count { kFavorMsgs, kFavorTopics, kMyLists, kInLists, kBlocked, kApps };

// Ties one count to its number and title controls, its stored start value, its tooltip text and
// the name of the placeholder that the number fills in that text.
struct CountPair {
  Count count;
  const char16_t* number;
  const char16_t* title;
  const char16_t* setting;  // the start value, or null for the list counts
  const char16_t* tip;
  const char16_t* property;
};
// The rows must stand in the order of Count, because Show takes the enum value as the row. With
// two rows swapped, a number would appear in another count's control.
constexpr CountPair kPairs[] = {
    {Count::kFavorMsgs, u"FavorMsgCount", u"FavorMsgCountPre", u"dwFavorMsgCnt", u"IDS_FMT_MYFAVORMSG_TIP", u"COUNT"},
    {Count::kFavorTopics, u"FavorTopicCount", u"FavorTopicCountPre", u"dwFavorTopicCnt", u"IDS_FMT_MYFAVORTOPIC_TIP",
     u"COUNT"},
    {Count::kMyLists, u"MyListCount", u"MyListCountPre", nullptr, u"Skrib_List_AllPageTips1", u"NUM"},
    {Count::kInLists, u"FollowMeListCount", u"FollowMeListCountPre", nullptr, u"Skrib_List_AllPageTips2", u"NUM"},
    {Count::kBlocked, u"BlockCount", u"BlockCountPre", u"dwBlockCount", u"IDS_FMT_BLOCK_TIP", u"COUNT"},
    {Count::kApps, u"AppCount", u"AppCountPre", u"dwAppCount", u"IDS_FMT_MYFAPP_TIP", u"COUNT"},
};

/// A new-item badge: which reminder it shows and its texts.
struct BadgeKind {
  DWORD reminder;
  // The highest count still written as a number; anything above it uses over_text and over_tip.
  DWORD cap;
  const char16_t* over_text;
  const char16_t* over_tip;
  const char16_t* tip;  // with COUNT
  const char16_t* anchor;
  const char16_t* name;
};
// ShowBadge recognises this badge by the address of this constant, so callers have to pass the
// constant itself and not a copy.
constexpr BadgeKind kFansBadge{kCountNewFans,
                               kFansCap,
                               u"Skrib_AllBtn_MoreThan_999",
                               u"Skrib_AllBtn_MoreThan_999_Tip",
                               u"Skrib_AllBtn_LessThan_999_Tip",
                               u"CareHeNumSta",
                               u"NewFansBadge"};
constexpr BadgeKind kPrivateBadge{kCountPrivateUnread,
                                  kPrivateCap,
                                  u"IDS_OVER_99",
                                  u"IDS_NEWPRIVATEMSG_OVER_99_TIP",
                                  u"IDS_FMT_NEWPRIVATEMSG_OVER_99_TIP",
                                  u"MyPrivateMsg",
                                  u"NewPrivateMsgBadge"};

void OpenPage(ESKPAGE_TYPE type, UINT64 key, IMVData* init) {
  Fire(&ISkribPageEvt::UpdateSkribPage, type, key, TRUE, init);
}

// Both ways to the private message page, the badge and the menu bar's button, open it with this
// record, so it is asked to refresh either way.
ComPtr<IMVData> RefreshRecord() {
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(kPrivateMsgRefresh, true);
  return record;
}

}  // namespace

/// The own counts and the new-item badges of the own header; it also has the broadcast count asked for again when the
/// user publishes or deletes. It hears the fresh counts from its start: their answers come before the header's own.
class CMyCountsPanel final : public ISkribCountNotifyEvt,
                             public ISkribListEvt,
                             public ISkribMsgMgrEvt,
                             public ISkribUserInfoEvt {
 public:
  // The sink gets its handler before Init passes it to the app count job.
  CMyCountsPanel() { app_sink_->SetHandler(&CMyCountsPanel::OnAppCount); }
  // Reset has usually run from the header's Destroy by now; this call covers a header that goes
  // away without it, so each step of Reset has to bear being repeated.
  ~CMyCountsPanel() { Reset(); }

  // Finds the controls, shows what is already known, asks for fresh values and then listens for
  // them. FALSE means that a control is missing; nothing has been asked for or subscribed to by
  // then.
  BOOL Init(DWORD uin, IUnknown* root) {
    ILWFrame* frame = lw::GetSelfFrame(root);
    for (size_t i = 0; i < std::size(kPairs); ++i) {
      if (!lw::FindChildAs(frame, kPairs[i].number, &numbers_[i]) ||
          !lw::FindChildAs(frame, kPairs[i].title, &titles_[i]))
        return FALSE;
      // ConnectEx also passes the sender, which lets one handler serve all twelve controls, a
      // number and a title for each of six counts.
      events_.ConnectEx(numbers_[i].get(), ControlEvent::kClick, &CMyCountsPanel::OnPairClick);
      events_.ConnectEx(titles_[i].get(), ControlEvent::kClick, &CMyCountsPanel::OnPairClick);
    }
    if (!lw::FindChildAs(frame, u"CareHeNumSta", &fans_anchor_) ||
        !lw::FindChildAs(frame, u"MyInfoCntGridPanel", &grid_) ||
        !lw::FindChildAs(frame, u"MyPrivateMsg", &private_anchor_) ||
        !lw::FindChildAs(frame, u"BroadCastNumStatic", &broadcast_title_))
      return FALSE;
    // Both are set before anything below: the list counts are read by uin_, new badges are added
    // to the frame of root_, and the references that listeners take are counted on root_.
    uin_ = uin;
    root_ = root;
    // Counts with a setting start from the value stored there, or 0, so that the header has
    // numbers before the host answers.
    for (const CountPair& p : kPairs)
      if (p.setting) Show(p.count, SKCommon::API::GetSettingDWord(p.setting, 0));
    ShowListCounts();
    // These calls return no numbers here; the fresh counts arrive through the
    // OnFavorMsgCountUpdate, OnFavorTopicCountUpdate and OnBlockCountUpdate handlers below.
    if (auto counts = Util::Core::GetService<IHostCountsService>()) {
      counts->RefreshFavorMsgCount(0);
      counts->RefreshFavorTopicCount(0);
      counts->RefreshBlockCount(nullptr);
    }
    // The query takes an array of users; this one holds just the header's own user. No sink is
    // passed, and OnUserInfoChanged reads the list counts again when that user is named.
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    uins->Append(uin);
    if (auto lists = GetListMgr()) lists->QueryUserListCount(uins.get(), kListKinds, nullptr);
    app_job_.SendSubCmd0x2bd(app_sink_.get(), nullptr);
    // The reminders may have been counted before this header existed, so the current numbers are
    // read once; later ones come through OnCountNotify.
    if (auto panel = Util::Core::GetService<IHostMainPanelService>()) {
      DWORD fans = 0, privates = 0;
      panel->GetCount(kCountNewFans, &fans);
      panel->GetCount(kCountPrivateUnread, &privates);
      ShowBadge(kFansBadge, fans);
      ShowBadge(kPrivateBadge, privates);
    }
    counts_listening_ = Listen<ISkribCountNotifyEvt>(this);
    lists_listening_ = Listen<ISkribListEvt>(this);
    msgs_listening_ = Listen<ISkribMsgMgrEvt>(this);
    info_listening_ = Listen<ISkribUserInfoEvt>(static_cast<ISkribUserInfoEvt*>(this));
    return TRUE;
  }

  void Relayout() {
    // A size change can come before Init has found these controls or after Reset has released
    // them.
    if (!grid_ || !broadcast_title_) return;
    RECT margin{};
    broadcast_title_->GetMargin(&margin);
    // The count grid takes its left margin from the broadcast title, so the two line up: a left
    // margin of 12 gives the grid 12, 2, 0, 0.
    grid_->SetMargin(RECT{margin.left, 2, 0, 0});
    // The badges hang on their anchors' positions, so they are placed after the grid's margin is
    // set.
    PlaceBadge(fans_badge_.get(), fans_anchor_.get());
    PlaceBadge(private_badge_.get(), private_anchor_.get());
  }

  void Reset() {
    // The subscriptions end while root_ is still held, so a reference they give back reaches the
    // item it was taken from. Once root_ is reset, AddRef and Release no longer count anything.
    counts_listening_.End();
    lists_listening_.End();
    msgs_listening_.End();
    info_listening_.End();
    events_.DisconnectAll();
    uin_ = 0;
    root_.Reset();
    for (auto& n : numbers_) n.Reset();
    for (auto& t : titles_) t.Reset();
    fans_anchor_.Reset();
    private_anchor_.Reset();
    grid_.Reset();
    broadcast_title_.Reset();
    fans_badge_.Reset();
    private_badge_.Reset();
  }

  // ISkribUserInfoEvt: the host's fresh counts of the user's lists.
  HRESULT OnAccountInfoChanged(const AccountInfoMap&) override { return S_OK; }
  HRESULT OnUserInfoChanged(const UserInfoChangeMap&) override { return S_OK; }
  HRESULT OnBlockCountUpdate(DWORD n) override {
    Show(Count::kBlocked, n);
    return S_OK;
  }
  HRESULT OnFavorMsgCountUpdate(DWORD n) override {
    Show(Count::kFavorMsgs, n);
    return S_OK;
  }
  HRESULT OnFavorTopicCountUpdate(DWORD n) override {
    Show(Count::kFavorTopics, n);
    return S_OK;
  }

  // ISkribCountNotifyEvt
  HRESULT OnCountNotify(IMVArray* counts, IMVData*) override {
    if (!counts) return E_INVALIDARG;
    // One notice can carry several reminders. Entries that cannot be read are skipped, and types
    // other than the two shown here change no badge.
    for (DWORD i = 0; i < counts->GetCount(); ++i) {
      ComPtr<IMVData> c;
      if (!counts->GetAt(i, &c) || !c) continue;
      const WORD type = c->Value(CountKey::kType, WORD{0});
      const DWORD n = c->Value(CountKey::kCount, DWORD{0});
      if (type == kCountPrivateUnread) ShowBadge(kPrivateBadge, n);
      if (type == kCountNewFans) ShowBadge(kFansBadge, n);
      // A count of zero only hides a badge, which moves nothing, so the layout is left alone then.
      if (n != 0) Relayout();
    }
    return S_OK;
  }
  HRESULT OnRefreshElapseNotify(IMVArray*) override { return S_OK; }

  // ISkribListEvt
  HRESULT OnUserInfoChanged(IMVArray* uins) override {
    // The null test is part of the loop's condition, so a missing array means no passes. Other
    // users' changes are ignored, since the header shows only its own user's lists.
    for (DWORD i = 0; uins && i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      if (uins->GetAt(i, &uin) && uin == uin_) ShowListCounts();
    }
    return S_OK;
  }
  HRESULT OnCreateList(UINT64) override { return S_OK; }
  HRESULT OnDeleteList(UINT64) override { return S_OK; }
  HRESULT OnFollowList(IMVArray*) override { return S_OK; }
  HRESULT OnUnFollowList(IMVArray*) override { return S_OK; }
  HRESULT OnListInfoChanged(UINT64) override { return S_OK; }
  HRESULT OnListAddUser(UINT64, IMVArray*) override { return S_OK; }
  HRESULT OnListDelUser(UINT64, IMVArray*) override { return S_OK; }

  // ISkribMsgMgrEvt: the server's count of the user's broadcasts, which the header shows, reaches it as a change of
  // the user's fields.
  HRESULT OnPublishMsg(UINT64, DWORD, IMVData*) override { return RequestBroadcastCount(); }
  // A flag of 0 asks for nothing; any other value has the broadcast count fetched again, as
  // publishing does.
  HRESULT OnDeleteMsg(int flag, IMVArray*) override { return flag ? RequestBroadcastCount() : S_OK; }
  HRESULT OnCollectMsg(IMVArray*) override { return S_OK; }
  HRESULT OnRemoveCollectedMsg(IMVArray*) override { return S_OK; }
  HRESULT OnUpdateMsgs(const std::set<UINT64>&) override { return S_OK; }
  HRESULT OnGetTweetIdXForUsers(WORD, DWORD, IMVArray*) override { return S_OK; }

  // The panel lives inside its item: references to it are references to the item.
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Each interface is a separate base with its own pointer, so each needs its own cast.
    if (iid == ISkribCountNotifyEvt::kIid) *out = static_cast<ISkribCountNotifyEvt*>(this);
    if (iid == ISkribListEvt::kIid) *out = static_cast<ISkribListEvt*>(this);
    if (iid == ISkribMsgMgrEvt::kIid) *out = static_cast<ISkribMsgMgrEvt*>(this);
    if (iid == ISkribUserInfoEvt::kIid) *out = static_cast<ISkribUserInfoEvt*>(this);
    // IUnknown is reached through four bases, which makes a direct cast ambiguous. The same base
    // has to be used each time, because COM compares objects by this pointer.
    if (iid == IUnknown::kIid) *out = static_cast<ISkribCountNotifyEvt*>(this);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  // The panel keeps no count of its own: references go to the item in root_, and it is the item's
  // end that destroys the panel. Without a root the result is a constant 1.
  ULONG AddRef() override { return root_ ? root_->AddRef() : 1; }
  ULONG Release() override { return root_ ? root_->Release() : 1; }

 private:
  void Show(Count count, DWORD n) {
    const size_t i = static_cast<size_t>(count);
    // After Reset the controls are gone, and a count that still arrives is dropped here.
    if (!numbers_[i]) return;
    CMVStringW text;
    text.Format(u"%lu", n);
    numbers_[i]->SetText(text);
    // The number goes into the tooltip under the row's property name. Show(Count::kBlocked, 12)
    // uses row 4: BlockCount reads 12, and COUNT becomes 12 in the tip of both the number and the
    // title.
    const std::u16string tip = Format(kPairs[i].tip, kPairs[i].property, Dec(n));
    numbers_[i]->SetToolTip(tip);
    titles_[i]->SetToolTip(tip);
  }

  HRESULT RequestBroadcastCount() {
    auto records = Util::Core::GetService<IUserRecordService>();
    // Only the publish count is asked for, with no sink for the answer. After Reset uin_ is 0 and
    // the call fails without asking.
    return records && uin_ ? records->FetchUserProfile(1, uin_, UserInfoMask::kPublishCount, nullptr, nullptr, 0)
                           : E_FAIL;
  }

  void ShowListCounts() {
    auto lists = GetListMgr();
    // The counts start at zero and stay so when there is no list manager.
    DWORD created = 0, followed = 0, in = 0;
    if (lists) {
      lists->GetUserCreateCount(uin_, &created);
      lists->GetUserFollowCount(uin_, &followed);
      lists->GetUserInCount(uin_, &in);
    }
    // Lists the user made and lists the user follows share one number: 3 created and 2 followed
    // show as 5.
    Show(Count::kMyLists, created + followed);
    Show(Count::kInLists, in);
  }

  // Creates the badge on its first count above zero, then only changes its text, visibility and
  // place.
  void ShowBadge(const BadgeKind& kind, DWORD n) {
    // The reference stands for the member itself, so the badge created below is kept for the next
    // call.
    ComPtr<ILWStatic>& badge = &kind == &kFansBadge ? fans_badge_ : private_badge_;
    if (n == 0) {
      // The badge is hidden and not destroyed; a later count shows the same control again, with
      // its click still connected.
      if (badge) badge->SetHidden(TRUE);
      return;
    }
    if (!badge) {
      badge = Util::LW::Create<ILWStatic>();
      if (!badge || !root_) return;
      // The badge becomes a child of the header's frame and not of its anchor, which is why
      // PlaceBadge works out its position relative to that frame.
      lw::GetSelfFrame(root_.get())->AddChild(badge.As<ILWElement>().get());
      badge->SetName(kind.name);
      badge->SetClass(u"NewCountBadge");
      badge->SetCursor(u"hand");
      events_.Connect(badge.get(), ControlEvent::kClick,
                      &kind == &kFansBadge ? &CMyCountsPanel::OnFansBadgeClick : &CMyCountsPanel::OnPrivateBadgeClick);
    }
    // The cap itself still counts as a number: for private messages 99 gives +99, and 100 gives
    // the over text.
    if (n > kind.cap) {
      badge->SetText(Text(kind.over_text));
      badge->SetToolTip(Text(kind.over_tip));
    } else {
      badge->SetText(u"+" + Dec(n));
      badge->SetToolTip(Format(kind.tip, u"COUNT", Dec(n)));
    }
    badge->SetAutoWidth(TRUE);
    // This has to come before PlaceBadge, which leaves hidden badges where they are. The text is
    // set earlier still, since the badge's height is measured there.
    badge->SetHidden(FALSE);
    PlaceBadge(badge.get(), &kind == &kFansBadge ? fans_anchor_.get() : private_anchor_.get());
  }

  // The badge's bottom-left corner at the top centre of its anchor.
  void PlaceBadge(ILWStatic* badge, ILWFrame* anchor) {
    // Nothing is placed before the badge exists or after Reset; a hidden badge is placed when it
    // is next shown.
    if (!badge || !anchor || !root_ || Hidden(badge)) return;
    RECT a{}, r{};
    anchor->GetRect(&a);
    lw::GetSelfFrame(root_.get())->GetRect(&r);
    const SIZE size = IdealSize(badge);
    // Both rectangles share one origin, so subtracting the root's corner gives a position inside
    // the header. With an anchor from 100 to 140 at top 50, a root at 20, 10 and a badge 16 high,
    // x is 100 - 20 + 20 = 100 and y is 50 - 10 - 16 = 24.
    badge->MoveTo(a.left - r.left + (a.right - a.left) / 2, a.top - r.top - size.cy);
  }

  void OnFansBadgeClick(IMVData*) {
    // The count is read again at the click, since the badge may show an older one. Without the
    // service it stays 0 and the page is opened with false.
    DWORD n = 0;
    if (auto panel = Util::Core::GetService<IHostMainPanelService>()) panel->GetCount(kCountNewFans, &n);
    Util::Skrib::OpenRelationListPage(uin_, kFansList, n != 0);
    FireReport(u"0x800189b");
  }
  void OnPrivateBadgeClick(IMVData*) {
    OpenPage(ESKPAGE_PRIVATEMSG, Skrib::PageCreator::GetDefaultPageKey(), RefreshRecord().get());
    FireReport(u"5D69B7AC-2CF3-4E31-A978-64935E56B874");
    CMVBSTR type(u"PrivateMsg");
    // The tip about private messages is closed too, now that the page it belongs to is being
    // opened.
    FireNamed(u"CloseTip", &ISkribMainFrameTipEvt::CloseTip, type.get());
  }

  HRESULT OnAppCount(LONG result, UINT_PTR, IMVData* reply) {
    // A failed or empty answer leaves the number that Init took from the settings.
    if (result != CALLBACK_RESULT_SUCCEED || !reply) return S_OK;
    const DWORD n = reply->Value(Cs0x2bd::kAppCount, DWORD{0});
    // The count is stored under the name that the kApps row reads, so the next header starts from
    // it.
    SKCommon::API::SetSettingDWord(u"dwAppCount", n);
    Show(Count::kApps, n);
    return S_OK;
  }

  // A click on either control of a pair, by the control that raised it.
  void OnPairClick(DWORD, ILWElement* sender, IMVData*) {
    for (size_t i = 0; i < std::size(kPairs); ++i) {
      // The number and the title of a pair lead to the same page, so either one settles the row,
      // and the search stops there.
      if (!Same(sender, numbers_[i].get()) && !Same(sender, titles_[i].get())) continue;
      ClickPair(kPairs[i].count);
      return;
    }
  }

  static bool Same(ILWElement* a, IUnknown* b) {
    ComPtr<IUnknown> x = QueryAs<IUnknown>(a), y = QueryAs<IUnknown>(b);
    // The test of x matters: without it two null pointers would count as the same control, and a
    // click without a sender would match a released one.
    return x && x.get() == y.get();
  }
  // Sends the report for the count and opens its page. My lists and the lists the user is in share
  // one page function and differ in its last argument, 0 or 1.
  void ClickPair(Count count) {
    switch (count) {
      case Count::kFavorMsgs:
        FireReport(u"0x800222c");
        OpenPage(ESKPAGE_FAVORMSG, Skrib::PageCreator::GetDefaultPageKey(), nullptr);
        break;
      case Count::kFavorTopics:
        FireReport(u"0x8002230");
        OpenPage(ESKPAGE_MYTOPIC, 0, nullptr);
        break;
      case Count::kMyLists:
        FireReport(u"0x800222f");
        FireGuidEvent(kMyListsEvent);
        OpenListArrayPage(uin_, 0);
        break;
      case Count::kInLists:
        FireReport(u"0x800222e");
        OpenListArrayPage(uin_, 1);
        break;
      case Count::kBlocked:
        FireReport(u"0x8002231");
        OpenPage(ESKPAGE_MYBLOCK, 0, Util::Data::CreateMVData().get());
        break;
      case Count::kApps:
        SKWeb::API::JumpMyAppUrl(u"");
        FireReport(u"0x800222d");
        break;
    }
  }

  CControlEventSink<CMyCountsPanel> events_{this};
  DWORD uin_ = 0;
  ComPtr<IUnknown> root_;
  ComPtr<ILWFrame> grid_, broadcast_title_;
  // Both arrays run parallel to kPairs and take their length from it, so a new row brings its
  // controls with it.
  ComPtr<ILWStatic> numbers_[std::size(kPairs)], titles_[std::size(kPairs)];
  Cs0x2bd::CMyAppCountJob app_job_;
  CCallbackSinkHolder<CallbackKeySink<CMyCountsPanel>> app_sink_{this};
  ComPtr<ILWFrame> fans_anchor_, private_anchor_;
  ComPtr<ILWStatic> fans_badge_, private_badge_;
  // Each subscription feeds one of the four interfaces, and Reset has to end all of them.
  Subscription counts_listening_, lists_listening_, msgs_listening_, info_listening_;
};

/// The bar of the own header: private messages, settings and the menu.
class CMyInfoMenuBar {
 public:
  CMyInfoMenuBar() { lists_sink_->SetHandler(&CMyInfoMenuBar::OnListsLoaded); }

  BOOL Init(DWORD uin, IUnknown* root) {
    ILWFrame* frame = lw::GetSelfFrame(root);
    // All three controls are found before any is connected, so a missing one leaves no click
    // handler behind.
    if (!lw::FindChildAs(frame, u"MyPrivateMsg", &private_msg_) || !lw::FindChildAs(frame, u"MySetting", &setting_) ||
        !lw::FindChildAs(frame, u"MenuBtn", &menu_))
      return FALSE;
    events_.Connect(private_msg_.get(), ControlEvent::kClick, &CMyInfoMenuBar::OnPrivateMsgClick);
    events_.Connect(setting_.get(), ControlEvent::kClick, &CMyInfoMenuBar::OnSettingClick);
    events_.Connect(menu_.get(), ControlEvent::kClick, &CMyInfoMenuBar::OnMenuClick);
    uin_ = uin;
    root_ = root;
    // The names are asked for when the header opens and not at the menu click; OnListsLoaded takes
    // the answer and does nothing with it.
    if (auto lists = GetListLogicHelper()) lists->UpdateMyListNames(lists_sink_.get());
    return TRUE;
  }
  void Reset() {
    // The handlers are disconnected first, so no click can reach the bar while its controls are
    // being released.
    events_.DisconnectAll();
    private_msg_.Reset();
    setting_.Reset();
    menu_.Reset();
    root_.Reset();
  }

 private:
  HRESULT OnListsLoaded(LONG, UINT_PTR, IMVData*) { return S_OK; }
  void OnPrivateMsgClick(IMVData*) {
    FireGuidEvent(kPrivateMsgEvent, 0, 1);
    OpenPage(ESKPAGE_PRIVATEMSG, Skrib::PageCreator::GetDefaultPageKey(), RefreshRecord().get());
    FireReport(u"0x8002232");
  }
  void OnSettingClick(IMVData*) {
    if (auto settings = Util::Core::GetService<ISettingPageService>()) settings->OpenPage(nullptr);
    FireReport(u"0x8002233");
  }
  void OnMenuClick(IMVData*) {
    MsgItemMenu::ShowMyInfoMenu(menu_.As<ILWFrame>().get());
    FireReport(u"0x8002234");
  }

  CControlEventSink<CMyInfoMenuBar> events_{this};
  DWORD uin_ = 0;
  ComPtr<IUnknown> root_;
  ComPtr<ILWStatic> private_msg_, setting_;
  ComPtr<ILWButton> menu_;
  CCallbackSinkHolder<CallbackKeySink<CMyInfoMenuBar>> lists_sink_{this};
};

// Puts the own header together from four parts. The base block follows the field answers and
// changes that the header receives, while the counts panel has subscriptions of its own and the
// level badge asks for its level itself.
class CMyInfoItemCtrl final : public CInfoItemBase<ISkribMyInfoItemCtrl, CMyInfoItemCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_MyInfoItemCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!parent || !init) return E_INVALIDARG;
    uin_ = init->Value(Key<DWORD>{u"dwUin"}, DWORD{0});
    if (FAILED(LoadInfoLayout(kLayout, parent))) return E_FAIL;
    // The parts look up their controls by name, so the layout must be loaded first. A missing
    // control in any of these three makes creation fail.
    if (!base_.Attach(uin_, Identity()) || !counts_.Init(uin_, Identity()) || !menu_.Init(uin_, Identity()))
      return E_FAIL;
    ComPtr<IMVData> account, info;
    ReadRecords(&account, &info);
    // The held records are shown first; the request below then brings the fresh fields.
    base_.Fill(account.get(), HeaderFields::kBase, info.get());
    base_.Layout();
    Relayout();
    // Only the base fields are asked for, as this header has no detail lines and no relation
    // buttons to fill.
    RequestFields(HeaderFields::kBase);
    // The result is not tested, so a layout without the level badge does not stop the header from
    // opening.
    level_.Attach(uin_, Identity());
    level_.SetHostKind(LevelHost::kOwnHeader);
    FireReport(u"0x8002225");
    return S_OK;
  }

  // The parts let go of their controls and the counts panel ends its subscriptions before the
  // header ends its own and the base class tears the item down.
  HRESULT Destroy() override {
    base_.Detach();
    counts_.Reset();
    menu_.Reset();
    level_.Detach();
    EndListening();
    return Base::Destroy();
  }

  void OnFieldsAnswered(DWORD changed) {
    // The records are read again from the host's store, because the answer itself passes on only
    // the bits that changed.
    BeginPanelUpdate();
    ComPtr<IMVData> account, info;
    ReadRecords(&account, &info);
    base_.Fill(account.get(), changed, info.get());
    base_.Layout();
    EndPanelUpdate();
  }

  HRESULT OnUserInfoChanged(const UserInfoChangeMap& changes) override {
    // With the mark cleared, EndListening will not try to cancel a request.
    ClearPending();
    auto it = changes.find(uin_);
    // Changes of other users, or of fields outside the base block, cause no relayout.
    if (it == changes.end() || !(it->second & HeaderFields::kBase)) return S_OK;
    BeginPanelUpdate();
    ComPtr<IMVData> account, info;
    ReadRecords(&account, &info);
    base_.Fill(account.get(), it->second, info.get());
    // The nick and count rows are laid out again only for bits in kBaseLayout: 0x20 is one of
    // them, while 0x10 only refills the block.
    if (it->second & HeaderFields::kBaseLayout) base_.Layout();
    EndPanelUpdate();
    return S_OK;
  }
  HRESULT OnAccountInfoChanged(const AccountInfoMap& accounts) override {
    auto it = accounts.find(uin_);
    if (it == accounts.end() || !it->second) return S_OK;
    // The event brings the account record itself, so nothing is read from the store and no
    // user-info bits are passed.
    base_.Fill(it->second.get(), 0, nullptr);
    base_.Layout();
    return S_OK;
  }
  // The counts panel hears the list counts itself.
  HRESULT OnBlockCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorMsgCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorTopicCountUpdate(DWORD) override { return S_OK; }

  void OnLayoutChanged() {
    base_.Layout();
    // The badges are placed after the base block, whose layout spreads the count row and so can
    // move the fans anchor.
    counts_.Relayout();
  }

 private:
  CUserBaseInfoLogic base_;
  CMyInfoMenuBar menu_;
  CMyCountsPanel counts_;
  SkribLeveLogic level_;
};
SKRIB_OBJECT_ENTRY(CMyInfoItemCtrl);
