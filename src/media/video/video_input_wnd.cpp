/*
 * Implements the popup in which a user enters a video's address, in an editor and a home page
 * variant built from one template and a WndKind table. OnCreate loads the layout and connects the
 * events, Show places the window, and Insert or ParseFor sends the text to the address service.
 * The answer comes to OnReply, which hands a usable video to the listeners and closes the window,
 * or goes through Failed for a retry or an error line. Closing means hiding, on which listeners
 * may release the window, so methods that fire events hold a reference to it.
 */
#include <algorithm>

#include "core/api/environment.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/main_panel_page.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "data/config/api/csc_configure_mgr.h"
#include "media/api/video_input.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/rich_edit.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/main_panel.h"
#include "social/api/common_url_mgr.h"
#include "ui/base/api/edit_menu.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|Video";
constexpr int kLogLevel = 3;
constexpr char16_t kErrorLinkLabel[] = u"Link";
constexpr char16_t kLinkStyle[] = u"com.mirevo.skrib:LinkTextNode";
constexpr COLORREF kPromptColor = 0xFF000000;
constexpr COLORREF kPromptWordColor = 0xFF808080;
constexpr LONG kMoveOverlap = 5;
constexpr COLORREF kErrorColor = 0xFFFF7A00;
constexpr LONG kErrorRoom = 20;
constexpr LONG kBelowScreenShift = 33;
constexpr LONG kLeftShift = 5;

// What tells the two windows apart.
struct WndKind {
  int kind;
  const char16_t* layout;
  const char16_t* insert_report;
  const char16_t* link_report;
  const char16_t* close_report;
  const char16_t* error_text;
  const char16_t* error_link;
  // How far the window's top edge reaches up over the anchor's bottom when it is shown below it.
  LONG show_overlap;
  bool grows_for_error;
};
constexpr WndKind kEditorWnd{SkribShareVideo::EInputWnd,
                             u"Skrib\\SkribVideo.xml|VideoInputWnd",
                             u"0x8001908",
                             u"0x8001909",
                             u"0x800190a",
                             u"Skrib_Video_InputVideo_Error0",
                             u"Skrib_Video_InputVideo_Error1",
                             5,
                             true};
constexpr WndKind kHomeWnd{SkribShareVideo::EHomeEmbed,
                           u"Skrib\\SkribVideo.xml|HomeEmbedVideoInputWnd",
                           u"0x800190d",
                           u"0x800190e",
                           u"0x800190f",
                           u"Skrib_Video_InputVideo_Error2",
                           u"Skrib_Video_InputVideo_Error3",
                           1,
                           false};

// The configured word that follows the editor window's prompt: "word" of the first "PromptWord" of the first
// "VideoInputWords"; empty when any step is missing.
std::u16string GetPromptWord(IMVData* config) {
  ComPtr<IMVArray> inputs = config ? config->GetObject<IMVArray>(u"VideoInputWords") : nullptr;
  ComPtr<IMVData> first;
  if (!inputs || !inputs->GetAt(0, &first) || !first) return {};
  ComPtr<IMVArray> words = first->GetObject<IMVArray>(u"PromptWord");
  ComPtr<IMVData> word;
  if (!words || !words->GetAt(0, &word) || !word) return {};
  std::u16string text;
  word->GetAs(u"word", &text);
  return text;
}

}  // namespace

// `I` is the window's own interface: the editor's also parses an address it is given.
template <const WndKind& K, const CLSID& Id, class I>
class CVideoInputWnd : public lw::CLWControlImpl<I> {
 public:
  using Base = lw::CLWControlImpl<I>;
  static constexpr CLSID kClsid = Id;

  static constexpr bool kEditor = K.kind == SkribShareVideo::EInputWnd;

