// The news bar of the host's chat window: the buddy's newest message of the buddy
// list's place, its time and buttons, in the full kind its pictures and videos. The
// compact kind shows its footer only while the pointer is over the text or the
// buttons, and hides it a while after the pointer left.

#include <chrono>

#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/msg/api/msg_api.h"
#include "core/openers/api/web_jumps.h"
#include "core/text/api/text_parser.h"
#include "core/text/api/time_text.h"
#include "core/users/api/permission_api.h"
#include "core/users/api/user_api.h"
#include "core/video/api/video_pictures.h"
#include "data/api/account_query.h"
#include "host/api/buddy_skrib_info_mgr.h"
#include "host/api/chat_frame_ctrl.h"
#include "host/api/newest_texts.h"
#include "media/api/image_helper.h"
#include "media/api/image_preview_container.h"
#include "media/api/image_types.h"
#include "media/api/video_mgr.h"
#include "media/api/video_preview_container.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/face_service.h"
#include "platform/services/host_fonts.h"
#include "platform/services/video_player.h"
#include "platform/taskline/callback_sink.h"
#include "timeline/api/buddy_newest_evt.h"
#include "ui/base/api/layout_loading.h"
#include "ui/items/reader/api/msg_info_read.h"
#include "ui/shell/api/data_report.h"
#include "web/api/js_msg_service.h"

