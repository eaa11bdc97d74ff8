// The window of a new broadcast: the edit starts with the caller's text and
// pictures. A pin keeps the window open after a broadcast for the next one; the
// first window a user sees tells once what the pin does.

#include "core/api/core.h"
#include "core/api/guid_evt.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/users/api/permission_api.h"
#include "media/api/image_mgr.h"
#include "media/api/video_input.h"
#include "platform/com/bstr.h"
#include "platform/services/user_config_store.h"
#include "timeline/api/msg_mgr.h"
#include "ui/publish/publish_failure.h"
#include "ui/publish/publishing_wnd.h"

namespace publish {

class CBroadcastWnd final : public com::Containable<CPublishingWnd> {
 public:
  static constexpr CLSID kClsid = CLSID_BroadcastWnd;

  ~CBroadcastWnd() override {
    result_timer_.Reset();
    own_events_.DisconnectAll();
  }

  HRESULT CreateParts(IMVData* record) override {
    ReportPage(ESKPAGE_WRITE_BORAD);
    if (FAILED(CreateBase(u"BroadcastWnd", record))) return E_FAIL;
    FireReport(u"0x80024f5");
    if (lw::FindChildAs(SelfFrame(), u"NotCloseButton", &pin_)) {
      own_events_.Connect(pin_.get(), ControlEvent::kClick, &CBroadcastWnd::OnNotCloseClick);
    }
    ShowUserTipOnce();
    SetTitleText(LoadPluginString(u"Skrib_BroadcastTitle"));
    if (send_button()) send_button()->SetText(LoadPluginString(u"Skrib_PublishBtnText"));
    const std::u16string text = record->Value(InputWndKey::kInitContent);
    if (!text.empty()) {
      edit()->EnableMentions(FALSE);
      edit()->InsertText(text, nullptr);
      if (record->Value(kMoveInputToHead)) edit()->SetSel(0, 0);
      edit()->EnableMentions(TRUE);
    }
    // It shows before its pictures come: it grows downward as they are added.
    ShowInputWindow();
    // A picture the caller uploaded already goes out under its address, not uploaded again.
    const std::u16string uploaded = record->Value(kImageUrl);
    if (!uploaded.empty()) {
      if (ComPtr<ISkribImageMgr> images = GetImageMgr())
        images->SetUploadedImageUrl(CMVBSTR(record->Value(kLocalPath)), CMVBSTR(uploaded));
    }
    if (ComPtr<IMVArray> pictures = record->Value(InputWndKey::kImageList)) AddPictures(pictures.get());
    olympic_tips_ = record->Value(MsgMgrKey::kOlympicTips) != FALSE;
    const std::u16string video = record->Value(kVideoUrl);
    if (!video.empty()) {
      ComPtr<ISkribVideoInputWnd> link = Util::Core::CreateObject<ISkribVideoInputWnd>(CLSID_SkribVideoInputWnd);
      if (!link) return E_FAIL;
      // A link that cannot be resolved leaves the window without the video.
      if (SUCCEEDED(link->OnCreate(nullptr, nullptr)))
        link->ParseUrl(CMVBSTR(video), record->Value(InputWndKey::kIndex));
    }
    return S_OK;
  }

 protected:
  HRESULT FillPublishRecord(IMVData* request) override {
    FireGuidEvent(kBroadcastSentEvent, 0, 0);
    if (!request) return E_INVALIDARG;
    request->Set(kType, kTypeBroadcast);
    request->Set(MsgMgrKey::kOlympicTips, olympic_tips_ ? TRUE : FALSE);
    // Only the first broadcast of a window that stays open carries it.
    if (!close_after_publish_) olympic_tips_ = false;
    return S_OK;
  }
  HRESULT GetSendFailureText(BYTE kind, IMVData* reply, BSTR* out) override {
    return AnswerText(out, LoadPluginString(PublishFailureText(kind, reply)));
  }
  HRESULT GetSendTip(DWORD mode, BSTR* out) override { return AnswerText(out, PublishSendTip(mode)); }
  // Pictures as far as the user may send them, a video and music.
  HRESULT IsPictureEnabled(BOOL* out) override { return Answer(out, SKPermission::API::IsAllowSendPic() != 0); }
  HRESULT IsVideoEnabled(BOOL* out) override { return Answer(out, true); }
  HRESULT IsMusicEnabled(BOOL* out) override { return Answer(out, true); }
  HRESULT OnAttachmentsChanged(BOOL, BOOL, DWORD) override {
    return SetClass(u"com.mirevo.skrib:Skrib_InputWindow_BroadCast");
  }
  HRESULT GetSendModeTexts(BSTR* enter, BSTR* ctrl_enter) override { return PublishSendModeTexts(enter, ctrl_enter); }
  // A pinned window empties itself for the next broadcast and says so for a while.
  HRESULT HandleSendSuccess(BOOL* handled) override {
    if (!handled) return E_POINTER;
    *handled = close_after_publish_ ? FALSE : TRUE;
    if (close_after_publish_) return S_OK;
    ClearContent();
    ShowResultText(LoadPluginString(u"Skrib_PublishFailure_Succ"), ResultLook::kSuccess);
    result_timer_.SetTimeout(kResultMs, kResultTimer);
    return S_OK;
  }

