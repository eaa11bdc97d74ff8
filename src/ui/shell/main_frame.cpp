// The native content of the microblog tab: the banner, the page panel with its
// yellow-bar tips, and the listener of every request to open a page.

#include "core/api/environment.h"
#include "core/api/events.h"
#include "core/api/guid_evt.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/page_evt.h"
#include "core/api/singleton.h"
#include "core/api/strings.h"
#include "core/users/api/permission_api.h"
#include "core/users/api/user_api.h"
#include "data/api/msg_query.h"
#include "data/permission/api/permission_mgr.h"
#include "media/api/music_mgr.h"
#include "media/api/music_player_evt.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/wrapper.h"
#include "platform/os/clock.h"
#include "platform/services/account_store.h"
#include "platform/services/contact.h"
#include "platform/services/host_counts_service.h"
#include "platform/services/idol_list.h"
#include "platform/services/tab_index.h"
#include "platform/services/user_record_service.h"
#include "platform/taskline/callback_sink.h"
#include "social/api/fetch_logic_mgr.h"
#include "social/api/input_logic_mgr.h"
#include "social/api/ip_location_mgr.h"
#include "social/api/relation_mgr.h"
#include "timeline/api/page_cache_store.h"
#include "ui/base/api/layout_loading.h"
#include "ui/hall/api/people_pages.h"
#include "ui/publish/api/input_mgr.h"
#include "ui/shell/api/banner.h"
#include "ui/shell/api/first_loader.h"
#include "ui/shell/api/manual_update.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "ui/shell/api/shell_evt.h"
#include "ui/shell/container_frame.h"
#include "ui/shell/shell_makers.h"
#include "ui/shell/yellow_bar_mgr.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SkribMainFrame.xml|MainFrame";
constexpr GUID kFrameOpenedEvent = "C5BD2C3A-2DCD-45AB-8A35-7D33A7E12144"_guid;
constexpr DWORD kFrameCreatedDelayMs = 2000;
// Where the pages start under the banner and its line.
constexpr LONG kPagesTop = 45;
constexpr DWORD kFrameCreatedTimer = 1;
constexpr DWORD kBannerPageClose = 0x10001;
constexpr BYTE kStartupPermissions = 7;
constexpr int kKeyN = 78;
constexpr DWORD kAccountRecord = 1;

// The key types fix what each Get fills, so OnBannerPageClose reads into a BYTE and a UINT64 and
// converts to ESKPAGE_TYPE afterwards.
inline constexpr Key<BYTE> kPageTypeKey{u"cPageType"};
inline constexpr Key<UINT64> kPageKeyKey{u"u64PageKey"};
inline constexpr Key<bool> kDestroyFirst{u"bPageDestroyFirst"};

void OpenBroadcastWindow() {
  if (auto inputs = Util::Core::GetService<ISkribInputMgr>()) inputs->Broadcast(nullptr, nullptr, nullptr);
}

// Zero stands for a page without a host tab of its own; UpdateSkribPage then leaves the host's tab
// index as it was.
DWORD TabIndexOf(ESKPAGE_TYPE type) {
  if (type == ESKPAGE_HOME) return 1;
  if (type == ESKPAGE_GUEST) return 2;
  if (type == ESKPAGE_ATME) return 3;
  return 0;
}

// Pages whose request with their own key is not an update of the page shown.
bool AlwaysReopened(ESKPAGE_TYPE type) {
  return type == ESKPAGE_RESULT_SEARCH || type == ESKPAGE_MSGHALL_FRAME || type == ESKPAGE_HOME ||
         type == ESKPAGE_SEARCH;
}

// Pages that are made anew whenever another page is opened from them.
bool RebuiltFrom(ESKPAGE_TYPE current) {
  return current == ESKPAGE_MSGHALL_FRAME || current == ESKPAGE_HOTEVENT || current == ESKPAGE_SQUARE ||
         current == ESKPAGE_MSGHALL_SAMECITY;
}

