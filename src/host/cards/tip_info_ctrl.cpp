// The microblog block of the host's mini card: the buddy's newest message (time,
// summary, picture, music and video marks), his counts, follow buttons, and the
// praise, comment and rebroadcast links. Clicks open his pages on the web or the
// input windows; the praise link praises the message or takes the praise back, and
// answers the server's refusals with a tip.

#include <string>
#include <vector>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/msg/api/msg_api.h"
#include "core/openers/api/web_jumps.h"
#include "core/text/api/time_text.h"
#include "core/users/api/user_api.h"
#include "core/users/api/user_info_evt.h"
#include "data/api/msg_query.h"
#include "host/api/buddy_skrib_info_mgr.h"
#include "host/api/newest_texts.h"
#include "host/api/tip_info_ctrl.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/praise/cs_praise.h"
#include "net/api/report_events.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/contact.h"
#include "platform/services/face_service.h"
#include "platform/services/host_dialogs.h"
#include "platform/services/pic_thumbnail.h"
#include "timeline/api/msg_mgr.h"
#include "timeline/api/praise_msg_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/items/reader/api/msg_info_keys.h"
#include "ui/items/reader/api/msg_info_read.h"
#include "ui/profile/api/user_relation_logic.h"
#include "ui/shell/api/data_report.h"
#include "ui/shell/api/page_types.h"

namespace host {

namespace {

constexpr char16_t kLayout[] = u"Skrib\\Controls.xml|SkribTipInfoCtrl";
constexpr char16_t kLogTag[] = u"Skrib|RecentMsg";
constexpr char16_t kTipIcon[] = u"sysres:Misc\\Bluebar\\BlueBar006.png";
// The message types ShowNewestMsg tells apart; for another type the summary stays empty.
constexpr DWORD kTypeOriginal = 1, kTypeRebroadcast = 2, kTypePraise = 13;
constexpr BYTE kStatusDeleted = 3;
constexpr COLORREF kTimeColor = 0xFF888888;
constexpr COLORREF kSummaryColor = 0xFF808080;
constexpr LONG kMarkGap = 3;
constexpr SIZE kThumbnailSize{88, 68};
constexpr size_t kPraiseTextLimit = 140;
constexpr DWORD kClickReport = 0x080039B3;
constexpr DWORD kFlagCount = 0x80, kFlagListeners = 0x20, kFlagFollowing = 0x40;
constexpr DWORD kBubbleMs = 1000;

inline constexpr Key<BYTE> kResult{u"cResult"};

// Values of the reply's cResult that OnPraiseReply treats apart. 104 and 105 are handled alike,
// and values not listed here get the general failure tip.
enum Refusal : BYTE { kRepeated = 1, kRefused = 2, kVerify = 104, kVerifyAgain = 105 };
constexpr DWORD kTooFastCode = 10;

// May be null; the callers test it and then leave the praise state as it is.
ComPtr<ISkribPraiseMsgUpdatingMgr> PraiseMgr() { return Util::Core::GetService<ISkribPraiseMsgUpdatingMgr>(); }

// A uin written in decimal; 0 for anything else.
DWORD ParseUin(const std::u16string& text) {
  // An empty string gives 0 as well, since the loop has nothing to read.
  uint64_t n = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return 0;
    // Before this step n is at most 4294967295, so ten times that plus a digit fits in 64 bits and
    // the range test sees the true value: "4294967295" is accepted, "4294967296" gives 0.
    n = n * 10 + static_cast<uint64_t>(c - u'0');
    if (n > 0xFFFFFFFFull) return 0;
  }
  return static_cast<DWORD>(n);
}

void SetShown(IUnknown* element, bool shown) {
  if (auto frame = QueryAs<ILWFrame>(element)) frame->SetHidden(shown ? FALSE : TRUE);
}

// The current margin is read first so that the top, right and bottom values survive the change.
void SetLeftMargin(IUnknown* element, LONG x) {
  auto frame = QueryAs<ILWFrame>(element);
  if (!frame) return;
  RECT margin{};
  frame->GetMargin(&margin);
  margin.left = x;
  frame->SetMargin(margin);
}

}  // namespace

// The uin must be set, by SetUin or by the layout's node, before OnCreate, which loads the layout,
// finds the children, draws the message and the counts, and connects the clicks. After that, user
// info events redraw the counts, while the message stays the one drawn at creation. Destroy and
// the destructor both end the subscriptions.
class CSkribTipInfoCtrl final : public lw::CLWControlImpl<ISkribTipInfoCtrl, ISkribUserInfoEvt, ILWCalcSize> {
 public:
  using Base = lw::CLWControlImpl<ISkribTipInfoCtrl, ISkribUserInfoEvt, ILWCalcSize>;
  static constexpr CLSID kClsid = CLSID_SkribTipInfoCtrl;