namespace host {

namespace {

using namespace std::chrono_literals;

// Joined to the prefix from GetXtmlPathPrefix in OnCreate, which fails with E_FAIL when the layout
// can't be loaded.
constexpr char16_t kLayout[] = u"Skrib\\Skrib.xml|AIOUpdateInfo";
// Each newest-message query that takes a place passes this one, so the text, type, time and media
// shown belong to the same place.
constexpr DWORD kPlace = NewestPlace::kBuddyList;
// Type 2 gets a lead-in string before its text; type 13 with a text makes Fill stop before the bar
// is marked as shown.
constexpr DWORD kTypeRebroadcast = 2, kTypePraise = 13;
constexpr DWORD kFooterTimer = 1;
// LeaveRule passes count() to the timer as milliseconds, which works because this literal is in
// ms. Written as 1s, the count would be 1 and the footer would go after 1 ms; a new value has to
// stay in ms.
constexpr auto kFooterDelay = 800ms;
constexpr DWORD kDataReport = 0x080032B3;
/// Rows of the message text in each kind.
constexpr DWORD kCompactRows = 1, kFullRows = 3;
constexpr LONG kFaceSize = 16;

// Each icon has a resting and a lit picture. The enter and leave handlers swap them and put the
// prefix from GetResPathPrefix in front.
constexpr char16_t kIconRt[] = u"Skrib\\AioIcon\\RT.png";
constexpr char16_t kIconRtOver[] = u"Skrib\\AioIcon\\RTMouseOver.png";
constexpr char16_t kIconComment[] = u"Skrib\\AioIcon\\Comment.png";
constexpr char16_t kIconCommentOver[] = u"Skrib\\AioIcon\\CommentMouseOver.png";
constexpr char16_t kFamousMark[] = u"Skrib\\FamousCertificate.gft";
constexpr char16_t kFrom[] = u"im.aio.last";

inline constexpr Key<std::u16string> kAccountId{u"strAccountID"};
// An array of records in the message's shown record; each carries its own kPicUrl, and one with an
// empty url gets no unit.
inline constexpr Key<ComPtr<IMVArray>> kPictures{u"arrPicUrl"};
inline constexpr Key<std::u16string> kPicUrl{u"strPicUrl"};
// Also an array of records, each read with the four keys below. A video needs both kVideoMiniPic
// and kVideoPlayer to be listed; the title and the real url may be empty.
inline constexpr Key<ComPtr<IMVArray>> kVideos{u"arrVideoUrl"};
inline constexpr Key<std::u16string> kVideoTitle{u"strTitle"};
inline constexpr Key<std::u16string> kVideoMiniPic{u"strMiniPicUrl"};
inline constexpr Key<std::u16string> kVideoPlayer{u"strPlayerUrl"};
inline constexpr Key<std::u16string> kVideoReal{u"strRealUrl"};

// Used for the tooltip. Breaks are dropped, not turned into spaces, so "one\ntwo" becomes
// "onetwo".
std::u16string WithoutBreaks(std::u16string text) {
  std::erase_if(text, [](char16_t c) { return c == u'\r' || c == u'\n' || c == u'\t'; });
  return text;
}

// A buddy's text may hold control characters; the bar shows none but line breaks.
std::u16string Shown(std::u16string text) {
  // Tabs and carriage returns go too, as both lie below 0x20: "a\tb\r\nc" becomes "ab\nc".
  std::erase_if(text, [](char16_t c) { return (c < 0x20 && c != u'\n') || c == 0x7F; });
  return text;
}

// Asked at each use instead of being kept in a field. For a limited user Fill connects no button
// clicks, and the hover code leaves the two buttons' visibility alone.
bool Limited() { return SKPermission::API::IsLimitUserRight(nullptr, nullptr, 0) != 0; }

// A failed query counts as not famous, so the mark stays hidden in that case.
bool Famous(DWORD uin) {
  int famous = 0;
  return UtilSkrib::Account::QueryAccountIsFamous(uin, &famous) && famous;
}

// The frame call takes "hidden", the reverse of this parameter. An element that offers no ILWFrame
// is left as it is.
template <class I>
void SetShown(const ComPtr<I>& element, bool show) {
  if (auto frame = QueryAs<ILWFrame>(element.get())) frame->SetHidden(show ? FALSE : TRUE);
}

}  // namespace

// SetBuddy names the buddy, OnCreate finds the elements and calls Fill, and later newest-message
// events call Fill again until the bar is both shown and complete. Preview pictures that arrive
// late are matched to their units by url. Fill may therefore run several times on one object,
// which is why connections are guarded by flags and old preview units are removed first.
class CSkribChatFrameCtrl final
    : public lw::CLWControlImpl<ISkribChatFrameCtrl, lw::FwdCalcSize, ISkribBuddyNewestEvt> {
 public:
  using Base = lw::CLWControlImpl<ISkribChatFrameCtrl, lw::FwdCalcSize, ISkribBuddyNewestEvt>;
  static constexpr CLSID kClsid = "ACE8BA54-A361-43F8-99F5-78C4DE55FD38"_guid;

  // Listening starts here, before OnCreate has found any element, so the event methods must cope
  // with null element pointers; they check info_ or pictures_ first.
  CSkribChatFrameCtrl() : Base(lw::kInnerFromLayout) {
    newest_ = Listen<ISkribBuddyNewestEvt>(this);
    video_sink_->SetHandler(&CSkribChatFrameCtrl::OnVideoPicture);
  }
  // TearDown also runs from Destroy, so on the usual path it runs twice and each of its steps has
  // to bear a repeat.
  ~CSkribChatFrameCtrl() override { TearDown(); }

  // Only stores the values. Call it before OnCreate, whose Fill already reads both; a later call
  // doesn't redraw the bar.
  HRESULT SetBuddy(DWORD uin, DWORD kind) override {
    uin_ = uin;
    kind_ = kind;
    return S_OK;
  }

  // Element lookup comes first, then the click and hover connections, then Fill, which uses nearly
  // all of these pointers. Fill's result is not looked at: shown_ tells whether there was
  // something to show.
  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    const bool found =
        lw::FindChildAs(self, u"ChatFrameInfo", &info_) && lw::FindChildAs(self, u"SkribMessage", &message_) &&
        lw::FindChildAs(self, u"CommentSkrib", &comment_) && lw::FindChildAs(self, u"SendSkrib", &send_) &&
        lw::FindChildAs(self, u"RtImgStatic", &rt_icon_) &&
        lw::FindChildAs(self, u"CommentImgStatic", &comment_icon_) && lw::FindChildAs(self, u"FooterPanel", &footer_) &&
        lw::FindChildAs(self, u"SkribTime", &time_);
    if (!found) return S_OK;
    if (!lw::FindChildAs(self, u"VideoPreviewContainer", &videos_) ||
        !lw::FindChildAs(self, u"ImagePreviewContainer", &pictures_))
      return S_OK;
    videos_->SetContainerType(EPREVIEWUNIT_MSG);
    events_.Connect(videos_.get(), kVideoPreviewClick, &CSkribChatFrameCtrl::OnVideoClick);
    pictures_->SetContainerType(EPREVIEWUNIT_MSGWIDTH);
    events_.Connect(pictures_.get(), kPreviewOpen, &CSkribChatFrameCtrl::OnPictureClick);

    // Handlers can be added once the sink is attached; Fill adds the ones for the message text
    // later, to this same sink.
    mouse_.Attach(info_.get());
    // The button and its icon share one pair of handlers, so pointing at either lights the icon
    // and counts as hovering.
    for (ILWElement* e : {Element(send_), Element(rt_icon_)}) {
      mouse_.AddMsgHandler(e, FrameEvent::kMouseEnter, &CSkribChatFrameCtrl::OnRebroadcastEnter);
      mouse_.AddMsgHandler(e, FrameEvent::kMouseLeave, &CSkribChatFrameCtrl::OnRebroadcastLeave);
    }
    for (ILWElement* e : {Element(comment_), Element(comment_icon_)}) {
      mouse_.AddMsgHandler(e, FrameEvent::kMouseEnter, &CSkribChatFrameCtrl::OnCommentEnter);
      mouse_.AddMsgHandler(e, FrameEvent::kMouseLeave, &CSkribChatFrameCtrl::OnCommentLeave);
    }
    QueryAs<ILWFrame>(send_.get())->SetToolTip(u"");
    QueryAs<ILWFrame>(comment_.get())->SetToolTip(u"");

    Fill();
    // With nothing to show, the bar takes no room and stays hidden. It remains alive and
    // listening, and OnNewestMsgUpdate brings it up when a message comes.
    if (!shown_) {
      self->SetSize(0, 0);
      self->SetHidden(TRUE);
    } else {
      Relayout();
      shell::SendRBDataReport(kDataReport, u"4005", 16, 4, 1, 0, 0, 0, 2);
    }
    return S_OK;
  }

