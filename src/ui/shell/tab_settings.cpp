/*
 * Answers the host's requests for three extension points and turns what the user changes there
 * back into stored values. SkribTabSettingsPart forwards to one reference-counted
 * CTabSettingsEntries, which binds lambdas to three items; the host fetches an item through Answer
 * and reaches those lambdas through it to describe an entry, build its control or apply a change.
 * The tab switch lives in the host value kTabSwitchValue, while message visibility is read from
 * the stored permission and changed through ISkribPermissionMgr. The lambdas hold a raw pointer to
 * the object, so Uninit has to run before it goes.
 */
#include "ui/shell/tab_settings.h"

#include "core/api/core.h"
#include "core/api/main_panel_page.h"
#include "core/api/strings.h"
#include "core/notify/api/host_notify.h"
#include "core/users/api/permission_api.h"
#include "core/users/api/user_api.h"
#include "data/api/permission_info.h"
#include "data/permission/api/permission_mgr.h"
#include "platform/corekit/callback_key.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "ui/base/api/layout_loading.h"
#include "ui/shell/extension_item.h"
#include "ui/shell/host_values.h"

namespace shell {
namespace {

constexpr GUID kTabListPoint = "067869B8-0850-4696-B127-770212BCCB1B"_guid;
constexpr GUID kValueAddedPoint = "4BDF9481-5734-427E-B1BC-638CE491CE17"_guid;
constexpr GUID kSettingCenterPoint = "6A6DCA92-B6EE-4C0A-87FF-84E545B20EAD"_guid;
constexpr GUID kTabExtClass = "B1E61A60-0AC7-469A-96D6-5EDABBAB04A2"_guid;
constexpr BYTE kLimitKeepsTab = 4;
constexpr BYTE kAskedPermissions = 7;
constexpr BYTE kPersonalPermission = 2;
constexpr DWORD kApplyCode = 1;
constexpr DWORD kCheckRelay = 0x10000;
// Neither 0 nor 1: an option the host lacks is always written.
constexpr DWORD kNoValue = 0xFFFFFFFF;

inline constexpr Key<std::u16string> kIcon{u"bsIconTexture"};
inline constexpr Key<std::u16string> kText{u"strText"};
inline constexpr Key<BOOL> kVisible{u"bVisible"};
inline constexpr Key<std::u16string> kTabName{u"strTabName"};
inline constexpr Key<BOOL> kLastSetValue{u"bLastSetValue"};
inline constexpr Key<BOOL> kCheck{u"check"};
inline constexpr Key<BOOL> kChecked{u"bChecked"};
inline constexpr Key<BOOL> kSaveValue{u"bSaveValue"};
inline constexpr Key<BOOL> kMsgVisible{u"bIsMsgVisibleInZimoPanel"};

// Asked once per run: the first description of the setting shows 0, later ones the stored value.
bool& PermissionRequested() {
  static bool requested = false;
  return requested;
}

// Decides whether the tab list offers the entry, without looking at the switch, so a user who
// turned the tab off can still turn it on again. A limited user keeps the entry just for reason
// kLimitKeepsTab and when registered: an unregistered user with the AD flag open passes the first
// test but not the last.
bool MayHaveTab() {
  if (!SKUser::API::IsRegSkrib(0) && !SKPermission::API::IsADFlagOpen()) return false;
  Cs0xf760::ELIMIT_REASON reason{};
  if (!SKPermission::API::IsLimitUserRight(&reason, nullptr, 0)) return true;
  return reason == kLimitKeepsTab && SKUser::API::IsRegSkrib(0);
}

// Stricter than MayHaveTab: a limit hides the tab whatever its reason, and the switch must be on.
// A registered user limited with reason 4 still gets the tab list entry, while the value-added
// list is told FALSE.
bool IsTabVisible() {
  if (!SKUser::API::IsRegSkrib(0) && !SKPermission::API::IsADFlagOpen()) return false;
  if (SKPermission::API::IsLimitUserRight(nullptr, nullptr, 0)) return false;
  return QueryHostValue(kTabSwitchValue, 1) != 0;
}

}  // namespace

class CTabSettingsEntries final : public com::Object<IMVCallbackKey> {
 public:
  void Init() {
    tab_list_->Bind([this](IMVData** out) { return TabListInfo(out); },
                    [this](ILWFrame* parent, IUnknown** out) { return CreateItemControl(parent, out); },
                    [this](DWORD code, IMVData* values) { return ApplyTabList(code, values); });
    setting_->Bind([this](IMVData** out) { return SettingInfo(out); }, {},
                   [this](DWORD code, IMVData* values) { return ApplySetting(code, values); });
    value_added_->Bind([this](IMVData** out) { return ValueAddedInfo(out); });
    bound_ = true;
  }
  // The host may still hold item references from Answer, so the handlers must be unbound rather
  // than left to die with the items. A second call repeats the same resets, which happens when the
  // owner calls Uninit and is then destroyed.
  void Uninit() {
    tab_list_->Unbind();
    setting_->Unbind();
    value_added_->Unbind();
    events_.DisconnectAll();
    check_.Reset();
    bound_ = false;
  }
  bool Answer(REFIID point, void** out) {
    IHostExtensionItem* item = point == kSettingCenterPoint ? setting_.get()
                               : point == kTabListPoint     ? tab_list_.get()
                               : point == kValueAddedPoint  ? value_added_.get()
                                                            : nullptr;
    if (!item) return false;
    // The item is borrowed from a member here, so the caller needs a reference of its own.
    item->AddRef();
    *out = item;
    return true;
  }

