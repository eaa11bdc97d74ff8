#include "ui/publish/quoted_wnd.h"

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/guid_evt.h"
#include "core/api/log.h"
#include "core/api/main_panel_evt.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/api/strings.h"
#include "core/openers/api/page_openers.h"
#include "core/openers/api/web_jumps.h"
#include "data/api/msg_query.h"
#include "media/api/image_helper.h"
#include "media/api/music_mgr.h"
#include "media/api/video_thumbnail_ctrl.h"
#include "platform/com/guid.h"
#include "platform/services/url.h"
#include "ui/base/api/msg_rich_static.h"
#include "ui/shell/api/frames.h"

namespace publish {
namespace {

constexpr char16_t kFrom[] = u"im.skrib.frame";
constexpr char16_t kUrlLabel[] = u"URL";
constexpr DWORD kInClientOption = 66;
constexpr WORD kTreeLevel = 1;

inline constexpr Key<BYTE> kType{u"cType"};
inline constexpr Key<UINT64> kRootId{u"n64RootID"};
inline constexpr Key<UINT64> kParentId{u"n64ParentID"};
inline constexpr Key<DWORD> kRootSender{u"dwRootSenderUin"};
inline constexpr Key<DWORD> kParentSender{u"dwParentSenderUin"};
inline constexpr Key<WORD> kTreeLevelKey{u"wTreeLevel"};
inline constexpr Key<std::u16string> kNodeLabel{lw::node_event::kLabel};
inline constexpr Key<std::u16string> kNodeText{lw::node_event::kText};
inline constexpr Key<ComPtr<IMVArray>> kPictures{u"arrPicUrl"};
inline constexpr Key<ComPtr<IMVArray>> kVideos{u"arrVideoUrl"};
inline constexpr Key<ComPtr<IMVArray>> kMusic{u"arrMusicUrl"};
inline constexpr Key<std::u16string> kVideoTitle{u"strTitle"};
inline constexpr Key<std::u16string> kVideoPlayer{u"strPlayerUrl"};
inline constexpr Key<std::u16string> kVideoReal{u"strRealUrl"};
inline constexpr Key<std::u16string> kMusicShortUrl{u"strShortUrl"};
constexpr char16_t kMediaReport[] = u"0x8002505";

}  // namespace

CQuotedInputWnd::~CQuotedInputWnd() {
  panel_events_.DisconnectAll();
  if (holds_msg_) UtilSkrib::Msg::ReleaseMsg(msg_id_, 1);
}

HRESULT CQuotedInputWnd::CreateQuoted(const Kind& kind, IMVData* record) {
  kind_ = &kind;
  FireReport(kind.open_report);
  if (FAILED(CreateBase(u"QuotedWnd", record))) return E_FAIL;
  if (send_button() && kind.send_title) send_button()->SetText(LoadPluginString(kind.send_title));
  ComPtr<ILWFrame> panel = BuildFrdPanel();
  if (!panel) return S_OK;  // shown without the quote
  if (!panel_.Attach(panel.get(), kind.media)) return E_FAIL;
  panel_events_.Connect(panel_.head(), kHeadClickEvent, &CQuotedInputWnd::OnQuotedAuthorClick);
  panel_events_.Connect(panel_.nick(), ControlEvent::kStaticClick, &CQuotedInputWnd::OnQuotedAuthorClick);
  panel_events_.Connect(panel_.text(), ControlEvent::kNodeClick, &CQuotedInputWnd::OnQuotedLinkClick);
  if (kind.links) panel_events_.Connect(panel_.text(), ControlEvent::kNodeEnter, &CQuotedInputWnd::OnQuotedLinkEnter);
  if (kind.media) {
    // A label's text raises a node click, the rest of it a plain click.
    using Action = void (CQuotedInputWnd::*)(IMVData*);
    const Action actions[] = {&CQuotedInputWnd::OnPlayPictures, &CQuotedInputWnd::OnPlayVideo,
                              &CQuotedInputWnd::OnPlayMusic};
    for (int i = 0; i < 3; ++i) {
      panel_events_.Connect(panel_.media_label(i), ControlEvent::kNodeClick, actions[i]);
      panel_events_.Connect(panel_.media_label(i), ControlEvent::kClick, actions[i]);
    }
  }
  msg_id_ = record->Value(InputWndKey::kMsgId);
  if (msg_id_) {
    ComPtr<IMVData> held;
    if (!UtilSkrib::Msg::QueryMsg(msg_id_, 1, held.Put()) || !held) return E_FAIL;
    holds_msg_ = true;
    if (!ReadQuotedMsg(msg_id_, kind.chain, &quote_)) return E_FAIL;
  }
  panel_.FillQuotedPanel(quote_, kind.links);
  SetTitleText(LoadPluginString(kind.title));
  return S_OK;
}

HRESULT CQuotedInputWnd::OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) {
  if (event && event->id == FrameEvent::kLeftDown && kind_ && kind_->media) OnPanelMessage(sender, *event);
  return CPublishingWnd::OnEvent(sender, event, handled, result);
}