  // Lets go of sinks and elements before the base class takes the control down.
  HRESULT Destroy() override {
    TearDown();
    return Base::Destroy();
  }

  // The bar is as high as its inner frame plus that frame's top and bottom margins: content of 40
  // with margins 4 and 6 gives 50. The width is passed on as the inner frame reports it.
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override {
    if (!out) return E_POINTER;
    auto calc = QueryAs<ILWCalcSize>(info_.get());
    if (!calc) return E_FAIL;
    if (FAILED(calc->CalcSize(width, height, out))) return E_FAIL;
    RECT margin{};
    QueryAs<ILWFrame>(info_.get())->GetMargin(&margin);
    out->cy += margin.top + margin.bottom;
    return S_OK;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    // A change of the bar's own size lays it out again (its rows wrap at the new width).
    if (event && event->id == FrameEvent::kSizeChanged && sender == QueryAs<ILWElement>(Identity()).get()) {
      Relayout();
      return S_OK;
    }
    // Size changes of child elements come here too and go to the base class; only the bar's own
    // lead to Relayout.
    return Base::OnEvent(sender, event, handled, result);
  }

  // ISkribBuddyNewestEvt
  HRESULT OnNewestMsgUpdate(IMVArray* uins, int) override {
    // The event names several buddies at once, and it can come before OnCreate, when info_ is
    // still null.
    if (!uins || !info_) return S_OK;
    bool mine = false;
    for (DWORD i = 0; i < uins->GetCount() && !mine; ++i) {
      DWORD uin = 0;
      mine = uins->GetAt(i, &uin) && uin == uin_;
    }
    if (!mine) return S_OK;
    // Once a complete message is on the bar, the next event for this buddy ends the subscription
    // instead of filling again. While a picture is still awaited, Fill runs once more.
    if (shown_ && complete_) {
      newest_.End();
      return S_OK;
    }
    // Keeps this object alive until the method returns, whatever Fill and Relayout set off.
    ComPtr<IUnknown> hold(Identity());
    Fill();
    if (shown_) {
      SelfFrame()->SetHidden(FALSE);
      Relayout();
    }
    return S_OK;
  }
  // Several units may carry the same url, so the loop goes on after a match. An empty preview path
  // leaves the unit's present picture in place but still ends its downloading mark.
  HRESULT OnImagePreviewDownloadComplete(BYTE, BSTR url, BSTR preview) override {
    if (!pictures_) return S_OK;
    const std::u16string arrived = CMVBSTR(url).Str();
    DWORD count = 0;
    pictures_->GetUnitCount(&count);
    for (DWORD i = 0; i < count; ++i) {
      CMVBSTR unit_url;
      if (FAILED(pictures_->GetUnitImageUrl(i, &unit_url)) || unit_url.Str() != arrived) continue;
      if (SysStringLen(preview)) pictures_->SetUnitImagePath(i, preview);
      pictures_->ShowUnitDownloading(i, FALSE);
    }
    // One arrival is enough: with three pictures pending, the first to come sets this and the
    // other two are still handled as they arrive.
    complete_ = true;
    return S_OK;
  }
  HRESULT OnSkribClicked(DWORD, DWORD) override { return S_OK; }
  HRESULT OnGroupMsgUpdate(IMVArray*, int, DWORD) override { return S_OK; }