 private:
  static constexpr Key<BYTE> kType{u"cType"};
  static constexpr BYTE kTypeBroadcast = 1;
  static constexpr DWORD kResultTimer = 1001;
  static constexpr DWORD kResultMs = 3000;
  static constexpr char16_t kTipKey[] = u"c_SubKey_Skrib_InputWnd_NotClose";
  static constexpr Key<DWORD> kTipPending{u"c_KeyName_Skrib_InputWnd_NotClose"};
  static constexpr Key<BOOL> kMoveInputToHead{u"bMoveInputToHead"};
  static constexpr Key<std::u16string> kImageUrl{u"strImgUrl"};
  static constexpr Key<std::u16string> kLocalPath{u"strLocalpath"};
  static constexpr Key<std::u16string> kVideoUrl{u"strVideoUrl"};
  static constexpr GUID kBroadcastSentEvent = "05FC377B-89C2-4E5D-9B4E-9E17D4FA4AA9"_guid;

  void OnNotCloseClick(IMVData*) {
    OnUserTipClose(nullptr);
    close_after_publish_ = !close_after_publish_;
    FireReport(close_after_publish_ ? u"1E974D68-82E3-44BC-B267-1B375352D7EF"
                                    : u"A293F721-E858-4779-94C2-1ECBCF3A2D82");
    pin_->SetClass(close_after_publish_ ? u"com.mirevo.skrib:CloseButton" : u"com.mirevo.skrib:NotCloseButton");
    pin_->SetToolTip(
        LoadPluginString(close_after_publish_ ? u"Skrib_InputWnd_Close_Tooltip" : u"Skrib_InputWnd_NotClose_Tooltip"));
  }
  void OnUserTipClose(IMVData*) {
    if (tip_) tip_->SetHidden(TRUE);
  }
  // The tip shows until a window has shown it once for this user.
  void ShowUserTipOnce() {
    if (!lw::FindChildAs(SelfFrame(), u"UserTip", &tip_)) return;
    ComPtr<IUserConfigStore> store = Util::Core::GetService<IUserConfigStore>();
    ComPtr<IUserConfigSection> section;
    ComPtr<IMVData> stored;
    if (store && SUCCEEDED(store->OpenSection(u"Skrib", 0, 0, section.Put())) && section) {
      section->OpenRecord(kTipKey, stored.Put());
    }
    const DWORD pending = stored ? stored->Value(kTipPending, DWORD{1}) : DWORD{1};
    if (!pending) return;
    tip_->SetHidden(FALSE);
    if (stored) stored->Set(kTipPending, DWORD{0});
    ComPtr<ILWControl> close;
    if (lw::FindChildAs(tip_.get(), u"UserTipCloseButton", &close)) {
      own_events_.Connect(close.get(), ControlEvent::kClick, &CBroadcastWnd::OnUserTipClose);
    }
  }
  void OnResultTimer(DWORD id) {
    if (id == kResultTimer) UpdateCounter();
  }

  bool close_after_publish_ = true;
  bool olympic_tips_ = false;
  ComPtr<ILWControl> pin_;
  ComPtr<ILWFrame> tip_;
  CControlEventSink<CBroadcastWnd> own_events_{this};
  MVTimer::CallbackSink result_timer_{[this](DWORD id) { OnResultTimer(id); }};
};
SKRIB_OBJECT_ENTRY(CBroadcastWnd);

}  // namespace publish
