// The chat window's extension manager: the microblog flag in the title of a chat
// with a buddy, the share entry of the chat's menus (input box, message area,
// pictures), and the signature-sync toggle of the tool row.

#include <algorithm>
#include <vector>

#include "core/api/core.h"
#include "core/api/environment.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/api/strings.h"
#include "core/openers/api/web_jumps.h"
#include "core/text/api/string_helpers.h"
#include "core/users/api/permission_api.h"
#include "core/users/api/user_api.h"
#include "data/api/account_query.h"
#include "host/api/buddy_skrib_info_mgr.h"
#include "host/api/sync_sig_ctrl.h"
#include "host/api/ui_extension.h"
#include "host/mainframe/entry_rules.h"
#include "host/texts/fetched_account.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/rich_edit.h"
#include "platform/lw/api/text.h"
#include "platform/services/chat_frame_ext.h"
#include "ui/base/api/layout_loading.h"
#include "ui/publish/api/input_mgr.h"
#include "ui/shell/api/data_report.h"

namespace host {

namespace {

constexpr char16_t kFlagTag[] = u"Skrib|GetCFSkribFlagControl";
constexpr char16_t kMgrTag[] = u"Skrib|CSkribChatFrameExtMgr";
constexpr char16_t kVantra[] = u"vantra";
constexpr char16_t kFrom[] = u"im.aio.t";
constexpr DWORD kDataReport = 0x80032B3;
constexpr LONG kFlagSize = 16;
constexpr LONG kSyncSigWidth = 20, kSyncSigHeight = 23;
constexpr RECT kSyncSigPlace{8, -2, 0, 0};

/// The frames of the flag's animation: up to the sixth picture and back.
constexpr int kFlashFrames[] = {1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1};

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<std::u16string> kFrameKind{u"CFType"};
inline constexpr Key<DWORD> kChatFrameId{u"dwChatFrameID"};
inline constexpr Key<INT> kChatFrameType{u"nChatFrameType"};
inline constexpr Key<BOOL> kStoreFace{u"bsIsStoreFace"};
inline constexpr Key<ComPtr<IMVData>> kItemData{u"ItemData"};
constexpr char16_t kRichEditOle[] = u"RichEditOle";
constexpr char16_t kRichEditFrom[] = u"RichEditFrom";
inline constexpr Key<std::u16string> kPictureFile{u"bsFile"};
inline constexpr Key<BOOL> kAnimates{u"bDongHua"};
inline constexpr Key<bool> kEnable{u"enable"};
inline constexpr Key<std::u16string> kAccountId{u"strAccountID"};

std::u16string FlagPicture(int n) {
  return GetResPathPrefix() + u"Skrib\\skchaticon\\" + std::u16string(1, static_cast<char16_t>(u'0' + n)) + u".png";
}

bool Famous(DWORD uin) {
  int famous = 0;
  return UtilSkrib::Account::QueryAccountIsFamous(uin, &famous) && famous;
}

bool AllowSendPic() { return SKPermission::API::IsAllowSendPic() != 0; }

/// What a menu of the chat window shares: its selected text, and the first picture of the selection.
struct Selection {
  std::u16string text;
  ComPtr<IMVArray> pictures;
  bool Found() const { return !text.empty() || pictures; }
};

std::u16string SelectedText(IMVData* context, DWORD area) {
  const DWORD frame = context->Value(kChatFrameId);
  const INT type = context->Value(kChatFrameType);
  const std::u16string raw = area == ChatFrameArea::kInput ? Util::ChatSession::GetEditSelTextInChatFrame(frame, type)
                                                           : Util::ChatSession::GetShowSelTextInChatFrame(frame, type);
  return std::u16string(TrimBlankCopy(CMVStringW(raw)));
}

ComPtr<IMVData> ItemData(IMVData* context) { return context->Value(kItemData); }

bool HasChatSelection(IMVData* context, DWORD area) {
  if (!SelectedText(context, area).empty()) return true;
  ComPtr<IMVData> item = ItemData(context);
  if (!AllowSendPic() || !item) return false;
  return item->GetObject<IHostPictureObject>(kRichEditOle) != nullptr;
}

Selection GetChatSelection(IMVData* context, DWORD area) {
  Selection found{SelectedText(context, area), nullptr};
  ComPtr<IMVData> item = ItemData(context);
  ComPtr<ILWRichEdit> edit = item ? item->GetObject<ILWRichEdit>(kRichEditFrom) : nullptr;
  if (!AllowSendPic() || !edit) return found;
  LWCharRange range;
  if (FAILED(edit->SendEditMessage(kMsgGetSel, 0, reinterpret_cast<LPARAM>(&range), nullptr)) || range.min == range.max)
    return found;
  ComPtr<ILWRichEditOle> ole;
  if (FAILED(edit->SendEditMessage(kMsgGetOleInterface, 0, reinterpret_cast<LPARAM>(ole.Put()), nullptr)) || !ole)
    return found;
  for (LONG at = std::min(range.min, range.max); at < std::max(range.min, range.max); ++at) {
    ComPtr<IUnknown> object;
    if (ole->GetObject(at, object.Put()) != S_OK || !object) continue;
    auto picture = QueryAs<IHostPictureObject>(object.get());
    if (!picture) continue;
    HostPictureInfo info;
    info.mask = 1;
    if (FAILED(picture->GetPictureInfo(&info))) continue;
    found.pictures = Util::Data::CreateMVArray();
    found.pictures->Append(info.path);
    break;
  }
  return found;
}

ComPtr<IMVData> ShareEntry(bool enabled) {
  ComPtr<IMVData> entry = MakeEntry(LoadPluginString(u"Skrib_ChatFrameMenuItem"));
  if (!enabled) entry->Set(kEnable, false);
  return entry;
}

void OpenBroadcast(const std::u16string& text, IMVArray* pictures) {
  if (auto inputs = Util::Core::GetService<ISkribInputMgr>()) inputs->Broadcast(text.c_str(), pictures, nullptr);
}

/// The flag's click goes back to the manager with the flag record.
class CFlagClick final : public com::Object<ILWFrameImageClick> {
 public:
  HRESULT OnFrameImageClick(ILWElement*, DWORD, IMVData* record);
};

HRESULT OnFlagClick(ILWElement* flag, IMVData* record) {
  SKLOG(3, kMgrTag, u"the chat title's flag was clicked");
  const DWORD uin = record ? record->Value(kUin) : 0;
  ComPtr<IBuddySkribInfoMgr> mgr;
  if (uin && GetBuddySkribInfoMgr(mgr.Put()) && mgr) {
    // The buddy's account is fetched when the host does not hold it: the own page stands in only for a buddy the
    // server knows no account of.
    SkribNewest::WithAccountOf(
        uin, [uin, tip_at = ComPtr<ILWElement>(flag)](SkribNewest::AccountOutcome outcome, IMVData* account) {
          if (outcome == SkribNewest::AccountOutcome::kHeld) {
            std::u16string id = account->Value(kAccountId);
            SKWeb::API::JumpUserMsgUrl(id.data(), kFrom);
          } else if (outcome == SkribNewest::AccountOutcome::kNone) {
            SKWeb::API::JumpMyHomeUrl(kFrom);
          } else {
            SKLOG(3, kMgrTag, u"the account of %lu could not be had: no page opens", uin);
            SkribNewest::ShowUserPageFailTip(tip_at.get());
          }
        });
  }
  mgr.Reset();
  if (!GetBuddySkribInfoMgr(mgr.Put()) || !mgr) return E_FAIL;
  const DWORD now = static_cast<DWORD>(GetRegulatedTime());
  SKLOG(3, kMgrTag, u"the flag's click time of %lu is %lu", uin, now);
  mgr->SetAIOTopLastClickTime(uin, now);
  FireReport(Famous(uin) ? u"0x8002628" : u"7A053E5E-4468-474e-B475-999C0173448E");
  FireReport(record && record->Value(kAnimates) ? u"0x8003136" : u"0x8003137");
  return S_OK;
}

HRESULT CFlagClick::OnFrameImageClick(ILWElement* flag, DWORD, IMVData* record) { return OnFlagClick(flag, record); }

}  // namespace

class CSkribChatFrameExtMgr final : public CHostExtMgrBase<> {
 public:
  static constexpr CLSID kClsid = "17AF45B5-4215-4D62-9599-BD37F02C900C"_guid;