  // IMVCallbackKey: the server's value of the setting is stored; the host shows it again.
  HRESULT OnCallback(LONG, UINT_PTR, IMVData*) override {
    // A reply to FetchSelfPermission can arrive after Uninit; it must not reach the host any more.
    if (!bound_) return E_UNEXPECTED;
    int visible = 1;
    UtilSkrib::PermissionInfo::QueryIsMsgVisibleToFriend(&visible);
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    if (!rec) return S_OK;
    rec->Set(kText, std::u16string(LoadPluginString(u"Skrib_SettingCenter_ShowSkribStatus")));
    rec->Set(kLastSetValue, visible != 0 ? TRUE : FALSE);
    NotifyPluginCoreExtension(&kSettingCenterPoint, &kTabExtClass, u"default", rec.get());
    return S_OK;
  }

 private:
  HRESULT TabListInfo(IMVData** out) {
    if (!out) return E_INVALIDARG;
    if (!SKPermission::API::IsSkribEnable()) return E_FAIL;
    if (!MayHaveTab()) return S_OK;
    const DWORD visible = QueryHostValue(kTabSwitchValue, 1);
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    if (!rec) return S_FALSE;
    rec->Set(kIcon, GetResPathPrefix() + u"Skrib\\SKTitleIcon\\SkribIcon16.png");
    rec->Set(kText, std::u16string(LoadPluginString(u"Skrib_MainPanel_Tab")));
    rec->Set(kVisible, visible != 0 ? TRUE : FALSE);
    *out = rec.Detach();
    return S_OK;
  }

  HRESULT CreateItemControl(ILWFrame* parent, IUnknown** out) {
    if (!out) return E_INVALIDARG;
    if (!SKPermission::API::IsSkribEnable()) return E_FAIL;
    if (!MayHaveTab()) return S_OK;
    const DWORD visible = QueryHostValue(kTabSwitchValue, 1);
    // The host may ask for the control again; the sink lets go of the earlier button before check_
    // is replaced.
    events_.DisconnectAll();
    check_ = Util::LW::Create<ILWCheckButton>();
    if (!check_) return E_FAIL;
    auto element = QueryAs<ILWElement>(check_.get());
    auto frame = QueryAs<ILWFrame>(check_.get());
    element->OnCreate(QueryAs<ILWElement>(parent).get(), nullptr);
    element->SetClass(u"checkbutton");
    frame->SetAutoWidth(TRUE);
    frame->SetAutoHeight(TRUE);
    check_->SetText(LoadPluginString(u"SkribConfigCenter_Setting"));
    check_->SetCheck(visible != 0 ? TRUE : FALSE);
    // Connected after SetCheck, so setting the initial state cannot come back as a change by the
    // user.
    events_.Connect(check_.get(), ControlEvent::kCheckChanged, &CTabSettingsEntries::OnCheckChanged);
    *out = ComPtr<IUnknown>(QueryAs<IUnknown>(check_.get())).Detach();
    return S_OK;
  }

  // Raises the change again on the same button under the code kCheckRelay, with the record passed
  // through unchanged.
  void OnCheckChanged(IMVData* record) {
    if (auto events = QueryAs<ILWControlEvents>(check_.get())) events->RaiseEvent(kCheckRelay, record);
  }

  // Takes the new switch state from the button and lets an explicit kChecked in values override
  // it: a ticked button with kChecked FALSE stores 0. With neither a button nor values there is
  // nothing to apply.
  HRESULT ApplyTabList(DWORD code, IMVData* values) {
    if (code != kApplyCode || (!check_ && !values)) return S_OK;
    DWORD wanted = 0;
    if (check_) {
      BOOL checked = FALSE;
      check_->GetCheck(&checked);
      wanted = checked ? 1 : 0;
    }
    BOOL given = FALSE;
    if (values && values->Get(kChecked, &given)) wanted = given ? 1 : 0;
    if (QueryHostValue(kTabSwitchValue, kNoValue) != wanted) SetHostValue(kTabSwitchValue, wanted);
    return S_OK;
  }

