/*
 * Turns a registration notice or an invitation into a small tip window of the tip service. The
 * notice handlers fill a record with title, text and kind, and ShowOrQueue either shows it at once
 * or keeps it while the main frame is hidden, until OnHostNotify shows it. The service's callbacks
 * read the record again: OnCreateTip lays out the window from it, and OnTipEvent acts on a click
 * in its text. SkribOpenServiceTipPart holds the object and starts and ends its subscriptions.
 */
#include "ui/shell/open_service_tip.h"

#include "core/api/events.h"
#include "core/api/main_panel_evt.h"
#include "core/api/main_panel_page.h"
#include "core/api/strings.h"
#include "core/notify/api/host_notify.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/host_notify_hook.h"
#include "platform/services/push_notify_evt.h"
#include "platform/services/tip_service.h"
#include "platform/services/url.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/layout_loading.h"

namespace shell {
namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\Skrib.xml|SkribDredgeTip";
constexpr char16_t kContentName[] = u"SkribTipContent";
constexpr char16_t kTipType[] = u"strTIPSTYPE_UNKNOW";
constexpr char16_t kInviteRef[] = u"&pgv_ref=im.Skrib.board.people";
constexpr DWORD kRefreshDelayMs = 5000;
constexpr DWORD kRefreshTimer = 1;
constexpr LONG kTipWidth = 210, kTipHeight = 120;
constexpr DWORD kInsideLevel = 15;
// The readers of the kind fall back to 0, so a record without one is treated as an invitation.
constexpr DWORD kInviteTip = 0, kRegisterTip = 1;
constexpr WORD kNoticeTitle = 1, kNoticeContent = 2;

// Both tips carry a kind, a title and a content; the URL, the inviter and the code are set for an
// invitation alone.
inline constexpr Key<DWORD> kTipKind{u"dwSkribTip_Type"};
inline constexpr Key<std::u16string> kTitle{u"strSkribTip_Title"};
inline constexpr Key<std::u16string> kContent{u"strSkribTip_Content"};
inline constexpr Key<std::u16string> kUrl{u"strSkribTip_URL"};
inline constexpr Key<DWORD> kInviter{u"dwSkribTip_InviteUin"};
inline constexpr Key<std::u16string> kInviteCode{u"strSkribTip_InviteCode"};
inline constexpr Key<WORD> kNoticeKind{u"wtype"};
inline constexpr Key<std::u16string> kNoticeText{u"strMsg"};

std::u16string Str(BSTR b) { return std::u16string(CMVBSTR(b).View()); }

}  // namespace

class COpenServiceTip final : public com::Object<SkribPushNotifyDefaults<>, ITipCallback, ITipHookEvt> {
 public:
  void Init() {
    pushes_ = Listen<ISkribPushNotifyEvt>(this);
    hook_ = Listen<ITipHookEvt>(this, kHostNotifyMainWindowShown);
    bound_ = true;
  }
  // Must bear a second call, because the destructor of SkribOpenServiceTipPart calls it again
  // after an explicit Uninit. The timer is reset because its callback uses this object.
  void Uninit() {
    pushes_.End();
    hook_.End();
    bound_ = false;
    timer_.Reset();
  }

  /// The host's main window shows again (value 1): the waiting tip comes.
  HRESULT OnHostNotify(DWORD value, DWORD) override {
    if (value != 1 || !pending_) return S_OK;
    // The record leaves the member and the flag is cleared before the tip is shown, so a notice
    // that arrives during ShowTip can queue its own record without being wiped afterwards.
    ComPtr<IMVData> tip = std::move(pending_record_);
    pending_ = false;
    ShowTip(tip.get());
    return S_OK;
  }

  // ISkribPushNotifyEvt
  HRESULT OnRegisterNotice(DWORD, DWORD, DWORD, IMVArray* notices, DWORD) override {
    if (!bound_) return E_UNEXPECTED;
    // Started before the notices are checked, so the entries are refreshed five seconds later even
    // when an empty list makes this method return E_FAIL.
    timer_.SetTimeout(kRefreshDelayMs, kRefreshTimer);
    ComPtr<IMVData> tip = Util::Data::CreateMVData();
    if (!notices || notices->GetCount() == 0 || !tip) return E_FAIL;
    // Entries of other kinds are passed over, and of two entries of one kind the later wins. With
    // a single entry of kind 1 and text "A" the title is "A" and the content stays unset;
    // OnCreateTip then fills in the default content.
    for (DWORD i = 0; i < notices->GetCount(); ++i) {
      ComPtr<IMVData> notice;
      if (!notices->GetAt(i, &notice) || !notice) continue;
      const WORD kind = notice->Value(kNoticeKind, WORD{0});
      const std::u16string text = notice->Value(kNoticeText, std::u16string());
      if (kind == kNoticeTitle) tip->Set(kTitle, text);
      if (kind == kNoticeContent) tip->Set(kContent, text);
    }
    tip->Set(kTipKind, kRegisterTip);
    ShowOrQueue(tip.get());
    return S_OK;
  }
  HRESULT OnInviteNotice(DWORD inviter, BSTR code, BSTR title, BSTR content, BSTR url) override {
    if (!bound_) return E_UNEXPECTED;
    NotifyHotKeySettingChanged();
    ComPtr<IMVData> tip = Util::Data::CreateMVData();
    if (tip) {
      tip->Set(kTitle, Str(title));
      tip->Set(kContent, Str(content));
      tip->Set(kUrl, Str(url));
      tip->Set(kInviter, inviter);
      tip->Set(kInviteCode, Str(code));
      tip->Set(kTipKind, kInviteTip);
    }
    ShowOrQueue(tip.get());
    return S_OK;
  }

