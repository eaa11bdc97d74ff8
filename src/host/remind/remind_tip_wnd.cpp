// The remind tip window: fills its layout from one tip record and the message it
// names, slides in at the bottom-right corner of the work area, holds while its
// countdown bar runs and while the pointer is over it, fades out sliding down, and
// reports what the user did with it.

#include <algorithm>
#include <map>
#include <optional>

#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/scene_data.h"
#include "core/api/strings.h"
#include "core/lookups/api/lookups.h"
#include "core/msg/api/msg_api.h"
#include "core/openers/api/web_jumps.h"
#include "core/text/api/string_helpers.h"
#include "data/api/account_query.h"
#include "data/api/msg_query.h"
#include "host/api/remind_tip.h"
#include "host/remind/slide_animator.h"
#include "net/api/report_events.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/host_buddy.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/head_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/items/reader/api/msg_info_read.h"

namespace host {

namespace {

constexpr char16_t kLayout[] = u"Skrib\\MsgRemindTip.xml|MsgRemindTipWnd";
constexpr char16_t kTag[] = u"Skrib|Remind";
// Topmost and non-activating go together with kShowNoActivate in PlaceAndSlideIn: the tip comes up
// over other windows without taking the focus from the one the user is typing in.
constexpr DWORD kStyle = kWindowBorderless | kWindowTopMost | kWindowTool | kWindowNoActivate;
constexpr int kStore = 1;

// Timers of the window.
constexpr DWORD kFadeTimer = 1, kHoverTimer = 2, kCountdownTimer = 122;
// Shared by the hover poll and the fade timer. It is also the delay between HideTip(TRUE) and the
// first try at fading, during which CancelHide, a new arrival or the pointer can still call it
// off.
constexpr DWORD kPollMs = 100;
constexpr DWORD kCountdownMs = 5000;
// Placing and sliding.
constexpr LONG kRightGap = 20, kBottomGap = 3, kSlide = 8;
constexpr int kSlideSteps = 8, kAlphaLow = 63, kAlphaFull = 255;
// Content.
constexpr LONG kTextWidth = 178, kMarkWidth = 18, kPromptGap = 10, kNickHeight = 20;
constexpr DWORD kHeadSize = 2;
constexpr BYTE kTypeRebroadcast = 2, kTypePrivate = 3, kTypeReply = 4, kTypePlainReply = 5, kTypeAtMe = 6,
               kTypeComment = 7, kTypePraise = 13;
constexpr BYTE kMainTypeCgi = 4;
// Bits of one mask, so they combine: a kBtn value of 6 shows the reply and view words and hides
// the setting button.
constexpr BYTE kBtnSetting = 1, kBtnReply = 2, kBtnView = 4;
constexpr DWORD kReportPage = 52;

// Report actions.
constexpr DWORD kActSetting = 2001, kActCloseBox = 2002, kActReply = 2003, kActView = 2004, kActShown = 2005,
                kActContent = 2008, kActNext = 2009, kActPrev = 2010, kActClosed = 2011, kActFadedOut = 2012;

constexpr char16_t kContentNormal[] = u"com.mirevo.skrib:SkribRemindMsgTipContentNodeNormal";
constexpr char16_t kContentLink[] = u"com.mirevo.skrib:SkribRemindMsgTipContentNodeLink";
constexpr char16_t kNickNormal[] = u"com.mirevo.skrib:LinkTextNode";
constexpr char16_t kNickLink[] = u"com.mirevo.skrib:SkribRemindMsgTipNickNodeLink";
// These labels are attached to the rich text nodes when they are appended and read back through
// kNodeLabel in the node handlers, which is how a hover or click is tied to a part of the text.
constexpr char16_t kLabelContent[] = u"MsgContent";
constexpr char16_t kLabelRelativeNick[] = u"RelativeNick";
constexpr char16_t kLabelRelative[] = u"RelativeContent";
constexpr char16_t kLabelFamous[] = u"FamousCertificate";

inline constexpr Key<ComPtr<IMVArray>> kTextInfo{u"arrTextInfo"};
inline constexpr Key<std::u16string> kText{u"strText"};
inline constexpr Key<std::u16string> kMentionNick{u"strNick"};
inline constexpr Key<BYTE> kTextType{u"cTextType"};
inline constexpr Key<ComPtr<IMVArray>> kPictures{u"arrPicUrl"};
inline constexpr Key<ComPtr<IMVArray>> kVideos{u"arrVideoUrl"};
inline constexpr Key<ComPtr<IMVArray>> kMusic{u"arrMusicUrl"};
inline constexpr Key<std::u16string> kNodeLabel{u"strLabel"};

// Types whose tip has a second part showing the message they refer to. kTypePlainReply is left
// out: it gets the same reply prompt, but its text has all three rows to itself.
bool WithRelative(BYTE type) {
  return type == kTypeRebroadcast || type == kTypeReply || type == kTypeComment || type == kTypePraise;
}

bool Deleted(BYTE status) { return status == 1 || status == 3 || status == 4; }

// A null record counts as having no items, which FillNickLine relies on when the origin message
// can't be read.
bool HasItems(IMVData* record, const Key<ComPtr<IMVArray>>& key) {
  ComPtr<IMVArray> items;
  return record && record->Get(key, &items) && items && items->GetCount() > 0;
}

/// The digits of `number` stand in `text` with no digit right before or after them.
bool HasWholeNumber(std::u16string_view text, std::u16string_view number) {
  // An empty search string is found at every position, so it has to be refused before the loop.
  if (number.empty()) return false;
  // Goes on after a rejected hit instead of giving up: for 123 in "91234 123" the hit at 1 has
  // digits around it and is passed over, and the one at 6 is accepted.
  for (size_t at = text.find(number); at != std::u16string_view::npos; at = text.find(number, at + 1)) {
    if (IsWholeNumberAt(text, at, number.size())) return true;
  }
  return false;
}

std::u16string Decimal(UINT64 n) {
  CFmtString fmt;
  fmt.PropertyUInt64(u"n", n);
  return fmt.DoFormat(u"$n$");
}

// Accepts null so that callers can pass Frame() of an element the layout doesn't have.
void SetShown(ILWFrame* frame, bool show) {
  if (frame) frame->SetHidden(show ? FALSE : TRUE);
}

// Gives a borrowed pointer: the reference taken by the query is dropped on return. Use it while
// the element is still held in n_, and don't store it.
template <class I>
ILWFrame* Frame(const ComPtr<I>& element) {
  return element ? QueryAs<ILWFrame>(element.get()).get() : nullptr;
}

// The natural width, measured without limits. It stays 0 if the frame has no ILWCalcSize.
LONG WidthOf(ILWFrame* frame) {
  SIZE size{};
  if (auto calc = QueryAs<ILWCalcSize>(frame)) calc->CalcSize(lw::kNoLimit, lw::kNoLimit, &size);
  return size.cx;
}

}  // namespace

// One window can show many tips in turn. OnCreate loads the layout and creates the window, ShowTip
// refills it for each tip and restarts the countdown, and only the first ShowTip places it and
// slides it in. From then on the timers drive it: the countdown or a HideTip request leads to
// StartFadeOut, whose end calls CloseTip. closed_ is not reset, so a closed window is finished.
class CMsgRemindTipWnd final : public lw::CLWWindowImpl<IMsgRemindTipWnd> {
 public:
  using Base = lw::CLWWindowImpl<IMsgRemindTipWnd>;
  static constexpr CLSID kClsid = kMsgRemindTipWndClsid;