  // Unlike TabListInfo, this describes the tab for every user and reports a missing right through
  // kVisible instead of withholding the record.
  HRESULT ValueAddedInfo(IMVData** out) {
    if (!out) return E_INVALIDARG;
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    if (!rec) return E_OUTOFMEMORY;
    rec->Set(kIcon, std::u16string(u"com.mirevo.skrib:MainPanelTabButton_Skrib"));
    rec->Set(kText, std::u16string(LoadPluginString(u"Skrib_MainPanelVas_DefaultText")));
    rec->Set(kTabName, com::GuidToString(MainPanelPage::ID::guidSkrib));
    rec->Set(kVisible, IsTabVisible() ? TRUE : FALSE);
    *out = rec.Detach();
    return S_OK;
  }

  // The first successful call sends the request and shows 0; OnCallback then pushes the stored
  // value to the host, and later calls read it directly. Users who are unregistered or limited get
  // no record.
  HRESULT SettingInfo(IMVData** out) {
    if (!out) return E_INVALIDARG;
    if (!SKUser::API::IsRegSkrib(0) || SKPermission::API::IsLimitUserRight(nullptr, nullptr, 0)) return S_OK;
    if (!PermissionRequested()) {
      if (auto permissions = Util::Core::GetService<ISkribPermissionMgr>()) {
        permissions->FetchSelfPermission(kAskedPermissions, this, nullptr);
      }
    }
    int visible = 0;
    if (PermissionRequested()) UtilSkrib::PermissionInfo::QueryIsMsgVisibleToFriend(&visible);
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    if (!rec) return S_OK;
    rec->Set(kText, std::u16string(LoadPluginString(u"Skrib_SettingCenter_ShowSkribStatus")));
    rec->Set(kLastSetValue, visible != 0 ? TRUE : FALSE);
    rec->Set(kCheck, visible != 0 ? TRUE : FALSE);
    *out = rec.Detach();
    // Set last, because the tests above must still see the old state during the first call. If the
    // record cannot be created, the flag stays false and the next call asks again.
    PermissionRequested() = true;
    return S_OK;
  }

  HRESULT ApplySetting(DWORD code, IMVData* values) {
    if (!values || code != kApplyCode) return S_OK;
    auto permissions = Util::Core::GetService<ISkribPermissionMgr>();
    if (!permissions) return S_OK;
    const bool wanted = values->Value(kSaveValue, TRUE) != FALSE;
    int current = 0;
    UtilSkrib::PermissionInfo::QueryIsMsgVisibleToFriend(&current);
    // Saving an unchanged setting sends nothing. With 1 stored, kSaveValue TRUE ends here, while
    // FALSE goes on to send kMsgVisible FALSE.
    if (wanted == (current != 0)) return S_OK;
    ComPtr<IMVData> change = Util::Data::CreateMVData();
    if (!change) return S_OK;
    change->Set(kMsgVisible, wanted ? TRUE : FALSE);
    permissions->SetSelfPermission(kPersonalPermission, change.get(), nullptr);
    return S_OK;
  }

  // The items exist from construction, so Answer has something to hand out at any time; Init and
  // Uninit change just their handlers.
  ComPtr<CHostExtensionItem> tab_list_ = com::Make<CHostExtensionItem>();
  ComPtr<CHostExtensionItem> setting_ = com::Make<CHostExtensionItem>();
  ComPtr<CHostExtensionItem> value_added_ = com::Make<CHostExtensionItem>();
  ComPtr<ILWCheckButton> check_;
  CControlEventSink<CTabSettingsEntries> events_{this};
  // True between Init and Uninit; OnCallback relies on it.
  bool bound_ = false;
};

SkribTabSettingsPart::SkribTabSettingsPart() : entries_(com::Make<CTabSettingsEntries>()) {}
// Others may hold references to entries_, so releasing the pointer need not destroy the object;
// Uninit detaches it in either case.
SkribTabSettingsPart::~SkribTabSettingsPart() { entries_->Uninit(); }

HRESULT SkribTabSettingsPart::Init() {
  entries_->Init();
  return S_OK;
}
void SkribTabSettingsPart::Uninit() { entries_->Uninit(); }
bool SkribTabSettingsPart::Answer(REFIID point, void** out) { return entries_->Answer(point, out); }

}  // namespace shell
