// The microblog in the host's group windows: an entry in a member's menu (one's own
// microblog, a member's, or an invitation for a buddy without one) and a small icon
// behind a member with a group message the user has not seen, which opens that
// message's page. The icons follow the members' newest messages, and a group's
// members are asked for again shortly after its window has loaded them.

#include "core/api/events.h"
#include "core/api/guid_evt.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/notify/api/host_notify.h"
#include "core/openers/api/web_openers.h"
#include "core/users/api/user_api.h"
#include "data/api/account_query.h"
#include "data/api/msg_query.h"
#include "host/api/buddy_skrib_info_mgr.h"
#include "host/api/newest_texts.h"
#include "host/api/ui_extension.h"
#include "host/mainframe/entry_rules.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/fmt_string.h"
#include "platform/services/contact.h"
#include "platform/services/host_groups.h"
#include "platform/services/url.h"
#include "platform/services/user_record_service.h"
#include "platform/taskline/callback_sink.h"
#include "timeline/api/buddy_newest_evt.h"
#include "timeline/api/skrib_for_group_mgr.h"
#include "timeline/api/skrib_for_zimo_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/shell/api/data_report.h"

namespace host {

namespace {

constexpr DWORD kRefreshDelayMs = 1000;
constexpr DWORD kRefreshTimer = 0;
constexpr DWORD kMenuCmdId = 100;
constexpr DWORD kTypePraise = 13;
constexpr DWORD kRefreshReason = 3;
constexpr DWORD kIconClickAction = 0x8002D39;
/// Who hears that the groups' members are asked for again; nobody in the plug-in.
constexpr GUID kGroupRefreshEvent = "DB56CEA3-FBE8-4422-AD73-776EAE414A6B"_guid;
constexpr char16_t kTimestampKind[] = u"timestamp";
constexpr char16_t kDefaultKind[] = u"default";

inline constexpr Key<DWORD> kGroupId{u"dwGroupId"};
inline constexpr Key<std::u16string> kText{u"text"};
inline constexpr Key<int> kCmdId{u"cmdId"};
inline constexpr Key<std::u16string> kTexture{u"texture"};
inline constexpr Key<std::u16string> kTip{u"strTip"};
inline constexpr Key<std::u16string> kBigTexture{u"strBigTexture"};
inline constexpr Key<DWORD> kTimeStamp{u"dwTimeStamp"};
inline constexpr Key<std::u16string> kAccountId{u"strAccountID"};
inline constexpr Key<BYTE> kMsgType{u"cType"};

DWORD SelfUin() { return Util::Contact::GetSelfUin(); }
bool HasAccount(DWORD uin) { return SKUser::API::IsRegSkrib(uin) != 0; }

DWORD ReadUin(IMVData* context, bool* read) {
  DWORD uin = 0;
  *read = context && context->Get(kContextUin, &uin);
  return uin;
}

ComPtr<IMVData> MemberRecord(DWORD uin, DWORD group_id, bool with_group = true) {
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(kContextUin, uin);
  if (with_group) record->Set(kGroupId, group_id);
  return record;
}

void NotifyBoth(const GUID& point, const GUID& consumer, IMVData* record) {
  NotifyPluginCoreExtension(&point, &consumer, kDefaultKind, record);
  NotifyPluginCoreExtension(&point, &consumer, kTimestampKind, record);
}

DWORD GroupCode(DWORD group_id) {
  ComPtr<IHostGroup> group;
  auto groups = Util::Core::GetService<IHostGroups>();
  return groups && SUCCEEDED(groups->GetGroupObject(group_id, group.Put())) && group ? group->GetCode() : 0;
}

// A member whose group or standing the host cannot vouch for shows no icon.
bool MemberInGoodStanding(DWORD group_id, DWORD uin) {
  auto groups = Util::Core::GetService<IHostGroups>();
  ComPtr<IHostGroup> group;
  if (!groups || FAILED(groups->GetGroupObject(group_id, group.Put())) || !group) return false;
  DWORD absent = 1, muted = 1;
  return SUCCEEDED(group->GetMemberState(uin, &absent, &muted)) && absent == 0 && muted == 0;
}

std::u16string AccountIdFromGroupRecord(DWORD uin) {
  ComPtr<ISkribForGroupMgr> groups;
  ComPtr<IMVData> record;
  if (!QuerySkribForGroupMgr(groups.Put()) || !groups || FAILED(groups->GetGroupNewestMsg(uin, record.Put())) ||
      !record)
    return {};
  return record->Value(kAccountId);
}

// The record's own account id when it has one; else what the account store and the
// buddies' manager know of the uin.
std::u16string MemberAccountId(DWORD uin) {
  std::u16string id = AccountIdFromGroupRecord(uin);
  if (!id.empty()) return id;
  CMVStringW held;
  if (UtilSkrib::Account::QueryAccountId(uin, held) && !held.empty()) return std::u16string(held);
  ComPtr<ISkribForZimoMgr> buddies;
  ComPtr<IMVData> buddy;
  if (QuerySkribForZimoMgr(buddies.Put()) && buddies && SUCCEEDED(buddies->GetNewestMsg(uin, buddy.Put())) && buddy)
    return buddy->Value(kAccountId);
  return {};
}

}  // namespace

class CSkribGroupExtMgr final : public CHostExtMgrBase<IHostGroupEvt, ISkribBuddyNewestEvt> {
 public:
  static constexpr CLSID kClsid = "401DCD72-379A-485E-B67E-27A224CDD268"_guid;