  CMsgRemindTipWnd() : Base(lw::kInnerFromLayout) {}

  ~CMsgRemindTipWnd() override { TearDown(); }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    // The hover poll runs for the whole life of the window, apart from the tip shown; the other
    // two timers are set and erased as needed.
    timer_.SetInterval(kPollMs, kHoverTimer);
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    SIZE size{};
    inner()->GetSize(&size);
    // At least 1 by 1, so a layout that reports no size still doesn't ask for an empty window. The
    // position is a placeholder until PlaceAndSlideIn moves it.
    return inner()->Create(nullptr, RECT{0, 0, std::max<LONG>(1, size.cx), std::max<LONG>(1, size.cy)}, kStyle);
  }

  HRESULT Destroy() override {
    TearDown();
    return Base::Destroy();
  }

  // IMsgRemindTipWnd
  HRESULT ShowTip(IMVData* tip, BOOL new_arrival) override {
    if (!tip) return E_INVALIDARG;
    // Filling and reporting call out to other objects, which could drop the last outside
    // reference; this one keeps the members valid until the method returns.
    ComPtr<IUnknown> hold(Identity());
    // Once per window: a second run would connect the click handlers and add the root listener
    // again.
    if (!nodes_found_) FindNodes();
    // Set before SetTipData, because FillPaging takes the index text from tip_.
    tip_ = tip;
    SetTipData(tip);
    // A new arrival cancels a hide that is still waiting for its timer. A call for a tip that
    // isn't new leaves the request standing.
    if (fade_requested_ && new_arrival) {
      timer_.Erase(kFadeTimer);
      SetWindowAlpha(kAlphaFull);
      fade_requested_ = false;
    }
    StartCountdown();
    if (first_show_) {
      first_show_ = false;
      PlaceAndSlideIn();
    }
    // Comes after SetTipData so that the report page carries this tip's main and sub type, not
    // those of the one before.
    ReportData(kActShown);
    return S_OK;
  }

  // With animation this arms the fade timer and returns at once. While the countdown runs,
  // StartFadeOut backs out and leaves the timer armed, so the request waits for the countdown to
  // end. Without animation the window is closed directly, countdown or not.
  HRESULT HideTip(BOOL animate) override {
    if (animate) {
      fade_requested_ = true;
      timer_.SetInterval(kPollMs, kFadeTimer);
      return S_OK;
    }
    fade_requested_ = false;
    timer_.Erase(kFadeTimer);
    CloseTip();
    return S_OK;
  }

  // Acts on a request made by HideTip(TRUE). A fade begun by the countdown running out doesn't set
  // fade_requested_, so this call then changes nothing.
  HRESULT CancelHide() override {
    if (fade_requested_) {
      timer_.Erase(kFadeTimer);
      SetWindowAlpha(kAlphaFull);
      fade_requested_ = false;
    }
    return S_OK;
  }

 private:
  // Elements of the layout, any of which may be null if the layout lacks it; hence the checks
  // before use. Kept in one struct so that TearDown can release them in a single assignment.
  struct Nodes {
    ComPtr<ILWButton> setting, previous, next, close;
    ComPtr<ISkribHeadCtrl> head;
    ComPtr<ILWFrame> nick_panel, icon_panel, sep, sys;
    ComPtr<ILWStatic> title, nick, prompt, index, reply, view, add_buddy;
    ComPtr<ILWImageStatic> famous, star, member, pic, video, music;
    ComPtr<ILWRichStatic> content, relative;
  };