 private:
  template <class I>
  static ILWElement* Element(const ComPtr<I>& p) {
    return QueryAs<ILWElement>(p.get()).get();
  }
  bool Compact() const { return kind_ == kChatBarCompact; }

  // The order matters: callbacks, subscription, timer and sinks end first, and the element
  // pointers they use are dropped only after that. Callbacks that may still come find null
  // pointers, which OnVideoPicture, OnTimer and the event methods check.
  void TearDown() {
    if (ComPtr<ISkribVideoMgr> videos = GetVideoMgr()) videos->RemoveCallback(video_sink_.get());
    newest_.End();
    timer_.Erase();
    events_.DisconnectAll();
    mouse_.DetachAll();
    info_.Reset();
    message_.Reset();
    send_.Reset();
    comment_.Reset();
    rt_icon_.Reset();
    comment_icon_.Reset();
    footer_.Reset();
    time_.Reset();
    famous_.Reset();
    videos_.Reset();
    pictures_.Reset();
  }

  // Its own layout first, then the parent's, so the parent arranges itself around the bar's new
  // size.
  void Relayout() {
    ILWFrame* self = SelfFrame();
    self->UpdateLayout();
    self->UpdateParentLayout();
  }

  // A face's code shows as the face, as the buddy list and the card show it.
  void SetMessageText(const std::u16string& text) {
    message_->Clear();
    const std::u16string shown = Shown(text);
    auto faces = Util::Core::GetService<IFaceService>();
    std::vector<SkribText::tagTextElement> parts;
    Util::Skrib::ParseSkribText(shown, parts, 1, 0);
    for (const SkribText::tagTextElement& part : parts) {
      ComPtr<IFaceInfo> face;
      CMVBSTR image;
      // Every step must succeed for a face to become an image: the service, the lookup by code,
      // and a non-empty image path. Otherwise the code itself is appended as plain text, so
      // nothing of the message is lost.
      if (part.type == SkribText::kTextFace && faces &&
          SUCCEEDED(faces->GetFaceByText(CMVBSTR(part.text), face.Put())) && face &&
          SUCCEEDED(face->GetImagePath(&image)) && image.Length()) {
        message_->AppendImage(image.Str(), kFaceSize, kFaceSize, u"Face");
      } else {
        message_->AppendText(part.text, 0, {}, {});
      }
    }
    QueryAs<ILWFrame>(message_.get())->SetToolTip(WithoutBreaks(shown));
  }

