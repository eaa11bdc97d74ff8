// The listen entry of the host's buddy and contact-list menus: following a buddy
// who has a microblog account and whom the user does not follow yet.

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/users/api/user_api.h"
#include "host/api/ui_extension.h"
#include "host/mainframe/entry_rules.h"
#include "platform/corekit/fmt_string.h"
#include "platform/services/contact.h"
#include "platform/services/host_buddy_info.h"
#include "platform/services/relation_service.h"

namespace host {

namespace {

constexpr BYTE kFemale = 2;
inline constexpr Key<BYTE> kGender{u"cGender"};

// The tests stop at the first that fails. Both uin 0 and the buddy must be registered, and a buddy
// already followed gets no entry.
bool ShowListenEntry(DWORD uin) {
  return MicroblogPageShown() && uin != Util::Contact::GetSelfUin() && !HostHidesEntriesOf(uin) &&
         SKUser::API::IsRegSkrib(0) && SKUser::API::IsRegSkrib(uin) && !SKUser::API::IsMyIdol(uin) &&
         !LimitedForReason1();
}

}  // namespace

// One extension object for each menu: both build the same entry, but their commands differ in the
// report they send and in how they treat the action number.
class CSkribMainFrameListenExtMgr final : public CHostExtMgrBase<> {
 public:
  static constexpr CLSID kClsid = "2202385D-2FCA-4A56-9007-EE2857B45D08"_guid;

  CSkribMainFrameListenExtMgr() {
    // This command ignores the action number, so any action follows the buddy; the buddy menu's
    // below follows on action 0 only and answers S_OK to others.
    contact_list_->Bind({.data = [](BSTR, IMVData* context, IMVData** out) { return GetListenMenuItem(context, out); },
                         .command = [](int, IMVData* context) { return Listen(context, u"0x80022d8"); }});
    buddy_menu_->Bind(
        {.data = [](BSTR, IMVData* context, IMVData** out) { return GetListenMenuItem(context, out); },
         .command = [](int action, IMVData* context) { return action == 0 ? Listen(context, u"0x80022dc") : S_OK; }});
  }
  ~CSkribMainFrameListenExtMgr() override {
    contact_list_->Unbind();
    buddy_menu_->Unbind();
  }

  HRESULT GetExtension(REFIID point, REFCLSID, DWORD_PTR, void** out) override {
    if (point == HostExtPoint::kContactListMenu)
      return Answer(static_cast<IHostExtensionItem*>(contact_list_.get()), out);
    if (point == HostExtPoint::kBuddyMenu) return Answer(static_cast<IHostExtensionItem*>(buddy_menu_.get()), out);
    return E_NOINTERFACE;
  }

 private:
  static HRESULT GetListenMenuItem(IMVData* context, IMVData** out) {
    if (!context || !out) return E_INVALIDARG;
    DWORD uin = 0;
    // Having no entry to offer is not an error: it returns S_OK without writing *out. E_INVALIDARG
    // is kept for missing pointers.
    if (!ReadContextUin(context, &uin) || context->Value(kContextDiscuss) || !ShowListenEntry(uin)) return S_OK;
    CMVStringW text;
    ComPtr<IMVData> record;
    if (auto buddies = Util::Core::GetService<IHostBuddyInfoService>();
        buddies && SUCCEEDED(buddies->GetBuddyRecord(uin, kBuddyRecordNick, record.Put())) && record) {
      CFmtString fmt;
      // A gender of 2 picks Skrib_She, any other value, a missing one too, Skrib_He. The word
      // becomes the TA property, which must be set before DoFormat fills the SKRIB_LISTEN_SKRIB
      // pattern.
      fmt.PropertyStr(u"TA", LoadPluginString(record->Value(kGender) == kFemale ? u"Skrib_She" : u"Skrib_He"));
      text = fmt.DoFormat(LoadPluginString(u"SKRIB_LISTEN_SKRIB"));
    }
    *out = MakeEntry(text).Detach();
    return S_OK;
  }

  // A command without a buddy does nothing, as the buddy menu's does.
  static HRESULT Listen(IMVData* context, const char16_t* report) {
    DWORD uin = 0;
    if (!ReadContextUin(context, &uin)) return E_FAIL;
    // S_OK from here means that the click was taken, not that the follow went through: the result
    // of Follow is not looked at, and the report is sent without the service too.
    if (auto relations = Util::Core::GetService<IUserRelationService>()) relations->Follow(uin, nullptr, nullptr);
    FireReport(report);
    return S_OK;
  }

  ComPtr<CUIExtension> contact_list_ = com::Make<CUIExtension>();
  ComPtr<CUIExtension> buddy_menu_ = com::Make<CUIExtension>();
};

}  // namespace host

using host::CSkribMainFrameListenExtMgr;
SKRIB_OBJECT_ENTRY(CSkribMainFrameListenExtMgr);