  void FindNodes() {
    // Set before the search and whatever it finds: missing elements are not looked for again on
    // later tips.
    nodes_found_ = true;
    ILWFrame* self = SelfFrame();
    lw::FindChildAs(self, u"TitleText", &n_.title);
    lw::FindChildAs(self, u"SettingBtn", &n_.setting);
    lw::FindChildAs(self, u"HeadImage", &n_.head);
    lw::FindChildAs(self, u"NickPanel", &n_.nick_panel);
    lw::FindChildAs(self, u"NickName", &n_.nick);
    lw::FindChildAs(self, u"FamousIcon", &n_.famous);
    lw::FindChildAs(self, u"ImgStaticStar", &n_.star);
    lw::FindChildAs(self, u"ImgStaticMember", &n_.member);
    lw::FindChildAs(self, u"MsgTypePrompt", &n_.prompt);
    lw::FindChildAs(self, u"RichIconPanel", &n_.icon_panel);
    lw::FindChildAs(self, u"PicNode", &n_.pic);
    lw::FindChildAs(self, u"VedioNode", &n_.video);
    lw::FindChildAs(self, u"MusicNode", &n_.music);
    lw::FindChildAs(self, u"MsgContent", &n_.content);
    lw::FindChildAs(self, u"Sep", &n_.sep);
    lw::FindChildAs(self, u"RelativeContent", &n_.relative);
    lw::FindChildAs(self, u"ReplyWord", &n_.reply);
    lw::FindChildAs(self, u"ViewWord", &n_.view);
    lw::FindChildAs(self, u"previous", &n_.previous);
    lw::FindChildAs(self, u"next", &n_.next);
    lw::FindChildAs(self, u"index", &n_.index);
    lw::FindChildAs(self, u"MsgTipAddZimoBuddy", &n_.add_buddy);
    lw::FindChildAs(self, u"SysButton", &n_.sys);
    // Looked up inside SysButton, not from the window's root.
    if (n_.sys) lw::FindChildAs(n_.sys.get(), u"closebutton", &n_.close);

    events_.Connect(n_.close.get(), ControlEvent::kClick, &CMsgRemindTipWnd::OnCloseBox);
    events_.Connect(n_.add_buddy.get(), ControlEvent::kStaticClick, &CMsgRemindTipWnd::OnAddBuddy);
    events_.Connect(n_.previous.get(), ControlEvent::kClick, &CMsgRemindTipWnd::OnPrevious);
    events_.Connect(n_.next.get(), ControlEvent::kClick, &CMsgRemindTipWnd::OnNext);
    events_.Connect(n_.setting.get(), ControlEvent::kClick, &CMsgRemindTipWnd::OnSetting);
    events_.Connect(n_.reply.get(), ControlEvent::kStaticClick, &CMsgRemindTipWnd::OnReplyWord);
    events_.Connect(n_.view.get(), ControlEvent::kStaticClick, &CMsgRemindTipWnd::OnViewWord);
    events_.Connect(n_.nick.get(), ControlEvent::kStaticClick, &CMsgRemindTipWnd::OnContentClick);
    events_.Connect(n_.famous.get(), ControlEvent::kClick, &CMsgRemindTipWnd::OnContentClick);
    events_.Connect(n_.star.get(), ControlEvent::kClick, &CMsgRemindTipWnd::OnStar);
    events_.Connect(n_.member.get(), ControlEvent::kClick, &CMsgRemindTipWnd::OnMember);
    for (ILWRichStatic* rich : {n_.content.get(), n_.relative.get()}) {
      if (!rich) continue;
      // The node enter, leave and click handlers connected below belong to parts of the text, not
      // to the whole control.
      rich->EnableNodeEvents(TRUE);
      events_.Connect(rich, ControlEvent::kNodeEnter, &CMsgRemindTipWnd::OnNodeEnter);
      events_.Connect(rich, ControlEvent::kNodeLeave, &CMsgRemindTipWnd::OnNodeLeave);
      events_.Connect(rich, ControlEvent::kNodeClick, &CMsgRemindTipWnd::OnNodeClick);
    }
    // The nick's pointer enter and leave reach the window's root as frame events.
    if (auto host = QueryAs<ILWListenerHost>(inner())) host->AddListener(nick_hover_.get());
  }

  // --- content ---

  void SetTipData(IMVData* tip) {
    // Cleared first, so that if the message can't be found SetLinkState sees 0 and doesn't redraw
    // the text from an earlier tip's message on hover.
    msg_id_ = 0;
    const UINT64 id = tip->Value(RemindTipKey::kMsgId);
    ComPtr<IMVData> msg;
    if (!id || !UtilSkrib::Msg::QueryMsgUnAddRef(id, kStore, msg.Put()) || !msg) return;
    const CSKMsgInfoRead read(msg.get());
    // type_ comes from the message and decides the content and where a click leads; main_type_ and
    // sub_type_ come from the tip record and go into the report page and the CGI jump. Both
    // filling steps at the end depend on type_ being set here.
    type_ = read.GetType();
    msg_id_ = read.GetTweetID();
    const BYTE buttons = tip->Value(RemindTipKey::kBtn);
    main_type_ = tip->Value(RemindTipKey::kMainType);
    sub_type_ = tip->Value(RemindTipKey::kSubType);
    // Kept for CloseTip, which sends it along with the closed report.
    max_ = tip->Value(RemindTipKey::kMax);
    std::u16string title = tip->Value(RemindTipKey::kTitle);
    // A title in the record wins; the two default titles are used when it is empty, one for
    // private messages and one for everything else.
    if (title.empty()) {
      title = LoadPluginString(type_ == kTypePrivate ? u"Skrib_MsgRemindTip_PrivateTitle"
                                                     : u"Skrib_MsgRemindTip_AtMeTitle");
    }
    inner()->SetTitle(title);
    if (n_.title) n_.title->SetText(title);
    SetShown(Frame(n_.setting), (buttons & kBtnSetting) != 0);
    SetShown(Frame(n_.reply), (buttons & kBtnReply) != 0);
    SetShown(Frame(n_.view), (buttons & kBtnView) != 0);
    if (n_.head) {
      n_.head->SetInfo(read.GetSenderUin(), kHeadSize);
      n_.head->SetEnableMouseover(FALSE);
      Frame(n_.head)->SetCursor(u"arrow");
      SetShown(Frame(n_.head), true);
    }
    FillContent(msg.get());
    FillAddBuddy(msg.get());
  }