  // Early returns come before shown_ is set: E_FAIL without a manager or for type 13 with text,
  // S_FALSE without news. Callers test shown_, not the result. After that the two kinds part: the
  // compact one returns early with its media named in words, the full one builds previews.
  HRESULT Fill() {
    ComPtr<IBuddySkribInfoMgr> mgr;
    if (!GetBuddySkribInfoMgr(mgr.Put()) || !mgr) return E_FAIL;
    if (!SkribNewest::HasNewestMsgOfPlace(uin_, kPlace)) return S_FALSE;
    CMVStringW full;
    SkribNewest::GetNewestMsgFullText(uin_, full, nullptr, kPlace);
    std::u16string text(full);
    DWORD type = 0;
    SkribNewest::GetNewestMsgType(uin_, &type, kPlace);
    DWORD time = 0;
    mgr->GetNewestMsgTime(uin_, &time, kPlace);
    ComPtr<IMVData> msg;
    // The message's own time replaces the manager's when the message can be had. Otherwise msg_id_
    // keeps its former value and the manager's time stands.
    if (PeekNewestMsg(uin_, kPlace, msg.Put())) {
      CSKMsgInfoRead read(msg.get());
      msg_id_ = read.GetTweetID();
      time = read.GetTime();
    }
    msg_time_ = time;
    auto message_frame = QueryAs<ILWFrame>(message_.get());
    if (text.empty()) {
      SetMessageText(u"");
      message_frame->SetCursor(u"arrow");
    } else {
      if (type == kTypePraise) return E_FAIL;
      if (type == kTypeRebroadcast) text = std::u16string(LoadPluginString(u"Skrib_BuddylistTransshipmentl")) + text;
      SetMessageText(text);
      // Connected on the first pass that has a text; an empty message gets the arrow cursor and no
      // connection of its own.
      if (!message_connected_) {
        message_connected_ = true;
        events_.Connect(message_.get(), ControlEvent::kClick, &CSkribChatFrameCtrl::OnMessageClick);
      }
    }
    // The mark is optional: without this child Fill simply goes on. Its visibility is set on each
    // pass, its picture, click and tooltip only once.
    if (lw::FindChildAs(SelfFrame(), u"UpdateInfoDecorator", &famous_) && famous_) {
      const bool famous = Famous(uin_);
      SetShown(famous_, famous);
      if (famous && !famous_connected_) {
        famous_connected_ = true;
        famous_->SetImage(GetResPathPrefix() + kFamousMark);
        events_.Connect(famous_.get(), ControlEvent::kClick, &CSkribChatFrameCtrl::OnFamousClick);
        auto mark = QueryAs<ILWFrame>(famous_.get());
        mark->SetToolTip(LoadPluginString(u"Skrib_VisitFriendSkrib"));
        mark->SetCursor(u"hand");
        FireReport(u"0x8002629");
        if (Util::Misc::IsEnableYaHei()) {
          RECT margin{};
          mark->GetMargin(&margin);
          // Lies inside the once-only branch for a reason: run on each Fill, a top margin of 3
          // would become 4, then 5, and the mark would sink.
          margin.top += 1;
          mark->SetMargin(margin);
        }
      }
    }
    mouse_.AddMsgHandler(Element(message_), FrameEvent::kMouseEnter, &CSkribChatFrameCtrl::OnMessageEnter);
    mouse_.AddMsgHandler(Element(message_), FrameEvent::kMouseLeave, &CSkribChatFrameCtrl::OnMessageLeave);
    // The right is checked on each pass, so buttons not connected for a limited user can still be
    // connected by a later Fill.
    if (!Limited() && !buttons_connected_) {
      buttons_connected_ = true;
      events_.Connect(send_.get(), ControlEvent::kClick, &CSkribChatFrameCtrl::OnRebroadcastClick);
      events_.Connect(rt_icon_.get(), ControlEvent::kClick, &CSkribChatFrameCtrl::OnRebroadcastClick);
      events_.Connect(comment_.get(), ControlEvent::kClick, &CSkribChatFrameCtrl::OnCommentClick);
      events_.Connect(comment_icon_.get(), ControlEvent::kClick, &CSkribChatFrameCtrl::OnCommentClick);
    }
    // From here on the bar counts as shown, and no later pass takes that back.
    shown_ = true;
    // Null for the url, as only the yes or no is wanted here; the urls come from the shown record.
    const bool picture = SkribNewest::GetNewestMsgFirstPicUrl(uin_, nullptr, kPlace) != 0;
    const bool video = SkribNewest::HasNewestMsgVideo(uin_, kPlace) != 0;
    const bool music = SkribNewest::HasNewestMsgMusic(uin_, kPlace) != 0;
    CMVBSTR when;
    FormatMsgTimeText(time, when);
    time_->SetText(when.View());
    if (Compact()) {
      // The compact bar names its media after the text: picture, else music, else video.
      if (!text.empty()) {
        // Just one tip is added: a message with both a picture and a video gets only the
        // picture's.
        const char16_t* suffix = picture ? u"SkribUpdateTip_ImageTip"
                                 : music ? u"Skrib_BuddylistShowMusic"
                                 : video ? u"Skrib_BuddylistShowVideo"
                                         : nullptr;
        if (suffix) text += std::u16string(LoadPluginString(suffix));
        // Sets the text a second time, now with the tip. Any lead-in for type 2 is already part of
        // it.
        SetMessageText(text);
        message_->SetMaxRow(kCompactRows);
        SelfFrame()->SetHidden(FALSE);
      }
      ShowFooter(false);
      SetShown(pictures_, false);
      SetShown(videos_, false);
      // The time of the message on the bar is stored, not the time of showing. The full kind does
      // the same at its end.
      mgr->SetLastShowInAIOTime(uin_, time);
      // The compact kind waits for no downloads, so it is complete at once.
      complete_ = true;
      FireReport(u"0x80026c5");
      return S_OK;
    }
    message_->SetMaxRow(kFullRows);
    SetShown(time_, true);
    if (picture) {
      ComPtr<IMVData> shown;
      if (SkribNewest::GetNewestMsgShownRecord(uin_, shown.Put(), kPlace) && shown) {
        BuildPicturePreviews(mgr.get(), shown.get());
      } else {
        SetShown(pictures_, false);
      }
    } else {
      // Without a picture nothing is awaited. Videos don't hold completeness back.
      complete_ = true;
      SetShown(pictures_, false);
    }
    ComPtr<IMVData> shown_video;
    if (video && SkribNewest::GetNewestMsgShownRecord(uin_, shown_video.Put(), kPlace) && shown_video) {
      BuildVideoPreviews(shown_video.get());
    } else {
      SetShown(videos_, false);
    }
    SetShown(send_, true);
    SetShown(comment_, true);
    SetShown(footer_, true);
    SelfFrame()->SetHidden(FALSE);
    mgr->SetLastShowInAIOTime(uin_, time);
    FireReport(u"0x80026c4");
    return S_OK;
  }