  CSkribChatFrameExtMgr() {
    flag_->Bind({.control = [](IMVData* context, ILWFrame* parent, IUnknown** out) {
      return GetCFSkribFlagControl(context, parent, out);
    }});
    struct Menu {
      CUIExtension* object;
      DWORD area;
    };
    for (Menu menu :
         {Menu{input_menu_.get(), ChatFrameArea::kInput}, Menu{show_menu_.get(), ChatFrameArea::kMessages}}) {
      const DWORD area = menu.area;
      menu.object->Bind(
          {.data = [area](BSTR, IMVData* context, IMVData** out) { return GetSelectionEntry(context, area, out); },
           .command = [area](int action, IMVData* context) { return ShareSelection(action, context, area); }});
    }
    picture_menu_->Bind({.data = [](BSTR, IMVData* context, IMVData** out) { return GetPictureEntry(context, out); },
                         .command = [](int action, IMVData* context) { return SharePicture(action, context); }});
    sync_sig_->Bind({.control = [](IMVData* context, ILWFrame* parent,
                                   IUnknown** out) { return OnUIExt_SyncSigGetControl(context, parent, out); },
                     .command = [](int, IMVData*) { return S_OK; }});
  }
  ~CSkribChatFrameExtMgr() override {
    for (CUIExtension* object :
         {flag_.get(), input_menu_.get(), show_menu_.get(), picture_menu_.get(), sync_sig_.get()})
      object->Unbind();
  }