  // Shares three rows between the message and, for the types with a relative part, the message it
  // refers to. The message text may take two rows there and the origin gets what is left: one line
  // of text leaves 2 rows, two lines leave 1. Other types give all three rows to the text and hide
  // the separator and the second part, which an earlier tip may have left visible.
  void FillContent(IMVData* msg) {
    FillNickLine(msg);
    if (WithRelative(type_)) {
      if (n_.content) {
        n_.content->Clear();
        n_.content->SetMaxRow(2);
        Frame(n_.content)->SetAutoHeight(TRUE);
      }
      // Has to come before LinesOfContent, which measures the text now in the control.
      RenderText(msg, false);
      const int lines = LinesOfContent();
      SKLOG(3, u"Skrib", u"RemindMsg nLineOccupied = %d", lines);
      if (n_.relative) {
        SetShown(Frame(n_.relative), true);
        n_.relative->SetMaxRow(static_cast<DWORD>(3 - lines));
      }
      SetShown(n_.sep.get(), true);
      RenderRelative(msg, false);
    } else {
      SKLOG(3, u"Skrib", u"%s", u"RemindMsg, Orignal type msg!!!");
      if (n_.content) {
        n_.content->Clear();
        n_.content->SetMaxRow(3);
        Frame(n_.content)->SetAutoHeight(TRUE);
      }
      SetShown(n_.sep.get(), false);
      SetShown(Frame(n_.relative), false);
      RenderText(msg, false);
    }
    FillPaging();
    // Last, after parts have been shown, hidden and resized, so that the layout is computed once
    // for the final state.
    if (auto self = SelfFrame()) self->UpdateLayout();
  }

  // Shares out one line of 178 pixels: icons first, then the mark, then the prompt, and the nick
  // gets the rest. With icons 30 wide, a mark and a prompt 24 wide this is 178 - 30 = 148, then
  // 148 - 18 = 130, then 130 - 10 - 24 = 96, so a nick 120 wide is cut to 96 and one 60 wide keeps
  // its 60.
  void FillNickLine(IMVData* msg) {
    const CSKMsgInfoRead read(msg);
    ComPtr<IMVData> origin;
    IMVData* source = msg;
    // The picture, video and music icons describe the origin message for these types, while the
    // marks and the nick below still belong to the sender of the message itself.
    if (WithRelative(type_)) {
      read.GetOriginMsgInfo(origin.Put());
      source = origin.get();
    }
    SetShown(Frame(n_.pic), HasItems(source, kPictures));
    SetShown(Frame(n_.video), HasItems(source, kVideos));
    SetShown(Frame(n_.music), HasItems(source, kMusic));
    LONG icons = 0;
    if (n_.icon_panel) {
      // The icons were just shown or hidden, so the panel is laid out again before its width is
      // taken.
      n_.icon_panel->UpdateLayout();
      icons = WidthOf(n_.icon_panel.get());
    }
    LONG room = kTextWidth - icons;
    // The panel gets the width before the mark and prompt are taken off; only the nick is limited
    // to what remains after them.
    if (n_.nick_panel) n_.nick_panel->SetSize(room, kNickHeight);
    // One mark at most: famous before member before star.
    ILWFrame* mark = read.IsFamous()   ? Frame(n_.famous)
                     : read.IsMember() ? Frame(n_.member)
                     : read.IsStar()   ? Frame(n_.star)
                                       : nullptr;
    // Every mark is set on each fill, not just the chosen one, because the window may still show
    // the mark of the previous tip's sender.
    for (ILWFrame* each : {Frame(n_.famous), Frame(n_.member), Frame(n_.star)}) SetShown(each, each && each == mark);
    if (mark) room -= kMarkWidth;
    if (n_.prompt) {
      // Hidden first for the same reuse: types without a prompt text, such as private messages,
      // leave it that way and lose no room to it.
      SetShown(Frame(n_.prompt), false);
      const char16_t* key = type_ == kTypeRebroadcast                         ? u"SkribItem_RT"
                            : type_ == kTypeReply || type_ == kTypePlainReply ? u"SkribItem_Reply"
                            : type_ == kTypeComment                           ? u"SkribItem_Comment"
                            : type_ == kTypePraise                            ? u"Skrib_Praise"
                                                                              : nullptr;
      if (key) {
        n_.prompt->SetText(LoadPluginString(key));
        SetShown(Frame(n_.prompt), true);
        room -= kPromptGap + WidthOf(Frame(n_.prompt));
      }
    }
    if (n_.nick) {
      CMVBSTR nick;
      read.GetNick(nick);
      n_.nick->SetText(nick.View());
      // Measured after SetText, so the width is that of the new nick. The lower bound of 0 covers
      // a line where icons, mark and prompt have used up all the room.
      Frame(n_.nick)->SetSize(std::max<LONG>(0, std::min(room, WidthOf(Frame(n_.nick)))), kNickHeight);
    }
  }