  // Both preview containers get this rectangle at the time of filling; later size changes don't
  // pass it on again.
  RECT BarRect() {
    RECT r{};
    SelfFrame()->GetClientRect(&r);
    return r;
  }

  // Units of an earlier pass go first, or a second Fill would list each picture twice. Of three
  // records, one without a url, one with a ready preview and one without, two units result: the
  // first with its preview, the second with the default picture. The container is shown only if a
  // unit was added.
  void BuildPicturePreviews(IBuddySkribInfoMgr* mgr, IMVData* shown) {
    DWORD count = 0;
    if (SUCCEEDED(pictures_->GetUnitCount(&count)) && count) pictures_->RemoveAllUnits();
    pictures_->SetContainerRect(BarRect());
    bool added = false;
    ComPtr<IMVArray> urls = shown->Value(kPictures);
    for (DWORD i = 0; urls && i < urls->GetCount(); ++i) {
      ComPtr<IMVData> item;
      if (!urls->GetAt(i, &item) || !item) continue;
      const std::u16string url = item->Value(kPicUrl);
      if (url.empty()) continue;
      CMVBSTR path;
      std::u16string picture;
      // Only S_OK itself means the preview file is there; other success codes fall to the default
      // picture, as failures do.
      if (mgr->GetImagePreviewPath(CMVBSTR(url), &path, kPlace) == S_OK) {
        picture = path.Str();
        complete_ = true;
      } else {
        picture = GetDefaultImagePath(SkribImage::DOWNLOAD_SIZE_240, FALSE);
      }
      // The url goes in along with the path because OnImagePreviewDownloadComplete finds the unit
      // by it.
      pictures_->AddUnit(CMVBSTR(picture), CMVBSTR(url));
      added = true;
    }
    SetShown(pictures_, added);
  }

  void BuildVideoPreviews(IMVData* shown) {
    DWORD count = 0;
    if (SUCCEEDED(videos_->GetUnitCount(&count)) && count) videos_->RemoveAllUnits();
    const RECT r = BarRect();
    videos_->SetContainerRect(r.left, r.top, r.right, r.bottom);
    ComPtr<IMVArray> list = shown->Value(kVideos);
    // Set before the first request, since OnVideoPicture drops each reply while this is false.
    waiting_video_ = true;
    for (DWORD i = 0; list && i < list->GetCount(); ++i) {
      ComPtr<IMVData> video;
      if (!list->GetAt(i, &video) || !video) continue;
      const std::u16string mini = video->Value(kVideoMiniPic), player = video->Value(kVideoPlayer);
      if (mini.empty() || player.empty()) continue;
      CMVBSTR path;
      // A path that comes back now is used at once; if it is empty, the default picture stands in
      // until the reply reaches video_sink_.
      if (ComPtr<ISkribVideoMgr> videos = GetVideoMgr())
        videos->DownloadVideoPic(CMVBSTR(mini), &path, video_sink_.get());
      std::u16string picture = path.Str();
      if (picture.empty()) picture = SKVideo::API::GetDefaultMiniPicPath();
      videos_->AddVideo(CMVBSTR(video->Value(kVideoTitle)), CMVBSTR(picture), CMVBSTR(mini), CMVBSTR(player),
                        CMVBSTR(video->Value(kVideoReal)));
      // The container appears with the first usable video; this method doesn't hide it.
      SetShown(videos_, true);
    }
  }

  // Only the first video's picture is awaited.
  HRESULT OnVideoPicture(LONG result, UINT_PTR, IMVData* reply) {
    if (!waiting_video_ || !videos_) return S_OK;
    std::u16string picture;
    if (result == CALLBACK_RESULT_SUCCEED && reply) picture = reply->Value(kVideoPicPath);
    if (picture.empty()) picture = SKVideo::API::GetFailedVideoPicPath();
    const std::u16string url = reply ? reply->Value(kVideoPicUrl) : u"";
    DWORD count = 0;
    videos_->GetUnitCount(&count);
    bool matched = false;
    for (DWORD i = 0; i < count; ++i) {
      CMVBSTR unit_url;
      if (FAILED(videos_->GetUnitMiniPicUrl(i, &unit_url)) || unit_url.Str() != url) continue;
      videos_->SetUnitMiniPicPath(i, CMVBSTR(picture));
      videos_->ShowUnitDownloading(i, FALSE);
      // FALSE for "hide": the play icon comes back together with the picture.
      videos_->HideUnitPlayIcon(i, FALSE);
      matched = true;
    }
    // A reply that fits no unit doesn't use up the wait.
    if (matched) waiting_video_ = false;
    return S_OK;
  }

