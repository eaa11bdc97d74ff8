// The home box: the publishing box folded to one line until the user writes in
// it, with the server's prompt word in its empty edit. The list row and the home
// page ask it whether the user is busy, so that the list holds still meanwhile.

#include <iterator>
#include <string>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/guid_evt.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/users/api/permission_api.h"
#include "data/api/permission_info.h"
#include "data/config/api/csc_configure_mgr.h"
#include "media/api/music_share.h"
#include "media/api/picture_container.h"
#include "media/api/video_preview_container.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "platform/taskline/callback_sink.h"
#include "timeline/api/msg_page_evt.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/pages/home_embed_input.h"
#include "ui/publish/api/input_ctrl.h"
#include "ui/publish/api/msg_edit.h"
#include "ui/shell/api/frames.h"

namespace {

constexpr LONG kCompactEdit = 23, kExpandedEdit = 70, kPanelExtra = 5;
// Compact, the text starts after the pen; expanded, where the pen was, at the box's own margin.
constexpr RECT kCompactEditMargin{24, 2, 4, 0}, kExpandedEditMargin{4, 2, 4, 0};
constexpr LONG kScrolledOutRoom = 26;  // the box counts as gone once less than this shows
// The box's frame at rest and while the user writes, from the skin.
constexpr char16_t kNormalLook[] = u"com.mirevo.skrib:SkribEmbed_EditInputNormal";
constexpr char16_t kHighlightLook[] = u"com.mirevo.skrib:SkribEmbed_EditInputHighLight";
constexpr DWORD kReportExpanded = 6;
constexpr DWORD kScrollCheckTimer = 1;
constexpr DWORD kScrollCheckMs = 50;
constexpr GUID kPublishEvent = "05FC377B-89C2-4E5D-9B4E-9E17D4FA4AA9"_guid;
inline constexpr Key<BYTE> kMsgType{u"cType"};
constexpr BYTE kBroadcast = 1;

// Usage reports of the home input by action type 1 to 8.
constexpr const char16_t* kReportIds[] = {
    u"354082DE-86B9-4a19-8DEB-7A55E5658A7B", u"8ED546C5-6165-4b52-819B-CA36611AB5F9",
    u"79868074-6C72-4fea-99FB-6AB6ACBB0A46", u"78B0B981-D470-410b-BFE6-3EAF3CDDC57F",
    u"9264955E-DC49-4016-A36D-291C5A2670A9", u"E40DEF19-F54B-47b3-8278-01B3BBA87218",
    u"353E90F0-8DB6-4cee-8FB1-1F352D63CC7E", u"E6D39B98-A6AF-4b0a-9622-0EB03965499B"};

// The first prompt word of the home input in the common configuration; empty when absent.
std::u16string PromptWord(IMVData* config) {
  if (!config) return {};
  ComPtr<IMVArray> inputs = config->GetObject<IMVArray>(u"HomeInputWords");
  ComPtr<IMVData> first;
  if (!inputs || !inputs->GetAt(0, &first) || !first) return {};
  ComPtr<IMVArray> words = first->GetObject<IMVArray>(u"PromptWord");
  ComPtr<IMVData> word;
  if (!words || !words->GetAt(0, &word) || !word) return {};
  return word->Value(Key<std::u16string>{u"word"});
}

}  // namespace