  // The text of the runs: plain text, links and topics as they stand, a mention as its nick.
  std::u16string BuildText(IMVData* record, bool check_deleted) const {
    if (!record) return {};
    // check_deleted is passed as true for the origin message alone. A deleted origin is replaced
    // by a fixed notice, and its runs are not read.
    if (check_deleted && WithRelative(type_) && Deleted(CSKMsgInfoRead(record).GetStatus())) {
      return LoadPluginString(u"Skrib_RelativeContent_HasDelete");
    }
    std::u16string out;
    ComPtr<IMVArray> runs;
    if (record->Get(kTextInfo, &runs) && runs) {
      for (DWORD i = 0; i < runs->GetCount(); ++i) {
        ComPtr<IMVData> run;
        if (!runs->GetAt(i, &run) || !run) continue;
        // 255 matches none of the kinds below, so a run without a type adds nothing.
        const BYTE kind = run->Value(kTextType, BYTE{255});
        if (kind == 0 || kind == 1 || kind == 3 || kind == 4) out += run->Value(kText);
        if (kind == 2) out += run->Value(kMentionNick);
      }
    }
    // Strips leading spaces and keeps trailing ones: "  hi " becomes "hi ". Text made of spaces
    // alone becomes empty.
    const size_t first = out.find_first_not_of(u' ');
    return first == std::u16string::npos ? std::u16string() : out.substr(first);
  }

  // Also called on each hover change to switch between the normal and link look, so the old nodes
  // must be cleared or the text would stand there twice. The link flag changes the node class, not
  // the text.
  void RenderText(IMVData* msg, bool link) {
    if (!n_.content) return;
    n_.content->Clear();
    n_.content->AppendClassNode(link ? kContentLink : kContentNormal,
                                Util::Skrib::StrReturnToSpace(BuildText(msg, false)), kLabelContent);
    Frame(n_.content)->Invalidate(FALSE);
  }

  // Builds the second part as nick, optional famous mark, colon and text. Nick and text carry
  // different labels, but both turn the link look on and both open the reply window.
  void RenderRelative(IMVData* msg, bool link) {
    ComPtr<IMVData> origin;
    if (!n_.relative || !CSKMsgInfoRead(msg).GetOriginMsgInfo(origin.Put()) || !origin) return;
    const CSKMsgInfoRead read(origin.get());
    n_.relative->Clear();
    CMVBSTR nick;
    read.GetNick(nick);
    n_.relative->AppendClassNode(link ? kNickLink : kNickNormal, nick.View(), kLabelRelativeNick);
    if (read.IsFamous())
      n_.relative->AppendImage(GetResPathPrefix() + u"Skrib\\FamousCertificate.png", 0, 0, kLabelFamous);
    n_.relative->AppendClassNode(link ? kNickLink : kNickNormal, u": ", u"");
    n_.relative->AppendClassNode(link ? kContentLink : kContentNormal,
                                 Util::Skrib::StrReturnToSpace(BuildText(origin.get(), true)), kLabelRelative);
    Frame(n_.relative)->Invalidate(FALSE);
  }

  // 0, 1 or 2: how many lines the message text takes of the three the tip has.
  int LinesOfContent() {
    LONG height = 0;
    // 0 stands for "could not be measured" as well as for no text; FillContent then gives the
    // relative part all three rows.
    if (!n_.content || FAILED(n_.content->GetHeightForWidth(kTextWidth, &height)) || height <= 0) return 0;
    // One line of message text is as high as the message rows' standard title line.
    const LONG line = static_cast<LONG>(CShareResourceMgr::GetInstance().GetTitleLineHeight());
    // Three pixels of tolerance before a second line is assumed: with a line height of 16, a
    // height of 19 is one line and 20 is two. More than 2 is not reported, in keeping with the
    // two-row limit set in FillContent.
    return height <= line + 3 ? 1 : 2;
  }

  void FillPaging() {
    if (n_.index && tip_) n_.index->SetText(tip_->Value(RemindTipKey::kIndex));
    if (!n_.previous || !n_.next) return;
    ComPtr<IMsgRemindTipMgr> mgr;
    if (!GetMsgRemindTipMgr(mgr.Put()) || !mgr) return;
    DWORD count = 0;
    mgr->GetTipCount(&count);
    // Paging needs at least two tips. Enabled state, cursor and class are set in both directions,
    // since the count can rise or fall between fills.
    const bool able = count > 1;
    Frame(n_.previous)->Enable(able ? TRUE : FALSE);
    Frame(n_.next)->Enable(able ? TRUE : FALSE);
    Frame(n_.previous)->SetCursor(able ? u"hand" : u"arrow");
    Frame(n_.next)->SetCursor(able ? u"hand" : u"arrow");
    QueryAs<ILWElement>(n_.previous.get())
        ->SetClass(able ? u"com.mirevo.skrib:MsgRemindTip_LeftArrowBtn_Able"
                        : u"com.mirevo.skrib:MsgRemindTip_LeftArrowBtn_Disable");
    QueryAs<ILWElement>(n_.next.get())
        ->SetClass(able ? u"com.mirevo.skrib:MsgRemindTip_RightArrowBtn_Able"
                        : u"com.mirevo.skrib:MsgRemindTip_RightArrowBtn_Disable");
  }

  // Offers to add the sender as a buddy when a private message contains the sender's own number as
  // a whole number. For sender 12345, "add 12345" shows the link and "123456" doesn't.
  void FillAddBuddy(IMVData* msg) {
    SetShown(Frame(n_.add_buddy), false);
    // Stays 0 for types other than private, which makes OnAddBuddy stop early. For private
    // messages it is set even if the link stays hidden, because OnViewWord needs it too.
    sender_ = 0;
    if (type_ != kTypePrivate) return;
    const std::u16string text = BuildText(msg, false);
    sender_ = CSKMsgInfoRead(msg).GetSenderUin();
    if (HasWholeNumber(text, Decimal(sender_))) SetShown(Frame(n_.add_buddy), true);
  }

