// The people page: host friends with an account, users on the same network and
// famous users by class, a page of fifteen at a time, each list able to show
// everybody's newest broadcast and to follow everybody shown at one click.

#include <string>

#include "core/api/events.h"
#include "core/api/guid_evt.h"
#include "core/api/object_entry.h"
#include "core/api/settings.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/text.h"
#include "platform/services/channel_tab_ctrl.h"
#include "platform/services/user_record_service.h"
#include "social/api/find_famous_logic_mgr.h"
#include "ui/hall/people/find_tabs.h"
#include "ui/search/api/smart_items.h"

namespace {

using namespace people;

constexpr DWORD kSchoolMask = 0x4000;
constexpr int kFirstFamousClass = 7;
constexpr GUID kPeoplePageCreated = "28B0F597-3BDE-4819-8035-EE5F64159D77"_guid;
constexpr char16_t kFriendCheckSetting[] = u"bZimoFriendCheck";
constexpr char16_t kSameIpCheckSetting[] = u"bSameIpCheck";

struct FamousClass {
  const char16_t* text;
  int famous_class;
  const char16_t* report;
};
constexpr FamousClass kFamousClasses[] = {
    {u"Skrib_MicroChannelTab2_Entertainment", 7, u"0x8002433"},
    {u"Skrib_MicroChannelTab_Sport", 10, u"0x8002434"},
    {u"Skrib_MicroChannelTab1_Information", 8, u"0x8002435"},
    {u"Skrib_MicroChannelTab_Tech", 1, u"0x8002436"},
    {u"Skrib_MicroChannelTab5_Beauty", 9, u"0x8002437"},
    {u"Skrib_MicroChannelTab3_Live", 4, u"0x8002438"},
    {u"Skrib_MicroChannelTab_Game", 2, u"0x8002439"},
    {u"Skrib_MicroChannelTab4_Constellation", 11, u"0x800243a"},
};

struct TabReports {
  const char16_t* pushed;
  const char16_t* navigator;
  const char16_t* previous;
  const char16_t* next;
  const char16_t* listen_all;
};
constexpr TabReports kFriendReports{u"0x8002422", u"0x800186b", u"0x800186c", u"0x800186d", u"0x8002426"};
constexpr TabReports kSameIpReports{u"0x8002423", u"0x8001874", u"0x8001875", u"0x8001876", u"0x800242a"};
constexpr TabReports kFamousReports{u"0x8002424", u"0x8001879", u"0x800187a", u"0x800187b", u"0x800242e"};

const TabReports& ReportsOf(BYTE tab) {
  return tab == kTabSameIp ? kSameIpReports : tab == kTabFamous ? kFamousReports : kFriendReports;
}

template <class I>
void ShowIf(const ComPtr<I>& control, bool show) {
  if (control) control->SetHidden(show ? FALSE : TRUE);
}

}  // namespace

class CPeoPlePageCtrlEx final : public CFindTabsPage<CPeoPlePageCtrlEx, ISkribPeoplePageCtrl, ISkribPeopleListCtrl> {
 public:
  static constexpr CLSID kClsid = "28117869-F707-465A-9992-7A135EC40027"_guid;
  static constexpr TabRows kTabs = PeopleTabRows(kTabFamous);