  CSkribGroupExtMgr() {
    menu_->Bind({.data = [this](BSTR, IMVData* context, IMVData** out) { return GetGroupMenuItem(context, out); },
                 .command = [this](int action, IMVData* context) { return OnGroupMenuCommand(action, context); }});
    icon_->Bind({.data = [this](BSTR kind, IMVData* context,
                                IMVData** out) { return GetGroupMemberIconData(kind, context, out); },
                 .command = [this](int action, IMVData* context) { return OnGroupMemberIconClick(action, context); }});
    account_->SetHandler(&CSkribGroupExtMgr::OnAccountFetched);
  }
  ~CSkribGroupExtMgr() override {
    host_events_.End();
    newest_events_.End();
    menu_->Unbind();
    icon_->Unbind();
  }

  HRESULT GetExtension(REFIID point, REFCLSID, DWORD_PTR, void** out) override {
    if (point == HostExtPoint::kBuddyMenu) return Answer(static_cast<IHostExtensionItem*>(menu_.get()), out);
    if (point == HostExtPoint::kGroupMemberIcon) return Answer(static_cast<IHostExtensionItem*>(icon_.get()), out);
    return E_NOINTERFACE;
  }

  // IHostGroupEvt: a group window has its members; they are asked for again a little later.
  HRESULT OnGroupEvent(DWORD event, DWORD value, DWORD) override {
    if (event != HostGroupEvent::kGroupMembersLoaded) return S_OK;
    refresh_group_ = value;
    timer_.SetInterval(kRefreshDelayMs, kRefreshTimer);
    return S_OK;
  }

  // ISkribBuddyNewestEvt: the host asks the icons of these members again.
  HRESULT OnNewestMsgUpdate(IMVArray*, int) override { return S_OK; }
  HRESULT OnImagePreviewDownloadComplete(BYTE, BSTR, BSTR) override { return S_OK; }
  HRESULT OnSkribClicked(DWORD, DWORD) override { return S_OK; }
  HRESULT OnGroupMsgUpdate(IMVArray* uins, int, DWORD group_id) override {
    if (!uins) return E_INVALIDARG;
    ComPtr<IBuddySkribInfoMgr> mgr;
    if (!GetBuddySkribInfoMgr(mgr.Put()) || !mgr) return E_FAIL;
    for (DWORD i = 0; i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      if (!uins->GetAt(i, &uin)) continue;
      NotifyBoth(HostExtPoint::kGroupMemberIcon, HostExtPoint::kGroupMemberIconConsumer,
                 MemberRecord(uin, group_id).get());
    }
    return S_OK;
  }

 private:
  static bool ShouldShowGroupMenuEntry(DWORD uin) {
    bool show = true;
    if (uin != SelfUin()) {
      ComPtr<IBuddySkribInfoMgr> mgr;
      if (GetBuddySkribInfoMgr(mgr.Put()) && mgr) {
        BOOL has = FALSE;
        mgr->HasGroupNewestMsg(uin, &has);
        show = has != FALSE;
      }
      // The invitation: a buddy without an account while the user has one.
      if (!show && Util::Contact::IsBuddy(uin) && !HasAccount(uin) && HasAccount(0)) show = true;
    }
    return show && !HostHidesEntriesOf(uin) && !LimitedForReason1();
  }

