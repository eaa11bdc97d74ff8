// The bar across the top of the main frame: the return button that walks back
// through the pages the user opened, the title of the current page, and the
// navigation buttons with their red dots and counters.

#include <algorithm>
#include <list>

#include "core/api/environment.h"
#include "core/api/events.h"
#include "core/api/guid_evt.h"
#include "core/api/log.h"
#include "core/api/main_panel_page.h"
#include "core/api/object_entry.h"
#include "core/api/page_evt.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/api/strings.h"
#include "core/notify/api/host_notify.h"
#include "core/openers/api/page_openers.h"
#include "core/panel/api/panel_state.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/contact.h"
#include "platform/services/control_bits.h"
#include "platform/services/hot_key_service.h"
#include "platform/services/main_panel.h"
#include "platform/services/main_panel_counters.h"
#include "platform/services/push_notify_evt.h"
#include "platform/services/user_record_service.h"
#include "platform/taskline/callback_sink.h"
#include "social/api/lists/list_logic_helper.h"
#include "timeline/api/msg_page_evt.h"
#include "ui/base/api/layout_loading.h"
#include "ui/hall/api/broadcast_hall_page.h"
#include "ui/items/api/msg_page_callback.h"
#include "ui/lists/api/list_pages.h"
#include "ui/publish/api/input_mgr.h"
#include "ui/shell/api/banner.h"
#include "ui/shell/api/data_report.h"
#include "ui/shell/api/manual_update.h"
#include "ui/shell/api/page_ctrl.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "ui/shell/api/shell_evt.h"
#include "ui/shell/manual_update_tip_holder.h"
#include "ui/shell/page_titles.h"
#include "ui/shell/shell_makers.h"
#include "web/api/hot_events_page.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\Skrib.xml|SKBannerCtrl";
// The control event by which RaisePageLeaves tells the banner's listeners that a page has left the
// history. It carries a record with "cPageType" and "u64PageKey".
constexpr DWORD kPageLeaves = 0x10001;
constexpr LONG kTitleGap = 12;
constexpr size_t kTooltipMax = 10;
constexpr DWORD kCountLimit = 1000;
constexpr DWORD kSquareHighlightTimes = 6;
constexpr DWORD kBitSquare = 192, kBitHotEvents = 194;
// Where a manual update came from, for the pages' update reports.
constexpr DWORD kFromHome = 5, kFromAtMe = 6, kFromHall = 10;

enum Timer : DWORD { kManualTipTimer = 1, kBlinkTimer = 2, kAutoHomeTimer = 3 };
constexpr DWORD kManualTipMs = 5000, kBlinkMs = 500, kAutoHomeMs = 300000;

constexpr GUID kHomeClickEvent = "5DD05D26-7989-479E-8B15-09E72958978B"_guid;
constexpr GUID kAtMeClickEvent = "83327B58-B421-420F-955F-A0D809A68B56"_guid;
constexpr GUID kAllClickEvent = "44052C6F-01C6-4240-A5A7-C9E77B823846"_guid;
constexpr WORD kReasonSquareTips = 12;
// A user's page whose nick the host lacks asks for the user's account and counts.
constexpr DWORD kNickRequestFlag = 1, kNickRequestFields = 0x1B1CFC;

inline constexpr Key<std::u16string> kTitle{u"title"};
inline constexpr Key<WORD> kCountType{u"wCountType"};
inline constexpr Key<WORD> kReason{u"wReason"};
inline constexpr Key<DWORD> kAnsweredUin{u"dwUin"};
inline constexpr Key<std::u16string> kAnsweredNick{u"strNick"};

// One step of the way back. The data is what the page was last opened or updated with. It may be
// null, and OpenPage hands it out again when the user returns to the page.
struct HistoryItem {
  ESKPAGE_TYPE type;
  UINT64 key;
  ComPtr<IMVData> data;
};

constexpr char16_t kBannerLook[] = u"Skrib\\banner\\banner_bkg.gft";
constexpr char16_t kBannerDownLook[] = u"Skrib\\banner\\BannerCtrl_down.gft";

std::u16string Res(std::u16string_view path) { return GetResPathPrefix() + std::u16string(path); }

void LogMark(const char16_t* mark) { SKLOG(2, mark, u""); }

}  // namespace

