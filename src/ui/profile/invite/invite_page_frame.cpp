// The frame that invites one contact to the microblog: the host embeds it where it
// shows a contact who has no account, and names the contact in "dwParamUin".

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "core/dialogs/api/host_dialogs.h"
#include "core/dialogs/api/message_box.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/wrapper.h"
#include "social/api/invite_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/profile/api/invite_win.h"

namespace {

// Sends a microblog invitation to the one contact its host names. OnCreate loads the layout, wires
// the button and reads the contact's number into uin_; a click then wraps that number in a
// one-entry list for the invite manager. The user sees a warning box if sending fails and the
// invite result dialog if it does not.
constexpr char16_t kLayout[] = u"\\Skrib\\InvitePage.xml|InviteFrame";
constexpr DWORD kInviteFlag = 3;
constexpr UINT kWarnStyle = 0x30;
inline constexpr Key<DWORD> kParamUin{u"dwParamUin"};

}  // namespace

class CInvitePageFrame final : public lw::CLWControlImpl<ISkribInvitePageFrame> {
 public:
  static constexpr CLSID kClsid = "F4D18B90-AA2E-4D2F-8C59-6CBF9123CF3D"_guid;
  using Base = lw::CLWControlImpl<ISkribInvitePageFrame>;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    if (!lw::FindChildAs(SelfFrame(), u"InviteButton", &button_)) return E_FAIL;
    events_.Connect(button_.get(), ControlEvent::kClick, &CInvitePageFrame::OnInviteClick);
    // Without init data or the number in it, creation fails with E_INVALIDARG, so a created frame
    // has had uin_ set by its host.
    if (!init || !init->Get(kParamUin, &uin_)) return E_INVALIDARG;
    return S_OK;
  }

  // Disconnects the click handler before the button reference goes, then lets the base tear down
  // the rest.
  HRESULT Destroy() override {
    events_.DisconnectAll();
    button_.Reset();
    return Base::Destroy();
  }

 private:
  // Every click sends again: the frame does not look at the account's presence nor at earlier clicks.
  void OnInviteClick(IMVData*) {
    auto invites = Util::Core::GetService<ISkribInviteMgr>();
    if (!invites) return;
    // SendInvitation takes an array even for one contact; CSkribInviteWin fills the same two keys
    // for each of its picks.
    ComPtr<IMVArray> invitees = Util::Data::CreateMVArray();
    ComPtr<IMVData> invitee = Util::Data::CreateMVData();
    invitee->Set(InviteKey::kRecvUin, uin_);
    invitee->Set(InviteKey::kFlag, kInviteFlag);
    invitees->Append(invitee);
    // No callback is passed, so the dialog below rests on this return code alone and not on a
    // later answer.
    if (FAILED(invites->SendInvitation(invitees.get(), nullptr, 0))) {
      Util::Skrib::MessageBoxW(SelfFrame(), LoadPluginString(u"Skrib_InviteFail_SystemError"),
                               LoadPluginString(u"Skrib_InviteFail_WinTitle"), kWarnStyle);
      return;
    }
    Util::Skrib::ShowInviteResDlg(SelfFrame(), 0, SkribSelectBuddyWin::SkribSelectBuddyWinType{0});
  }

  DWORD uin_ = 0;
  ComPtr<ILWButton> button_;
  CControlEventSink<CInvitePageFrame> events_{this};
};

SKRIB_OBJECT_ENTRY(CInvitePageFrame);
SKRIB_OBJECT_ALIAS(CInvitePageFrame, ISkribInvitePageFrame::kIid);
SKRIB_LW_CLASS(CInvitePageFrame, u"SkribInvitePageFrame");