  // --- life ---

  void StartCountdown() {
    ComPtr<ILWFrame> bar;
    // Cleared before the bar is looked up: without a usable bar nothing would ever count down, and
    // a flag left set would hold back every fade.
    countdown_ = false;
    if (!lw::FindChildAs(SelfFrame(), u"BtnCutLine", &bar) || !bar) return;
    RECT r{};
    bar->GetRect(&r);
    bar_width_ = r.right - r.left;
    // A bar without width counts as none: nothing to count down.
    if (bar_width_ <= 0) return;
    countdown_ = true;
    // Time per pixel, rounded down: a bar 200 wide gives 25 ms, and one 300 wide gives 16 ms,
    // about 4.8 seconds in all. Beyond 5000 pixels the result is 0, which is why the interval
    // below is raised to at least 1.
    step_ms_ = kCountdownMs / static_cast<DWORD>(bar_width_);
    // -1 means not yet begun; the first tick replaces it with the bar's width. 0 can't be used for
    // this, as it marks the end.
    counter_ = -1;
    timer_.Erase(kCountdownTimer);
    timer_.SetInterval(std::max<DWORD>(1, step_ms_), kCountdownTimer);
    SetBarPosition(bar.get(), bar_width_);
  }

  void SetBarPosition(ILWFrame* bar, LONG position) {
    ComPtr<ILWFrame> fill;
    // A bar without the fill element still counts down; there is just nothing to see.
    if (lw::FindChildAs(bar, u"BtnCutLineFill", &fill) && fill) fill->SetSize(std::max<LONG>(0, position), 3);
    bar_position_ = position;
  }

  // For a 1920 by 1040 work area and a tip of 250 by 150, x is 1920 - 250 - 20 = 1650 and y is
  // 1040 - 150 + 3 = 893. The gap is added at the bottom, so the lower edge lies 3 pixels below
  // the work area's height. The slide starts at y = 901.
  void PlaceAndSlideIn() {
    const RECT work = Util::LW::GetWorkArea(POINT{0, 0});
    RECT mine{};
    GetWindowRect(&mine);
    const LONG width = mine.right - mine.left, height = mine.bottom - mine.top;
    // Counted from (0, 0), not from the work area's own corner.
    const LONG x = (work.right - work.left) - width - kRightGap;
    const LONG y = (work.bottom - work.top) - height + kBottomGap;
    SKLOG(3, kTag, u"x=%d y=%d", x, y);
    const RECT end{x, y, x + width, y + height};
    const RECT start{x, y + kSlide, x + width, y + height + kSlide};
    // Fully transparent before it is moved and shown, so that it doesn't flash up at the start
    // position before the animator sets its first alpha.
    SetWindowAlpha(0);
    SetTopMost(TRUE);
    MoveWindow(start);
    inner()->ShowWindow(kShowNoActivate);
    CWndSlideAnimator& animator = CWndSlideAnimator::GetInstance();
    // The animator is a single shared instance, so whatever it is still running is stopped before
    // this slide starts.
    animator.Stop();
    animator.Start(inner(), start, end, kAlphaLow, kAlphaFull, kSlideSteps, nullptr);
  }

  void OnTimer(DWORD id) {
    // A tick can end in CloseTip, and closing may release the last outside reference while this
    // method is still running.
    ComPtr<IUnknown> hold(Identity());
    if (id == kFadeTimer) StartFadeOut();
    if (id == kHoverTimer) PollHover();
    if (id == kCountdownTimer) CountdownTick();
  }

  // Compares the pointer with the window rectangle, right and bottom edges excluded. Entering
  // suspends a requested fade by erasing its timer but leaves fade_requested_ set; leaving sees
  // the flag and arms the timer again.
  void PollHover() {
    RECT mine{};
    GetWindowRect(&mine);
    const POINT at = Util::LW::GetCursorPos();
    const bool inside = at.x >= mine.left && at.x < mine.right && at.y >= mine.top && at.y < mine.bottom;
    if (inside) {
      // The second condition catches a hide requested while the pointer was already inside, when
      // hovered_ alone would skip the branch.
      if (!hovered_ || fade_requested_) {
        if (fade_requested_) {
          timer_.Erase(kFadeTimer);
          SetWindowAlpha(kAlphaFull);
        }
        hovered_ = true;
      }
    } else if (hovered_) {
      if (fade_requested_) timer_.SetInterval(kPollMs, kFadeTimer);
      hovered_ = false;
    }
  }

  // With a bar 200 wide, the first tick loads 200, draws it and leaves 199; the 200th draws 1 and
  // leaves 0, which starts the fade. Over the window neither bar nor counter moves, so the
  // countdown resumes where it stopped.
  void CountdownTick() {
    if (counter_ < 0) counter_ = bar_width_;
    ComPtr<ILWFrame> bar;
    if (lw::FindChildAs(SelfFrame(), u"BtnCutLine", &bar) && bar &&
        !Util::LW::IsWindowAtPoint(inner(), Util::LW::GetCursorPos())) {
      SetBarPosition(bar.get(), counter_);
      --counter_;
    }
    if (counter_ == 0) {
      // Must be cleared before StartFadeOut, which returns at once while the flag is set.
      countdown_ = false;
      timer_.Erase(kCountdownTimer);
      StartFadeOut();
    }
  }