class CHomeEmbedInputCtrl final
    : public lw::CLWControlImpl<ILWControl, FwdInputCtrl, IHomeEmbedInputCtrl, ISkribPermissionEvt> {
 public:
  using Base = lw::CLWControlImpl<ILWControl, FwdInputCtrl, IHomeEmbedInputCtrl, ISkribPermissionEvt>;
  static constexpr CLSID kClsid = "DF57C042-79B5-40B8-BF9E-8DB0A504F078"_guid;

  CHomeEmbedInputCtrl() : Base(ISkribInputCtrl::kIid) {}

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!inner()) return E_FAIL;
    ComPtr<IMVData> record = init ? ComPtr<IMVData>(init) : Util::Data::CreateMVData();
    if (FAILED(inner()->OnCreate(parent, record.get()))) return E_FAIL;
    ComPtr<ILWControl> edit, send;
    GetControlByName(u"InputMsgEdit", edit.Put());
    edit_ = QueryAs<ISkribMsgEdit>(edit.get());
    ILWFrame* self = SelfFrame();
    if (!edit_ || !lw::FindChildAs(self, u"MsgInputShowPanel", &show_) ||
        !lw::FindChildAs(self, u"MsgPanel", &msg_panel_) || !lw::FindChildAs(self, u"LeftWorNumPanel", &count_panel_) ||
        !lw::FindChildAs(self, u"MsgPen", &pen_) || !lw::FindChildAs(self, u"TaskPanel", &task_panel_) ||
        !lw::FindChildAs(self, u"MsgPrompt", &prompt_text_)) {
      return E_FAIL;
    }
    if (SUCCEEDED(GetControlByName(u"SendMsgBtn", send.Put())) && send) {
      if (auto button = QueryAs<ILWButton>(send.get())) button->SetText(LoadPluginString(u"Skrib_PublishBtnText"));
    }
    SetPictureContainerStyle(1);
    if (!QuerySkribCSCConfigureMgr(config_.Put()) || !config_) return E_FAIL;
    ComPtr<IMVData> common;
    config_->QueryConfig(kCscFileCommon, common.Put());
    config_sink_->SetHandler(&CHomeEmbedInputCtrl::OnConfigChanged);
    config_->AddListener(kCscFileCommon, config_sink_.get());
    SetPrompt(PromptWord(common.get()));
    // The box itself takes the focus when a sent message leaves it.
    if (auto control = QueryAs<ILWControl>(Identity())) control->SetTabStop(TRUE);
    Fold();
    permission_listening_ = Listen<ISkribPermissionEvt>(this);
    return S_OK;
  }

  HRESULT Destroy() override {
    if (config_) config_->RemoveListener(kCscFileCommon, config_sink_.get());
    config_sink_.Reset();
    permission_listening_.End();
    timer_.Reset();
    page_events_.DisconnectAll();
    page_.Reset();
    parent_panel_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  // The box's questions, as the home page answers them.
  HRESULT CanSend(BOOL* out) override {
    if (!out) return E_INVALIDARG;
    LONG length = 0;
    GetContentLength(&length);
    *out = length > 0 ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT IsOutOfView(BOOL* out) override {
    if (!out) return E_FAIL;
    *out = ScrolledOut() ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT IsPictureEnabled(BOOL* out) override {
    if (!out) return E_INVALIDARG;
    *out = SKPermission::API::IsAllowSendPic() ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT IsTopicEnabled(BOOL* out) override { return Answer(out, TRUE); }
  HRESULT FillPublishRecord(IMVData* request) override {
    if (!request) return E_FAIL;
    FireGuidEvent(kPublishEvent, 0, 0);
    request->Set(kMsgType, kBroadcast);
    return S_OK;
  }
  HRESULT IsCounterHidden(BOOL* out) override { return Answer(out, FALSE); }
  HRESULT OnAttachmentsChanged(BOOL, BOOL, DWORD) override { return S_OK; }
  // Sent: the box empties and folds; the focus goes to the box itself.
  HRESULT OnPublishSucceeded(DWORD*) override {
    ClearContent();
    if (auto control = QueryAs<ILWControl>(Identity())) control->SetFocus();
    Fold();
    first_expansion_ = true;
    return S_OK;
  }
  HRESULT IsMusicEnabled(BOOL* out) override { return Answer(out, TRUE); }
  HRESULT IsVideoEnabled(BOOL* out) override { return Answer(out, TRUE); }
  HRESULT OnLayoutChanged() override {
    if (parent_panel_) QueryAs<ILWFrame>(parent_panel_.get())->UpdateLayout();
    return S_OK;
  }
  HRESULT ReportAction(DWORD type) override {
    if (type >= 1 && type <= std::size(kReportIds)) FireReport(kReportIds[type - 1]);
    return S_OK;
  }

  // IHomeEmbedInputCtrl
  HRESULT SetParentPanel(ILWPanel* panel) override {
    parent_panel_ = panel;
    return S_OK;
  }
  // Busy while the edit is in use, or while one of the box's pickers is open.
  HRESULT GetInputState(BOOL* out) override {
    if (!out) return E_FAIL;
    const bool busy = focused_ ? active_ : PickerOpen(true);
    *out = busy ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT SetHomePage(IUnknown* page) override {
    page_events_.DisconnectAll();
    page_ = QueryAs<ISkribMsgPageCtrl>(page);
    // The page's list tells its moves as the page itself.
    if (page_ && SUCCEEDED(page_events_.Attach(page))) {
      page_events_.Connect(page, FrameEvent::kPositionChanged, &CHomeEmbedInputCtrl::OnPageScrolled);
    }
    return S_OK;
  }

  // ISkribPermissionEvt: the picture buttons follow the user's right to send pictures.
  HRESULT OnGrayPermissionInfoUpdateEvt(IMVArray*) override { return S_OK; }
  HRESULT OnSelfPermissionInfoUpdateEvt(IMVArray*) override { return OnPermissionChanged(); }
  HRESULT OnWhetherSyncPersonalSignUpdateEvt(BOOL) override { return S_OK; }
  HRESULT OnLoginPermissionUpdateEvt(IMVData*) override { return S_OK; }

  // Every event of the box and its children comes here first.
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && event->id == FrameEvent::kLeftDown && InShowPanel()) {
      edit_->SetFocus();
    } else if (event && event->id == FrameEvent::kRightDown && InCountPanel()) {
      // The counter sits on the edit's ground: its menu is the edit's.
      if (auto edit = QueryAs<ILWEventHandler>(edit_.get()); edit && !IsEdit(sender)) {
        return edit->OnEvent(QueryAs<ILWElement>(edit_.get()).get(), event, handled, result);
      }
    } else if (event && event->id == FrameEvent::kFocusChanged) {
      OnFocusChange(sender, event->x != 0);
    }
    return Base::OnEvent(sender, event, handled, result);
  }
  // The wheel with Ctrl down never reaches the edit.
  HRESULT OnFilterEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && event->id == FrameEvent::kWheel && IsEdit(sender) && Util::LW::GetKeyState(kVkControl) < 0) {
      if (handled) *handled = TRUE;
      if (result) *result = 0;
      return S_OK;
    }
    return Base::OnFilterEvent(sender, event, handled, result);
  }

 private:
  HRESULT Answer(BOOL* out, BOOL value) {
    if (!out) return E_FAIL;
    *out = value;
    return S_OK;
  }

  bool IsEdit(ILWElement* sender) {
    return sender && edit_ && QueryAs<IUnknown>(sender).get() == QueryAs<IUnknown>(edit_.get()).get();
  }

  bool InShowPanel() {
    RECT box{};
    if (!show_ || FAILED(show_->GetRect(&box))) return false;
    const POINT at = Util::LW::GetCursorPos();
    return at.x > box.left && at.x < box.right && at.y >= box.top && at.y < box.bottom;
  }

  bool InCountPanel() {
    RECT box{};
    BOOL hidden = TRUE;
    if (!count_panel_ || FAILED(count_panel_->GetHidden(&hidden)) || hidden || FAILED(count_panel_->GetRect(&box)))
      return false;
    const POINT at = Util::LW::GetCursorPos();
    return at.x >= box.left && at.x < box.right && at.y >= box.top && at.y < box.bottom;
  }

  // The music or name picker, and with `face` the face grid, is open.
  bool PickerOpen(bool face) {
    BOOL music = FALSE, at = FALSE, faces = FALSE;
    IsMusicButtonPushed(&music);
    IsAtUserButtonPushed(&at);
    if (face) IsFaceButtonPushed(&faces);
    return music || at || faces;
  }

  // The window that holds the box is not the one in use, or the focus stayed inside the box.
  bool FocusStaysNear() {
    ComPtr<ILWWindow> window;
    if (!SelfFrame() || FAILED(SelfFrame()->GetOwnerWindow(window.Put())) || !window) return false;
    BOOL active = FALSE;
    window->IsActive(&active);
    if (!active) return true;
    ComPtr<ILWElement> focused;
    if (FAILED(window->GetFocusElement(focused.Put())) || !focused) return false;
    ComPtr<IUnknown> self = QueryAs<IUnknown>(Identity());
    for (ComPtr<ILWFrame> at = focused.As<ILWFrame>(); at;) {
      if (QueryAs<IUnknown>(at.get()).get() == self.get()) return true;
      ComPtr<ILWFrame> up;
      if (FAILED(at->GetParent(up.Put()))) break;
      at = up;
    }
    return false;
  }

  bool CursorInBox() {
    RECT box{};
    if (!SelfFrame() || FAILED(SelfFrame()->GetRect(&box))) return false;
    const POINT at = Util::LW::GetCursorPos();
    return at.x >= box.left && at.x < box.right && at.y >= box.top && at.y < box.bottom;
  }

  // The list has moved the box away when less than a strip of it shows under the top of the tab's frame.
  bool ScrolledOut() {
    auto frames = Util::Core::GetService<ISkribMainFrameMgr>();
    ComPtr<ISkribContainerFrame> container;
    if (!frames || FAILED(frames->GetContainerFrame(container.Put())) || !container || !SelfFrame()) return false;
    RECT box{}, frame{};
    SelfFrame()->GetRect(&box);
    if (FAILED(container->GetRect(&frame))) return false;
    return box.bottom < frame.top + kScrolledOutRoom;
  }

  void OnFocusChange(ILWElement* sender, bool gained) {
    if (gained) {
      if (!IsEdit(sender)) return;
      Expand();
      return;
    }
    if (IsEdit(sender)) {
      show_->SetClass(kNormalLook);
      focused_ = false;
    }
    if (CursorInBox() || FocusStaysNear() || PickerOpen(false)) return;
    active_ = false;
    if (HasContent()) return;
    Fold();
    // What was typed and taken back no longer counts as a change of the empty edit.
    edit_->ResetChanged();
    FireReport(u"0x80024f3");
    first_expansion_ = true;
  }

  // Text or an attachment keeps the box open.
  bool HasContent() {
    LONG length = 0;
    GetContentLength(&length);
    if (length > 0) return true;
    ComPtr<ILWControl> row;
    GetControlByName(u"ImagePreviewContainer", row.Put());
    DWORD count = 0;
    if (auto pictures = QueryAs<ISkribPicturePreviewContainer>(row.get());
        pictures && SUCCEEDED(pictures->GetPictureCount(&count)) && count > 0) {
      return true;
    }
    row.Reset();
    GetControlByName(u"MusicContainer", row.Put());
    BOOL music = FALSE;
    if (auto musics = QueryAs<ISkribMusicContainer>(row.get()); musics && SUCCEEDED(musics->HasMusic(&music)) && music)
      return true;
    row.Reset();
    GetControlByName(u"VideoPreviewContainer", row.Put());
    auto videos = QueryAs<ISkribVideoAttachments>(row.get());
    return videos && SUCCEEDED(videos->GetVideoCount(&count)) && count > 0;
  }

  HRESULT OnPermissionChanged() {
    ComPtr<ILWControl> image, capture;
    GetControlByName(u"ImageBtn", image.Put());
    GetControlByName(u"ScreenCaptureBtn", capture.Put());
    if (!image || !capture) return E_FAIL;
    const BOOL hidden = SKPermission::API::IsAllowSendPic() ? FALSE : TRUE;
    image->SetHidden(hidden);
    capture->SetHidden(hidden);
    return S_OK;
  }

  // A scrolled list closes the box's pickers, once the scrolling has settled a moment.
  LRESULT OnPageScrolled(LWEvent*, BOOL*) {
    if (scroll_check_pending_) return 0;
    scroll_check_pending_ = true;
    timer_.SetTimeout(kScrollCheckMs, kScrollCheckTimer);
    return 0;
  }
  void OnTimer(DWORD id) {
    if (id != kScrollCheckTimer) return;
    scroll_check_pending_ = false;
    ComPtr<ILWScrollView> view;
    POINT at{};
    if (page_ && SUCCEEDED(page_->GetScrollView(view.Put())) && view && SUCCEEDED(view->GetScrollPos(&at)) &&
        at.y != 0) {
      ClosePopups(FALSE);
    }
  }

  void Expand() {
    show_->SetClass(kHighlightLook);
    prompt_text_->SetHidden(TRUE);
    pen_->SetHidden(TRUE);
    count_panel_->SetHidden(FALSE);
    task_panel_->SetHidden(FALSE);
    if (first_expansion_) {
      FireReport(u"0x80024f2");
      SKLOG(3, u"Skrib|BroadCast", u"the home page's publishing box was opened");
    }
    QueryAs<ILWFrame>(edit_.get())->SetMargin(kExpandedEditMargin);
    SetEditHeight(kExpandedEdit);
    first_expansion_ = false;
    ReportAction(kReportExpanded);
    ComPtr<ILWScrollView> view;
    POINT at{};
    if (page_ && SUCCEEDED(page_->GetScrollView(view.Put())) && view && SUCCEEDED(view->GetScrollPos(&at)) &&
        at.y != 0) {
      FireNamed(u"OnQuickScrollToTop(ESKPAGE_HOME)", &ISkribMsgPageEvt::OnQuickScrollToTop, ESKPAGE_HOME);
    }
    focused_ = true;
    active_ = true;
  }

  // One line: the pen, the prompt, no counter and no buttons.
  void Fold() {
    show_->SetClass(kNormalLook);
    prompt_text_->SetText(prompt_);
    prompt_text_->SetHidden(FALSE);
    pen_->SetHidden(FALSE);
    count_panel_->SetHidden(TRUE);
    task_panel_->SetHidden(TRUE);
    QueryAs<ILWFrame>(edit_.get())->SetMargin(kCompactEditMargin);
    SetEditHeight(kCompactEdit);
  }

  void SetEditHeight(LONG height) {
    QueryAs<ILWFrame>(edit_.get())->SetSize(lw::kNoLimit, height);
    msg_panel_->SetSize(lw::kNoLimit, height + kPanelExtra);
    show_->SetSize(lw::kNoLimit, height + kPanelExtra);
    if (SelfFrame()) SelfFrame()->UpdateLayout();
    OnLayoutChanged();
  }

  void SetPrompt(std::u16string word) {
    prompt_ = word.empty() ? LoadPluginString(u"Skrib_BroadcastTip") : std::move(word);
  }

  // A new prompt shows the next time the box folds. A listener hears the file's id as its key.
  HRESULT OnConfigChanged(LONG, UINT_PTR file, IMVData* record) {
    if (file != kCscFileCommon) return E_FAIL;
    SetPrompt(PromptWord(record));
    return S_OK;
  }

  ComPtr<ISkribMsgEdit> edit_;
  ComPtr<ILWFrame> show_, msg_panel_, count_panel_, pen_, task_panel_;
  ComPtr<ILWStatic> prompt_text_;
  ComPtr<ILWPanel> parent_panel_;
  ComPtr<ISkribMsgPageCtrl> page_;
  ComPtr<ISkribCSCConfigureMgr> config_;
  CCallbackSinkHolder<CallbackKeySink<CHomeEmbedInputCtrl>> config_sink_{this};
  std::u16string prompt_;
  bool focused_ = false;
  bool active_ = false;
  bool first_expansion_ = true;
  bool scroll_check_pending_ = false;
  CFrameEventSink<CHomeEmbedInputCtrl> page_events_{this};
  Subscription permission_listening_;
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
};

SKRIB_OBJECT_ENTRY(CHomeEmbedInputCtrl);
SKRIB_LW_CLASS(CHomeEmbedInputCtrl, u"HomeEmbedInputCtrl");