  // ITipCallback
  HRESULT OnCreateTip(ILWWindow* window, IMVData* tip) override {
    if (!window || !tip) return E_FAIL;
    // Kept because ShowTip activates this window and OnTipEvent closes it, and neither goes by a
    // window it is given.
    window_ = window;
    ILWElement* made = nullptr;
    // The layout is created under the tip's window, which is why the text control is later looked
    // up from the window's own frame. Adopt takes over the reference that comes back in the raw
    // pointer.
    CreateElementByXtmlWithCore(GetXtmlPathPrefix() + kLayout, &made, QueryAs<ILWElement>(window).get(), nullptr, 0);
    ComPtr<ILWElement> layout = ComPtr<ILWElement>::Adopt(made);
    std::u16string title = tip->Value(kTitle, std::u16string());
    std::u16string content = tip->Value(kContent, std::u16string());
    const DWORD kind = tip->Value(kTipKind, DWORD{0});
    // An invitation has no default texts, so it needs both title and content; a registration tip
    // gets a default for whichever is empty.
    if (kind == kInviteTip && (title.empty() || content.empty())) return E_FAIL;
    if (kind == kRegisterTip) {
      if (title.empty()) title = LoadPluginString(u"Skrib_Tip_RegDefaultTitle");
      if (content.empty()) content = LoadPluginString(u"Skrib_Tip_RegDefaultContent");
    }
    window->SetTitle(title);
    QueryAs<ILWFrame>(window)->SetSize(kTipWidth, kTipHeight);
    ComPtr<ILWStatic> text;
    if (lw::FindChildAs(QueryAs<ILWFrame>(window).get(), kContentName, &text)) text->SetText(content);
    return S_OK;
  }
  HRESULT OnCloseTip(ILWWindow*, IMVData*) override { return E_NOTIMPL; }
  HRESULT OnTipEvent(ILWWindow*, IMVData* tip, BSTR sender, DWORD* event) override {
    // Only a link click inside the content control counts; other events are accepted and ignored.
    if (!tip || !event || *event != kTipLinkClicked || CMVBSTR(sender).View() != kContentName) return S_OK;
    const DWORD kind = tip->Value(kTipKind, DWORD{0});
    auto service = Util::Core::GetService<ITipService>();
    if (kind == kInviteTip) {
      const std::u16string url = tip->Value(kUrl, std::u16string());
      // The suffix begins with "&", so it continues a query that the URL already has. Without a
      // URL nothing opens, but the tip still closes.
      if (!url.empty()) Util::URL::OpenUrlInIM((url + kInviteRef).c_str(), kInsideLevel, u"0");
      if (service) service->CloseTip(window_.get(), TRUE);
    } else if (kind == kRegisterTip) {
      const CMVBSTR page(com::GuidToString(MainPanelPage::ID::guidSkrib));
      FireNamed(u"ActivePage", &ISkribMainPanelEvt::ActivePage, page.get());
      if (service) service->CloseTip(window_.get(), TRUE);
    }
    return S_OK;
  }
  HRESULT OnTipTimeout(ILWWindow*) override { return S_OK; }

 private:
  void ShowOrQueue(IMVData* tip) {
    // Stays 0 when the state service is absent, so the tip is then shown at once rather than
    // queued.
    BYTE hidden = 0;
    if (auto state = Util::Core::GetService<IMainFrameState>()) state->IsMainFrameHidden(&hidden);
    if (!hidden) {
      ShowTip(tip);
      return;
    }
    pending_record_ = tip;  // a later notice replaces the one that waits
    pending_ = true;
  }

  void ShowTip(IMVData* tip) {
    auto service = Util::Core::GetService<ITipService>();
    // Without the tip service the tip is dropped; OnHostNotify has already cleared the queue by
    // then.
    if (!service) return;
    const CMVBSTR type(kTipType);
    service->ShowTip(this, tip, type.get(), 0, 0, 0);
    // The window is the one OnCreateTip stored, so the activation has to follow the ShowTip call.
    service->ActivateTip(window_.get(), TRUE, TRUE);
  }

  void OnTimer(DWORD) {
    NotifyFrameExtension();
    NotifyHotKeySettingChanged();
  }

  bool bound_ = false;
  bool pending_ = false;
  ComPtr<IMVData> pending_record_;
  ComPtr<ILWWindow> window_;
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
  Subscription pushes_, hook_;
};

SkribOpenServiceTipPart::SkribOpenServiceTipPart() : tip_(com::Make<COpenServiceTip>()) {}
SkribOpenServiceTipPart::~SkribOpenServiceTipPart() { tip_->Uninit(); }

HRESULT SkribOpenServiceTipPart::Init() {
  tip_->Init();
  return S_OK;
}
void SkribOpenServiceTipPart::Uninit() { tip_->Uninit(); }

}  // namespace shell