// The banner makes no pages itself. A click goes through OpenPage, which puts the banner in line
// with the page, fires UpdateSkribPage and then asks the page manager whether the page exists.
// OnPageShown and RemovePage are the way in for callers that open or close pages elsewhere; they
// keep history_ in step. UpdateForPage is the common point where title, selected button, return
// button and the current page fields change together, so a new path to a page should end there.
// The count, message and control bit events only refresh dots, tooltips and the hot-events button.
class CMVSKBanerCtrl final : public lw::CLWControlImpl<ISkribBannerCtrl, ISkribCountNotifyEvt, ISkribMainTabEvt,
                                                       IActivePageEvt, IMVServerCtrlBitEvt, ISkribMsgPageEvt> {
 public:
  using Base = lw::CLWControlImpl<ISkribBannerCtrl, ISkribCountNotifyEvt, ISkribMainTabEvt, IActivePageEvt,
                                  IMVServerCtrlBitEvt, ISkribMsgPageEvt>;
  static constexpr CLSID kClsid = "C8A88E42-B28D-4134-9719-7839AD67EE60"_guid;

  // The subscriptions start here, before OnCreate has looked up the child controls. The event
  // handlers therefore test buttons and dots for null before touching them.
  CMVSKBanerCtrl() {
    counts_ = Listen<ISkribCountNotifyEvt>(this);
    tab_ = Listen<ISkribMainTabEvt>(this);
    active_ = Listen<IActivePageEvt>(this);
    bits_ = Listen<IMVServerCtrlBitEvt>(this);
    msg_pages_ = Listen<ISkribMsgPageEvt>(this);
    nick_answer_->SetHandler(&CMVSKBanerCtrl::OnNickAnswer);
  }

  HRESULT OnCreate(ILWElement* parent, IMVData* /*init*/) override {
    // Everything below looks up children of this layout, so a failed load ends the creation before
    // any control, timer or event connection is set up.
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = Self();
    struct {
      const char16_t* name;
      ComPtr<ILWButton>* out;
    } buttons[] = {{u"SKReturnBtn", &return_}, {u"SKHomeBtn", &home_},   {u"SKAtMeBtn", &atme_},
                   {u"SKSendMsgBtn", &post_},  {u"SKAllMenuBtn", &all_}, {u"SKSquareBtn", &square_},
                   {u"SKHotEventsBtn", &hot_}};
    for (auto& b : buttons) lw::FindChildAs(self, b.name, b.out);
    lw::FindChildAs(self, u"SKTitleSta", &title_);
    // The title's text measured whole, in the title's own look.
    measure_ = Util::LW::Create<ILWStatic>();
    if (measure_) {
      QueryAs<ILWFrame>(measure_.get())->SetClass(u"com.mirevo.skrib:BannerTitle");
      measure_->SetTextFlags(kTextSingleLine);
    }
    lw::FindChildAs(self, u"SKHomeBtnRecvMsgFrame", &home_dot_);
    lw::FindChildAs(self, u"SKAtMeBtnRecvMsgFrame", &atme_dot_);
    lw::FindChildAs(self, u"SKAllMenuBtnRecvMsgFrame", &all_dot_);
    lw::FindChildAs(self, u"SKSquareBtnRecvMsgFrame", &square_dot_);

    hot_enabled_ = Util::Misc::IsServerControlBitOn(kBitHotEvents) != FALSE;
    if (hot_) QueryAs<ILWFrame>(hot_.get())->SetHidden(!hot_enabled_);
    // The banner starts on home with an empty history. This has to follow the child look-ups,
    // because it sets the title, the selected button and the return button. It also fires
    // OnShowHomePage.
    UpdateForPage(ESKPAGE_HOME, 0);
    EnableReturn(false);

    events_.Connect(return_.get(), ControlEvent::kClick, &CMVSKBanerCtrl::OnReturnClick);
    events_.Connect(home_.get(), ControlEvent::kClick, &CMVSKBanerCtrl::OnHomeClick);
    events_.Connect(atme_.get(), ControlEvent::kClick, &CMVSKBanerCtrl::OnAtMeClick);
    events_.Connect(post_.get(), ControlEvent::kClick, &CMVSKBanerCtrl::OnPostClick);
    events_.Connect(all_.get(), ControlEvent::kClick, &CMVSKBanerCtrl::OnAllClick);
    events_.Connect(square_.get(), ControlEvent::kClick, &CMVSKBanerCtrl::OnSquareClick);
    events_.Connect(hot_.get(), ControlEvent::kClick, &CMVSKBanerCtrl::OnHotClick);
    events_.Connect(title_.get(), ControlEvent::kStaticClick, &CMVSKBanerCtrl::OnTitleClick);

    if (atme_dot_) atme_dot_->SetHidden(TRUE);
    SKCommon::API::SetTempBool(u"bSquareBtnHightlight", Util::Misc::IsServerControlBitOn(kBitSquare) ? 1 : 0);
    // The stored number counts creations of the banner up to six. It is raised first and compared
    // afterwards: a stored 4 becomes 5 and still highlights the square button, a stored 5 becomes
    // 6 and does not. So the count alone highlights it for five creations; after that only the
    // control bit does.
    DWORD shown = SKCommon::API::GetSettingDWord(u"s_strSquarePageHighlightTimes", 0);
    if (shown < kSquareHighlightTimes) {
      SKCommon::API::SetSettingDWord(u"s_strSquarePageHighlightTimes", ++shown);
      if (shown < kSquareHighlightTimes) SKCommon::API::SetTempBool(u"bSquareBtnHightlight", 1);
    }
    RefreshAllButton();
    RefreshSquareDot();
    RefreshMsgDots();
    // The interval repeats until ShowManualUpdateTips reports success in OnTimer, which then
    // erases it. A banner that is hidden at the first tick thus gets another try five seconds
    // later.
    if (tips_.IsManualUpdateExperienceLow()) timer_.SetInterval(kManualTipMs, kManualTipTimer);
    if (hot_enabled_) timer_.SetInterval(kBlinkMs, kBlinkTimer);
    return S_OK;
  }

  // The handlers are disconnected while the child controls still exist, and only then does the
  // inner object tear them down. Without an inner object there is nothing to destroy and the call
  // fails.
  HRESULT Destroy() override {
    events_.DisconnectAll();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  // The buttons light up under the pointer; the title does so while it may refresh the page.
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    // The banner only reacts to the looks here. It leaves `handled` and `result` alone and passes
    // the event on to the base class in every case, so clicks and layout still work as usual.
    if (event && sender) {
      switch (event->id) {
        case FrameEvent::kMouseEnter:
        case FrameEvent::kMouseLeave:
          OnHover(sender, event->id == FrameEvent::kMouseEnter);
          break;
        case FrameEvent::kLeftDown:
          if (Is(sender, title_.get()) && ManualUpdateAllowed()) TitleLook(Res(kBannerDownLook), nullptr);
          break;
        case FrameEvent::kLeftUp:
          if (Is(sender, title_.get()) && ManualUpdateAllowed()) TitleLook(Res(kBannerLook), RestingTip().c_str());
          break;
        case FrameEvent::kSizeChanged:
          // The title runs up to the buttons, wherever the new width puts them.
          if (Is(sender, Self())) LayoutTitle();
          break;
        default:
          break;
      }
    }
    return Base::OnEvent(sender, event, handled, result);
  }

  // ISkribBannerCtrl
  HRESULT OnPageShown(ESKPAGE_TYPE type, UINT64 key, IMVData* init) override {
    // A page opened again moves to the end of the history instead of being added twice. With A, B,
    // C in the history, showing A gives B, C, A, and the return button then leads to C. Null data
    // keeps what the entry had.
    auto found = Find(type, key);
    if (found != history_.end()) {
      if (init) found->data = init;
      if (type == ESKPAGE_HOME) {
        // Home starts the way back afresh, so the history is cleared rather than reordered.
        // SelectHome does nothing when home is already current. OpenPage makes home current before
        // it fires its event, so a listener that calls back in here does not start a second round.
        SelectHome();
        return S_OK;
      }
      // The entry is copied because erasing it invalidates the iterator. It goes back in before
      // OpenPage, which looks the entry up to find the data for the event.
      HistoryItem item = *found;
      history_.erase(found);
      history_.push_back(item);
      OpenPage(type, key, FALSE);
    } else {
      history_.push_back({type, key, init});
    }
    UpdateForPage(type, key);
    return S_OK;
  }

  // Drops a page from the history and opens what is then last. With A, B, C, removing C opens B;
  // removing B opens C again. When the only entry goes, home opens and the return button is
  // disabled. A page that is not in the history changes nothing and still gives S_OK.
  HRESULT RemovePage(ESKPAGE_TYPE type, UINT64 key) override {
    if (Find(type, key) == history_.end()) return S_OK;
    const size_t before = history_.size();
    // Listeners hear of the page while its entry is still in the history, unlike in OnReturnClick
    // and ClearHistory, which take the entry out first.
    RaisePageLeaves(type, key);
    history_.remove_if([&](const HistoryItem& h) { return h.type == type && h.key == key; });
    if (before == 1) {
      OpenPage(ESKPAGE_HOME, 0, FALSE);
      EnableReturn(false);
    } else if (!history_.empty()) {
      OpenPage(history_.back().type, history_.back().key, FALSE);
    }
    return S_OK;
  }

  HRESULT UpdatePageData(ESKPAGE_TYPE type, UINT64 key, IMVData* init) override {
    // The data is stored for a page further back as well, so that returning to it uses the newest
    // record. Null data leaves the entry as it is.
    auto found = Find(type, key);
    if (found != history_.end() && init) found->data = init;
    // Only the page shown gives the banner its title: news of another page of the same kind (a user's page left
    // before its nick came) leaves it alone.
    std::u16string title;
    if (type == current_type_ && key == current_key_ && init && init->Get(kTitle, &title) && !title.empty())
      ShowTitle(title, shell::NickInTitle(type, init));
    return S_OK;
  }

  // ISkribCountNotifyEvt
  HRESULT OnRefreshElapseNotify(IMVArray*) override { return S_OK; }
  // The records only say that something changed. RefreshAllButton reads both counts afresh, so the
  // first record of either kind is enough and the loop stops there. Records of other kinds are
  // passed over.
  HRESULT OnCountNotify(IMVArray* counts, IMVData*) override {
    if (!counts) return S_OK;
    for (DWORD i = 0; i < counts->GetCount(); ++i) {
      ComPtr<IMVData> rec;
      if (!counts->GetAt(i, &rec) || !rec) continue;
      WORD type = rec->Value(kCountType, WORD{0});
      if (type == kCountPrivateUnread || type == kCountNewFans) {
        RefreshAllButton();
        NotifyHotKeySettingChanged();
        break;
      }
    }
    return S_OK;
  }

  // ISkribMainTabEvt
  HRESULT OnSkribTabSelected(BOOL selected) override {
    if (!selected && current_type_ == ESKPAGE_SQUARE) timer_.SetTimeout(kAutoHomeMs, kAutoHomeTimer);
    if (selected && auto_home_) {
      auto_home_ = false;
      timer_.Erase(kAutoHomeTimer);
    }
    return S_OK;
  }
  HRESULT OnScrollHappen() override { return S_OK; }

  // IActivePageEvt
  HRESULT OnPageAdded(BSTR) override { return S_OK; }
  HRESULT OnPageRemoved(BSTR) override { return S_OK; }
  // Leaving the microblog tab hides the manual update tip. A null name or one that is no GUID
  // counts as another page, and the comparison runs only after the text was converted.
  HRESULT OnActivePageChanged(BSTR page) override {
    GUID shown{};
    if (!page || !com::GuidFromString(page, &shown) || shown != MainPanelPage::ID::guidSkrib) {
      tips_.HideManualUpdateTips(TRUE);
    }
    return S_OK;
  }

  // IMVServerCtrlBitEvt
  HRESULT OnCtrlBitChanged(DWORD bit) override {
    // The square button is highlighted by the control bit or by the creation count that OnCreate
    // keeps, so switching the bit off does not end a highlight the count still grants. Other bits
    // are ignored.
    if (bit != kBitSquare && bit != kBitHotEvents) return S_OK;
    const bool square = Util::Misc::IsServerControlBitOn(kBitSquare) ||
                        SKCommon::API::GetSettingDWord(u"s_strSquarePageHighlightTimes", 0) < kSquareHighlightTimes;
    SKCommon::API::SetTempBool(u"bSquareBtnHightlight", square ? 1 : 0);
    RefreshSquareDot();
    NotifyHotKeySettingChanged();
    hot_enabled_ = Util::Misc::IsServerControlBitOn(kBitHotEvents) != FALSE;
    SKLOG(3, u"Skrib|HotEvents", u"SC back bEnable=%d", hot_enabled_ ? 1 : 0);
    if (hot_) QueryAs<ILWFrame>(hot_.get())->SetHidden(!hot_enabled_);
    if (hot_enabled_) timer_.SetInterval(kBlinkMs, kBlinkTimer);
    return S_OK;
  }
  HRESULT OnReserved1() override { return S_OK; }
  HRESULT OnReserved2() override { return S_OK; }

  // ISkribMsgPageEvt
  HRESULT OnNewRecvMsgNotify(ESKPAGE_TYPE page, DWORD, const std::set<UINT64>*) override {
    // The event only says which page has news. Whether the dot shows is asked anew, so the same
    // path both lights it and puts it out.
    if (page == ESKPAGE_HOME && home_dot_) home_dot_->SetHidden(SKMsg::API::IsHomeButtonHighlight() > 0 ? FALSE : TRUE);
    if (page == ESKPAGE_ATME && atme_dot_) atme_dot_->SetHidden(SKMsg::API::IsAtMeButtonHighlight() > 0 ? FALSE : TRUE);
    NotifyHotKeySettingChanged();
    return S_OK;
  }
  HRESULT OnUpdateMsgItem() override { return S_OK; }
  HRESULT OnQuickScrollToTop(ESKPAGE_TYPE) override { return S_OK; }

 private:
  // The timer callback captures `this` and reaches most of the members. The sink is therefore
  // reset in the destructor's body, before any member is destroyed.
  ~CMVSKBanerCtrl() override { timer_.Reset(); }

  ILWFrame* Self() { return lw::GetSelfFrame(Identity()); }

  std::list<HistoryItem>::iterator Find(ESKPAGE_TYPE type, UINT64 key) {
    for (auto it = history_.begin(); it != history_.end(); ++it)
      if (it->type == type && it->key == key) return it;
    return history_.end();
  }

  // Packs type and key into a record for the control's listeners. Without a record nothing is
  // raised.
  void RaisePageLeaves(ESKPAGE_TYPE type, UINT64 key) {
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    if (!rec) return;
    // The type travels as one byte, so a page type above 255 would arrive changed. The types in
    // use here are far below that.
    rec->SetAs(u"cPageType", static_cast<BYTE>(type));
    rec->SetAs(u"u64PageKey", key);
    Raise(static_cast<ControlEvent>(kPageLeaves), rec.get());
  }

  // Each entry is copied and taken out before its event is raised. The loop looks at the list
  // afresh every time, so a listener that removes further pages meanwhile does not leave it with a
  // dead iterator.
  void ClearHistory() {
    while (!history_.empty()) {
      HistoryItem front = history_.front();
      history_.pop_front();
      RaisePageLeaves(front.type, front.key);
    }
  }

  // False when no page came of it (one this build does not have, say): the banner then goes back to telling of
  // the page still shown, its title and its return button as they were.
  bool OpenPage(ESKPAGE_TYPE type, UINT64 key, BOOL add) {
    // The banner changes before the page exists. Listeners of the event thus find the current page
    // fields already set, but the title may still be empty until OnPageShown or UpdatePageData
    // brings it.
    UpdateForPage(type, key);
    // This holds a reference of its own, so the data outlives a listener that changes the history
    // during the event. It stays null for a page without an entry.
    ComPtr<IMVData> init;
    if (auto found = Find(type, key); found != history_.end()) init = found->data;
    FireNamed(u"UpdateSkribPage", &ISkribPageEvt::UpdateSkribPage, type, key, add, init.get());
    auto mgr = Util::Core::GetService<ISkribPageMgr>();
    ComPtr<IUnknown> page;
    // The event gives back no result that is used, so the manager is asked whether the page is
    // there now. Without a manager the page counts as opened.
    if (!mgr || SUCCEEDED(mgr->GetPage(type, key, page.Put()))) return true;
    SkribPageKey shown;
    mgr->GetCurPageKey(&shown);
    // Goes back to the page the manager still shows, which is home with key 0 if none was shown
    // yet.
    UpdateForPage(shown.type, shown.key);
    // UpdateForPage enables the return button for every page but home. With an empty history there
    // is nothing to go back through, so it is switched off again.
    if (history_.empty()) EnableReturn(false);
    return false;
  }

  IMVData* InitOf(ESKPAGE_TYPE type, UINT64 key) {
    auto found = Find(type, key);
    return found != history_.end() ? found->data.get() : nullptr;
  }

  CMVStringW TitleOf(ESKPAGE_TYPE type, UINT64 key) {
    // These titles are built from the key and the stored data, so they need no page object. That
    // lets the return tooltip name such a page even when it does not exist at the moment.
    if (type == ESKPAGE_IDOL || type == ESKPAGE_FANS) return shell::PageTitle(type, key, InitOf(type, key));
    CMVStringW title;
    auto mgr = Util::Core::GetService<ISkribPageMgr>();
    ComPtr<IUnknown> page;
    if (mgr && SUCCEEDED(mgr->GetPage(type, key, page.Put()))) {
      if (auto ctrl = QueryAs<ISkribPageCtrl>(page.get())) {
        CMVBSTR text;
        ctrl->GetPageTitle(&text);
        title = text.Str();
      }
    }
    // A user's page made before the host knew the user has the nick once it is known.
    if (title.empty() && (type == ESKPAGE_GUEST || type == ESKPAGE_MYPAGE))
      title = shell::NickOf(static_cast<DWORD>(key));
    return title;
  }

  // `nick`, when the title holds one, is what gives way first to a narrow banner.
  void ShowTitle(std::u16string_view title, std::u16string_view nick = {}) {
    if (!title_) return;
    // Both texts are kept as copies, because the arguments may point into temporaries and
    // LayoutTitle fits the title again whenever the banner changes its width.
    title_whole_ = title;
    title_nick_ = nick;
    LayoutTitle();
  }

  // Measures without a limit on width or height. If the measuring control is missing the result is
  // 0, and LayoutTitle then never takes a title for cut.
  LONG TextWidth(std::u16string_view text) {
    SIZE size{};
    if (!measure_) return 0;
    measure_->SetText(text);
    if (auto calc = QueryAs<ILWCalcSize>(measure_.get())) calc->CalcSize(lw::kNoLimit, lw::kNoLimit, &size);
    return size.cx;
  }

  void LayoutTitle() {
    if (!title_ || !home_) return;
    // Screen rectangles: the home button sits in a box of its own.
    RECT home{}, mine{};
    QueryAs<ILWFrame>(home_.get())->GetRect(&home);
    auto frame = QueryAs<ILWFrame>(title_.get());
    frame->GetRect(&mine);
    // The title ends 12 units before the home button. With the title at 100 and the button at 400
    // it gets 400 - 12 - 100 = 288. A banner too narrow for both gives 0 rather than a negative
    // width.
    const LONG width = std::max<LONG>(0, home.left - kTitleGap - mine.left);
    frame->SetSize(width, mine.bottom - mine.top);
    // A title cut to its room shows whole as the title's tip.
    auto measure = [this](std::u16string_view text) { return TextWidth(text); };
    // The whole title is measured, not the fitted one, since the answer decides whether the
    // tooltip has to show the full text.
    title_cut_ = TextWidth(title_whole_) > width;
    title_->SetText(shell::FitTitle(title_whole_, title_nick_, width, measure));
    frame->SetToolTip(RestingTip());
  }

  // The title's tooltip while the pointer is away and no button is held. It is empty for a title
  // that fits, which also clears an older tooltip.
  std::u16string RestingTip() const { return title_cut_ ? title_whole_ : std::u16string(); }

  // Brings the banner in line with a page. The history must be up to date before the call, because
  // the stored data goes into the title and the last two entries decide the return tooltip.
  // Calling it twice for the same page is harmless to the state, but the home page events fire
  // each time.
  void UpdateForPage(ESKPAGE_TYPE type, UINT64 key) {
    // For a user's page the key is the user's number, hence the cut to 32 bits. The answer comes
    // to OnNickAnswer, which replaces the title.
    if (type == ESKPAGE_GUEST && shell::NickOf(static_cast<DWORD>(key)).empty()) AskNick(static_cast<DWORD>(key));
    ShowTitle(TitleOf(type, key), shell::NickInTitle(type, InitOf(type, key)));
    MarkSelected(type, key);
    SetReturnTooltip();
    current_type_ = type;
    current_key_ = key;
    // This comes last on purpose: for home it disables the button and clears the tooltip that
    // SetReturnTooltip has just set.
    EnableReturn(type != ESKPAGE_HOME);
  }

  void AskNick(DWORD uin) {
    if (auto records = Util::Core::GetService<IUserRecordService>())
      records->FetchUserProfile(kNickRequestFlag, uin, kNickRequestFields, nick_answer_.get(), nullptr, 0);
  }

  // The user's page shows the nick that came; another page about the user takes its own title again, which names
  // the user now. A page about someone else keeps its title.
  HRESULT OnNickAnswer(LONG, UINT_PTR, IMVData* reply) {
    std::u16string nick;
    if (!reply || !reply->Get(kAnsweredNick, &nick) || nick.empty()) return S_OK;
    // The user may have moved on while the request was under way. An answer about anyone but the
    // user of the page now shown is dropped.
    if (current_key_ != reply->Value(kAnsweredUin, DWORD{0})) return S_OK;
    if (current_type_ == ESKPAGE_GUEST) {
      ShowTitle(nick);
    } else {
      ShowTitle(TitleOf(current_type_, current_key_),
                shell::NickInTitle(current_type_, InitOf(current_type_, current_key_)));
    }
    return S_OK;
  }

  void EnableReturn(bool on) {
    if (!return_) return;
    auto frame = QueryAs<ILWFrame>(return_.get());
    frame->Enable(on ? TRUE : FALSE);
    if (on) {
      // The class brings back the configured look, which the disabled image had replaced.
      // Disabling sets that image as the normal one, and OnHover leaves disabled buttons alone so
      // that it stays.
      QueryAs<ILWElement>(return_.get())->SetClass(u"com.mirevo.skrib:SkribBannerReturnBtnConfig");
      SetReturnTooltip();
    } else {
      return_->SetImage(kLookNormal, Res(u"Skrib\\banner\\banner_Return_disable.png"));
      frame->SetToolTip(u"");
    }
  }

  // Says where the return button leads. The last entry is the page shown, so with one entry the
  // way leads home, and with more it leads to the last but one: with A, B, C the tip names B. An
  // empty history gives an empty tip.
  void SetReturnTooltip() {
    if (!return_) return;
    std::u16string tip;
    if (history_.size() == 1) {
      tip = LoadPluginString(u"SKBaner_MainBtnTips");
    } else if (history_.size() > 1) {
      auto before = std::prev(history_.end(), 2);
      tip = TitleOf(before->type, before->key);
    }
    // A title of 10 characters stays whole; one of 11 keeps its first 10 and gets three dots.
    if (tip.size() > kTooltipMax) tip = tip.substr(0, kTooltipMax) + u"...";
    QueryAs<ILWFrame>(return_.get())->SetToolTip(tip);
  }

  // Both sides are compared as ILWElement, because pointers to different interfaces of the same
  // control need not be equal. A missing child matches nothing.
  static bool Is(ILWElement* sender, IUnknown* child) {
    return child && QueryAs<ILWElement>(sender).get() == QueryAs<ILWElement>(child).get();
  }

  void OnHover(ILWElement* sender, bool entered) {
    // The buttons' images under the pointer and away from it.
    struct HoverLook {
      ComPtr<ILWButton> CMVSKBanerCtrl::*button;
      const char16_t* over;
      const char16_t* normal;
    };
    static constexpr HoverLook kHoverLooks[] = {
        {&CMVSKBanerCtrl::home_, u"Skrib\\banner\\banner_home_mouseover.gft", u"Skrib\\banner\\banner_home_normal.gft"},
        {&CMVSKBanerCtrl::atme_, u"Skrib\\banner\\banner_atme_mouseover.png", u"Skrib\\banner\\banner_atme_normal.gft"},
        {&CMVSKBanerCtrl::all_, u"Skrib\\banner\\banner_allmenu_mouseover.png",
         u"Skrib\\banner\\banner_allmenu_normal.png"},
        {&CMVSKBanerCtrl::square_, u"Skrib\\banner\\banner_square_mouseover.png",
         u"Skrib\\banner\\banner_square_normal.gft"},
        {&CMVSKBanerCtrl::return_, u"Skrib\\banner\\banner_Return_mouseover.png",
         u"Skrib\\banner\\banner_Return_normal.gft"},
    };
    for (const HoverLook& look : kHoverLooks) {
      ILWButton* button = (this->*look.button).get();
      if (!Is(sender, button)) continue;
      BOOL enabled = FALSE;
      QueryAs<ILWFrame>(button)->IsEnabled(&enabled);
      // A disabled button keeps its look. For the return button this protects the image that
      // EnableReturn has set.
      if (!enabled) return;
      // The lit icon is also the hover look, which the framework draws instead of the normal one.
      if (entered) button->SetImage(kLookHover, Res(look.over));
      button->SetImage(kLookNormal, Res(entered ? look.over : look.normal));
      return;
    }
    if (Is(sender, hot_.get())) {
      // While this is set, the blink timer leaves the image alone and does not paint over the
      // hover look.
      over_hot_ = entered;
      std::u16string image = u"Skrib\\banner\\banner_hot_3_mouseover.png";
      if (!entered) {
        // Leaving the button picks up the blink at its present frame. Once blinking has ended the
        // picture rests on frame 3, the same one OnHotClick sets.
        const int frame = Blinking() ? frame_ : 3;
        image = u"Skrib\\banner\\banner_hot_" + std::u16string(1, static_cast<char16_t>(u'0' + frame)) + u"_normal.png";
      }
      if (entered) hot_->SetImage(kLookHover, Res(image));
      hot_->SetImage(kLookNormal, Res(image));
    } else if (Is(sender, post_.get())) {
      const std::u16string image =
          Res(entered ? u"Skrib\\banner\\banner_post_mouseover.png" : u"Skrib\\banner\\banner_post_normal.gft");
      if (entered) post_->SetImage(kLookHover, image);
      post_->SetImage(kLookNormal, image);
      // The text is built at each entry of the pointer, so a hot key the user has changed since
      // shows up without any notification.
      if (entered) QueryAs<ILWFrame>(post_.get())->SetToolTip(PostTooltip());
    } else if (Is(sender, title_.get()) && ManualUpdateAllowed()) {
      if (entered) {
        std::u16string tip = LoadPluginString(u"Skrib_ManualUpdate_ToolTips");
        // A cut title would otherwise lose its full text under the pointer, so the refresh hint
        // goes on a second line below it.
        if (title_cut_) tip = title_whole_ + u"\n" + tip;
        TitleLook(Res(u"Skrib\\manualupdate\\bannerhighligtbkg.png"), tip.c_str());
      } else {
        TitleLook(Res(kBannerLook), RestingTip().c_str());
      }
    }
  }

  // The banner's background, and the title's tooltip unless null.
  void TitleLook(const std::u16string& background, const char16_t* tooltip) {
    if (ILWFrame* self = Self()) {
      self->SetBackgroundImage(background);
      self->Invalidate(FALSE);
    }
    if (tooltip) QueryAs<ILWFrame>(title_.get())->SetToolTip(tooltip);
  }

  // The post button names its hot key when the user has one.
  static std::u16string PostTooltip() {
    std::u16string tip = LoadPluginString(u"SKBaner_SendMsgTips");
    if (auto keys = Util::Core::GetService<IHostHotKeyService>()) {
      CMVBSTR text;
      if (SUCCEEDED(keys->GetHotKeyText(u"Skrib", &text)) && text.Length() > 0)
        tip += u" " + std::u16string(text.View());
    }
    return tip;
  }

  // Stores the page type in the settings, tells listeners whether home is in view, and lights the
  // button the page belongs to. The events fire on every call, not just on a change. OnAllClick
  // also calls this directly, so that its button lights up before the page opens.
  void MarkSelected(ESKPAGE_TYPE type, UINT64 key) {
    SKCommon::API::SetSettingDWord(u"nSkribSelectedPage", type);
    if (type == ESKPAGE_HOME) {
      FireNamed(u"OnShowHomePage", &ISkribHomePageEvt::OnShowHomePage);
    } else {
      FireNamed(u"OnHideHomePage", &ISkribHomePageEvt::OnHideHomePage);
    }
    // The pages about a user belong to the "all" button only when that user is oneself. Someone
    // else's page lights no button. The other types listed there count whatever their key is.
    const bool own = key == Util::Contact::GetSelfUin();
    const bool all = ((type == ESKPAGE_GUEST || type == ESKPAGE_IDOL || type == ESKPAGE_FANS) && own) ||
                     type == ESKPAGE_PRIVATEMSG || type == ESKPAGE_FAVORMSG || type == ESKPAGE_MYBLOCK ||
                     type == ESKPAGE_MYTOPIC || type == ESKPAGE_LISTARRAY;
    const bool square = type == ESKPAGE_SQUARE || type == ESKPAGE_MSGHALL_FRAME || type == ESKPAGE_RESULT_SEARCH ||
                        type == ESKPAGE_INTEREST_PERSON;
    Select(home_.get(), type == ESKPAGE_HOME);
    Select(atme_.get(), type == ESKPAGE_ATME);
    Select(square_.get(), square);
    Select(all_.get(), all);
    Select(hot_.get(), type == ESKPAGE_HOTEVENT);
  }

  void Select(ILWButton* button, bool selected) {
    if (!button) return;
    const std::u16string down = Res(u"Skrib\\banner\\banner_icon_down.gft");
    const std::u16string over = Res(u"Skrib\\banner\\banner_icon_mouseover.gft");
    auto frame = QueryAs<ILWFrame>(button);
    frame->SetBackgroundImage(selected ? down : u"");
    button->SetPushed(selected ? TRUE : FALSE);
  }

  void RefreshAllButton() {
    DWORD fans = 0, letters = 0;
    const int lit = SKCommon::API::IsAllMenuButtonHighlight(&fans, &letters);
    std::u16string tip = LoadPluginString(u"SKBaner_AllMenuBtnTips");
    auto line = [&](DWORD count, const char16_t* templ) {
      // A count of 0 adds no line. Up to 999 the number itself is filled in, from 1000 on a fixed
      // text takes its place. With 3 fans and 1000 letters the tip gets a line with 3 and a line
      // with that text.
      if (count == 0) return;
      CFmtString fmt;
      if (count < kCountLimit) {
        fmt.PropertyDWord(u"COUNT", count);
      } else {
        fmt.PropertyStr(u"COUNT", LoadPluginString(u"Skrib_AllBtn_MoreThan_999"));
      }
      tip += u"\n  " + fmt.DoFormat(LoadPluginString(templ));
    };
    line(fans, u"Skrib_AllBtn_Tip_NewFans");
    line(letters, u"Skrib_AllBtn_Tip_NewPrivateMsg");
    if (all_) QueryAs<ILWFrame>(all_.get())->SetToolTip(tip);
    if (all_dot_) all_dot_->SetHidden(lit ? FALSE : TRUE);
  }

  void RefreshSquareDot() {
    if (square_dot_) square_dot_->SetHidden(SKCommon::API::IsSquareButtonHighlight() ? FALSE : TRUE);
  }
  void RefreshMsgDots() {
    if (home_dot_) home_dot_->SetHidden(SKMsg::API::IsHomeButtonHighlight() > 0 ? FALSE : TRUE);
    if (atme_dot_) atme_dot_->SetHidden(SKMsg::API::IsAtMeButtonHighlight() > 0 ? FALSE : TRUE);
  }

  // Home is a fresh start: the history is emptied, each page in it is reported as gone, and the
  // return button has nothing left to do. The @me page is opened in the same way by SelectAtMe.
  void SelectHome() {
    if (current_type_ == ESKPAGE_HOME) return;
    ClearHistory();
    OpenPage(ESKPAGE_HOME, 0, TRUE);
    EnableReturn(false);
    current_type_ = ESKPAGE_HOME;
  }
  void SelectAtMe() {
    if (current_type_ == ESKPAGE_ATME) return;
    LogMark(u"PerfStand.AtMePage.Begin");
    ClearHistory();
    OpenPage(ESKPAGE_ATME, 0, TRUE);
    current_type_ = ESKPAGE_ATME;
    LogMark(u"PerfStand.AtMePage.End");
  }

  void OnReturnClick(IMVData*) {
    if (IsSelfOffline()) return;
    FireReport(u"3192BF84-7024-4B9A-AC86-DA8ED5F4C7E7");
    if (history_.empty()) return;
    // The entry is copied and removed before its event is raised, so the last entry is then the
    // page to go back to. With A, B the user gets A, which stays in the history. With A alone the
    // user gets home.
    HistoryItem last = history_.back();
    history_.pop_back();
    RaisePageLeaves(last.type, last.key);
    if (history_.empty()) {
      OpenPage(ESKPAGE_HOME, 0, FALSE);
      EnableReturn(false);
      FireReport(u"2A60C91C-936F-44CD-BDBC-A847AF63F89D");
    } else {
      OpenPage(history_.back().type, history_.back().key, FALSE);
    }
  }

  void OnHomeClick(IMVData*) {
    if (IsSelfOffline()) return;
    FireGuidEvent(kHomeClickEvent, 0, 1);
    FireReport(u"896F10DF-D905-4189-8BE9-3ED8C3FDF475");
    FireReport(u"90DB13FD-153E-4B28-AE49-73803F00A621");
    // This has to be read before SelectHome, which makes home the current page. A click from
    // another page only opens home; a click while on home refreshes it.
    const bool was_home = current_type_ == ESKPAGE_HOME;
    SelectHome();
    if (was_home) ManualUpdate();
  }

  void OnAtMeClick(IMVData*) {
    if (IsSelfOffline()) return;
    FireReport(u"0x80023f9");
    FireGuidEvent(kAtMeClickEvent, 0, 1);
    const bool was_atme = current_type_ == ESKPAGE_ATME;
    SelectAtMe();
    // The @me page is refreshed when it was already shown, and also at the first click on the
    // button in this banner's life. Clearing the setting goes together with that refresh.
    if (was_atme || first_atme_) {
      first_atme_ = false;
      SKCommon::API::SetTempBool(u"bAtMePageAutoUpdate", 0);
      ManualUpdate();
    }
  }

  void OnPostClick(IMVData*) {
    FireReport(u"31F05BC4-F943-407C-A857-59049F46C117");
    shell::SendRBDataReport(0x80032B3, u"4005", 9, 1, 0, 0, 0, 0, 1);
    if (auto inputs = Util::Core::GetService<ISkribInputMgr>()) inputs->Broadcast(nullptr, nullptr, nullptr);
  }

  void OnAllClick(IMVData*) {
    if (IsSelfOffline()) return;
    const DWORD self = Util::Contact::GetSelfUin();
    MarkSelected(ESKPAGE_GUEST, self);
    LogMark(u"PerfStand.AllPage.Begin");
    FireGuidEvent(kAllClickEvent, 0, 1);
    SKPage::API::OpenGuestPage(self);
    FireReport(u"0x80023fa");
    LogMark(u"PerfStand.AllPage.End");
  }

  void OnSquareClick(IMVData*) {
    SKCommon::API::SetTempBool(u"bSquareBtnHightlight", 0);
    if (IsSelfOffline()) return;
    FireReport(u"0x80023fb");
    if (current_type_ == ESKPAGE_SQUARE) return;
    // The history is not cleared here, unlike for home and @me, so the return button can lead back
    // to the page the user came from. OpenPage has already gone back to the old page if it gives
    // false.
    if (OpenPage(ESKPAGE_SQUARE, 0, TRUE)) current_type_ = ESKPAGE_SQUARE;
    const DWORD self = Util::Contact::GetSelfUin();
    // The hint is shown once per account: the value is kept with the user's own data and becomes 1
    // whether or not the notice could be built.
    if (SKUser::API::GetAspectDWord(self, u"dwShowTips", 0) == 0) {
      ComPtr<IMVArray> notices = Util::Data::CreateMVArray();
      ComPtr<IMVData> rec = Util::Data::CreateMVData();
      if (notices && rec) {
        rec->Set(kReason, kReasonSquareTips);
        notices->Append(rec);
        Fire(&ISkribPushNotifyEvt::OnSKMsgNotify, DWORD{0}, static_cast<IMVArray*>(nullptr), notices.get());
      }
      SKUser::API::SetAspectDWord(self, u"dwShowTips", 1);
    }
    RefreshSquareDot();
    NotifyHotKeySettingChanged();
  }

  void OnHotClick(IMVData*) {
    FireReport(u"0x8002367");
    if (IsSelfOffline()) return;
    // Ends the blinking for the rest of the run. A click while offline returns earlier and leaves
    // it going.
    Blinking() = false;
    if (hot_) hot_->SetImage(kLookNormal, Res(u"Skrib\\banner\\banner_hot_3_normal.png"));
    if (current_type_ == ESKPAGE_HOTEVENT) {
      // The page shown reloads, unless it did a moment ago.
      ComPtr<IUnknown> page;
      if (auto pages = Util::Core::GetService<ISkribPageMgr>(); pages && SUCCEEDED(pages->GetCurPage(page.Put())))
        if (auto hot = QueryAs<ISkribHotEventsPageCtrlEx>(page.get())) hot->RefreshHotEventsPage(1);
      return;
    }
    if (!OpenPage(ESKPAGE_HOTEVENT, 0, TRUE)) return;
    current_type_ = ESKPAGE_HOTEVENT;
  }

  // The title refreshes the page shown: the message pages, while nothing else refreshes them.
  bool ManualUpdateAllowed() {
    // Asks the manager for the current page rather than using the banner's own fields. List pages
    // may always refresh. In the hall only the tabs from kTabSameCity to kTabMicroChannel qualify,
    // both included. Home, @me and those tabs are refused while the page is marked, and a missing
    // information service counts as not marked.
    auto mgr = Util::Core::GetService<ISkribPageMgr>();
    if (!mgr) return false;
    SkribPageKey current;
    mgr->GetCurPageKey(&current);
    if (current.type == ESKPAGE_LISTARRAY || current.type == ESKPAGE_LISTINFO) return true;
    if (current.type == ESKPAGE_MSGHALL_FRAME) {
      ComPtr<IUnknown> page;
      mgr->GetCurPage(page.Put());
      auto hall = QueryAs<ISkribBroadcastHallPage>(page.get());
      BYTE tab = 0;
      if (!hall || FAILED(hall->GetHallPageType(&tab)) || tab < SkribBroadCastHall::kTabSameCity ||
          tab > SkribBroadCastHall::kTabMicroChannel) {
        return false;
      }
    } else if (current.type != ESKPAGE_HOME && current.type != ESKPAGE_ATME) {
      return false;
    }
    BOOL marked = FALSE;
    if (auto info = Util::Core::GetService<ISkribManualUpdateInfo>()) info->IsPageMarked(current.type, &marked);
    return !marked;
  }

  void OnTitleClick(IMVData*) {
    FireReport(u"0x800231b");
    if (!ManualUpdateAllowed()) return;
    tips_.HideManualUpdateTips(FALSE);
    ManualUpdate();
  }

  // Refreshes the page shown, saying where the refresh came from.
  void ManualUpdate() {
    // Only the title click asks ManualUpdateAllowed first; the home and @me buttons come here
    // directly.
    auto mgr = Util::Core::GetService<ISkribPageMgr>();
    if (!mgr) return;
    SkribPageKey current;
    mgr->GetCurPageKey(&current);
    // The home page's list entries may have changed with the timeline.
    if (current.type == ESKPAGE_HOME) {
      if (auto lists = GetListLogicHelper()) lists->UpdateHomeListEntry(TRUE, nullptr);
    }
    // The reason is set before any page is asked to refresh, so it is in place when the update
    // starts.
    if (auto info = Util::Core::GetService<ISkribManualUpdateInfo>()) {
      if (current.type == ESKPAGE_HOME) info->SetTriggerUpdateReason(kFromHome);
      if (current.type == ESKPAGE_ATME) info->SetTriggerUpdateReason(kFromAtMe);
      if (current.type == ESKPAGE_MSGHALL_FRAME) info->SetTriggerUpdateReason(kFromHall);
    }
    ComPtr<IUnknown> page;
    mgr->GetCurPage(page.Put());
    if (current.type == ESKPAGE_MSGHALL_FRAME) {
      if (auto hall = QueryAs<ISkribBroadcastHallPage>(page.get())) hall->ManualUpdate(TRUE, TRUE);
    }
    // The page is asked for each refresh interface in turn and the ones it has are called. A new
    // kind of page takes part by offering one of them, without a change to its type's handling
    // here.
    if (auto callback = QueryAs<ISkribMsgPageCallback>(page.get())) callback->ManualUpdate(TRUE, TRUE);
    if (auto lists = QueryAs<IUserListArrayPage>(page.get())) lists->Refresh();
    if (auto list = QueryAs<IListInfoPage>(page.get())) list->Refresh();
  }

  void OnTimer(DWORD id) {
    if (id == kManualTipTimer) {
      BOOL visible = FALSE;
      if (ILWFrame* self = Self()) self->IsVisible(&visible);
      SKLOG(3, u"Skrib|ManualUpdate", u"bBanervisible = %d", visible ? 1 : 0);
      RECT title{};
      if (auto frame = QueryAs<ILWFrame>(title_.get())) frame->GetRect(&title);
      // The tip points at the middle of the title: edges at 100 and 388 give x = 244. Without a
      // title frame the point is 0, 0.
      const int x = (title.left + title.right) / 2, y = (title.top + title.bottom) / 2;
      if (tips_.ShowManualUpdateTips(visible, x, y)) timer_.Erase(kManualTipTimer);
    } else if (id == kBlinkTimer) {
      if (!Blinking() || !hot_ || over_hot_) return;
      std::u16string image =
          u"Skrib\\banner\\banner_hot_" + std::u16string(1, static_cast<char16_t>(u'0' + frame_)) + u"_mouseover.png";
      hot_->SetImage(kLookNormal, Res(image));
      // Runs through 1, 2, 3 and back to 1. The number becomes a single digit in the image name,
      // so it must stay below 10.
      frame_ = frame_ % 3 + 1;
    } else if (id == kAutoHomeTimer) {
      OnHomeClick(nullptr);
      auto_home_ = true;
    }
  }

  // Shared by all banners of the process, so a banner made after the click does not start blinking
  // again.
  static bool& Blinking() {
    static bool blinking = true;  // until the first click of the hot-events button in this run
    return blinking;
  }

  ComPtr<ILWButton> return_, home_, atme_, post_, all_, square_, hot_;
  ComPtr<ILWStatic> title_, measure_;
  std::u16string title_whole_, title_nick_;
  bool title_cut_ = false;
  ComPtr<ILWFrame> home_dot_, atme_dot_, all_dot_, square_dot_;
  // The pages the user opened, oldest first and the latest last. No pair of type and key occurs
  // twice, since OnPageShown moves an existing entry instead of adding one.
  std::list<HistoryItem> history_;
  // The page the banner tells of. OpenPage sets it before the page exists, so for a moment it can
  // be ahead of the manager's current page.
  ESKPAGE_TYPE current_type_ = ESKPAGE_HOME;
  UINT64 current_key_ = 0;
  bool hot_enabled_ = false, first_atme_ = true, auto_home_ = false, over_hot_ = false;
  int frame_ = 1;
  CControlEventSink<CMVSKBanerCtrl> events_{this};
  CManualUpdateTipHolder tips_;
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
  CCallbackSinkHolder<CallbackKeySink<CMVSKBanerCtrl>> nick_answer_{this};
  Subscription counts_, tab_, active_, bits_, msg_pages_;
};

SKRIB_OBJECT_ENTRY(CMVSKBanerCtrl);

namespace shell {
// Callers get the banner through its interface only and need not know the class.
ComPtr<ISkribBannerCtrl> MakeBanner() { return ComPtr<ISkribBannerCtrl>(com::Make<CMVSKBanerCtrl>().get()); }
}  // namespace shell