  // Time and footer go with the pointer for everyone, the two buttons only for users who aren't
  // limited.
  void ShowFooter(bool show) {
    SetShown(footer_, show);
    SetShown(time_, show);
    if (!Limited()) {
      SetShown(send_, show);
      SetShown(comment_, show);
    }
  }

  // Hover: the icons light up in both kinds; the compact footer shows only meanwhile.
  void Hovered() { hovering_ = true; }
  // Restarts the delay at each leave. Leaving the text at 0 ms, entering a button at 300 and
  // leaving it at 600 hides the footer at 1400 ms, not at 800. The full kind returns at once, as
  // its footer stays.
  void LeaveRule() {
    if (!Compact()) return;
    hovering_ = false;
    timer_.Erase(kFooterTimer);
    timer_.SetTimeout(static_cast<DWORD>(kFooterDelay.count()), kFooterTimer);
  }
  void OnTimer(DWORD) {
    timer_.Erase(kFooterTimer);
    // The pointer may have come back meanwhile: left at 0 ms, over a button at 300, the timer at
    // 800 finds hovering_ true and the footer stays. footer_ is null after TearDown.
    if (!hovering_ && Compact() && footer_) ShowFooter(false);
  }

  LRESULT OnRebroadcastEnter(LWEvent*, BOOL*) {
    Hovered();
    rt_icon_->SetImage(GetResPathPrefix() + kIconRtOver);
    return 0;
  }
  LRESULT OnRebroadcastLeave(LWEvent*, BOOL*) {
    rt_icon_->SetImage(GetResPathPrefix() + kIconRt);
    LeaveRule();
    return 0;
  }
  LRESULT OnCommentEnter(LWEvent*, BOOL*) {
    Hovered();
    comment_icon_->SetImage(GetResPathPrefix() + kIconCommentOver);
    return 0;
  }
  LRESULT OnCommentLeave(LWEvent*, BOOL*) {
    comment_icon_->SetImage(GetResPathPrefix() + kIconComment);
    LeaveRule();
    return 0;
  }
  LRESULT OnMessageEnter(LWEvent*, BOOL*) {
    Hovered();
    if (Compact()) {
      // The same elements that ShowFooter hides after the delay; a change to one set needs the
      // same change in the other. The button handlers don't show them, as a button can only be
      // pointed at while visible.
      SetShown(footer_, true);
      SetShown(time_, true);
      if (!Limited()) {
        SetShown(send_, true);
        SetShown(comment_, true);
      }
    }
    return 0;
  }
  LRESULT OnMessageLeave(LWEvent*, BOOL*) {
    LeaveRule();
    return 0;
  }

  // One click, two report codes: which is sent depends on the kind of bar.
  void Report(const char16_t* compact, const char16_t* full) { FireReport(Compact() ? compact : full); }

  // Marks the newest message as clicked by storing its time, read afresh from the manager. If no
  // time can be read, 0 is stored.
  void StoreClick() {
    ComPtr<IBuddySkribInfoMgr> mgr;
    if (!GetBuddySkribInfoMgr(mgr.Put()) || !mgr) return;
    DWORD time = 0;
    mgr->GetNewestMsgTime(uin_, &time, kPlace);
    mgr->SetLastClickTime(uin_, time, kPlace);
  }

  // The buddy's account id; empty without his account record.
  std::u16string Account() const {
    ComPtr<IMVData> account;
    if (!SKUser::API::QueryAccountInfo(uin_, account.Put()) || !account) return {};
    return account->Value(kAccountId);
  }
  // Does nothing when the buddy's account id is unknown.
  void VisitBuddy() {
    std::u16string account = Account();
    if (!account.empty()) SKWeb::API::JumpUserMsgUrl(account.data(), kFrom);
  }
  static bool UserWithoutAccount() { return !SKUser::API::IsRegSkrib(0); }