  HRESULT GetGroupMenuItem(IMVData* context, IMVData** out) {
    if (!context || !out) return E_INVALIDARG;
    *out = nullptr;
    bool read = false;
    DWORD uin = ReadUin(context, &read);
    if (uin == SkribNewest::kSelfPlaceholder) uin = SelfUin();
    if (context->Value(kContextDiscuss) || !ShouldShowGroupMenuEntry(uin)) return S_OK;
    const char16_t* key = uin == SelfUin()                                  ? u"SKRIB_ENTER_MY_SKRIB"
                          : Util::Contact::IsBuddy(uin) && !HasAccount(uin) ? u"Skrib_InviteWin_TitleText"
                                                                            : u"Skrib_OpenSkrib";
    ComPtr<IMVData> item = Util::Data::CreateMVData();
    item->Set(kText, std::u16string(LoadPluginString(key)));
    item->Set(kCmdId, static_cast<int>(kMenuCmdId));
    item->Set(kTexture, GetResPathPrefix() + u"Skrib\\SKTitleIcon\\SkribIcon16.png");
    *out = item.Detach();
    return S_OK;
  }

  HRESULT OnGroupMenuCommand(int action, IMVData* context) {
    if (action != 0) return S_OK;
    if (!context) return E_FAIL;
    bool read = false;
    DWORD uin = ReadUin(context, &read);
    if (uin == SkribNewest::kSelfPlaceholder) uin = SelfUin();
    const bool self = uin == SelfUin();
    if (self || !Util::Contact::IsBuddy(uin) || HasAccount(uin)) {
      FireReport(u"0x80030c8");
      std::u16string account;
      if (self) {
        CMVStringW own;
        if (UtilSkrib::Account::QueryAccountId(uin, own)) account = own;
      } else {
        account = MemberAccountId(uin);
      }
      CFmtString fmt;
      Util::URL::GetSignFmt(fmt);
      fmt.PropertyStr(u"TargetAccount", account);
      fmt.PropertyStr(u"FROM", u"im.Skrib.GroupMenu");
      Util::URL::OpenUrlInIM(fmt.DoFormat(LoadPluginString(u"Skrib_GuestPage")).c_str(), Util::URL::kModifyAll,
                             u"Skrib_GuestPage");
      shell::SendRBDataReport(0x80032B3, u"4005", 0x11, 7, 2, 0, 0, 0, 1);
    } else {
      FireReport(u"0x80030c7");
      Skrib::URL::OpenInviteWebPage(u"im.Skrib.GroupMenu");
    }
    return S_OK;
  }

  HRESULT GetGroupMemberIconData(BSTR kind, IMVData* context, IMVData** out) {
    if (!context || !out) return E_INVALIDARG;
    DWORD uin = context->Value(kContextUin);
    const DWORD group_id = context->Value(kGroupId);
    if (uin == 0 || group_id == 0) return E_INVALIDARG;
    if (uin == SkribNewest::kSelfPlaceholder) uin = SelfUin();
    ComPtr<IBuddySkribInfoMgr> mgr;
    BOOL show = FALSE;
    if (!GetBuddySkribInfoMgr(mgr.Put()) || !mgr || FAILED(mgr->IsShowNewestMsgInGroup(uin, &show, 1)) || !show)
      return E_FAIL;
    if (!MemberInGoodStanding(group_id, uin)) return E_FAIL;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    const std::u16string_view asked = kind ? std::u16string_view(kind, SysStringLen(kind)) : std::u16string_view();
    if (asked == kTimestampKind) {
      DWORD time = 0;
      if (FAILED(mgr->GetGroupNewestMsgTime(uin, &time))) time = 0;
      record->Set(kTimeStamp, time);
    } else {
      record->Set(kTip, std::u16string(LoadPluginString(u"SkribUpdateTipInfo")));
      record->Set(kBigTexture, GetResPathPrefix() + u"Skrib\\SKTitleIcon\\SkribIcon12.png");
      FireReport(u"0x80030c5");
    }
    *out = record.Detach();
    return S_OK;
  }

  HRESULT OnGroupMemberIconClick(int action, IMVData* context) {
    if (action != 0) return S_OK;
    if (!context) return E_FAIL;
    bool read = false;
    const DWORD uin = ReadUin(context, &read);
    if (read) FetchAccountThenOpen(uin, u"im.group.icon", TRUE);
    ComPtr<IBuddySkribInfoMgr> mgr;
    if (!GetBuddySkribInfoMgr(mgr.Put()) || !mgr) return S_OK;
    UINT64 id = 0;
    DWORD time = 0;
    if (!mgr->GetGroupNewestMsgIdAndTime(uin, &id, &time)) return S_OK;
    mgr->SetGroupLastClickTime(uin, time);
    const DWORD group_id = context->Value(kGroupId);
    NotifyBoth(HostExtPoint::kGroupMemberIcon, HostExtPoint::kGroupMemberIconConsumer,
               MemberRecord(uin, group_id).get());
    NotifyBoth(HostExtPoint::kBuddyFlag, HostExtPoint::kBuddyFlagConsumer, MemberRecord(uin, 0, false).get());
    if (auto reports = Util::Core::GetService<IHostGroupReports>())
      reports->ReportGroupAction(GroupCode(group_id), kIconClickAction, 1);
    FireReport(u"0x80030c6");
    return S_OK;
  }