  HRESULT GetExtension(REFIID point, REFCLSID, DWORD_PTR, void** out) override {
    struct Served {
      const GUID* point;
      CUIExtension* object;
    };
    for (Served s :
         {Served{&HostExtPoint::kChatTitleFlag, flag_.get()}, Served{&HostExtPoint::kChatInputMenu, input_menu_.get()},
          Served{&HostExtPoint::kChatShowMenu, show_menu_.get()},
          Served{&HostExtPoint::kChatPictureMenu, picture_menu_.get()},
          Served{&HostExtPoint::kChatSyncSig, sync_sig_.get()}}) {
      if (point == *s.point) return Answer(static_cast<IHostExtensionItem*>(s.object), out);
    }
    return E_NOINTERFACE;
  }

 private:
  static HRESULT Trace(HRESULT hr, const char16_t* label) {
    SKLOG(3, kFlagTag, u"%s", label);
    return hr;
  }

  static HRESULT GetCFSkribFlagControl(IMVData* context, ILWFrame* parent, IUnknown** out) {
    if (!context || !parent || !out) return Trace(E_INVALIDARG, u"return 1");
    if (context->Value(kFrameKind) == kVantra) return Trace(E_FAIL, u"return 2");
    ComPtr<IBuddySkribInfoMgr> mgr;
    if (!GetBuddySkribInfoMgr(mgr.Put()) || !mgr) return Trace(E_FAIL, u"return 3");
    if (LimitedForReason1()) return Trace(E_FAIL, u"return 4");
    const DWORD uin = context->Value(kUin);
    BOOL has = FALSE;
    mgr->HasNewestMsg(uin, &has);
    const bool registered = SKUser::API::IsRegSkrib(uin) != 0;
    if (!has && registered) return Trace(E_FAIL, u"return 4");
    ComPtr<ILWFrameImage> icon = Util::LW::Create<ILWFrameImage>();
    if (!icon) return E_FAIL;
    ComPtr<IMVData> flag = Util::Data::CreateMVData();
    if (!flag) return E_FAIL;
    Trace(S_OK, u"return 5");
    flag->Set(kUin, uin);
    mgr.Reset();
    if (!GetBuddySkribInfoMgr(mgr.Put()) || !mgr) return Trace(E_FAIL, u"return 6");

    DWORD clicked = 0, newest = 0;
    mgr->GetAIOTopLastClickTime(uin, &clicked);
    mgr->GetNewestMsgTime(uin, &newest, NewestPlace::kGeneral);
    const bool wanted = clicked == 0 || newest > clicked;
    SKLOG(3, kMgrTag, u"the flag of %lu was last clicked at %lu", uin, clicked);
    flag->Set(kAnimates, FALSE);
    std::vector<std::u16string> pictures;
    if (Famous(uin)) {
      pictures.push_back(GetResPathPrefix() + u"Skrib\\skchaticon\\FamousCertificate.png");
      FireReport(u"0x8002627");
      Trace(S_OK, u"enter famous");
      FireReport(u"0x8003135");
    } else {
      Trace(S_OK, u"enter un famous");
      if (SKCommon::API::GetSettingBool(u"bAIOIcon", FALSE) && wanted && registered) {
        for (int frame : kFlashFrames) pictures.push_back(FlagPicture(frame));
        FireReport(u"0x8003134");
        flag->Set(kAnimates, TRUE);
      } else {
        FireReport(u"0x8003135");
        Trace(S_OK, u"enter static");
        pictures.push_back(FlagPicture(1));
      }
    }
    for (const std::u16string& picture : pictures) icon->AddImage(picture);
    icon->SetClickCallback(com::Make<CFlagClick>().get());
    if (FAILED(icon->OnCreate(parent, flag.get()))) return E_FAIL;
    shell::SendRBDataReport(kDataReport, u"4005", 16, 1, 2, 0, 0, 0, 2);
    icon->SetSize(kFlagSize, kFlagSize);
    icon->SetCursor(u"hand");
    icon->SetToolTip(LoadPluginString(u"Skrib_VisitFriendSkrib"));
    Trace(S_OK, u"=====end===");
    FireReport(u"0x80024c4");
    *out = ComPtr<IUnknown>(static_cast<IUnknown*>(icon.get())).Detach();
    return S_OK;
  }

