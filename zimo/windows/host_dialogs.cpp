/*
 * Creates the host's window objects by class id and shows its simple questions as message boxes.
 * CreateWindowObject compares the id with those it knows and hands the rest to the GUI framework's
 * factory. The dialog classes share Ask, which looks up its texts by key and returns the button
 * pressed. The impeach and verify dialogs work in two steps: the init call keeps the owner and the
 * input, the run call asks.
 */
#include "zimo/windows/host_dialogs.h"

#include "platform/com/object.h"
#include "platform/corekit/string_bundle.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/message_box.h"
#include "platform/services/candidate_list.h"
#include "platform/services/channel_tab_ctrl.h"
#include "platform/services/face_picker.h"
#include "platform/services/face_popup.h"
#include "platform/services/host_dialogs.h"
#include "platform/services/screen_capture.h"
#include "zimo/services/face_service.h"
#include "zimo/windows/candidate_list.h"
#include "zimo/windows/channel_tab_ctrl.h"
#include "zimo/windows/face_picker.h"
#include "zimo/windows/face_popup.h"
#include "zimo/windows/picture_viewer_window.h"
#include "zimo/windows/screen_capture.h"

namespace zimo {
namespace {

constexpr char16_t kStyle[] = u"Zimo:Dialog";

// Returns 0 when no box could be made or the box set no answer.
int Ask(ILWFrame* owner, const char16_t* text_key, const char16_t* caption_key, DWORD flags) {
  auto box = Util::LW::Create<ISkribMessageBoxEx>();
  int answer = 0;
  if (box) {
    box->ShowModalByFrame(owner, &answer, nullptr, kStyle, MVStringBundle::LoadStringW(text_key),
                          MVStringBundle::LoadStringW(caption_key), flags);
  }
  return answer;
}

class CInviteResultDialog final : public com::Object<IInviteResultDialog> {
 public:
  HRESULT ShowInviteResult(ILWFrame* owner, DWORD, BYTE result, DWORD) override {
    // A result that is neither sent nor partly sent shows as failed, unknown values included.
    const char16_t* text = result == kInviteSent         ? u"Zimo:Invite_Sent"
                           : result == kInvitePartlySent ? u"Zimo:Invite_PartlySent"
                                                         : u"Zimo:Invite_Failed";
    Ask(owner, text, u"Zimo:Invite_Caption", kMbOk | kMbIconInformation);
    return S_OK;
  }
};

class CImpeachDialog final : public com::Object<IImpeachDialog> {
 public:
  HRESULT InitImpeachDialog(ILWFrame* owner, DWORD, DWORD option) override {
    owner_ = owner;
    option_ = option;
    return S_OK;
  }
  BOOL RunImpeachDialog() override {
    // Option 1 asks about the user, other values about the message; without an init call the
    // option is 0.
    const char16_t* text = option_ == 1 ? u"Zimo:Impeach_User" : u"Zimo:Impeach_Message";
    return Ask(owner_.get(), text, u"Zimo:Impeach_Caption", kMbYesNo | kMbIconQuestion) == kIdYes ? TRUE : FALSE;
  }

 private:
  ComPtr<ILWFrame> owner_;
  DWORD option_ = 0;
};

class CVerifyWindow final : public com::Object<ISkribVerifyWnd> {
 public:
  HRESULT Init(std::u16string_view reason, IUnknown* owner) override {
    // Copied, since GetSign reads the reason after the caller's view may have gone.
    reason_ = reason;
    // An owner that is no ILWFrame leaves owner_ empty, and the box then gets a null owner.
    owner_ = QueryAs<ILWFrame>(owner);
    return S_OK;
  }
  BOOL Run() override {
    confirmed_ = Ask(owner_.get(), u"Zimo:Verify_Text", u"Zimo:Verify_Caption", kMbYesNo | kMbIconQuestion) == kIdYes;
    return confirmed_ ? TRUE : FALSE;
  }
  HRESULT GetSign(MVBuffer* out) override { return Give(reason_, out); }
  // "yes" is given after Run was answered with yes; before Run, or after another answer, the data
  // is empty.
  HRESULT GetVerifyData(MVBuffer* out) override { return Give(confirmed_ ? u"yes" : u"", out); }

 private:
  static HRESULT Give(std::u16string_view text, MVBuffer* out) {
    if (!out) return E_POINTER;
    out->assign(text.begin(), text.end());
    return S_OK;
  }

  std::u16string reason_;
  ComPtr<ILWFrame> owner_;
  bool confirmed_ = false;
};

}  // namespace

HRESULT CreateWindowObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The temporary pointer lets go at the end of the statement: the reference from QueryInterface
  // keeps the object, and a failed query frees it.
  if (clsid == IInviteResultDialog::kIid) return com::Make<CInviteResultDialog>()->QueryInterface(iid, out);
  if (clsid == ISkribVerifyWnd::kIid) return com::Make<CVerifyWindow>()->QueryInterface(iid, out);
  if (clsid == IImpeachDialog::kIid) return com::Make<CImpeachDialog>()->QueryInterface(iid, out);
  if (clsid == IHostCandidateList::kIid) return CreateCandidateList(iid, out);
  if (clsid == IHostFacePopup::kIid) return CreateFacePopup(MakeFaceService(), iid, out);
  if (clsid == IHostFacePicker::kIid) return CreateFacePicker(MakeFaceService(), iid, out);
  if (clsid == IHostPictureViewerWindow::kIid) return MakePictureViewerWindow(nullptr)->QueryInterface(iid, out);
  if (clsid == IHostScreenCapture::kIid) return MakeScreenCapture()->QueryInterface(iid, out);
  if (clsid == IChannelTabCtrl::kIid) return CreateChannelTabCtrl(iid, out);
  return Util::LW::CreateObject(clsid, iid, out);
}

}  // namespace zimo