  void StartFadeOut() {
    // Returns with the fade timer still armed, so a hide requested during the countdown is tried
    // again on later ticks.
    if (countdown_) return;
    timer_.Erase(kFadeTimer);
    RECT now{};
    GetWindowRect(&now);
    const RECT lower{now.left, now.top + kSlide, now.right, now.bottom + kSlide};
    CWndSlideAnimator& animator = CWndSlideAnimator::GetInstance();
    animator.Stop();
    // Captured by the callback next to the bare this pointer: the window has to stay alive until
    // the animator is done with the callback.
    ComPtr<IUnknown> self(Identity());
    animator.Start(inner(), now, lower, kAlphaFull, kAlphaLow, kSlideSteps, [this, self](ILWWindow*, int event, int) {
      // The callback ignores other animator events; faded_out_ is set before CloseTip so that the
      // extra faded-out report is sent.
      if (event == CWndSlideAnimator::kEnded) {
        faded_out_ = true;
        CloseTip();
      }
    });
    FireReport(u"0x8002008");
  }

  // The common end for the close box, a hide without animation and a finished fade. The flag is
  // set before anything else, so a second call, also one made from within this one, does nothing.
  void CloseTip() {
    if (closed_) return;
    closed_ = true;
    ComPtr<IUnknown> hold(Identity());
    CWndSlideAnimator::GetInstance().StopFor(inner());
    // The page counts the tips as the last one shown told them, also when more came while tips were held back.
    ReportData(kActClosed, max_);
    if (faded_out_) ReportData(kActFadedOut);
    timer_.Erase();
    inner()->CloseWindow(FALSE);
  }

  // Runs from Destroy and again from the destructor, so each step must bear being repeated.
  // Events, timers and the animation are cut off before the elements are released.
  void TearDown() {
    events_.DisconnectAll();
    timer_.Erase();
    if (auto host = QueryAs<ILWListenerHost>(inner())) host->RemoveListener(nick_hover_.get());
    // The relay's lambda holds a bare this pointer, and the relay is reference-counted, so someone
    // else may still hold it after the window is gone; resetting it breaks that link.
    lw::ResetRelay(nick_hover_.get());
    if (inner()) CWndSlideAnimator::GetInstance().StopFor(inner());
    n_ = {};
  }

  // --- clicks ---

  void OnCloseBox(IMVData*) {
    FireReport(u"1B00E45A-5B0E-48DA-BDB7-865658306774");
    ReportData(kActCloseBox);
    fade_requested_ = false;
    CloseTip();
  }
  void OnAddBuddy(IMVData*) {
    FireReport(u"0x8001c3c");
    // 0 for anything but a private message, so there is nobody to add.
    if (!sender_) return;
    auto buddies = Util::Core::GetService<IHostBuddyService>();
    if (!buddies) return;
    CMVStringW nick, account;
    UtilSkrib::Account::QueryAccountNick(sender_, nick);
    UtilSkrib::Account::QueryAccountId(sender_, account);
    ComPtr<IMVData> info = Util::Data::CreateMVData();
    info->Set(Key<std::u16string>{u"strNickName"}, std::u16string(nick));
    info->Set(Key<std::u16string>{u"strAccount"}, std::u16string(account));
    buddies->AddBuddy(sender_, info.get());
  }
  void OnPrevious(IMVData*) {
    FireReport(u"3440AA81-DC23-455C-93B9-66F976E6937A");
    // Reported before the manager is asked to page: showing another tip would replace the main and
    // sub type, and the report would name the wrong one. OnNext keeps the same order.
    ReportData(kActPrev);
    if (auto mgr = Manager()) mgr->ShowPrevTip();
  }
  void OnNext(IMVData*) {
    FireReport(u"770E1861-43E3-49BB-B912-B56726ABC2E6");
    ReportData(kActNext);
    if (auto mgr = Manager()) mgr->ShowNextTip();
  }
  void OnSetting(IMVData*) {
    FireReport(u"0x8002c7b");
    ReportData(kActSetting);
    if (auto mgr = Manager()) mgr->OpenRemindSetting();
  }
  void OnReplyWord(IMVData*) {
    FireReport(u"0x800218b");
    ReportData(kActReply);
    OpenReply();
  }
  // The message type decides first, for private and at-me messages; main_type_ is looked at for
  // the remaining ones, and what matches nothing opens the page of the single message.
  void OnViewWord(IMVData*) {
    FireReport(u"0x8002c7c");
    ReportData(kActView);
    const UINT64 id = MsgId();
    if (type_ == kTypePrivate) {
      CMVBSTR account;
      SKUser::API::QuerySkribAccountByUin(sender_, account);
      std::u16string text = account.Str();
      SKWeb::API::JumpMyPrivateMsgRecvUrl(u"im.remindtips_viewbtn", text.data());
    } else if (type_ == kTypeAtMe) {
      SKWeb::API::JumpAtMeMsgUrl(u"im.remindtips_viewbtn");
    } else if (main_type_ == kMainTypeCgi) {
      ComPtr<IMVData> params = Util::Data::CreateMVData();
      params->Set(Key<UINT64>{u"u64MsgID"}, id);
      params->Set(Key<BYTE>{u"cType"}, main_type_);
      params->Set(Key<BYTE>{u"cSubType"}, sub_type_);
      std::u16string cgi = u"101", none;
      SKWeb::API::JumpCGIUrl(u"im.remindtips_viewbtn", cgi.data(), none.data(), params.get());
    } else {
      SKWeb::API::JumpSigMsgUrl(id, u"im.remindtips_viewbtn");
    }
  }
  // Shared by the nick, the famous mark and the labelled nodes of both texts. A click on the
  // content opens the reply window just as the reply word does, but is reported under its own
  // action.
  void OnContentClick(IMVData*) {
    FireReport(u"A9F1B684-68BD-4B35-A556-4AB2BB6ED952");
    ReportData(kActContent);
    OpenReply();
    if (type_ == kTypeComment) FireReport(u"0x8001ef4");
  }
  void OnStar(IMVData*) { OpenStarPage(); }
  void OnMember(IMVData*) { OpenMemberPage(); }