  // The host fetches the member's account, and its answer opens his page.
  HRESULT FetchAccountThenOpen(DWORD uin, const char16_t* from, BOOL with_msg_id) {
    from_ = from;
    with_msg_id_ = with_msg_id;
    auto records = Util::Core::GetService<IUserRecordService>();
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    uins->Append(uin);
    // The fetch that always answers, also when the account is held already.
    if (!records || FAILED(records->FetchAccountInfo(uins.get(), account_.get(), nullptr, nullptr))) return E_FAIL;
    return S_OK;
  }

  HRESULT OnAccountFetched(LONG, UINT_PTR, IMVData* reply) {
    ComPtr<IMVArray> infos;
    ComPtr<IMVData> first;
    if (!reply || !reply->Get(kUinInfoList, &infos) || !infos || !infos->GetAt(0, &first) || !first) return S_OK;
    std::u16string account;
    DWORD uin = 0;
    if (!first->Get(kAccountId, &account) || !first->Get(kContextUin, &uin) || uin == 0) return S_OK;
    if (uin == SkribNewest::kSelfPlaceholder) uin = SelfUin();
    ComPtr<ISkribForGroupMgr> groups;
    if (!QuerySkribForGroupMgr(groups.Put()) || !groups) return S_OK;
    CFmtString fmt;
    Util::URL::GetSignFmt(fmt);
    fmt.PropertyStr(u"TargetAccount", account);
    fmt.PropertyStr(u"FROM", from_);
    ComPtr<IBuddySkribInfoMgr> mgr;
    UINT64 id = 0;
    DWORD time = 0;
    if (!GetBuddySkribInfoMgr(mgr.Put()) || !mgr || !mgr->GetGroupNewestMsgIdAndTime(uin, &id, &time)) return S_OK;
    BYTE type = 0;
    ComPtr<IMVData> msg;
    if (UtilSkrib::Msg::QueryMsgUnAddRef(id, 1, msg.Put()) && msg) type = msg->Value(kMsgType);
    const bool self = uin == SelfUin();
    const bool registered = HasAccount(0);
    const char16_t* url = nullptr;
    if (!with_msg_id_) {
      url = !self ? u"Skrib_GuestPage" : registered ? u"SkribHomePage_More" : u"SkribHomePageWithoutReg_MainPanelVas";
    } else {
      if (self && !registered) {
        url = u"SkribHomePageWithoutReg_MainPanelVas";
      } else if (self) {
        url = type == kTypePraise ? u"SkribHomePagePraise_WithMsgID" : u"SkribHomePage_WithMsgID";
      } else {
        url = type == kTypePraise ? u"SkribPraise_GuestPageWithMsgID" : u"Skrib_GuestPageWithMsgID";
      }
      fmt.PropertyUInt64(u"MsgID", id);
      fmt.PropertyStr(u"FROM", u"im.Skrib.Group");
    }
    Util::URL::OpenUrlInIM(fmt.DoFormat(LoadPluginString(url)).c_str(), Util::URL::kModifyNone, u"0");
    return S_OK;
  }

  void OnGroupRefreshTimer() {
    timer_.Erase(kRefreshTimer);
    ComPtr<ISkribForGroupMgr> groups;
    if (!QuerySkribForGroupMgr(groups.Put()) || !groups) return;
    Fire(&ISkribGuidEvt::FireEvent, kGroupRefreshEvent, DWORD{0}, DWORD{1});
    groups->RequestGroupNewestMsg(refresh_group_, kRefreshReason);
  }

  ComPtr<CUIExtension> menu_ = com::Make<CUIExtension>();
  ComPtr<CUIExtension> icon_ = com::Make<CUIExtension>();
  Subscription host_events_ = Listen<IHostGroupEvt>(this);
  Subscription newest_events_ = Listen<ISkribBuddyNewestEvt>(this);
  MVTimer::CallbackSink timer_{[this](DWORD) { OnGroupRefreshTimer(); }};
  DWORD refresh_group_ = 0;
  CCallbackSinkHolder<CallbackKeySink<CSkribGroupExtMgr>> account_{this};
  std::u16string from_;
  BOOL with_msg_id_ = FALSE;
};

}  // namespace host

using host::CSkribGroupExtMgr;
SKRIB_OBJECT_ENTRY(CSkribGroupExtMgr);