// The point is tested against each button in turn; an edge column is outside, the top row inside.
void CQuotedInputWnd::OnPanelMessage(ILWElement* sender, const LWEvent& press) {
  ComPtr<ILWFrame> target = QueryAs<ILWFrame>(sender);
  RECT origin{};
  if (!target || FAILED(target->GetRect(&origin))) return;
  const POINT at{origin.left + press.x, origin.top + press.y};
  using Action = void (CQuotedInputWnd::*)(IMVData*);
  constexpr struct {
    int button;
    Action action;
  } kTests[] = {
      {0, &CQuotedInputWnd::OnPlayPictures}, {2, &CQuotedInputWnd::OnPlayMusic}, {1, &CQuotedInputWnd::OnPlayVideo}};
  ComPtr<ISkribInputWnd> hold(this);
  for (const auto& test : kTests) {
    ILWControl* button = panel_.media_button(test.button);
    BOOL shown = FALSE;
    RECT rect{};
    if (!button || FAILED(button->IsVisible(&shown)) || !shown || FAILED(button->GetRect(&rect))) continue;
    if (at.x > rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom) (this->*test.action)(nullptr);
  }
}

HRESULT CQuotedInputWnd::FillPublishRecord(IMVData* request) {
  if (kind_) FireGuidEvent(kind_->sent_event, 0, 1);
  if (!request || !kind_) return E_INVALIDARG;
  request->Set(kType, kind_->type);
  request->Set(kRootId, msg_id_);
  request->Set(kParentId, msg_id_);
  request->Set(kRootSender, quote_.author);
  request->Set(kParentSender, quote_.author);
  request->Set(kTreeLevelKey, kTreeLevel);
  return S_OK;
}

HRESULT CQuotedInputWnd::OnAttachmentsChanged(BOOL pictures, BOOL video, DWORD) {
  ApplyAttachmentStyle(pictures, video, kAnswerStyle, kAnswerWithPicturesStyle);
  return S_OK;
}

void CQuotedInputWnd::OnQuotedAuthorClick(IMVData*) {
  FireReport(u"0x8002503");
  SKWeb::API::JumpUserSKHomePageUrl(quote_.author, kFrom);
}

// A link opens its address; anywhere else on the text opens the message.
void CQuotedInputWnd::OnQuotedLinkClick(IMVData* record) {
  if (record && record->Value(kNodeLabel) == kUrlLabel) {
    Util::URL::OpenUrlInIM(record->Value(kNodeText).c_str(), 0, u"0");
    return;
  }
  OnQuotedMsgDetail();
}

// Over a link the address speaks for itself; over the text the tip says where a click leads.
void CQuotedInputWnd::OnQuotedLinkEnter(IMVData* record) {
  const bool link = record && record->Value(kNodeLabel) == kUrlLabel;
  panel_.text()->SetToolTip(link ? std::u16string() : LoadPluginString(u"SkribItem_Detail"));
}

void CQuotedInputWnd::OnQuotedMsgDetail() {
  FireReport(u"0x8002504");
  DWORD in_client = 1;
  QueryHostValue(kInClientOption, 0, &in_client);
  // The client shows the detail itself unless its pages are the web's, in the windows that follow that choice.
  const bool native = in_client && !(kind_->web_detail && SKCommon::API::GetSettingBool(u"bWebShow", FALSE));
  ComPtr<IMVData> msg;
  if (native && UtilSkrib::Msg::QueryMsgUnAddRef(msg_id_, 1, msg.Put()) && msg) {
    SKPage::API::OpenTotalAggregatePage(msg.get());
    return;
  }
  if (!native) SKWeb::API::JumpSigMsgUrl(msg_id_, kFrom);
}

ComPtr<IMVData> CQuotedInputWnd::FirstMedia(const Key<ComPtr<IMVArray>>& list) const {
  ComPtr<IMVData> msg;
  if (!UtilSkrib::Msg::QueryMsgUnAddRef(quote_.quoted_id, 1, msg.Put()) || !msg) return nullptr;
  ComPtr<IMVArray> entries = msg->Value(list);
  const DWORD count = entries ? entries->GetCount() : 0;
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IMVData> entry;
    if (entries->GetAt(i, &entry) && entry) return entry;
  }
  return nullptr;
}

void CQuotedInputWnd::OnPlayPictures(IMVData*) {
  FireReport(kMediaReport);
  if (FirstMedia(kPictures)) ShowImageViewerByMsgId(quote_.quoted_id, 0);
}

void CQuotedInputWnd::OnPlayVideo(IMVData*) {
  FireReport(kMediaReport);
  ComPtr<IMVData> video = FirstMedia(kVideos);
  if (!video) return;
  PlayVideo(CMVBSTR(video->Value(kVideoTitle)), CMVBSTR(video->Value(kVideoPlayer)), CMVBSTR(video->Value(kVideoReal)));
}

// Inside the client the music plays in its player beside the main panel, else on its web page.
void CQuotedInputWnd::OnPlayMusic(IMVData*) {
  FireReport(kMediaReport);
  ComPtr<IMVData> music = FirstMedia(kMusic);
  if (!music) return;
  DWORD in_client = 1;
  QueryHostValue(kInClientOption, 0, &in_client);
  if (!in_client) {
    Util::URL::OpenUrlInIM(music->Value(kMusicShortUrl).c_str(), 0, u"0");
    return;
  }
  RaiseHostPanel();
  const CMVBSTR page(com::GuidToString(ISkribContainerFrame::kIid));
  FireNamed(u"ActivePage", &ISkribMainPanelEvt::ActivePage, page.get());
  SKLOG(3, u"Skrib|Music", u"%s", u"timeline上触发播放！");
  if (ComPtr<ISkribMusicMgr> player = Util::Core::GetService<ISkribMusicMgr>()) player->PlayMusic(msg_id_, music.get());
}

}  // namespace publish