  static HRESULT GetSelectionEntry(IMVData* context, DWORD area, IMVData** out) {
    if (!context || !out) return E_FAIL;
    *out = nullptr;
    const BOOL store_face = context->Value(kStoreFace);
    if (!SKPermission::API::IsAllowWriteMsg() || !HasChatSelection(context, area)) return E_FAIL;
    const Selection found = GetChatSelection(context, area);
    if (found.Found() && found.pictures && found.pictures->GetCount() && !AllowSendPic()) return E_FAIL;
    if (store_face) return S_OK;
    *out = ShareEntry(true).Detach();
    return S_OK;
  }

  static HRESULT GetPictureEntry(IMVData* context, IMVData** out) {
    if (!context || !out) return E_FAIL;
    *out = nullptr;
    if (!SKPermission::API::IsAllowWriteMsg() || !AllowSendPic()) return E_FAIL;
    *out = ShareEntry(!context->Value(kStoreFace)).Detach();
    return S_OK;
  }

  static HRESULT ShareSelection(int action, IMVData* context, DWORD area) {
    if (action != 0 || !context) return S_OK;
    const Selection found = GetChatSelection(context, area);
    if (!found.Found()) return S_OK;
    OpenBroadcast(found.text, found.pictures.get());
    if (!found.text.empty()) FireReport(u"3E8EFDC9-6439-45fd-ABA4-87D7A8ACEA32");
    if (found.pictures && found.pictures->GetCount()) FireReport(u"ED29F027-C646-4555-9F90-F62D563364CC");
    return S_OK;
  }

  static HRESULT SharePicture(int action, IMVData* context) {
    if (action != 0 || !context) return S_OK;
    ComPtr<IMVArray> pictures = Util::Data::CreateMVArray();
    pictures->Append(context->Value(kPictureFile));
    if (!AllowSendPic()) return S_OK;
    FireReport(u"0x800203f");
    OpenBroadcast(u"", pictures.get());
    FireReport(u"ED29F027-C646-4555-9F90-F62D563364CC");
    return S_OK;
  }

  static HRESULT OnUIExt_SyncSigGetControl(IMVData*, ILWFrame* parent, IUnknown** out) {
    const int registered = SKUser::API::IsRegSkrib(0);
    SKLOG(3, u"SyncSig", u"In CSkribChatFrameExtMgr::OnUIExt_SyncSigGetControl, bIsSkribUser: %lu",
          static_cast<DWORD>(registered));
    if (!registered) return S_OK;
    if (!parent || !out) return E_INVALIDARG;
    ComPtr<ISkribSyncSigCtrl> control = Util::Core::CreateObject<ISkribSyncSigCtrl>(kSkribSyncSigCtrlClsid);
    if (!control) return E_FAIL;
    if (FAILED(control->OnCreate(parent, nullptr))) return E_FAIL;
    control->SetMargin(kSyncSigPlace);
    control->SetSize(kSyncSigWidth, kSyncSigHeight);
    control->SetHidden(FALSE);
    *out = ComPtr<IUnknown>(static_cast<IUnknown*>(control.get())).Detach();
    return S_OK;
  }

  ComPtr<CUIExtension> flag_ = com::Make<CUIExtension>();
  ComPtr<CUIExtension> input_menu_ = com::Make<CUIExtension>();
  ComPtr<CUIExtension> show_menu_ = com::Make<CUIExtension>();
  ComPtr<CUIExtension> picture_menu_ = com::Make<CUIExtension>();
  ComPtr<CUIExtension> sync_sig_ = com::Make<CUIExtension>();
};

}  // namespace host

using host::CSkribChatFrameExtMgr;
SKRIB_OBJECT_ENTRY(CSkribChatFrameExtMgr);