  void OnNodeEnter(IMVData* node) {
    const std::u16string label = node ? node->Value(kNodeLabel) : std::u16string();
    // Entering any one of these nodes switches the nick and both texts together.
    if (label == kLabelRelative || label == kLabelRelativeNick || label == kLabelContent || label == kLabelFamous)
      SetLinkState(true);
  }
  void OnNodeLeave(IMVData* node) {
    // Leaving the famous mark keeps the link state.
    const std::u16string label = node ? node->Value(kNodeLabel) : std::u16string();
    if (label == kLabelRelative || label == kLabelRelativeNick || label == kLabelContent) SetLinkState(false);
  }
  void OnNodeClick(IMVData* node) {
    const std::u16string label = node ? node->Value(kNodeLabel) : std::u16string();
    if (label == kLabelRelative || label == kLabelRelativeNick || label == kLabelContent || label == kLabelFamous)
      OnContentClick(node);
  }

  HRESULT OnRootEvent(ILWElement* sender, LWEvent* event) {
    if (!event || !n_.nick || !sender) return S_OK;
    // Both sides are queried for IUnknown first: COM guarantees equal pointers for the same object
    // only on that interface.
    if (QueryAs<IUnknown>(sender).get() != QueryAs<IUnknown>(n_.nick.get()).get()) return S_OK;
    if (event->id == FrameEvent::kMouseEnter) SetLinkState(true);
    if (event->id == FrameEvent::kMouseLeave) SetLinkState(false);
    return S_OK;
  }

  // Gives nick, message and relative part the same look. The message isn't kept between calls, so
  // it is queried again by msg_id_ and the texts are rebuilt; without an id or a message only the
  // nick changes.
  void SetLinkState(bool on) {
    if (n_.nick) {
      QueryAs<ILWElement>(n_.nick.get())->SetClass(on ? u"com.mirevo.skrib:SkribRemindMsgTipNickNodeLink" : u"Link");
      Frame(n_.nick)->Invalidate(FALSE);
    }
    ComPtr<IMVData> msg;
    if (!msg_id_ || !UtilSkrib::Msg::QueryMsgUnAddRef(msg_id_, kStore, msg.Put()) || !msg) return;
    RenderText(msg.get(), on);
    if (WithRelative(type_)) RenderRelative(msg.get(), on);
  }

  // Private messages are answered in their own input window, all other types as a comment. The
  // page goes along so that the input window knows which tip it was opened from.
  void OpenReply() {
    const std::u16string page = ReportPage();
    if (type_ == kTypePrivate) {
      SKMsg::API::OpenInputWnd_PrivateWnd(MsgId(), page.c_str());
    } else {
      SKMsg::API::OpenInputWnd_CommentMsg(MsgId(), 1, page.c_str());
    }
  }

  // --- reports ---

  std::u16string ReportPage() const {
    return ReportInfoService::CombinePageIdAndSubId(
        ReportInfoService::CombinePageIdAndSubId(Decimal(kReportPage), Decimal(main_type_)), Decimal(sub_type_));
  }
  void ReportData(DWORD action, std::optional<DWORD> count = std::nullopt) {
    std::u16string page = ReportPage();
    if (count) page = ReportInfoService::CombinePageIdAndSubId(page, Decimal(*count));
    ComPtr<IMVData> record;
    if (!Util::Skrib::CreateReportData(record.Put(), page.c_str(), 1, action, u"1") || !record) return;
    Fire(&ISkribReportDataEvt::ReportData, record.get());
  }

  // Taken from the tip record, and so set even when the message couldn't be loaded; msg_id_ is
  // then 0.
  UINT64 MsgId() const { return tip_ ? tip_->Value(RemindTipKey::kMsgId) : 0; }
  // Fetched anew on each use instead of held by the window; the result may be null, and callers
  // check it.
  static ComPtr<IMsgRemindTipMgr> Manager() {
    ComPtr<IMsgRemindTipMgr> mgr;
    GetMsgRemindTipMgr(mgr.Put());
    return mgr;
  }

  Nodes n_;
  bool nodes_found_ = false;
  ComPtr<IMVData> tip_;
  UINT64 msg_id_ = 0;
  BYTE type_ = 0, main_type_ = 0, sub_type_ = 0;
  DWORD max_ = 0, sender_ = 0;
  // fade_requested_ outlasts its timer while the pointer is inside, so the flag, not the timer,
  // tells whether a hide is pending.
  bool fade_requested_ = false, first_show_ = true, hovered_ = false, closed_ = false, faded_out_ = false;
  bool countdown_ = false;
  // counter_ holds the pixels left to count, or -1 before the first tick.
  LONG bar_width_ = 0, counter_ = -1, bar_position_ = 0;
  DWORD step_ms_ = 0;
  CControlEventSink<CMsgRemindTipWnd> events_{this};
  ComPtr<ILWFrameListener> nick_hover_ = lw::MakeFrameRelay(
      [this](ILWElement* sender, LWEvent* event, BOOL*, LRESULT*) { return OnRootEvent(sender, event); });
  // Declared last and therefore destroyed first, while the members its callback works on still
  // exist.
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
};

}  // namespace host

using host::CMsgRemindTipWnd;
SKRIB_OBJECT_ENTRY(CMsgRemindTipWnd);