  // Where the user has no account, there is nothing to comment with, so the click leads to the
  // buddy's page. The two buttons follow the same rule.
  void OnMessageClick(IMVData*) {
    Report(u"0x80026cb", u"0x80026c8");
    // StoreClick still reads this object's fields after the page or window call, so the object has
    // to outlive that call.
    ComPtr<IUnknown> hold(Identity());
    if (UserWithoutAccount()) {
      VisitBuddy();
    } else {
      SKMsg::API::OpenInputWnd_CommentMsg(msg_id_, 1, nullptr);
    }
    shell::SendRBDataReport(kDataReport, u"4005", 16, 4, 1, 0, 0, 0, 1);
    StoreClick();
  }
  void OnRebroadcastClick(IMVData*) {
    Report(u"0x80026c9", u"0x80026c6");
    if (UserWithoutAccount()) {
      VisitBuddy();
    } else {
      SKMsg::API::OpenInputWnd_RebroadMsg(msg_id_);
    }
  }
  void OnCommentClick(IMVData*) {
    Report(u"0x80026ca", u"0x80026c7");
    if (UserWithoutAccount()) {
      VisitBuddy();
    } else {
      SKMsg::API::OpenInputWnd_CommentMsg(msg_id_, 0, nullptr);
    }
  }
  // Without an account id the click has no target, so neither report nor click time is recorded.
  void OnFamousClick(IMVData*) {
    std::u16string account = Account();
    if (account.empty()) return;
    SKWeb::API::JumpUserMsgUrl(account.data(), kFrom);
    FireReport(u"0x800262a");
    StoreClick();
  }
  // Report and click time come before the player is created, so they are recorded even if no
  // player can be had.
  void OnVideoClick(IMVData* unit) {
    if (Account().empty() || !unit) return;
    FireReport(u"0x80024c3");
    shell::SendRBDataReport(kDataReport, u"4005", 16, 4, 1, 0, 0, 0, 1);
    StoreClick();
    const std::u16string play = unit->Value(VideoUnitKey::kPlayUrl), title = unit->Value(VideoUnitKey::kTitle),
                         real = unit->Value(VideoUnitKey::kRealUrl);
    // A player that can play now takes the video itself; else the page alone.
    auto player = Util::Core::CreateObject<ISkribVideoPlayer>();
    if (!player) return;
    if (player->IsPlayerReady()) {
      player->PlayInPlayer(CMVBSTR(title), CMVBSTR(play), CMVBSTR(real));
    } else {
      player->OpenVideoPage(CMVBSTR(play));
    }
  }
  void OnPictureClick(IMVData* unit) {
    if (Account().empty() || !unit) return;
    FireReport(u"0x80024c3");
    StoreClick();
    if (auto js = Util::Core::GetService<ISkribJSMsgService>())
      js->OpenImage(unit->Value(kUnitImageUrl).c_str(), nullptr);
  }

  // Zero until SetBuddy; the key for each newest-message query and for the match in
  // OnNewestMsgUpdate.
  DWORD uin_ = 0;
  DWORD kind_ = kChatBarCompact;
  // The message that the comment and rebroadcast windows open for; 0 until Fill gets hold of a
  // message.
  UINT64 msg_id_ = 0;
  DWORD msg_time_ = 0;
  // shown_ and complete_ only ever go from false to true, and together they let the subscription
  // end. hovering_ and waiting_video_ go back and forth.
  bool shown_ = false, complete_ = false, hovering_ = false, waiting_video_ = false;
  // Fill sets each of these once and nothing clears them, TearDown included, so an object is meant
  // for one creation.
  bool message_connected_ = false, buttons_connected_ = false, famous_connected_ = false;
  ComPtr<ILWFrame> info_, footer_;
  ComPtr<ILWRichStatic> message_;
  ComPtr<ILWButton> send_, comment_;
  ComPtr<ILWImageStatic> rt_icon_, comment_icon_, famous_;
  ComPtr<ILWStatic> time_;
  ComPtr<ISkribVideoPreviewContainer> videos_;
  ComPtr<ISkribImagePreviewContainer> pictures_;
  // Members are destroyed in reverse order, so these sinks, the timer and the subscription go
  // before the element pointers above them. Keep them below.
  CControlEventSink<CSkribChatFrameCtrl> events_{this};
  CControlMsgSink<CSkribChatFrameCtrl> mouse_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribChatFrameCtrl>> video_sink_{this};
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
  Subscription newest_;
};

}  // namespace host

using host::CSkribChatFrameCtrl;
SKRIB_OBJECT_ENTRY(CSkribChatFrameCtrl);
SKRIB_OBJECT_ALIAS(CSkribChatFrameCtrl, ISkribChatFrameCtrl::kIid);