  CVideoInputWnd() {
    reply_->SetHandler(&CVideoInputWnd::OnReply);
    config_sink_->SetHandler(&CVideoInputWnd::OnConfigChanged);
  }
  ~CVideoInputWnd() override {
    // The reply sink goes first, so a late answer cannot reach a window being taken down. The
    // configuration sink has to outlast ClosePopup, which passes it to RemoveListener.
    reply_.Reset();
    ClosePopup();
    config_sink_.Reset();
  }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (FAILED(Base::OnCreate(parent, init))) return E_FAIL;
    ILWElement* made = nullptr;
    const HRESULT hr = CreateElementByXtmlWithCore(GetXtmlPathPrefix() + K.layout, &made, parent, nullptr, 0);
    ComPtr<ILWElement> root = ComPtr<ILWElement>::Adopt(made);
    popup_ = root.As<ILWPopupWindow>();
    if (FAILED(hr) || !popup_ || !lw::FindChildAs(popup_.get(), u"Prompt", &prompt_frame_) ||
        !lw::FindChildAs(popup_.get(), u"InputEdit", &edit_) ||
        !lw::FindChildAs(popup_.get(), u"InsertBtn", &insert_) ||
        !lw::FindChildAs(popup_.get(), u"ErrorRichStaEx", &error_)) {
      // A root that is no popup window is destroyed here, because ClosePopup knows only popup_.
      if (root && !popup_) root->Destroy();
      ClosePopup();
      return E_FAIL;
    }
    // The editor's prompt follows the server's configuration; the home window keeps the one of its layout.
    if (kEditor) {
      ComPtr<IMVData> common;
      if (!lw::FindChildAs(popup_.get(), u"Prompt", &prompt_) || !QuerySkribCSCConfigureMgr(config_.Put()) ||
          !config_) {
        ClosePopup();
        return E_FAIL;
      }
      config_->QueryConfig(kCscFileCommon, common.Put());
      // From here on a failure or a close has to take the listener off again; ClosePopup does so
      // whenever config_ is set.
      config_->AddListener(kCscFileCommon, config_sink_.get());
      ShowPrompt(GetPromptWord(common.get()), u"(", u")");
    }
    popup_->SetAutoHide(FALSE);
    // The close button is optional: its absence does not fail the creation, and its event is
    // connected only when it was found.
    lw::FindChildAs(popup_.get(), u"closebutton", &close_);
    insert_->Enable(FALSE);
    // The error text and its link are built in advance and kept hidden; ShowError just reveals
    // them.
    error_->Clear();
    error_->AppendText(LoadPluginString(K.error_text), kErrorColor, u"", u"arrow");
    error_->AppendClassNode(kLinkStyle, LoadPluginString(K.error_link), kErrorLinkLabel);
    error_->SetHidden(TRUE);
    events_.Connect(insert_.get(), ControlEvent::kClick, &CVideoInputWnd::OnInsertClick);
    events_.Connect(edit_.get(), ControlEvent::kEditChanged, &CVideoInputWnd::OnEditChanged);
    events_.Connect(error_.get(), ControlEvent::kNodeClick, &CVideoInputWnd::OnErrorLink);
    if (close_) events_.Connect(close_.get(), ControlEvent::kClick, &CVideoInputWnd::OnCloseClick);
    keys_.Attach(edit_.get());
    keys_.Connect(edit_.get(), FrameEvent::kKeyDown, &CVideoInputWnd::OnKeyDown);
    keys_.Connect(edit_.get(), FrameEvent::kRightUp, &CVideoInputWnd::OnEditRightUp);
    // However the window goes out of sight, its listeners hear it.
    events_.Connect(popup_.get(), ControlEvent::kWindowHidden, &CVideoInputWnd::OnPopupHidden);
    // The home page's window goes when the host's main panel leaves the microblog.
    if (K.kind == SkribShareVideo::EHomeEmbed) {
      pages_ = com::Make<PageListener>(this);
      page_sub_ = Subscription(IActivePageEvt::kIid, static_cast<IActivePageEvt*>(pages_.get()));
    }
    popup_->ShowWindow(kShowHide);
    return S_OK;
  }

  HRESULT Destroy() override {
    ClosePopup();
    return Base::Destroy();
  }

  // Hiding is ignored unless `id` is the window's current one. Showing takes over the new id,
  // under which later events are fired, and the anchor, from which the editor's Move works out its
  // shift.
  HRESULT Show(DWORD id, BOOL show, RECT anchor) override {
    if (!popup_) return S_OK;
    if (!show) {
      if (id == id_) popup_->ShowWindow(kShowHide);
      return S_OK;
    }
    id_ = id;
    anchor_ = anchor;
    Place(anchor, K.show_overlap);
    edit_->SetFocus();
    return S_OK;
  }

  HRESULT Move(DWORD id, RECT anchor) override {
    if (id != id_ || !IsShown()) return E_FAIL;
    if (!kEditor) {
      Place(anchor, kMoveOverlap);
      return S_OK;
    }
    // The editor's window follows its anchor as it moves, wherever that takes it.
    RECT now{};
    popup_->GetRect(&now);
    // The left edge moves by as much as the anchor did: from 200 to 230 when the anchor goes from
    // 100 to 130, which keeps the offset chosen by Place. Vertically the height cancels out,
    // leaving the top 5 above the anchor's bottom, and nothing is clamped to the screen.
    const LONG left = now.left + anchor.left - anchor_.left;
    const LONG bottom = anchor.bottom + (now.bottom - now.top) - kMoveOverlap;
    anchor_ = anchor;
    popup_->PopupAt(left, bottom - (now.bottom - now.top));
    return S_OK;
  }

  HRESULT GetWindowRect(RECT* out) override {
    if (!out || !popup_) return E_FAIL;
    return popup_->GetRect(out);
  }
  BOOL IsShown() override {
    BOOL visible = FALSE;
    if (popup_) popup_->IsWindowVisible(&visible);
    return visible;
  }

 protected:
  // Takes the address from the caller instead of the user. It does not arm the retry, so unless
  // the user has pressed insert, a failed answer shows the error at once.
  HRESULT ParseFor(BSTR url, DWORD id) {
    id_ = id;
    if (edit_) edit_->SetText(CMVBSTR(url).View());
    return Send(CMVBSTR(url).Str()) ? S_OK : E_FAIL;
  }

 private:
  // Puts the window below the anchor, or higher when it would pass the screen's bottom. With the
  // anchor's bottom at 1060, a height of 100, an overlap of 5 and a screen ending at 1080, the
  // bottom would be 1155; it becomes 1060 - 33 = 1027, and the top 927.
  void Place(const RECT& anchor, LONG overlap) {
    SIZE size{};
    popup_->GetSize(&size);
    const RECT screen = Util::LW::GetVirtualScreen();
    LONG left = std::max(anchor.left + kLeftShift, screen.left);
    if (left + size.cx > screen.right) left = screen.right - size.cx;
    LONG bottom = anchor.bottom + size.cy - overlap;
    if (bottom > screen.bottom) bottom = anchor.bottom - kBelowScreenShift;
    popup_->PopupAt(left, bottom - size.cy);
  }

  // Closes the home window when another page becomes active. owner_ is a plain pointer because the
  // window already holds the listener, and counted references both ways would keep the two alive.
  // ClosePopup calls Detach before letting go, so a late event finds null.
  class PageListener final : public com::Object<IActivePageEvt> {
   public:
    explicit PageListener(CVideoInputWnd* owner) : owner_(owner) {}
    void Detach() { owner_ = nullptr; }
    HRESULT OnPageAdded(BSTR) override { return S_OK; }
    HRESULT OnPageRemoved(BSTR) override { return S_OK; }
    HRESULT OnActivePageChanged(BSTR page) override {
      if (owner_ && CMVBSTR(page).Str() != Util::Com::GuidToString(MainPanelPage::ID::guidSkrib)) {
        ComPtr<CVideoInputWnd> hold(owner_);
        owner_->CloseSelf();
      }
      return S_OK;
    }

   private:
    CVideoInputWnd* owner_;
  };

  // Undoes OnCreate and may run more than once: after a failed creation, from Destroy and again
  // from the destructor. Events are disconnected before the popup closes, so this way out does not
  // fire the hidden event.
  void ClosePopup() {
    if (config_) config_->RemoveListener(kCscFileCommon, config_sink_.get());
    config_.Reset();
    page_sub_.End();
    if (pages_) pages_->Detach();
    pages_.Reset();
    keys_.DisconnectAll();
    events_.DisconnectAll();
    // Moved out of popup_ first, so calls that come in while it closes see no popup.
    if (ComPtr<ILWPopupWindow> popup = std::move(popup_)) popup->CloseWindow(FALSE);
  }

  // Hides the window; its listeners hear it from the hiding, and their service then lets it go.
  void CloseSelf() {
    ComPtr<CVideoInputWnd> hold(this);
    if (popup_) popup_->ShowWindow(kShowHide);
  }
  void OnPopupHidden(IMVData*) {
    // A listener may drop the last other reference during Fire; the service that owns the windows
    // lets go of this one on the event.
    ComPtr<CVideoInputWnd> hold(this);
    Fire(&ISkribVideoInputEvt::OnVideoInputWinHidden, id_, K.kind, DWORD{0});
  }

  void ShowPrompt(const std::u16string& word, const std::u16string& open, const std::u16string& close) {
    prompt_->Clear();
    prompt_->AppendText(LoadPluginString(u"Skrib_Video_InputVideoPrompt"), kPromptColor, u"", u"arrow");
    if (!word.empty()) prompt_->AppendText(open + word + close, kPromptWordColor, u"", u"arrow");
  }
  // A configuration listener hears the file's id as its key.
  HRESULT OnConfigChanged(LONG, UINT_PTR file, IMVData* record) {
    if (file != kCscFileCommon || !prompt_) return E_FAIL;
    ShowPrompt(GetPromptWord(record), LoadPluginString(u"Skrib_Lbrackets_Symbol"),
               LoadPluginString(u"Skrib_Rbrackets_Symbol"));
    return S_OK;
  }

  std::u16string Text() const {
    std::u16string text;
    if (edit_) edit_->GetText(&text);
    return text;
  }

  // Sends a list with the one text in it. True means the query was accepted, not that a video was
  // found; that is for OnReply to learn.
  bool Send(const std::u16string& text) {
    ComPtr<ISkribCommonUrlMgr> urls = Util::Core::GetService<ISkribCommonUrlMgr>();
    if (!urls) return false;
    ComPtr<IMVArray> list = Util::Data::CreateMVArray();
    list->Append(text);
    DWORD cookie = 0;
    return SUCCEEDED(urls->QueryUrlInfo(list.get(), kUrlDetailItems, kUrlTypeVideo, reply_.get(), &cookie));
  }

  void Insert() {
    retry_ = true;
    edit_->SetFocus();
    FireReport(K.insert_report);
    const std::u16string text = Text();
    // The same text is not sent twice in a row, so repeated clicks while an answer is awaited make
    // no extra queries.
    if (text.empty() || text == last_text_) return;
    last_text_ = text;
    if (!Util::Core::GetService<ISkribCommonUrlMgr>()) return;
    // A query that could not start must not block another attempt with the same text.
    if (!Send(text)) last_text_.clear();
  }

  // Any answer but a recognised video, a time-out too, counts as a failure.
  HRESULT Failed() {
    // The first failure after an insert sends the text again, the second shows the error. Clearing
    // last_text_ gets the same text past Insert's check. retry_ is cleared after the call because
    // Insert sets it; in the other order each failure would start another retry.
    if (retry_) {
      last_text_.clear();
      Insert();
      retry_ = false;
      SKLOG(kLogLevel, kTag, u"%s", u"后台解析视频URL失败，前台再重试一次");
      return S_FALSE;
    }
    ShowError();
    return E_FAIL;
  }

  HRESULT OnReply(LONG result, UINT_PTR, IMVData* record) {
    if (result != CALLBACK_RESULT_SUCCEED || !record) return Failed();
    if (!kEditor) SKLOG(kLogLevel, kTag, u"%s", u"后台解析视频URL成功");
    ComPtr<IMVData> reply = record->Value(CommonUrlKey::kReplyData);
    ComPtr<IMVArray> items = reply ? reply->Value(CommonUrlKey::kVideoItems) : nullptr;
    if (!items) return E_FAIL;
    ComPtr<IMVData> item;
    if (!items->GetAt(0, &item) || !item) return S_OK;
    if (!item->Value(CommonUrlKey::kUsable)) return Failed();
    // Listeners get a new record with just the five fields named below, not the service's whole
    // item.
    ComPtr<IMVData> video = Util::Data::CreateMVData();
    for (const Key<std::u16string>* key :
         {&kVideoMiniPicUrl, &kVideoRealUrl, &kVideoPlayerUrl, &kVideoTitle, &kVideoShortUrl}) {
      video->CopyField(item.get(), key->name);
    }
    // The reference covers both calls: the video is reported while the window is still there, and
    // the hiding that follows lets its owner drop it.
    ComPtr<CVideoInputWnd> hold(this);
    Fire(&ISkribVideoInputEvt::OnVideoInputInfo, id_, video.get());
    CloseSelf();
    return S_OK;
  }

  void ShowError() {
    edit_->SetFocus();
    BOOL hidden = FALSE;
    error_->GetHidden(&hidden);
    // Stopping when the line is already visible makes the editor's popup grow by 20 once, not on
    // each failure.
    if (!hidden) return;
    error_->SetHidden(FALSE);
    if (K.grows_for_error) {
      SIZE size{};
      popup_->GetSize(&size);
      popup_->SetSize(size.cx, size.cy + kErrorRoom);
    }
  }

  void OnInsertClick(IMVData*) { Insert(); }
  void OnEditChanged(IMVData*) { insert_->Enable(!Text().empty()); }
  void OnCloseClick(IMVData*) {
    FireReport(K.close_report);
    CloseSelf();
  }
  void OnErrorLink(IMVData* record) {
    if (IsSelfOffline()) return;
    std::u16string label;
    if (!record || !record->GetAs(u"strLabel", &label) || label != kErrorLinkLabel) return;
    // The editor reports the click even with an empty field; the home window reports it further
    // down, after a text has been passed on.
    if (K.kind == SkribShareVideo::EInputWnd) FireReport(K.link_report);
    const std::u16string text = Text();
    if (text.empty()) return;
    ComPtr<CVideoInputWnd> hold(this);
    Fire(&ISkribVideoInputEvt::OnVideoInputInfoForCommonUrl, id_, CMVBSTR(text));
    if (K.kind == SkribShareVideo::EHomeEmbed) FireReport(K.link_report);
    CloseSelf();
  }
  LRESULT OnKeyDown(LWEvent* event, BOOL* handled) {
    if (event->x == kVkReturn) {
      Insert();
      if (handled) *handled = TRUE;
      return 1;
    }
    // Escape is not marked as handled after closing, unlike Return above.
    if (event->x == kVkEscape) CloseSelf();
    return 0;
  }
  LRESULT OnEditRightUp(LWEvent*, BOOL*) {
    const POINT at = Util::LW::GetCursorPos();
    // Keeps the window object alive while the menu call runs.
    ComPtr<CVideoInputWnd> hold(this);
    TrackEditMenu(QueryAs<ILWRichEdit>(edit_.get()).get(), at, !Text().empty());
    return 0;
  }

  bool retry_ = false;
  DWORD id_ = 0;
  std::u16string last_text_;
  RECT anchor_{};
  ComPtr<ILWPopupWindow> popup_;
  ComPtr<ILWFrame> prompt_frame_;
  ComPtr<ILWRichStatic> prompt_, error_;
  ComPtr<ISkribCSCConfigureMgr> config_;
  CCallbackSinkHolder<CallbackKeySink<CVideoInputWnd>> config_sink_{this};
  ComPtr<ILWEdit> edit_;
  ComPtr<ILWButton> insert_, close_;
  ComPtr<PageListener> pages_;
  Subscription page_sub_;
  CControlEventSink<CVideoInputWnd> events_{this};
  CFrameEventSink<CVideoInputWnd> keys_{this};
  CCallbackSinkHolder<CallbackKeySink<CVideoInputWnd>> reply_{this};
};

class CSkribVideoInputWnd final : public CVideoInputWnd<kEditorWnd, CLSID_SkribVideoInputWnd, ISkribVideoInputWnd> {
 public:
  HRESULT ParseUrl(BSTR url, DWORD id) override { return ParseFor(url, id); }
};
using CSkribHomeEmbedVideoInputWnd =
    CVideoInputWnd<kHomeWnd, CLSID_SkribHomeEmbedVideoInputWnd, ISkribHomeEmbedVideoInputWnd>;
SKRIB_OBJECT_ENTRY(CSkribVideoInputWnd);
SKRIB_LW_CLASS(CSkribVideoInputWnd, u"SkribVideoInputWnd");
SKRIB_OBJECT_ENTRY(CSkribHomeEmbedVideoInputWnd);
SKRIB_LW_CLASS(CSkribHomeEmbedVideoInputWnd, u"SkribHomeEmbedVideoInputWnd");