// The start-up requests of a signed-in user, and what follows from their answers.
// Each service that is missing is skipped.
class CSkribFirstLoader final : public com::Object<ISkribReplyCallback, IMVCallbackKey> {
 public:
  // Sends the start-up requests without waiting for one before the next. Of the requests sent here
  // only the idol update names this object as its callback, so the chain OnReply,
  // FetchAccountInfoList, OnCallback begins there. Without the permission or the relation service
  // it does not begin.
  void Start(IMVData* scene) {
    scene_ = scene;
    const DWORD self = Util::Contact::GetSelfUin();
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    if (uins) uins->Append(self);
    if (ids) ids->Append(std::u16string(LoadPluginString(u"Skrib_ZimoSkribAccout")));
    if (SKPermission::API::IsAllowUpdateAllIdols()) {
      if (auto relations = Util::Core::GetService<ISkribRelationMgr>()) relations->UpdateMyIdols(1, this, scene);
    }
    if (auto counts = Util::Core::GetService<IHostCountsService>()) counts->StartupRequest(0, 0, scene);
    UtilSkrib::Msg::LoadMsg();
    if (auto records = Util::Core::GetService<IUserRecordService>(); records && uins && ids) {
      records->FetchAccountInfoByIds(uins.get(), ids.get(), nullptr, nullptr, scene);
    }
    if (auto permissions = Util::Core::GetService<ISkribPermissionMgr>()) {
      // A limit on the login's rights switches the tab to the safe frame once it is known.
      permissions->FetchLoginPermission(scene);
      permissions->FetchSelfPermission(kStartupPermissions, nullptr, scene);
    }
    // From here on the main window's visibility is followed. If the window is already showing,
    // this call may itself run the first page update, so the pages should exist by then, as they
    // do in CSkribMainFrame::OnCreate.
    if (auto manual = Util::Core::GetService<ISkribManualUpdateInfo>()) manual->AttachMainFrame();
  }

  // ISkribReplyCallback: the own idols are known; fetch the accounts that are not.
  HRESULT OnReply(LONG, IMVData* reply) override {
    if (!reply) return E_FAIL;
    auto idols = Util::Core::GetSingleton<IIdolList>();
    auto fetch = Util::Core::GetService<IFetchLogicMgr>();
    ComPtr<IMVArray> all, unknown = Util::Data::CreateMVArray();
    if (!idols || !fetch || !unknown || FAILED(idols->GetIdols(all.Put())) || !all) return E_FAIL;
    for (DWORD i = 0; i < all->GetCount(); ++i) {
      DWORD uin = 0;
      ComPtr<IMVData> account;
      // A number is passed on only if it can be read and its account is not held yet: of three
      // idols with one already known, two are fetched.
      if (all->GetAt(i, &uin) && !SKUser::API::QueryAccountInfo(uin, account.Put())) unknown->Append(uin);
    }
    if (unknown->GetCount() == 0) return S_OK;
    return SUCCEEDED(fetch->FetchAccountInfoList(unknown.get(), this, nullptr)) ? S_OK : E_FAIL;
  }

  // IMVCallbackKey: the accounts of the idols arrived.
  HRESULT OnCallback(LONG, UINT_PTR, IMVData* reply) override {
    if (!reply) return E_FAIL;
    ComPtr<IMVArray> accounts = reply->GetObject<IMVArray>(u"arrUinInfo");
    auto store = Util::Core::GetSingleton<IHostAccountStore>();
    if (!accounts || !store) return E_FAIL;
    return SUCCEEDED(store->SaveRecordList(kAccountRecord, accounts.get())) ? S_OK : E_FAIL;
  }

 private:
  ComPtr<IMVData> scene_;
};

}  // namespace

ComPtr<IUnknown> shell::StartFirstLoader(IMVData* scene) {
  ComPtr<CSkribFirstLoader> loader = com::Make<CSkribFirstLoader>();
  loader->Start(scene);
  return ComPtr<IUnknown>(static_cast<ISkribReplyCallback*>(loader.get()));
}