  CPeoPlePageCtrlEx() {
    for (const FamousClass& c : kFamousClasses) class_texts_.push_back(LoadPluginString(c.text));
    // The school information is asked for as the find page does; this page does not read it.
    if (auto records = Util::Core::GetService<IUserRecordService>())
      records->RefreshUserInfo(TRUE, Util::Contact::GetSelfUin(), kSchoolMask, 0, 0, 0);
  }
  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    Fire(&ISkribGuidEvt::FireEvent, kPeoplePageCreated, DWORD{0}, DWORD{1});
    if (!parent) return E_INVALIDARG;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + u"Skrib\\PeoplePage.xml|FindPageCtrl", parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!FindFrames() || !lw::FindChildAs(self, u"TabNameStatic", &tab_name_) ||
        !lw::FindChildAs(self, u"RecentBrdCheckBtn", &friend_check_))
      return E_FAIL;
    lw::FindChildAs(self, u"RecentBrdCheckBtnNearBy", &same_ip_check_);
    lw::FindChildAs(self, u"ListenAll", &friend_listen_all_);
    lw::FindChildAs(self, u"ListenAllNearBy", &same_ip_listen_all_);
    const BYTE first = init ? init->Value(kPeopleTabKey) : BYTE{0};
    class_bar_ = Util::Core::CreateObject<IChannelTabCtrl>();
    if (!class_bar_ || FAILED(class_bar_->OnCreate(container_.get(), nullptr))) {
      Close();
      return E_FAIL;
    }
    class_bar_->SetListenAllHidden(FALSE);
    ComPtr<IMVArray> texts = Util::Data::CreateMVArray();
    for (const std::u16string& text : class_texts_) texts->Append(text);
    line_ = Util::Core::CreateObject<IMVLineItemCtrl>();
    if (!line_ || FAILED(line_->OnCreate(container_.get(), nullptr))) return E_FAIL;
    class_bar_->SetItems(texts.get(), 0);
    class_bar_->SetHidden(TRUE);
    own_events_.Connect(class_bar_.get(), kChannelTabChosen, &CPeoPlePageCtrlEx::OnChannelSelected);
    own_events_.Connect(class_bar_.get(), kChannelTabFolded, &CPeoPlePageCtrlEx::OnClassRowToggled);
    own_events_.Connect(friend_check_.get(), ControlEvent::kCheckChanged, &CPeoPlePageCtrlEx::OnRecentBrdCheck);
    if (same_ip_check_)
      own_events_.Connect(same_ip_check_.get(), ControlEvent::kCheckChanged, &CPeoPlePageCtrlEx::OnRecentBrdCheck);
    if (!friend_listen_all_ || !InitTabs(first)) return E_FAIL;
    own_events_.Connect(class_bar_.get(), kChannelTabListenAll, &CPeoPlePageCtrlEx::OnListenAll);
    own_events_.Connect(friend_listen_all_.get(), ControlEvent::kClick, &CPeoPlePageCtrlEx::OnListenAll);
    if (same_ip_listen_all_)
      own_events_.Connect(same_ip_listen_all_.get(), ControlEvent::kClick, &CPeoPlePageCtrlEx::OnListenAll);
    return S_OK;
  }

  HRESULT Destroy() override {
    own_events_.DisconnectAll();
    return CFindTabsPage::Destroy();
  }

  // ---- the shared page's calls

  void OnListCreated(BYTE tab, ISkribPeopleListCtrl* list) {
    own_events_.Connect(list, kPeopleListFollowChanged, &CPeoPlePageCtrlEx::OnListFollowStateChanged);
    own_events_.Connect(list, kPeopleListFetchEnded, &CPeoPlePageCtrlEx::OnListFetchEnded);
    // A list made while the box is checked shows the newest broadcasts from its first fill on.
    if (tab == kTabZimoFriends && SKCommon::API::GetSettingBool(kFriendCheckSetting, FALSE)) list->ShowLatestMsgs(TRUE);
    if (tab == kTabSameIp && SKCommon::API::GetSettingBool(kSameIpCheckSetting, FALSE)) list->ShowLatestMsgs(TRUE);
  }

  HRESULT OnTabReply(BYTE tab, LONG result, IMVData* data) {
    if (tab != kTabFamous) {
      LogFind(tab == kTabZimoFriends ? u"OnFindZimoFriendUserCallback" : u"OnFindSameIPUserCallback");
    } else if (data) {
      const int type = data->Value(FamousKey::kFamousType);
      if (type != m_famouseType) SKLOG(3, kFindLogTag, u"m_famouseType=  %d, famousType=%d", m_famouseType, type);
    }
    return DoProcessResult(tab, result, data);
  }

  void OnTabPushed(BYTE tab) {
    const bool friends = tab == kTabZimoFriends, same_ip = tab == kTabSameIp, famous = tab == kTabFamous;
    ShowIf(friend_check_, friends);
    if (friends) friend_check_->SetCheck(SKCommon::API::GetSettingBool(kFriendCheckSetting, FALSE) ? TRUE : FALSE);
    ShowIf(same_ip_check_, same_ip);
    if (same_ip && same_ip_check_)
      same_ip_check_->SetCheck(SKCommon::API::GetSettingBool(kSameIpCheckSetting, FALSE) ? TRUE : FALSE);
    ShowIf(class_bar_, famous);
    ShowIf(friend_listen_all_, friends);
    ShowIf(same_ip_listen_all_, same_ip);
    if (!famous) ShowIf(line_, true);
    m_nCurTab = tab;
    Info& info = *InfoOf(tab);
    if (friends && first_push_) {
      first_push_ = FALSE;
    } else if (friends) {
      FireReport(kFriendReports.pushed);
    }
    if (!info.isLoading && !info.bHasData) {
      if (famous) {
        UpdateFamousPage(1, m_famouseType ? m_famouseType : kFirstFamousClass, FALSE);
      } else {
        UpdateRelativePage(tab, 1);
      }
    } else if (!ApplyNavigatorRule(tab)) {
      FireReport(ReportsOf(tab).navigator);
    }
    if (!friends) FireReport(ReportsOf(tab).pushed);
    SelfFrame()->UpdateLayout();
  }

  void OnPageChange(BOOL previous, DWORD, DWORD new_page) {
    Info* info = CurInfo();
    if (!info) return;
    info->EnableNavigation(FALSE);
    if (m_nCurTab == kTabFamous) {
      UpdateFamousPage(new_page, m_famouseType, FALSE);
    } else {
      UpdateRelativePage(m_nCurTab, new_page);
    }
    FireReport(previous ? ReportsOf(m_nCurTab).previous : ReportsOf(m_nCurTab).next);
  }

 private:
  // ---- host friends and the same network

  void UpdateRelativePage(BYTE tab, DWORD page) {
    Info& info = *InfoOf(tab);
    const bool friends = tab == kTabZimoFriends;
    if (info.isLoading) {
      LogFind(friends ? u"m_ZimoFriendPageInfo.isLoading" : u"m_SameIPPageInfo.isLoading");
      return;
    }
    if (!Util::Contact::IsOnline(Util::Contact::GetSelfUin())) {
      LogFind(u"!Util::Contact::IsOnline(Util::Contact::GetSelfUin())");
      info.ShowFailInfo(UserListFail::kOffline);
      info.EnableNavigation(FALSE);
      return;
    }
    ISkribReplyCallback* sink = TabSink(tab);
    auto friend_logic = friends ? Util::Core::GetService<ISkribFindZimoFriendUserLogicMgr>() : nullptr;
    auto ip_logic = friends ? nullptr : Util::Core::GetService<ISkribFindSameIPUserLogicMgr>();
    ComPtr<IMVArray> uins = info.GetPageUins(page);
    if (uins) {
      info.isLoading = TRUE;
      info.ShowLoading();
      info.EnableNavigation(FALSE);
    }
    HRESULT hr = E_FAIL;
    if (friends && friend_logic) {
      hr = uins ? friend_logic->UpdateZimoFriendUserByUin(uins.get(), sink) : friend_logic->UpdateZimoFriendUser(sink);
    } else if (!friends && ip_logic) {
      hr = uins ? ip_logic->UpdateSameIPUserByUin(uins.get(), sink) : ip_logic->UpdateSameIPUser(sink);
    }
    if (FAILED(hr)) {
      if (friends) {
        LogFind(uins ? u"FAILED(pMgr->UpdateZimoFriendUserByUin(parrUin, m_pFindZimoFreindCallBack))"
                     : u"FAILED(pMgr->UpdateZimoFriendUser(m_pFindZimoFreindCallBack))");
      } else {
        LogFind(uins ? u"FAILED(pMgr->UpdateSameIPUserByUin(parrUin, m_pFindSameIPUserCallBack))"
                     : u"FAILED(pMgr->UpdateSameIPUser(m_pFindSameIPUserCallBack))");
      }
      info.ShowFailInfo(UserListFail::kRefused);
      info.isLoading = FALSE;
      info.EnableNavigation(FALSE);
      return;
    }
    if (!uins) {
      LogFind(u"return TRUE;");
      info.isLoading = TRUE;
      info.ShowLoading();
      info.EnableNavigation(FALSE);
    }
  }

  // Each answer is shown in the list of the tab it belongs to.
  HRESULT DoProcessResult(BYTE tab, LONG result, IMVData* data) {
    LogFind(u"CPeoPlePageCtrlEx::DoProcessResult");
    Info* info = InfoOf(tab);
    if (!info) {
      LogFind(u"pPageInfo == NULL");
      return E_FAIL;
    }
    info->isLoading = FALSE;
    if (result != CALLBACK_RESULT_SUCCEED) {
      if (result == CALLBACK_RESULT_TIMEOUT) {
        LogFind(u"nResult == CALLBACK_RESULT_TIMEOUT");
        info->ShowFailInfo(UserListFail::kOffline);
      } else {
        LogFind(u"else");
        info->ShowFailInfo(UserListFail::kRefused);
      }
      info->EnableNavigation(FALSE);
      return E_FAIL;
    }
    ComPtr<IMVArray> users = RemoveInvalidUsers(data ? data->Value(FindUserKey::kAccounts).get() : nullptr);
    if (!users || users->GetCount() == 0) {
      info->EnableNavigation(FALSE);
      if (tab == kTabZimoFriends) {
        info->ShowFailInfo(UserListFail::kNoZimoFriend);
        ShowIf(friend_listen_all_, false);
        ShowIf(same_ip_listen_all_, false);
        ShowIf(friend_check_, false);
      } else if (tab == kTabSameIp) {
        info->ShowFailInfo(UserListFail::kNoSameIp);
        ShowIf(friend_listen_all_, false);
        ShowIf(same_ip_listen_all_, false);
        ShowIf(same_ip_check_, false);
      } else {
        info->ShowFailInfo(UserListFail::kNoSchoolmate);
        if (class_bar_) class_bar_->EnableListenAll(FALSE);
      }
      LogFind(u"!parrAcount || FAILED(parrAcount->GetSize(&uSize)) || !uSize");
      return S_OK;
    }
    if (!info->pUserList || FAILED(info->pUserList->SetData(users.get(), tab))) info->EnableNavigation(FALSE);
    const DWORD page = info->CurPage();
    info->bHasData = TRUE;
    const bool fresh = data->Value(FindUserKey::kUpdate);
    ComPtr<IMVArray> all = data->Value(FindUserKey::kAllUins);
    if (fresh && all) {
      const DWORD n = all->GetCount();
      if (n < 2 * kUsersShown) {
        info->pNavigation->SetPageCount(PagesOf(n, kUsersShown) + page - 1);
        info->bAllPagesKnown = TRUE;
      }
      info->CachePages(all.get(), page);
    }
    const bool hide = ApplyNavigatorRule(tab);
    if (page == 1 && !hide && fresh && tab != kTabFamous) FireReport(ReportsOf(tab).navigator);
    FollowStateChanged(tab);
    UpdateLayout();
    if (auto container = QueryAs<ILWContainer>(container_.get())) container->UpdateContainer();
    return S_OK;
  }

  // ---- famous users

  bool UpdateFamousPage(DWORD page, int famous_class, BOOL force) {
    m_famouseType = famous_class;
    Info& info = *InfoOf(kTabFamous);
    // A new class replaces the request that runs.
    if (info.isLoading) LogFind(u"m_FamousPageInfo.isLoading");
    if (!Util::Contact::IsOnline(Util::Contact::GetSelfUin())) {
      LogFind(u"!Util::Contact::IsOnline(Util::Contact::GetSelfUin())");
      info.ShowFailInfo(UserListFail::kOffline);
      info.EnableNavigation(FALSE);
      return false;
    }
    auto logic = Util::Core::GetService<ISkribFindFamousLogicMgr>();
    ComPtr<IMVArray> uins = force ? nullptr : info.GetPageUins(page);
    if (uins) {
      info.isLoading = TRUE;
      info.ShowLoading();
      info.EnableNavigation(FALSE);
      if (!logic || FAILED(logic->UpdateFamousByUin(uins.get(), TabSink(kTabFamous)))) {
        LogFind(u"FAILED(pMgr->UpdateFamousByUin(parrUin, m_pFindFamousUserCallBack))");
        info.ShowFailInfo(UserListFail::kRefused);
        info.isLoading = FALSE;
        info.EnableNavigation(FALSE);
        return false;
      }
      return true;
    }
    if (!logic || FAILED(logic->UpdateFamous(TabSink(kTabFamous), famous_class))) {
      LogFind(u"FAILED(pMgr->UpdateFamous(m_pFindFamousUserCallBack, famousType))");
      info.ShowFailInfo(UserListFail::kRefused);
      info.EnableNavigation(FALSE);
      info.isLoading = FALSE;
      return false;
    }
    LogFind(u"return TRUE;");
    info.isLoading = TRUE;
    info.ShowLoading();
    info.EnableNavigation(FALSE);
    return true;
  }

  void OnChannelSelected(IMVData* record) {
    if (!record) return;
    Info& info = *InfoOf(kTabFamous);
    ComPtr<IMVArray> dropped = Util::Data::CreateMVArray();
    info.CollectUins(dropped.get());
    if (dropped->GetCount() > 0)
      if (auto fetch = Util::Core::GetService<IFetchLogicMgr>()) fetch->RemoveAccountInfoCache(dropped.get());
    info.mapPageUins.clear();
    m_nCurTab = kTabFamous;
    const std::u16string text = record->Value(kChannelTabContent);
    for (size_t i = 0; i < class_texts_.size(); ++i) {
      if (class_texts_[i] != text) continue;
      FireReport(kFamousClasses[i].report);
      m_famouseType = kFamousClasses[i].famous_class;
      info.pNavigation->SetCurrentPage(1);
      info.pNavigation->SetPageCount(kNoTotal);
      info.bAllPagesKnown = FALSE;
      UpdateFamousPage(1, m_famouseType, TRUE);
      return;
    }
  }

  void OnClassRowToggled(IMVData*) {
    UpdateLayout();
    if (container_) container_->UpdateLayout();
  }

  // ---- the extra controls

  void OnListenAll(IMVData*) {
    Info* info = CurInfo();
    if (!info || !info->pUserList) return;
    info->pUserList->FollowShownUsers(0);
    FireReport(ReportsOf(m_nCurTab).listen_all);
  }

  void OnRecentBrdCheck(IMVData*) {
    const bool friends = m_nCurTab == kTabZimoFriends;
    if (!friends && m_nCurTab != kTabSameIp) return;
    ComPtr<ILWCheckButton> box = friends ? friend_check_ : same_ip_check_;
    if (!box) return;
    BOOL checked = FALSE;
    box->GetCheck(&checked);
    SKCommon::API::SetSettingBool(friends ? kFriendCheckSetting : kSameIpCheckSetting, checked);
    if (Info* info = CurInfo(); info && info->pUserList) info->pUserList->ShowLatestMsgs(checked);
  }

  void OnListFollowStateChanged(IMVData* record) {
    if (record) FollowStateChanged(static_cast<BYTE>(record->Value(kPeopleListPageType)));
  }

  void FollowStateChanged(BYTE tab) {
    Info* info = InfoOf(tab);
    if (!info || !info->pUserList) return;
    BOOL all = TRUE;
    info->pUserList->IsAllFollowed(&all);
    if (tab == kTabZimoFriends && friend_listen_all_) friend_listen_all_->Enable(!all);
    if (tab == kTabSameIp && same_ip_listen_all_) same_ip_listen_all_->Enable(!all);
    if (tab == kTabFamous && class_bar_) class_bar_->EnableListenAll(!all);
  }

  void OnListFetchEnded(IMVData* record) {
    if (!record) return;
    if (Info* info = InfoOf(static_cast<BYTE>(record->Value(kPeopleListPageType)))) info->EnableNavigation(TRUE);
  }

  int m_famouseType = 0;
  BOOL first_push_ = TRUE;
  std::vector<std::u16string> class_texts_;
  ComPtr<ILWStatic> tab_name_;
  ComPtr<ILWCheckButton> friend_check_, same_ip_check_;
  ComPtr<ILWButton> friend_listen_all_, same_ip_listen_all_;
  ComPtr<IChannelTabCtrl> class_bar_;
  ComPtr<IMVLineItemCtrl> line_;
  CControlEventSink<CPeoPlePageCtrlEx> own_events_{this};
};

SKRIB_OBJECT_ENTRY(CPeoPlePageCtrlEx);
SKRIB_OBJECT_ALIAS(CPeoPlePageCtrlEx, ISkribPeoplePageCtrl::kIid);