  // Both the praise and the withdrawal send their replies to this one sink, so OnPraiseReply has
  // to work out from praised_ which of them was answered.
  CSkribTipInfoCtrl() { reply_->SetHandler(&CSkribTipInfoCtrl::OnPraiseReply); }
  // Repeats the steps of Destroy for a block that is released without it. After a normal Destroy
  // they run a second time, so they have to bear repeating.
  ~CSkribTipInfoCtrl() override {
    user_info_.End();
    relation_.Detach();
    events_.DisconnectAll();
  }

  // Just stores the number. A block that is already created is not redrawn, and its relation stays
  // attached to the earlier uin.
  HRESULT SetUin(DWORD uin) override {
    uin_ = uin;
    return S_OK;
  }

  // A layout may name the block's user on its node: uin="10002".
  HRESULT SetMetadata(ILWMetadata* metadata) override {
    if (!metadata) return S_FALSE;
    Base::SetMetadata(metadata);
    std::u16string uin;
    // A uin attribute that is not a decimal number within 32 bits sets the uin to 0, while a
    // missing one leaves it alone.
    if (metadata->GetAttribute(u"uin", &uin) == S_OK) SetUin(ParseUin(uin));
    return S_OK;
  }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    // Sent before the layout is loaded, so the page is reported even if creation fails afterwards.
    Fire(&ISkribPageReportEvt::ReportInfo, ESKPAGE_ZIMOMINICARD_SK);
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    // The album is optional: its result is not checked, and ShowNewestMsg tests the pointer before
    // it makes a thumbnail. The eight children looked up next are required, and creation fails
    // without them.
    lw::FindChildAs(self, u"AlbumShow", &album_);
    if (!lw::FindChildAs(self, u"SkribTipTime", &time_) || !lw::FindChildAs(self, u"SkribInfoSummary", &summary_) ||
        !lw::FindChildAs(self, u"SkribTipBroadcastNum", &broadcasts_) ||
        !lw::FindChildAs(self, u"SkribTipListnerNum", &listeners_) ||
        !lw::FindChildAs(self, u"SkribTipConcernNum", &following_) ||
        !lw::FindChildAs(self, u"WriteRtMsg", &rebroadcast_) || !lw::FindChildAs(self, u"WriteTitleMsg", &comment_) ||
        !lw::FindChildAs(self, u"PraiseMsgLink", &praise_))
      return E_FAIL;
    // The cast picks one of the several interfaces this object derives from.
    if (!relation_.Attach(uin_, RelationScene::kContactCard, static_cast<ISkribTipInfoCtrl*>(this), nullptr))
      return E_FAIL;
    // The message and the counts are first drawn from what is already at hand; the fetch at the
    // end may bring newer counts.
    ShowNewestMsg();
    UpdateMsgCount();
    UpdateListenerCount();
    UpdateConcernerCount();
    for (ILWStatic* link : {rebroadcast_.get(), comment_.get(), praise_.get()})
      QueryAs<ILWFrame>(link)->SetToolTip(u"");
    // Both elements are required above and connected below, yet they stay hidden in this block.
    SetShown(rebroadcast_.get(), false);
    SetShown(following_.get(), false);
    time_->SetTextColor(kTimeColor);
    events_.Connect(summary_.get(), ControlEvent::kRichClick, &CSkribTipInfoCtrl::OnSummaryClick);
    events_.Connect(broadcasts_.get(), ControlEvent::kClick, &CSkribTipInfoCtrl::OnBroadcastNumClick);
    events_.Connect(listeners_.get(), ControlEvent::kClick, &CSkribTipInfoCtrl::OnListenerNumClick);
    events_.Connect(following_.get(), ControlEvent::kClick, &CSkribTipInfoCtrl::OnConcernNumClick);
    events_.Connect(rebroadcast_.get(), ControlEvent::kClick, &CSkribTipInfoCtrl::OnRebroadcastClick);
    events_.Connect(comment_.get(), ControlEvent::kClick, &CSkribTipInfoCtrl::OnCommentClick);
    events_.Connect(praise_.get(), ControlEvent::kClick, &CSkribTipInfoCtrl::OnPraiseClick);
    // Listening starts before the fetch, so that a change announced by the fetch, even at once,
    // reaches OnUserInfoChanged.
    user_info_ = Listen<ISkribUserInfoEvt>(this);
    ComPtr<IBuddySkribInfoMgr> mgr;
    if (GetBuddySkribInfoMgr(mgr.Put()) && mgr) mgr->FetchBuddyUserInfo(uin_, FALSE);
    return S_OK;
  }

  // The event sources and the relation are let go before the base class destroys the control they
  // report to.
  HRESULT Destroy() override {
    user_info_.End();
    relation_.Detach();
    events_.DisconnectAll();
    return Base::Destroy();
  }

  // A change of the block's own size lays it out again (its rows wrap at the new width).
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    // The sender is compared with the block itself, so size changes of its children go on to the
    // base class.
    if (event && event->id == FrameEvent::kSizeChanged && sender == static_cast<ILWElement*>(this)) {
      UpdateLayout();
      // The parent is laid out too, because a new width can change the height that CalcSize
      // reports.
      UpdateParentLayout();
      if (handled) *handled = TRUE;
      return S_OK;
    }
    return Base::OnEvent(sender, event, handled, result);
  }

  // The block is as large as its panel wants.
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override {
    ComPtr<ILWCalcSize> panel;
    // The panel comes from the layout, so without a loaded layout there is no size to give and the
    // call fails.
    if (!lw::FindChildAs(SelfFrame(), u"SkribTipCtrlPanel", &panel)) return E_FAIL;
    return panel->CalcSize(width, height, out);
  }

  // ISkribUserInfoEvt
  HRESULT OnUserInfoChanged(const UserInfoChangeMap& changes) override {
    // The map is keyed by uin, and changes of other users are ignored.
    auto found = changes.find(uin_);
    if (found == changes.end()) return S_OK;
    // The flags are bits and may come together: 0xA0 is 0x80 plus 0x20 and refreshes the message
    // count and the listener count.
    if (found->second & kFlagCount) UpdateMsgCount();
    if (found->second & kFlagListeners) UpdateListenerCount();
    if (found->second & kFlagFollowing) UpdateConcernerCount();
    return S_OK;
  }
  HRESULT OnBlockCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorMsgCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorTopicCountUpdate(DWORD) override { return S_OK; }

 private:
  // The formatter is a template argument, so the three counts share one body. It fills two
  // strings: the first becomes the visible text, the second the tooltip.
  template <void (*Format)(DWORD, CMVStringW&, CMVStringW&)>
  void UpdateCount(ILWStatic* shown) {
    CMVStringW plain, text;
    Format(uin_, plain, text);
    shown->SetText(plain);
    QueryAs<ILWFrame>(shown)->SetToolTip(text);
  }
  void UpdateMsgCount() { UpdateCount<&SkribNewest::FormatMsgCount>(broadcasts_.get()); }
  void UpdateListenerCount() { UpdateCount<&SkribNewest::FormatListenerCount>(listeners_.get()); }
  void UpdateConcernerCount() { UpdateCount<&SkribNewest::FormatConcernerCount>(following_.get()); }

  void Append(std::u16string_view text) { summary_->AppendText(text, kSummaryColor, u"", u"hand"); }

  // Appends the pieces to the summary in order, with faces as image nodes and the rest as text.
  // The caller clears the summary beforehand if it should start empty.
  void RenderTextPieces(const std::vector<MsgTextPiece>& pieces) {
    auto faces = Util::Core::GetService<IFaceService>();
    for (const MsgTextPiece& piece : pieces) {
      if (piece.kind == MsgTextPiece::kFace) {
        ComPtr<IFaceInfo> face;
        CMVBSTR image;
        // If a step fails, be it the service, the lookup or the image path, the face's text is
        // shown in its place, so the piece is not lost.
        if (faces && SUCCEEDED(faces->GetFaceByText(CMVBSTR(piece.text), face.Put())) && face &&
            SUCCEEDED(face->GetImagePath(&image))) {
          ComPtr<IMVData> node = Util::Data::CreateMVData();
          node->SetAs(lw::node::kLabel, std::u16string(u"Face"));
          // A null BSTR must not reach the string constructor, which needs a valid pointer.
          node->SetAs(lw::node::kTexture, std::u16string(image.get() ? image.get() : u""));
          summary_->AppendNode(u"image", node.get());
        } else {
          Append(piece.text);
        }
        continue;
      }
      // Line breaks become blanks; other control characters have nothing to show.
      std::u16string text;
      // Works character by character, without merging: "a\r\nb" gets two blanks between a and b,
      // and "a\tb" becomes "ab".
      for (char16_t c : piece.text) {
        if (c == u'\r' || c == u'\n') {
          text.push_back(u' ');
        } else if (c >= u' ' && c != u'\x7f') {
          text.push_back(c);
        }
      }
      Append(text);
    }
  }

  // Works in stages: hide the marks, leave if there is no message, write the time, the praise link
  // and the summary, then place the thumbnail and the marks. It also sets tweet_id_ and praised_,
  // on which the click handlers rely.
  void ShowNewestMsg() {
    ILWFrame* self = SelfFrame();
    ComPtr<ILWImageStatic> pic, music, video;
    // If one of the three marks is absent from the layout, the method leaves before it touches the
    // summary.
    if (!lw::FindChildAs(self, u"PicPreview", &pic) || !lw::FindChildAs(self, u"MusicPreview", &music) ||
        !lw::FindChildAs(self, u"VideoPreview", &video))
      return;
    // Music and video are shown again below when the message has them. The picture mark stays
    // hidden, as a picture appears as the thumbnail.
    for (ILWImageStatic* mark : {pic.get(), music.get(), video.get()}) SetShown(mark, false);
    const bool has = SkribNewest::HasNewestMsgOfPlace(uin_, NewestPlace::kMiniCard) != 0;
    SKLOG(3, kLogTag, u"uin %lu has a newest broadcast: %d", uin_, has ? 1 : 0);
    ComPtr<ILWFrame> frame, stack;
    lw::FindChildAs(self, u"MsgInfoFrame", &frame);
    lw::FindChildAs(self, u"MsgInfoStack", &stack);
    summary_->Clear();
    SetShown(stack.get(), true);
    // Without a message the message area, the summary and the album are hidden, and tweet_id_
    // keeps its value.
    if (!has) {
      SetShown(frame.get(), false);
      SetShown(summary_.get(), false);
      SetShown(stack.get(), false);
      SetShown(album_.get(), false);
      return;
    }
    // The full text serves the tooltip; the summary itself is built from the pieces read below.
    CMVStringW full;
    SkribNewest::GetNewestMsgFullText(uin_, full, nullptr, NewestPlace::kMiniCard);
    CMVBSTR picture;
    SkribNewest::GetNewestMsgFirstPicUrl(uin_, &picture, NewestPlace::kMiniCard);
    const bool has_music = SkribNewest::HasNewestMsgMusic(uin_, NewestPlace::kMiniCard) != 0;
    const bool has_video = SkribNewest::HasNewestMsgVideo(uin_, NewestPlace::kMiniCard) != 0;
    std::vector<MsgTextPiece> pieces;
    SkribNewest::GetNewestMsgTextPieces(uin_, pieces, NewestPlace::kMiniCard);
    DWORD type = 0;
    SkribNewest::GetNewestMsgType(uin_, &type, NewestPlace::kMiniCard);
    ComPtr<IBuddySkribInfoMgr> mgr;
    ComPtr<IMVData> msg;
    if (!GetBuddySkribInfoMgr(mgr.Put()) || !mgr ||
        FAILED(mgr->GetNewestMsg(uin_, msg.Put(), NewestPlace::kMiniCard)) || !msg)
      return;
    CSKMsgInfoRead reader(msg.get());
    CMVBSTR when;
    FormatMsgTimeText(reader.GetTime(), when);
    time_->SetText(when.get() ? when.get() : u"");
    // Kept so that later clicks and praises act on the message shown here, even if a newer one
    // arrives meanwhile.
    tweet_id_ = reader.GetTweetID();
    // Without the praise manager praised_ keeps its value, FALSE on a new block, and the link
    // offers to praise.
    if (auto praises = PraiseMgr()) praised_ = praises->IsPraisedMsg(tweet_id_);
    praise_->SetText(LoadPluginString(praised_ ? u"Skrib_HavePraise" : u"Skrib_Praise"));

    const bool has_picture = picture.get() && *picture.get();
    if (type == kTypeOriginal) {
      // Text goes first. A message without text is described by the first thing it carries, in the
      // order picture, music, video; with none of these the summary is hidden.
      if (!pieces.empty()) {
        RenderTextPieces(pieces);
      } else if (has_picture) {
        Append(LoadPluginString(u"Skrib_SendOnlyPicTip"));
      } else if (has_music) {
        Append(LoadPluginString(u"Skrib_SendOnlyMusicTip"));
      } else if (has_video) {
        Append(LoadPluginString(u"Skrib_SendOnlyVideoTip"));
      } else {
        SetShown(summary_.get(), false);
      }
    } else if (type == kTypeRebroadcast || type == kTypePraise) {
      const CMVStringW lead =
          LoadPluginString(type == kTypePraise ? u"Skrib_BuddylistPriase" : u"Skrib_BuddylistTransshipmentl");
      // When the newest entry is itself a praise, the link to praise it is not offered.
      if (type == kTypePraise) SetShown(praise_.get(), false);
      Append(lead);
      // The tooltip gets the same lead as the summary, so both begin alike.
      full = lead + full;
      RenderOrigin(reader, pieces);
    }
    if (!full.empty()) QueryAs<ILWFrame>(summary_.get())->SetToolTip(SkribNewest::MakeDigestText(full));

    if (has_picture && album_) {
      ShowThumbnail(picture.get());
    } else {
      SetShown(album_.get(), false);
    }
    // The row is video, music, time, with x as the left margin and w as the width of the last mark
    // placed. With video and music both 16 wide, video gets margin 0, music 16 and the time 16 +
    // 16 + 3 = 35. With one mark the time gets 19, and with none it gets 0, without the gap.
    LONG x = 0, w = 0;
    if (has_video) {
      SetLeftMargin(video.get(), x);
      SetShown(video.get(), true);
      w = Width(video.get());
    }
    if (has_music) {
      // Without a video w is still 0, so the music mark starts at the left edge.
      x += w;
      SetLeftMargin(music.get(), x);
      SetShown(music.get(), true);
      w = Width(music.get());
    }
    if (w + x > 0) x = w + x + kMarkGap;
    SetLeftMargin(time_.get(), x);
  }

  // The message's own words, then the quoted message between its marks. The deleted
  // style follows the newest message's own status.
  void RenderOrigin(const CSKMsgInfoRead& reader, const std::vector<MsgTextPiece>& own) {
    // Written before the origin is looked up, so a message whose origin cannot be read still shows
    // its own words.
    if (!own.empty()) RenderTextPieces(own);
    ComPtr<IMVData> origin;
    if (!reader.GetOriginMsgInfo(origin.Put()) || !origin) return;
    CSKMsgInfoRead quoted(origin.get());
    std::u16string text;
    // The deleted wording comes first, joined in one string with the opening mark that names the
    // quoted author.
    if (reader.GetStatus() == kStatusDeleted) text = LoadPluginString(u"Skrib_RelativeContent_UserDeleteStyle");
    CMVBSTR account, nick;
    quoted.GetId(account);
    quoted.GetNick(nick);
    CFmtString fmt;
    // Account and nick fill the named places in the opening mark's text; a null BSTR is passed as
    // an empty string.
    fmt.PropertyStr(u"Account", account.get() ? account.get() : u"");
    fmt.PropertyStr(u"Nick", nick.get() ? nick.get() : u"");
    text += fmt.DoFormat(LoadPluginString(u"Skrib_TransMsgOriginalLeft"));
    Append(text);
    std::vector<MsgTextPiece> pieces;
    quoted.GetTextPieces(pieces, quoted.GetType(), TRUE);
    RenderTextPieces(pieces);
    Append(LoadPluginString(u"Skrib_TransMsgOriginalRight"));
  }

  // An element without a frame gives 0 and so takes no room in the row of marks.
  static LONG Width(IUnknown* element) {
    SIZE size{};
    if (auto frame = QueryAs<ILWFrame>(element)) frame->GetSize(&size);
    return size.cx;
  }

  // The album frame is shown as the last step, once the thumbnail exists inside it; both failures
  // before that hide it.
  void ShowThumbnail(std::u16string_view url) {
    auto thumbnail = Util::Core::CreateObject<IHostPicThumbnail>();
    if (!thumbnail) {
      SetShown(album_.get(), false);
      return;
    }
    // The picture is set before OnCreate, so it is known when the thumbnail is built.
    thumbnail->SetPicture(url, TRUE, url, u"", kThumbnailSize);
    if (FAILED(thumbnail->OnCreate(QueryAs<ILWElement>(album_.get()).get(), nullptr))) {
      SetShown(album_.get(), false);
      return;
    }
    thumbnail->SetMargin(RECT{0, 0, 0, 0});
    // Connected through the same sink as the links, so DisconnectAll covers the thumbnail too.
    events_.Connect(thumbnail.get(), kThumbnailClick, &CSkribTipInfoCtrl::OnAlbumClick);
    SetShown(album_.get(), true);
  }

  void SendClickReport() {
    // 3 for the user's own card, 4 for someone else's.
    const DWORD where = uin_ == Util::Contact::GetSelfUin() ? 3 : 4;
    shell::SendRBDataReport(kClickReport, u"4005", where, 5, 2, 0, 0, 0, 1);
  }

  /// Records a click of the place's newest message; time 0 when it cannot be read.
  void RecordClick(IBuddySkribInfoMgr* mgr, DWORD place) {
    // What is stored is the time of the message clicked, not the moment of the click.
    DWORD time = 0;
    if (FAILED(mgr->GetNewestMsgTime(uin_, &time, place))) time = 0;
    mgr->SetLastClickTime(uin_, time, place);
  }

  static bool Registered() { return SKUser::API::IsRegSkrib(0) != 0; }
  // May return null; the click handlers test it and leave early.
  static ComPtr<IBuddySkribInfoMgr> Mgr() {
    ComPtr<IBuddySkribInfoMgr> mgr;
    GetBuddySkribInfoMgr(mgr.Put());
    return mgr;
  }

  /// `clicked`: the link a failure's tip points at.
  void OpenHome(BYTE kind, const char16_t* from, BOOL with_msg_id, IUnknown* clicked) {
    SkribNewest::OpenUserWebHomePage(uin_, kind, from, with_msg_id, FALSE, NewestPlace::kGeneral,
                                     QueryAs<ILWElement>(clicked).get());
  }

  // A registered user goes to the message itself and the click is recorded. Others are taken to
  // the buddy's home page, and nothing is recorded.
  void OnSummaryClick(IMVData*) {
    FireReport(u"E7D2ABC8-E7EA-44c2-B05A-C3095159A107");
    if (Registered()) {
      ComPtr<IBuddySkribInfoMgr> mgr = Mgr();
      // Leaves before the jump, so the data report at the end is skipped as well.
      if (!mgr) return;
      SKWeb::API::JumpSigMsgUrl(tweet_id_, u"im.Skrib.MiniCard");
      RecordClick(mgr.get(), NewestPlace::kMiniCard);
      DWORD type = 0;
      SkribNewest::GetNewestMsgType(uin_, &type, NewestPlace::kMiniCard);
      // A praise counts as seen on the mini card but not in the buddy list.
      if (type != kTypePraise) RecordClick(mgr.get(), NewestPlace::kBuddyList);
    } else {
      OpenHome(SkribNewest::kUserHomePage, u"im.Skrib.MiniCard", TRUE, summary_.get());
    }
    SendClickReport();
  }
  void OnBroadcastNumClick(IMVData*) {
    FireReport(u"0D902A3C-1630-4a47-86C0-1DA1CEEA92B5");
    // The page opens before the manager is asked for, so a missing manager costs the click record
    // and the data report but not the page.
    OpenHome(SkribNewest::kUserHomePage, u"im.minicard.t", FALSE, broadcasts_.get());
    ComPtr<IBuddySkribInfoMgr> mgr = Mgr();
    if (!mgr) return;
    RecordClick(mgr.get(), NewestPlace::kMiniCard);
    SendClickReport();
  }
  void OnListenerNumClick(IMVData*) {
    FireReport(u"F0F8CF0A-B769-4720-9396-AC18B7D0B8B8");
    OpenHome(SkribNewest::kCareHePage, u"im.minicard.follower", FALSE, listeners_.get());
    SendClickReport();
  }
  void OnConcernNumClick(IMVData*) {
    FireReport(u"EEB5F078-3D5F-48f9-B50A-2E529B373BAC");
    OpenHome(SkribNewest::kHeCarePage, u"im.minicard.following", FALSE, following_.get());
    SendClickReport();
  }
  void OnRebroadcastClick(IMVData*) {
    FireReport(u"0x80022ce");
    if (Registered()) {
      // The manager is just tested for here: without it neither the input window nor the data
      // report follows.
      if (!Mgr()) return;
      SKMsg::API::OpenInputWnd_RebroadMsg(tweet_id_);
    } else {
      OpenHome(SkribNewest::kUserHomePage, u"im.minicard.last", TRUE, rebroadcast_.get());
    }
    SendClickReport();
  }
  void OnCommentClick(IMVData*) {
    FireReport(u"0x80022cf");
    if (Registered()) {
      if (!Mgr()) return;
      SKMsg::API::OpenInputWnd_CommentMsg(tweet_id_, 1, nullptr);
    } else {
      OpenHome(SkribNewest::kUserHomePage, u"im.Skrib.MiniCard", TRUE, comment_.get());
    }
    SendClickReport();
  }
  // Unlike the summary, the picture leads to the message without asking whether the user is
  // registered, and it records the click for the mini card alone.
  void OnAlbumClick(IMVData*) {
    ComPtr<IBuddySkribInfoMgr> mgr = Mgr();
    if (!mgr) return;
    SKWeb::API::JumpSigMsgUrl(tweet_id_, u"im.minicard.last");
    FireReport(u"0x80030ed");
    RecordClick(mgr.get(), NewestPlace::kMiniCard);
    SendClickReport();
  }
  void OnPraiseClick(IMVData*) {
    if (Registered()) {
      // A registered user's click is reported within Praise, which knows whether it praises or
      // takes the praise back.
      Praise(nullptr);
    } else {
      OpenHome(SkribNewest::kUserHomePage, u"im.minicard.t", TRUE, praise_.get());
      SendClickReport();
    }
  }

  // Sends a praise or a withdrawal, depending on whether the message is praised now. A click
  // passes a null extension; Verify passes the user's answer and so sends the request a second
  // time. The outcome arrives in OnPraiseReply, and S_OK here says nothing about it.
  HRESULT Praise(IMVData* extension) {
    DWORD sender = 0, root_sender = 0;
    UINT64 root_id = 0;
    ComPtr<IMVData> msg;
    if (auto praises = PraiseMgr()) {
      UtilSkrib::Msg::QueryMsgUnAddRef(tweet_id_, 1, msg.Put());
      // Asked afresh, as the praise may have changed since the block was drawn; the result decides
      // below which request goes out.
      praised_ = praises->IsPraisedMsg(tweet_id_);
      CSKMsgInfoRead reader(msg.get());
      sender = reader.GetSenderUin();
      ComPtr<IMVData> origin;
      if (msg && reader.GetOriginMsgInfo(origin.Put()) && origin) {
        // The root is the quoted message, or the message itself when it quotes none. Message 500
        // quoting 300 is sent with root 300; message 500 on its own is sent with root 500.
        root_sender = reader.GetRootSenderUin();
        root_id = CSKMsgInfoRead(origin.get()).GetTweetID();
      } else {
        root_sender = sender;
        root_id = tweet_id_;
      }
    }
    // Stays null on a first attempt; only an answer from Verify gives the request a verifier.
    ComPtr<ISkribPraiseVerifier> verifier;
    if (extension) verifier = CsPraise::MakeAnswerVerifier(extension);
    // praised_ is not switched here. It keeps the state from before the request, which
    // OnPraiseReply needs, and the link's text changes with the reply.
    if (!praised_) {
      FireReport(u"0X80039B3");
      praise_job_.SendSubCmd0x11b4(sender, tweet_id_, root_sender, root_id, BuildPraiseText(msg.get()), verifier.get(),
                                   reply_.get(), nullptr);
    } else {
      FireReport(u"0X80039B4");
      withdraw_job_.SendSubCmd0x11b3(sender, tweet_id_, root_sender, root_id, verifier.get(), reply_.get(), nullptr);
    }
    return S_OK;
  }

  // For a message that quotes nothing the text is just a slash and the praise label. For one with
  // id abc and the words hello, "||@abc: hello" follows the label; without own words it ends after
  // the id.
  static std::u16string BuildPraiseText(IMVData* msg) {
    std::u16string text = u"/" + LoadPluginString(u"Skrib_Praise");
    CSKMsgInfoRead reader(msg);
    ComPtr<IMVData> origin;
    if (!msg || !reader.GetOriginMsgInfo(origin.Put()) || !origin) return text;
    CMVStringW own;
    reader.GetPlainText(own, reader.GetType(), FALSE);
    text += u"||@" + msg->Value(MsgInfoKey::kId);
    if (!own.empty()) text += u": " + own;
    // The limit counts UTF-16 units of the whole text, with the label and the id included, so long
    // words are cut at their end.
    if (text.size() > kPraiseTextLimit) text.resize(kPraiseTextLimit);
    return text;
  }

  // praised_ still holds the state from before the request: FALSE means a praise was answered,
  // TRUE a withdrawal. Returns S_OK on success and after handing over to Verify, and E_FAIL for
  // the other refusals.
  HRESULT OnPraiseReply(LONG result, UINT_PTR, IMVData* reply) {
    ComPtr<IMVData> msg;
    UtilSkrib::Msg::QueryMsgUnAddRef(tweet_id_, 1, msg.Put());
    CSKMsgInfoRead reader(msg.get());
    auto praises = PraiseMgr();
    if (result == CALLBACK_RESULT_SUCCEED) {
      if (praises) {
        ComPtr<IMVData> origin;
        // The praise is noted for the quoted message as well as for the one shown, and taken back
        // for both.
        const bool quoting = msg && reader.GetOriginMsgInfo(origin.Put()) && origin;
        const UINT64 root = quoting ? CSKMsgInfoRead(origin.get()).GetTweetID() : 0;
        if (!praised_) {
          praises->AddPraisedMsg(tweet_id_, reader.GetTime());
          if (quoting) praises->AddPraisedMsg(root, reader.GetTime());
        } else {
          praises->RemovePraisedMsg(tweet_id_);
          if (quoting) praises->RemovePraisedMsg(root);
        }
        // Read back from the manager, so the link shows what is stored there. Without a manager
        // both the state and the text stay as they were.
        praised_ = praises->IsPraisedMsg(tweet_id_);
      }
      praise_->SetText(LoadPluginString(praised_ ? u"Skrib_HavePraise" : u"Skrib_Praise"));
      return S_OK;
    }
    std::u16string tip;
    // A null reply counts as 0 and falls to the default case. The cases that use reply have
    // non-zero values, so there it is not null.
    switch (reply ? reply->Value(kResult) : BYTE{0}) {
      case kRepeated:
        tip = LoadPluginString(u"Skrib_RepeatPraise");
        // The server already has this praise, so the local record catches up and the link shows
        // the message as praised.
        if (!praised_ && praises) praises->AddPraisedMsg(tweet_id_, reader.GetTime());
        praised_ = TRUE;
        praise_->SetText(LoadPluginString(u"Skrib_HavePraise"));
        break;
      case kVerify:
      case kVerifyAgain:
        // Confirmation is offered for a praise only; a withdrawal that meets this answer gets the
        // too-fast tip.
        if (praised_) {
          tip = LoadPluginString(u"Skrib_PraiseTooFast");
          break;
        }
        Verify(reply);
        return S_OK;
      case kRefused: {
        std::u16string reason;
        // Without an error code the tip stays empty and no bubble appears, though the result is
        // still E_FAIL.
        if (reply->Get(CsPraise::kErrorCode, &reason))
          tip = LoadPluginString(CsPraise::RefusalCode(reason) == kTooFastCode ? u"Skrib_PraiseTooFast"
                                                                               : u"Skrib_PriaseFail");
        break;
      }
      default:
        tip = LoadPluginString(u"Skrib_PriaseFail");
        break;
    }
    if (!tip.empty()) ShowTip(tip);
    return E_FAIL;
  }

  // The server wants the user to confirm; a confirmed answer goes out with the praise again.
  void Verify(IMVData* reply) {
    std::u16string reason;
    reply->Get(CsPraise::kErrorCode, &reason);
    auto window = Util::Core::CreateObject<ISkribVerifyWnd>();
    // If the window cannot be made or set up, or the user does not confirm, the praise is dropped
    // without a tip and the link stays as it was.
    if (!window || FAILED(window->Init(reason, nullptr)) || !window->Run()) return;
    // The service is just tested for; without it the confirmed answer is not sent.
    if (!Util::Core::GetService<ISkribMsgMgr>()) return;
    MVBuffer sign, data;
    window->GetSign(&sign);
    window->GetVerifyData(&data);
    ComPtr<IMVData> answer = Util::Data::CreateMVData();
    answer->Set(CsPraise::kVerified, true);
    answer->Set(CsPraise::kSign, sign);
    answer->Set(CsPraise::kVerifyData, data);
    // If the server asks for confirmation again, the reply comes back through OnPraiseReply and
    // opens a new window.
    Praise(answer.get());
  }

  void ShowTip(const std::u16string& text) {
    auto link = QueryAs<ILWFrame>(praise_.get());
    RECT at{};
    link->GetWindowPos(&at);
    // Points at the middle of the link's lower edge: with left 100, right 140 and bottom 60 that
    // is (120, 60).
    BubbleTipMgr2::PopupBubbleTip(link.get(), text, u"TOPLEFT", POINT{(at.left + at.right) / 2, at.bottom}, kTipIcon,
                                  kBubbleMs);
  }

  DWORD uin_ = 0;
  ComPtr<ILWStatic> time_;
  ComPtr<ILWRichStatic> summary_;
  ComPtr<ILWStatic> broadcasts_, listeners_, following_;
  CControlEventSink<CSkribTipInfoCtrl> events_{this};
  Subscription user_info_;
  ComPtr<ILWStatic> praise_, rebroadcast_, comment_;
  ComPtr<ILWFrame> album_;
  CUserRelationLogic relation_;
  // The praise state as last read; between a request and its reply it tells which of the two was
  // sent.
  BOOL praised_ = FALSE;
  // 0 until a message has been read. Page jumps, input windows, praises and their replies go by
  // this id.
  UINT64 tweet_id_ = 0;
  Cs0x11b4::CCsJob praise_job_;
  Cs0x11b3::CCsJob withdraw_job_;
  // Declared after both jobs and so destroyed before them.
  CCallbackSinkHolder<CallbackKeySink<CSkribTipInfoCtrl>> reply_{this};
};

}  // namespace host

using host::CSkribTipInfoCtrl;
SKRIB_OBJECT_ENTRY(CSkribTipInfoCtrl);

// The card's extension makes the block by its interface id.
SKRIB_OBJECT_ALIAS(CSkribTipInfoCtrl, ISkribTipInfoCtrl::kIid);