// Requests come in as page events, UpdateSkribPage turns them into calls on the page manager, and
// the banner is told along the way. The banner is optional: it may fail to be made or be destroyed
// before the frame, so the code that uses it tests banner_ first.
class CSkribMainFrame final
    : public lw::CLWControlImpl<ISkribMainFrame, ISkribPageEvt, ISkribPageItemEvt, ISkribMusicPlayerEvt> {
 public:
  static constexpr CLSID kClsid = "58B44166-3BD0-4BDC-91A6-2F7EF6848EAA"_guid;

  CSkribMainFrame() {
    page_items_ = Listen<ISkribPageItemEvt>(this);
    page_requests_ = Listen<ISkribPageEvt>(this);
    music_ = Listen<ISkribMusicPlayerEvt>(this);
  }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = lw::GetSelfFrame(Identity());
    if (!lw::FindChildAs(self, u"BanerPanel", &banner_panel_) || !lw::FindChildAs(self, u"PagePanel", &page_panel_) ||
        !lw::FindChildAs(self, u"MusicPanel", &music_panel_)) {
      return E_FAIL;
    }
    SKLOG(3, u"Skrib|FirstMsgLoad", u"主面板创建，time= %lu", GetTickCount());

    ComPtr<IMVData> scene;
    if (init) scene = init->GetObject<IMVData>(u"pDataScene");
    ComPtr<IMVData> page_init = Util::Data::CreateMVData();
    if (!page_init) return E_FAIL;
    page_init->SetObject<IMVData>(u"pDataScene", scene.get());

    auto input_logic = Util::Core::GetService<ISkribInputLogicMgr>();
    if (!input_logic) return E_FAIL;
    FireGuidEvent(kFrameOpenedEvent, 0, 1);
    input_logic->UpdateRecentContacts(scene.get());

    ComPtr<ILWElement> pages = QueryAs<ILWElement>(page_panel_.get());
    if (auto mgr = Util::Core::GetService<ISkribPageMgr>()) {
      // Home is shown only if it could be added. The @me page is added but not shown, so a later
      // request for it normally finds it ready.
      if (SUCCEEDED(mgr->AddPage(ESKPAGE_HOME, 0, pages.get(), page_init.get()))) mgr->ShowPage(ESKPAGE_HOME, 0);
      mgr->AddPage(ESKPAGE_ATME, 0, pages.get(), page_init.get());
    }

    if (ComPtr<ISkribBannerCtrl> banner = shell::MakeBanner();
        banner && SUCCEEDED(banner->OnCreate(QueryAs<ILWElement>(banner_panel_.get()).get(), nullptr))) {
      banner_ = banner;
      events_.Connect(banner_.get(), kBannerPageClose, &CSkribMainFrame::OnBannerPageClose);
      events_.Connect(banner_.get(), ControlEvent::kDestroyed, &CSkribMainFrame::OnBannerDestroyed);
    }

    // The creation event for listeners goes out two seconds later from OnTimer, not from here.
    timer_.SetTimeout(kFrameCreatedDelayMs, kFrameCreatedTimer);
    first_loader_->Start(scene.get());
    // Set only once the setup got this far, so Destroy drops the page cache for a frame that was
    // really built, and a second Destroy does not drop it again.
    first_load_ = true;
    yellow_bar_.Init(QueryAs<ILWElement>(page_panel_.get()).get());
    return S_OK;
  }

  HRESULT Destroy() override {
    if (first_load_) {
      first_load_ = false;
      CSkribPageCacheStore::DestroyInstance();
    }
    // The tips belong to the page panel, so their events are cut off before the inner frame is
    // destroyed.
    yellow_bar_.Unsubscribe();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && event->id == FrameEvent::kKeyDown) {
      // Key events stop here: Ctrl+N opens the broadcast window, nothing else passes on.
      if (Util::LW::GetKeyState(kVkControl) < 0 && event->x == kKeyN) OpenBroadcastWindow();
      return S_OK;
    }
    auto handler = QueryAs<ILWEventHandler>(inner());
    return handler ? handler->OnEvent(sender, event, handled, result) : E_FAIL;
  }

  // ISkribFrame, ISkribMainFrame
  // The user's place is asked for once in the run, when the tab is first seen.
  HRESULT OnSkribTabSelected(BOOL selected) override {
    if (!selected) return S_OK;
    if (auto places = Util::Core::GetService<ISkribIPToCountryMgr>()) places->RequestIPLocation(nullptr);
    return S_OK;
  }
  HRESULT CloseYellowTip(LPCWSTR type) override {
    yellow_bar_.CloseTip(type);
    return S_OK;
  }
  HRESULT HasYellowTip(BOOL* out) override {
    if (out) *out = yellow_bar_.HasTip() ? TRUE : FALSE;
    return S_OK;
  }

  // ISkribPageEvt
  HRESULT UpdateSkribPage(ESKPAGE_TYPE type, UINT64 key, BOOL add, IMVData* init) override {
    // Offline, a request that may add a page is turned down before the host's tab index or the
    // banner has changed.
    if (add && IsSelfOffline()) return E_FAIL;
    if (DWORD index = TabIndexOf(type)) {
      if (auto tabs = Util::Core::GetService<IHostTabIndex>()) tabs->SetTabIndex(index);
    }
    // The banner gets the data before the page is looked for, so it is updated even if a page step
    // below fails.
    if (banner_) banner_->UpdatePageData(type, key, init);
    auto mgr = Util::Core::GetService<ISkribPageMgr>();
    if (!mgr) return E_FAIL;
    SkribPageKey current;
    // Taken before anything is destroyed or shown: the choices below depend on the page being left
    // as well as on the one asked for.
    mgr->GetCurPageKey(&current);
    // Type and key must both match. A fans page shown for key 5 and asked for again with 5 is only
    // updated; with key 6 it goes on below, where page 6 is looked up, made if it is missing and
    // add is set, and shown.
    if (!AlwaysReopened(current.type) && current == SkribPageKey{type, key}) {
      mgr->UpdatePage(type, key, init, add, TRUE);
      return S_OK;
    }
    bool destroy_first = false;
    // Destroying first makes the lookup below miss the page, so a fresh one is made from init. A
    // missing flag leaves destroy_first false.
    if (type == ESKPAGE_FANS && add && init && init->Get(kDestroyFirst, &destroy_first) && destroy_first) {
      mgr->DestroyPage(type, key);
    }
    ComPtr<IUnknown> page;
    const bool found = SUCCEEDED(mgr->GetPage(type, key, page.Put()));
    // True only for a page that is missing and may be added. A found page goes into the next
    // block, and so does a missing one when add is FALSE.
    bool make = !found && add;
    if (!make) {
      if (RebuiltFrom(current.type)) {
        // Leaving one of these pages throws the target away, whatever add says. From
        // ESKPAGE_SQUARE to an existing home page, home is destroyed, added again and shown; if it
        // cannot be destroyed, the request ends before ShowPage.
        if (FAILED(mgr->DestroyPage(type, key))) return E_FAIL;
        make = true;
      } else if (current.type == ESKPAGE_SEARCH && found) {
        BYTE sub = 0;
        if (init) init->Get(kPeopleTabKey, &sub);
        // From the search page a found page gets no UpdatePage call, only a choice of tab, 0 when
        // init names none. A page that is not a find page is just shown.
        if (auto find = QueryAs<ISkribFindPageCtrl>(page.get())) find->SelectTab(sub);
      } else {
        mgr->UpdatePage(type, key, init, add, FALSE);
      }
    }
    if (make && FAILED(mgr->AddPage(type, key, QueryAs<ILWElement>(page_panel_.get()).get(), init))) return E_FAIL;
    mgr->ShowPage(type, key);
    if (banner_ && add) banner_->OnPageShown(type, key, init);
    return S_OK;
  }

  // ISkribPageItemEvt
  HRESULT OnDeleteItem(ESKPAGE_TYPE type, UINT64 key) override {
    // Without a banner there is no entry to take away, so this is success, while new data with
    // nowhere to go is reported as a failure below.
    return banner_ ? banner_->RemovePage(type, key) : S_OK;
  }
  HRESULT UpdateCurPageData(ESKPAGE_TYPE type, UINT64 key, IMVData* data) override {
    return banner_ ? banner_->UpdatePageData(type, key, data) : E_FAIL;
  }

  // ISkribMusicPlayerEvt: music asked to play shows the mini player in the music panel.
  HRESULT OnNotifyPlayMusic() override {
    auto music = Util::Core::GetService<ISkribMusicMgr>();
    if (!music) return E_FAIL;
    ComPtr<ILWControl> player;
    if (music_panel_ && SUCCEEDED(music->GetMiniPlayer(music_panel_.get(), player.Put())) && player) {
      player->SetHidden(FALSE);
      ShowMusicPanel(player.get());
    }
    return S_OK;
  }
  HRESULT OnShowRepairMusicdllTips() override { return S_OK; }

 private:
  ~CSkribMainFrame() override {
    // The timer and the relay call back through lambdas that hold a bare pointer to the frame, and
    // the player may hold the relay longer than the frame lives. Both are cut here first.
    timer_.Reset();
    lw::ResetRelay(player_gone_.get());
  }

  // The panel under the pages is as high as the player while one shows, and goes with it.
  void ShowMusicPanel(ILWControl* player) {
    // The panel is hidden until now: the height the player's layout gives it.
    const SIZE size = lw::LaidOutSize(player);
    // With no height there is nothing to make room for, so the panel and the pages' margin are
    // left as they are.
    if (size.cy <= 0) return;
    music_panel_->SetSize(lw::kNoLimit, size.cy);
    music_panel_->SetHidden(FALSE);
    // For a player 60 high the margins become top 45 and bottom 60; once the player is destroyed
    // the bottom goes back to 0.
    page_panel_->SetMargin(RECT{0, kPagesTop, 0, size.cy});
    if (!player_gone_) {
      player_gone_ = lw::MakeDestroyRelay([this](ILWElement*) {
        if (music_panel_) music_panel_->SetHidden(TRUE);
        if (page_panel_) page_panel_->SetMargin(RECT{0, kPagesTop, 0, 0});
        return S_OK;
      });
    }
    player->AddDestroyListener(player_gone_.get());
  }

  void OnBannerPageClose(IMVData* record) {
    if (!record) return;
    BYTE type = 0;
    UINT64 key = 0;
    record->Get(kPageTypeKey, &type);
    record->Get(kPageKeyKey, &key);
    if (auto mgr = Util::Core::GetService<ISkribPageMgr>()) mgr->DestroyPage(ESKPAGE_TYPE{type}, key);
  }
  // The frame lets go of a banner that is gone, so later requests skip it and do not call into a
  // dead control.
  void OnBannerDestroyed(IMVData*) { banner_.Reset(); }

  void OnTimer(DWORD id) {
    if (id == kFrameCreatedTimer) FireNamed(u"OnCreate", &ISkribFrameCreateEvt::OnCreate);
  }

  ComPtr<ILWFrame> banner_panel_, page_panel_, music_panel_;
  ComPtr<ILWDestroyListener> player_gone_;
  ComPtr<ISkribBannerCtrl> banner_;
  ComPtr<CSkribFirstLoader> first_loader_ = com::Make<CSkribFirstLoader>();
  shell::CSkribYellowBarMgr yellow_bar_;
  CControlEventSink<CSkribMainFrame> events_{this};
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
  bool first_load_ = false;
  Subscription page_items_;
  Subscription page_requests_;
  Subscription music_;
};

SKRIB_OBJECT_ENTRY(CSkribMainFrame);

namespace shell {
ComPtr<ISkribFrame> MakeMainFrame() { return ComPtr<ISkribFrame>(com::Make<CSkribMainFrame>().get()); }
}  // namespace shell
