// The microblog entries of the host's contact list, buddy menu and mini card: a
// buddy's own microblog, one's own for the signed-in user, and the registration page
// for users of whom neither side has an account.

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/openers/api/web_jumps.h"
#include "core/openers/api/web_openers.h"
#include "core/users/api/user_api.h"
#include "host/api/buddy_skrib_info_mgr.h"
#include "host/api/ui_extension.h"
#include "host/mainframe/entry_rules.h"
#include "platform/corekit/fmt_string.h"
#include "platform/services/contact.h"
#include "platform/services/url.h"
#include "ui/shell/api/data_report.h"

namespace host {

namespace {

/// The mini card's point of entries.
constexpr GUID kMiniCardEntryPoint = "113C79DA-B084-48A9-9D0A-2DE281C6D7F3"_guid;

bool HasAccount(DWORD uin) { return SKUser::API::IsRegSkrib(uin) != 0; }
bool SelfHasAccount() { return SKUser::API::IsRegSkrib(0) != 0; }

// The buddy's entry shows while the microblog page is in the host's panel, the buddy (not the
// user) has something new, and the user's rights are not limited.
bool ShouldShowEnterEntry(DWORD uin) {
  if (!MicroblogPageShown()) return false;
  if (uin != Util::Contact::GetSelfUin()) {
    BOOL has = FALSE;
    ComPtr<IBuddySkribInfoMgr> mgr;
    if (GetBuddySkribInfoMgr(mgr.Put()) && mgr) mgr->HasNewestMsg(uin, &has);
    if (!has) return false;
  }
  return !HostHidesEntriesOf(uin) && !LimitedForReason1();
}

HRESULT Hand(ComPtr<IMVData> entry, IMVData** out) {
  *out = entry.Detach();
  return S_OK;
}

}  // namespace

class CSkribMainFrameEnterExtMgr final : public CHostExtMgrBase<> {
 public:
  static constexpr CLSID kClsid = "978CA430-3983-4755-A82D-8DBB39C7B52B"_guid;

  CSkribMainFrameEnterExtMgr() {
    contact_list_->Bind(
        {.data = [](BSTR, IMVData* context, IMVData** out) { return GetContactListEntry(context, out); },
         .command = [](int, IMVData* context) { return OnContactListEntryClick(context); }});
    mini_card_->Bind({.data = [](BSTR, IMVData* context, IMVData** out) { return GetMiniCardEntry(context, out); },
                      .command = [](int, IMVData* context) { return OnMiniCardEntryClick(context); }});
    buddy_menu_->Bind({.data = [](BSTR, IMVData* context, IMVData** out) { return GetBuddyMenuEntry(context, out); },
                       .command = [](int action, IMVData* context) { return OnBuddyMenuEntryClick(action, context); }});
  }
  ~CSkribMainFrameEnterExtMgr() override {
    contact_list_->Unbind();
    mini_card_->Unbind();
    buddy_menu_->Unbind();
  }

  HRESULT GetExtension(REFIID point, REFCLSID, DWORD_PTR, void** out) override {
    if (point == HostExtPoint::kContactListMenu)
      return Answer(static_cast<IHostExtensionItem*>(contact_list_.get()), out);
    if (point == kMiniCardEntryPoint) return Answer(static_cast<IHostExtensionItem*>(mini_card_.get()), out);
    if (point == HostExtPoint::kBuddyMenu) return Answer(static_cast<IHostExtensionItem*>(buddy_menu_.get()), out);
    return E_NOINTERFACE;
  }

 private:
  static HRESULT GetContactListEntry(IMVData* context, IMVData** out) {
    if (!context || !out) return E_FAIL;
    *out = nullptr;
    DWORD uin = 0;
    if (!ReadContextUin(context, &uin)) return S_OK;
    // Without an account on either side the entry leads to the registration.
    if ((HasAccount(uin) || SelfHasAccount()) && !ShouldShowEnterEntry(uin)) return S_OK;
    return Hand(MakeEntry(LoadPluginString(u"SKRIB_ENTER_SKRIB")), out);
  }
  static HRESULT GetMiniCardEntry(IMVData* context, IMVData** out) {
    if (!context || !out) return E_FAIL;
    *out = nullptr;
    DWORD uin = 0;
    if (!ReadContextUin(context, &uin) || !ShouldShowEnterEntry(uin)) return S_OK;
    return Hand(MakeEntry(LoadPluginString(u"SkribOfficeName")), out);
  }
  static HRESULT GetBuddyMenuEntry(IMVData* context, IMVData** out) {
    if (!context || !out) return E_INVALIDARG;
    *out = nullptr;
    DWORD uin = 0;
    if (!ReadContextUin(context, &uin) || context->Value(kContextDiscuss) || !ShouldShowEnterEntry(uin)) return S_OK;
    const bool self = uin == Util::Contact::GetSelfUin();
    return Hand(MakeEntry(LoadPluginString(self ? u"SKRIB_ENTER_MY_SKRIB" : u"SKRIB_ENTER_SKRIB")), out);
  }

  // A click without a buddy does nothing, as the buddy menu's does.
  static HRESULT OnContactListEntryClick(IMVData* context) {
    DWORD uin = 0;
    if (!ReadContextUin(context, &uin)) return E_FAIL;
    if (HasAccount(uin) || SelfHasAccount()) {
      SKWeb::API::JumpUserSKHomePageUrl(uin, u"im.Skrib.guest");
    } else {
      Skrib::URL::OpenRegWebPage(u"im.Skrib.ContactNode");
    }
    FireReport(u"0x80022d7");
    return S_OK;
  }
  static HRESULT OnMiniCardEntryClick(IMVData* context) {
    DWORD uin = 0;
    if (!ReadContextUin(context, &uin)) return E_FAIL;
    if (HasAccount(uin) || SelfHasAccount()) {
      SKWeb::API::JumpUserSKHomePageUrl(uin, u"im.Skrib.board.people");
    } else {
      Skrib::URL::OpenRegWebPage(u"im.Skrib.MiniCardMsg");
    }
    FireReport(u"0x80022d6");
    shell::SendRBDataReport(0x80032B3, u"4005", 6, 8, 1, 0, 0, 0, 1);
    return S_OK;
  }
  static HRESULT OnBuddyMenuEntryClick(int action, IMVData* context) {
    if (action != 0) return S_OK;
    DWORD uin = 0;
    if (!ReadContextUin(context, &uin)) return E_FAIL;
    if (HasAccount(uin) || SelfHasAccount()) {
      SKWeb::API::JumpUserSKHomePageUrl(uin, u"im.Skrib.guest");
    } else {
      CFmtString fmt;
      Util::URL::GetSignFmt(fmt);
      fmt.PropertyStr(u"FROM", u"im.Skrib.guest");
      Util::URL::OpenUrlInIM(fmt.DoFormat(LoadPluginString(u"URL_SKRIB_REG")).c_str(), 0, u"0");
    }
    FireReport(uin == Util::Contact::GetSelfUin() ? u"0x80022d9" : u"0x80022db");
    return S_OK;
  }

  ComPtr<CUIExtension> contact_list_ = com::Make<CUIExtension>();
  ComPtr<CUIExtension> mini_card_ = com::Make<CUIExtension>();
  ComPtr<CUIExtension> buddy_menu_ = com::Make<CUIExtension>();
};

}  // namespace host

using host::CSkribMainFrameEnterExtMgr;
SKRIB_OBJECT_ENTRY(CSkribMainFrameEnterExtMgr);
