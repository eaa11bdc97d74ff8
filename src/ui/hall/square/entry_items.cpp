// The square's entries: the friends' and the nearby broadcasts, whose two text
// lines preview their newest messages one after the other, and the entry to the
// interesting people. A click opens the hall tab or the page behind the entry.

#include <string>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/page_evt.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/api/strings.h"
#include "core/openers/api/page_openers.h"
#include "core/text/api/string_helpers.h"
#include "discover/api/location.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/animation.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/services/face_service.h"
#include "platform/taskline/callback_sink.h"
#include "social/api/ip_location_mgr.h"
#include "timeline/api/area_page_logic.h"
#include "timeline/api/paged_page_logic_keys.h"
#include "timeline/api/zimo_timeline_msg_logic.h"
#include "ui/base/api/face_image.h"
#include "ui/base/api/layout_loading.h"
#include "ui/hall/api/broadcast_hall_page.h"
#include "ui/hall/api/square_page.h"
#include "ui/items/api/loading_item.h"
#include "ui/items/reader/api/msg_info_read.h"
#include "ui/shell/api/page_types.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|Square";
constexpr char16_t kBroadcastLayout[] = u"\\Skrib\\Controls.xml|BroadCastItem";
constexpr char16_t kInterestLayout[] = u"\\Skrib\\Controls.xml|InterestItem";
constexpr char16_t kNormalStyle[] = u"com.mirevo.skrib:SkribOperateBaner";
constexpr char16_t kHoverStyle[] = u"com.mirevo.skrib:BroadCastItemMouseOver";
constexpr char16_t kArrowNormal[] = u"\\Skrib\\square\\arrownormal.png";
constexpr char16_t kArrowHover[] = u"\\Skrib\\square\\arrowhover.png";
constexpr char16_t kHotMark[] = u"\\Skrib\\square\\hot.png";
constexpr char16_t kLoadingFrames[] = u"\\Skrib\\loading\\0$index$.png";
constexpr int kLoadingFrameCount = 8;
constexpr DWORD kEntryKind = 28;
constexpr DWORD kRotateMs = 5000;
constexpr DWORD kRotateTimer = 1;
// The slide has to end well before the next turn of 5000 ms, since OnSlideDone is what swaps the
// roles of the two lines.
constexpr DWORD kSlideMs = 400;
constexpr DWORD kSlideSteps = 10;
constexpr BYTE kDeletedStatus = 3;
constexpr BYTE kOriginalType = 1;
constexpr BYTE kRebroadcastType = 2;
constexpr BYTE kRebroadcastWithComment = 13;
constexpr COLORREF kGrey = 0xFF808080;
constexpr char16_t kLineFont[] = u"body";
constexpr ESKPAGE_TYPE ESKPAGE_INTEREST_PERSON_PAGE{28};
inline constexpr Key<std::u16string> kNick{u"strNick"};
inline constexpr Key<std::u16string> kAccount{u"strId"};
inline constexpr Key<ComPtr<IMVData>> kOrigin{u"dataOriginMsgInfo"};
inline constexpr Key<ComPtr<IMVArray>> kTextInfo{u"arrTextInfo"};
inline constexpr Key<BYTE> kTextType{u"cTextType"};
inline constexpr Key<std::u16string> kText{u"strText"};

struct EntryLook {
  DWORD type;
  // Negative here, but handed on as a DWORD by SetEntryType.
  int order;
  const char16_t* icon;
  const char16_t* title;
  BYTE hot_icon;  // the "cHotIconID" that marks this entry
  const char16_t* tooltip;
};
constexpr EntryLook kEntries[] = {
    {kSquareEntryFriends, -20, u"\\Skrib\\square\\zimofriend.png", u"Skrib_Zimo_BROADCAST", 1,
     u"Skrib_LOOK_ZimoFRIEND_BROAD"},
    {kSquareEntryNearby, -21, u"\\Skrib\\square\\broadcast.png", u"Skrib_NEAR_BROADCAST", 2,
     u"Skrib_LOOK_NEARBY_BROADCAST"},
};
constexpr BYTE kInterestHotIcon = 3;

// Null for a type without a look; callers must test it.
const EntryLook* LookOf(DWORD type) {
  for (const EntryLook& e : kEntries)
    if (e.type == type) return &e;
  return nullptr;
}

std::u16string Res(const char16_t* name) { return GetResPathPrefix() + name; }
BYTE HotIconId() { return SKCommon::API::GetTempByte(u"cHotIconID", 0); }

// The message that stands for a record: a rebroadcast's source when there is one.
ComPtr<IMVData> Standing(IMVData* record) {
  // Goes one step only: the source's own source is not looked up.
  ComPtr<IMVData> origin = record->Value(kOrigin);
  return origin ? origin : ComPtr<IMVData>(record);
}

// Deleted messages, messages without text and the placeholder "||" are not previewed.
void FilterPreview(IMVArray* msgs) {
  // Runs from the end because RemoveAt shifts the later records down: removing index 3 moves only
  // records that were already looked at.
  for (DWORD i = msgs->GetCount(); i-- > 0;) {
    ComPtr<IMVData> record;
    if (!msgs->GetAt(i, &record) || !record) continue;
    // The status is that of the record itself, whereas the text tested below is that of the
    // standing message. A rebroadcast is therefore dropped when its source has no text nodes,
    // whatever its own comment says.
    if (CSKMsgInfoRead(record.get()).GetStatus() == kDeletedStatus) {
      msgs->RemoveAt(i);
      continue;
    }
    ComPtr<IMVArray> nodes = Standing(record.get())->Value(kTextInfo);
    ComPtr<IMVData> first;
    if (!nodes || nodes->GetCount() == 0) {
      msgs->RemoveAt(i);
      continue;
    }
    // Only a first node of type 0 is compared with the placeholder; a message that starts with
    // another kind of node stays.
    if (nodes->GetAt(0, &first) && first && first->Value(kTextType) == 0) {
      CMVStringW text(first->Value(kText));
      text.Trim();
      if (std::u16string_view(text) == u"||") msgs->RemoveAt(i);
    }
  }
}

}  // namespace

/// What the entries share: their looks under the mouse, the size of their lines and their end.
template <class Self>
class SquareEntryBase : public CSkribItemCtrlImpl<ISquareEntryItem> {
 public:
  // The logic is removed under the same three codes that FetchAreaMessages asked with, so area_
  // must keep them until here. An entry that never made an area logic skips this.
  HRESULT Destroy() override {
    if (area_logic_) area_logic_->RemoveLogic(CMVBSTR(area_[0]), CMVBSTR(area_[1]), CMVBSTR(area_[2]));
    area_logic_.Reset();
    return CSkribItemCtrlImpl::Destroy();
  }

  // A click anywhere on the entry, its lines too, opens what is behind it.
  HRESULT OnFilterEvent(ILWElement* sender, LWEvent* e, BOOL* handled, LRESULT* result) override {
    // Caught in the filter, with handled set, so the click goes no further than OnClick. The cast
    // calls the derived class's method without a virtual one.
    if (e && handled && e->id == FrameEvent::kClick) {
      *handled = TRUE;
      static_cast<Self*>(this)->OnClick();
      return S_OK;
    }
    return CSkribItemCtrlImpl::OnFilterEvent(sender, e, handled, result);
  }

  // The entry's own pointer, size and paint events.
  HRESULT OnEvent(ILWElement* sender, LWEvent* e, BOOL* handled, LRESULT* result) override {
    if (e && handled) {
      // Events of child elements are told apart by comparing element pointers. Without this,
      // moving the mouse onto a child, for example, would count as entering or leaving the entry.
      const bool own = sender && sender == QueryAs<ILWElement>(Identity()).get();
      Self* self = static_cast<Self*>(this);
      switch (e->id) {
        case FrameEvent::kMouseEnter:
          if (own) self->OnMouseEnter();
          break;
        case FrameEvent::kMouseLeave:
          if (own) Hover(false, nullptr);
          break;
        // Swallowed here, so the base class does not see a double click.
        case FrameEvent::kDoubleClick:
          *handled = TRUE;
          return S_OK;
        case FrameEvent::kPaint:
          if (own) self->OnDrawn();
          break;
        case FrameEvent::kSizeChanged:
          // An entry without lines has no frame to fit them to, so its own size change ends here
          // with E_FAIL and does not reach the base class.
          if (own && !FitLines()) {
            *handled = TRUE;
            return E_FAIL;
          }
          break;
        default:
          break;
      }
    }
    return CSkribItemCtrlImpl::OnEvent(sender, e, handled, result);
  }

 protected:
  // Without lines, lay_ and both lines_ stay null, which FitLines relies on. Every other part is
  // required, so the methods use those pointers untested once OnCreate has succeeded.
  bool FindParts(bool with_lines) {
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"NameCtrl", &name_) ||
        (with_lines && !lw::FindChildAs(self, u"InfoCtrl", &lines_[0])) ||
        (with_lines && !lw::FindChildAs(self, u"NextInfoCtrl", &lines_[1])) ||
        !lw::FindChildAs(self, u"PicCtrl", &icon_) || !lw::FindChildAs(self, u"MainPanel", &panel_) ||
        !lw::FindChildAs(self, u"ImgArrow", &arrow_) || (with_lines && !lw::FindChildAs(self, u"LayFrame", &lay_)) ||
        !lw::FindChildAs(self, u"TagPicCtrl", &hot_))
      return false;
    return true;
  }
  // Only ever shows the mark; nothing here hides it again.
  void ShowHot() {
    hot_->SetImage(Res(kHotMark));
    QueryAs<ILWFrame>(hot_.get())->SetHidden(FALSE);
  }
  // Leaving, or a null tooltip, sets an empty tooltip and so removes the one set on entering.
  void Hover(bool on, const char16_t* tooltip) {
    arrow_->SetImage(Res(on ? kArrowHover : kArrowNormal));
    panel_->SetClass(on ? kHoverStyle : kNormalStyle);
    SelfFrame()->SetToolTip(on && tooltip ? std::u16string(LoadPluginString(tooltip)) : std::u16string());
  }
  // The lines as wide as their frame; false for an entry without lines.
  bool FitLines() {
    if (!lay_) return false;
    SIZE lay{};
    lay_->GetSize(&lay);
    RECT margin{};
    QueryAs<ILWFrame>(lines_[0].get())->GetMargin(&margin);
    // The first line is hidden while the second shows: its height is the one it was given.
    const LONG height = lw::LaidOutSize(lines_[0].get()).cy;
    // Both lines get the first one's margins and height, so they stay alike for the slide. In a
    // frame 300 wide with margins of 10 and 10, each becomes 280 wide.
    for (auto& l : lines_) QueryAs<ILWFrame>(l.get())->SetSize(lay.cx - margin.left - margin.right, height);
    return true;
  }
  // Default for entries that do nothing on paint. OnEvent calls it through Self, so a derived
  // class replaces it by declaring its own, without override.
  void OnDrawn() {}

  ComPtr<ILWStatic> name_;
  ComPtr<ILWImageStatic> icon_, arrow_, hot_;
  ComPtr<ILWFrame> panel_, lay_;
  ComPtr<ILWRichStatic> lines_[2];
  ComPtr<ISkribAreaPageLogic> area_logic_;
  // Country, province and city codes, in the order in which the area logic takes them.
  std::u16string area_[3];
};

class CMVBroadCastItemCtrl final : public SquareEntryBase<CMVBroadCastItemCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_MVBroadCastItemCtrl;

  // Friends' and nearby messages arrive through separate sinks but end in the same handler, so
  // everything after the fetch is common to both entry types.
  CMVBroadCastItemCtrl() {
    timeline_reply_->SetHandler(&CMVBroadCastItemCtrl::OnMessagesFetched);
    area_reply_->SetHandler(&CMVBroadCastItemCtrl::OnMessagesFetched);
    location_->SetHandler(&CMVBroadCastItemCtrl::OnLocationReady);
    slide_done_ = lw::MakeAnimationRelay([this](IUnknown*, DWORD state) { return OnSlideDone(state); });
  }
  ~CMVBroadCastItemCtrl() override {
    // The timer and the relay both call lambdas that hold a bare this; they are cut off before the
    // members go, so that neither can call into a destroyed entry.
    timer_.Reset();
    lw::ResetRelay(slide_done_.get());
  }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kBroadcastLayout, parent))) return E_FAIL;
    if (!FindParts(true)) return E_FAIL;
    area_logic_ = Util::Core::CreateObject<ISkribAreaPageLogic>();
    if (!area_logic_) return E_FAIL;
    // Stays visible until OnMessagesFetched hides it, whatever that reply holds.
    ShowLoading(true);
    ComPtr<ISimpleItemData> order;
    if (FAILED(CreateItemOrderInfo(order.Put())) || !order) return E_FAIL;
    order->SetKind(kEntryKind);
    // This data is what SetEntryType later gets back from GetItemData to set the sort value.
    return SetItemData(order.get());
  }

  // Starts the fetch as well as setting the look, and needs the parts and the area logic that
  // OnCreate made. A type without a look is stored, but gets no icon, title or messages.
  HRESULT SetEntryType(DWORD type) override {
    type_ = type;
    arrow_->SetImage(Res(kArrowNormal));
    const EntryLook* look = LookOf(type);
    if (!look) return S_OK;
    ComPtr<ISkribItemData> data;
    // The cast wraps a negative order around: -20 becomes 0xFFFFFFEC and -21 becomes 0xFFFFFFEB,
    // so as unsigned numbers they are very large, with nearby just below friends.
    if (SUCCEEDED(GetItemData(data.Put())))
      if (auto order = QueryAs<ISimpleItemData>(data.get())) order->SetSortValue(static_cast<DWORD>(look->order));
    icon_->SetImage(Res(look->icon));
    name_->SetText(LoadPluginString(look->title));
    // At most one of the square's entries matches, as the ids differ: 1 for friends, 2 for nearby
    // and 3 for the interest entry. The default of 0 matches none.
    if (HotIconId() == look->hot_icon) ShowHot();
    if (type == kSquareEntryFriends) {
      timeline_.RefetchTimeline(timeline_reply_.get());
    } else {
      // Only the fetch matters here, so the area record is released when this block ends.
      ComPtr<IMVData> dropped;
      LocateAndFetch(dropped.Put());
    }
    return S_OK;
  }

  void OnMouseEnter() {
    const EntryLook* look = LookOf(type_);
    // Any type other than nearby takes the friends' tooltip.
    Hover(true, look && type_ == kSquareEntryNearby ? look->tooltip : kEntries[0].tooltip);
  }
  void OnClick() {
    // Opening the page may lead to this entry being released; the extra reference keeps it alive
    // until the method returns.
    ComPtr<IUnknown> hold(Identity());
    if (type_ == kSquareEntryNearby) {
      SKPage::API::OpenBroadcastHallPage(SkribBroadCastHall::kTabSameCity, 0);
      FireReport(u"0x8002406");
    } else {
      FireReport(u"0x8002405");
      SKPage::API::OpenBroadcastHallPage(SkribBroadCastHall::kTabFriendsNewest, 0);
    }
  }
  // The preview goes on only while the entry is drawn.
  void OnDrawn() { ArmRotation(); }

  /// The messages being previewed; tests look at them.
  DWORD PreviewCount() const { return msgs_ ? msgs_->GetCount() : 0; }

 private:
  void LocateAndFetch(IMVData** out) {
    auto mgr = Util::Core::GetService<ISkribIPToCountryMgr>();
    // Only S_FALSE lets the method go on at once. With any other result it stops, and a successful
    // OnLocationReady calls it again.
    if (!mgr || mgr->RequestIPLocation(location_.get()) != S_FALSE) return;
    DWORD ids[3] = {};
    // One non-zero id is enough to go on; three zeros count as no location.
    if (FAILED(mgr->GetIPLocation(&ids[0], &ids[1], &ids[2])) || (!ids[0] && !ids[1] && !ids[2])) return;
    std::u16string names[3];
    MVLocation2::TranslateToName(ids[0], ids[1], ids[2], 0, &names[0], &names[1], &names[2], nullptr);
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(AreaKey::kCountry, names[0]);
    record->Set(AreaKey::kProvince, names[1]);
    record->Set(AreaKey::kCity, names[2]);
    record->Set(HallInitKey::kAreaNames, TRUE);
    // Detach hands the caller a reference of its own, which the caller must release. On the early
    // returns above, out is not written.
    if (out) *out = ComPtr<IMVData>(record).Detach();
    FetchAreaMessages();
  }
  HRESULT OnLocationReady(LONG result, IMVData*) {
    if (result != CALLBACK_RESULT_SUCCEED) return S_OK;
    ComPtr<IMVData> located;
    LocateAndFetch(located.Put());
    hall::TakeArea(located.get());
    // Runs even when LocateAndFetch returned early and left located null, because the area to ask
    // for is read from GetCurrentArea and not from that record.
    FetchAreaMessages();
    return S_OK;
  }
  // Turns the current area's names into codes and asks for its messages. The codes are kept in
  // area_ before the request, as Destroy needs the same ones to remove the logic. Without a
  // current area nothing is requested.
  void FetchAreaMessages() {
    ComPtr<IMVData> names, codes = Util::Data::CreateMVData();
    if (FAILED(SKLocation::API::GetCurrentArea(names.Put())) || !names) return;
    SKLocation::API::AreaNamesToCodes(names.get(), codes.get());
    area_[0] = codes->Value(AreaKey::kCountry);
    area_[1] = codes->Value(AreaKey::kProvince);
    area_[2] = codes->Value(AreaKey::kCity);
    ComPtr<IMVArray> msgs;
    area_logic_->UpdateMsg(CMVBSTR(area_[0]), CMVBSTR(area_[1]), CMVBSTR(area_[2]), TRUE, msgs.Put(),
                           static_cast<ISkribReplyCallback*>(area_reply_.get()));
  }

  // The result code is not looked at; the reply alone decides. A null reply fails, and an empty
  // list leaves the earlier preview in place.
  HRESULT OnMessagesFetched(LONG, IMVData* reply) {
    ComPtr<IUnknown> hold(Identity());
    // Done before the reply is tested, so that the loading picture also goes away on a failed or
    // empty reply.
    ShowLoading(false);
    SKLOG(3, kTag, u"%s", u"the square entry's messages came from the logic layer");
    if (!reply) return E_FAIL;
    ComPtr<IMVArray> list = reply->Value(PagedKey::kMsgList);
    SKLOG(3, kTag, u"square entry messages: %u", list ? list->GetCount() : 0u);
    if (!list || list->GetCount() == 0) return S_OK;
    // This shares the reply's array, so the filter removes records from that very list. It may end
    // up empty, which ShowFirstTwo and ArmRotation both allow for.
    msgs_ = list;
    FilterPreview(msgs_.get());
    SKLOG(3, kTag, u"square entry messages kept: %u", msgs_->GetCount());
    ShowFirstTwo();
    ArmRotation();
    return S_OK;
  }

  // Null without a list or when the index gives no record; ShowMessage then leaves the line as it
  // was.
  ComPtr<IMVData> At(DWORD index) const {
    ComPtr<IMVData> record;
    if (msgs_) msgs_->GetAt(index, &record);
    return record;
  }
  // Callers must have a list. With 3 messages next_ runs 0, 1, 2, 0.
  void Advance() {
    if (++next_ >= msgs_->GetCount()) next_ = 0;
  }
  void ShowFirstTwo() {
    if (!msgs_ || msgs_->GetCount() == 0) return;
    // From next_ = 0 with 3 messages, the lines get messages 0 and 1 and next_ ends at 2. With a
    // single message both lines get the same one.
    ShowMessage(At(next_).get(), lines_[0].get());
    Advance();
    ShowMessage(At(next_).get(), lines_[1].get());
    Advance();
    // The entry may still be hidden: the heights its layout gives.
    const LONG bottom = lw::LaidOutSize(lay_.get()).cy;
    for (auto& line : lines_) {
      ComPtr<ILWFrame> frame = QueryAs<ILWFrame>(line.get());
      frame->MoveTo(0, bottom - lw::LaidOutSize(frame.get()).cy);
    }
  }

  // Adds to what the line already holds, so that ShowMessage can put a name before the pieces and
  // a source after them. A message without pieces adds nothing.
  static void AppendPieces(ILWRichStatic* line, IMVData* record) {
    std::vector<MsgTextPiece> pieces;
    const CSKMsgInfoRead msg(record);
    if (!msg.GetTextPieces(pieces, msg.GetType(), FALSE)) return;
    // A face shows as its picture; one the host does not know keeps its text code.
    ComPtr<IFaceService> faces = Util::Core::GetService<IFaceService>();
    for (const MsgTextPiece& p : pieces) {
      // The picture is tried only for a face piece; when that fails, the same piece goes in as
      // plain text.
      if (p.kind != MsgTextPiece::kFace || !AppendFaceImage(line, faces.get(), p.text)) Append(line, p.text);
    }
  }
  // Asks with the same arguments as AppendPieces, so that ShowMessage knows beforehand whether
  // that would add something.
  static bool HasPieces(IMVData* record) {
    std::vector<MsgTextPiece> pieces;
    const CSKMsgInfoRead msg(record);
    return msg.GetTextPieces(pieces, msg.GetType(), FALSE) && !pieces.empty();
  }
  static void Append(ILWRichStatic* line, std::u16string_view text) {
    // Line breaks become spaces, since a preview is a single line of text.
    const CMVStringW flat = Util::Skrib::StrReturnToSpace(CMVStringW(std::u16string(text)));
    line->AppendText(flat, kGrey, kLineFont, u"hand");
  }
  // Rewrites the line from scratch: the nick first, then a part that depends on the type. A type
  // that is none of the three handled below shows just the nick.
  static void ShowMessage(IMVData* record, ILWRichStatic* line) {
    if (!record || !line) return;
    line->Clear();
    const CSKMsgInfoRead msg(record);
    Append(line, record->Value(kNick) + u": ");
    const BYTE type = msg.GetType();
    if (type == kOriginalType) {
      if (HasPieces(record)) {
        AppendPieces(line, record);
      } else {
        ComPtr<IMVArray> media;
        CMVStringW music;
        // The first kind found decides the tip: a message with both pictures and a video gets the
        // picture tip. With none of the three, the line is hidden.
        if (msg.GetPicUrls(media.Put())) {
          Append(line, LoadPluginString(u"Skrib_SendOnlyPicTip"));
        } else if (msg.GetMusicUrl(music)) {
          Append(line, LoadPluginString(u"Skrib_SendOnlyMusicTip"));
        } else if (msg.GetVideoUrls(media.Put())) {
          Append(line, LoadPluginString(u"Skrib_SendOnlyVideoTip"));
        } else {
          QueryAs<ILWFrame>(line)->SetHidden(TRUE);
        }
      }
    } else if (type == kRebroadcastType || type == kRebroadcastWithComment) {
      // The user's own words come first, then the source between the left and right texts. If the
      // record has no source, the own words stand alone.
      AppendPieces(line, record);
      if (ComPtr<IMVData> origin = record->Value(kOrigin)) {
        CFmtString fmt;
        fmt.PropertyStr(u"Account", origin->Value(kAccount));
        fmt.PropertyStr(u"Nick", origin->Value(kNick));
        Append(line, fmt.DoFormat(LoadPluginString(u"Skrib_TransMsgOriginalLeft")));
        AppendPieces(line, origin.get());
        Append(line, LoadPluginString(u"Skrib_TransMsgOriginalRight"));
      }
    }
  }

  void ArmRotation() {
    // Each paint of the entry comes here, so a running timer must be left alone; otherwise
    // frequent paints would keep starting the interval anew. One message needs no turns.
    if (rotating_ || !msgs_ || msgs_->GetCount() <= 1) return;
    // The flag is set only on success, so after a failure the next paint tries again.
    if (SUCCEEDED(timer_.SetInterval(kRotateMs, kRotateTimer))) rotating_ = true;
  }
  // Both steps belong together: with the flag left set, ArmRotation would refuse to start the
  // timer again.
  void Disarm() {
    timer_.Erase(kRotateTimer);
    rotating_ = false;
  }
  void OnRotationTimer() {
    ComPtr<IUnknown> hold(Identity());
    // The previews take turns while drawn: a hidden entry waits for its next paint to arm the timer again.
    if (!lw::IsLaidOut(lay_.get())) return Disarm();
    ILWRichStatic* out = lines_[front_ ? 0 : 1].get();
    ILWRichStatic* in = lines_[front_ ? 1 : 0].get();
    Slide(QueryAs<ILWFrame>(out).get(), QueryAs<ILWFrame>(in).get());
    SelfFrame()->Invalidate(FALSE);
    // Each tick is used once. The repaint asked for above, or one during the slide, reaches
    // OnDrawn, which arms the timer for another 5000 ms.
    Disarm();
    SKLOG(3, kTag, u"%s", u"the square entry's preview timer ran");
  }
  void Slide(ILWFrame* out, ILWFrame* in) {
    // Both lines must be visible while they move past each other; OnSlideDone hides the one that
    // left.
    out->SetHidden(FALSE);
    in->SetHidden(FALSE);
    SIZE so{}, si{}, sf{};
    out->GetSize(&so);
    in->GetSize(&si);
    lay_->GetSize(&sf);
    // The two animations are made at the first slide and then reused with new targets, because the
    // lines swap roles each time.
    if (!move_in_) move_in_ = Util::LW::Create<ILWMoveAnimation>();
    if (!move_out_) move_out_ = Util::LW::Create<ILWMoveAnimation>();
    if (!move_in_ || !move_out_) return;
    move_in_->SetTarget(in);
    move_in_->SetTiming(kSlideMs, kSlideSteps);
    move_in_->SetFromTo(RECT{0, so.cy, si.cx, so.cy + si.cy}, RECT{0, sf.cy - si.cy, si.cx, sf.cy});
    move_in_->Start();
    move_out_->SetTarget(out);
    move_out_->SetTiming(kSlideMs, kSlideSteps);
    move_out_->SetFromTo(RECT{0, sf.cy - so.cy, so.cx, sf.cy}, RECT{0, -so.cy, so.cx, 0});
    // Only the outgoing line's animation reports its end, so OnSlideDone handles each slide once.
    // The sink is set before Start so that the end cannot be missed.
    move_out_->SetSink(slide_done_.get());
    move_out_->Start();
  }
  HRESULT OnSlideDone(DWORD state) {
    if (state != kAnimationEnded || !msgs_ || msgs_->GetCount() == 0) return S_OK;
    ComPtr<IUnknown> hold(Identity());
    // front_ still has its value from before the slide, so this is the line that just moved out.
    // It must be picked before the flip below.
    ILWRichStatic* gone = lines_[front_ ? 0 : 1].get();
    QueryAs<ILWFrame>(gone)->SetHidden(TRUE);
    QueryAs<ILWFrame>(lines_[front_ ? 1 : 0].get())->SetHidden(FALSE);
    // The increment below does not wrap, so next_ may equal the count by now; a newer, shorter
    // list can also leave it too high.
    if (next_ >= msgs_->GetCount()) next_ = 0;
    ShowMessage(At(next_).get(), gone);
    front_ = !front_;
    ++next_;
    return S_OK;
  }

  // The control is made at the first show and later only hidden or shown. Hiding before one exists
  // just repaints.
  void ShowLoading(bool show) {
    if (show && !loading_) {
      auto loading = Util::Core::CreateObject<IMVLoadingCtrl>(kMVLoadingCtrlClsid);
      if (loading && SUCCEEDED(loading->OnCreate(SelfFrame(), nullptr))) {
        loading->SetFileFormat(GetResPathPrefix() + kLoadingFrames);
        loading->SetFileCount(kLoadingFrameCount);
        loading->SetAnchor(u"CENTER");
        // Kept only after OnCreate succeeded, so a failed attempt leaves null and the next show
        // tries again.
        loading_ = loading;
      }
    } else if (loading_) {
      loading_->SetHidden(show ? FALSE : TRUE);
    }
    SelfFrame()->Invalidate(FALSE);
  }

  CZimoTimelineMsgLogic timeline_;
  CCallbackSinkHolder<ReplySink<CMVBroadCastItemCtrl>> timeline_reply_{this};
  CCallbackSinkHolder<ReplySink<CMVBroadCastItemCtrl>> area_reply_{this};
  CCallbackSinkHolder<ReplySink<CMVBroadCastItemCtrl>> location_{this};
  ComPtr<ILWAnimationSink> slide_done_;
  MVTimer::CallbackSink timer_{[this](DWORD) { OnRotationTimer(); }};
  ComPtr<IMVArray> msgs_;
  // Index of the message to load next, not of the one on show; it can equal the count between two
  // slides.
  DWORD next_ = 0;
  bool front_ = true;
  DWORD type_ = 0;
  ComPtr<IMVLoadingCtrl> loading_;
  ComPtr<ILWMoveAnimation> move_in_, move_out_;
  // True from arming the timer until Disarm.
  bool rotating_ = false;
};

class CMVInterestItemCtrl final : public SquareEntryBase<CMVInterestItemCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_MVInterestItemCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kInterestLayout, parent))) return E_FAIL;
    // This entry has no preview lines, so lines_, lay_ and area_logic_ stay null, and the shared
    // code has to cope with that.
    if (!FindParts(false)) return E_FAIL;
    arrow_->SetImage(Res(kArrowNormal));
    if (HotIconId() == kInterestHotIcon) ShowHot();
    return S_OK;
  }
  // The square sets no type on this entry; a type only changes its icon and title.
  HRESULT SetEntryType(DWORD type) override {
    if (type == kSquareEntryFriends) {
      icon_->SetImage(Res(u"\\Skrib\\square\\zimofriend.png"));
      name_->SetText(LoadPluginString(u"Skrib_Zimo_Interest"));
    } else if (type == kSquareEntryNearby) {
      icon_->SetImage(Res(u"\\Skrib\\square\\Interest.png"));
      name_->SetText(LoadPluginString(u"Skrib_NEAR_Interest"));
    }
    arrow_->SetImage(Res(kArrowNormal));
    return S_OK;
  }
  void OnMouseEnter() { Hover(true, u"Skrib_LOOK_INTEREST_PERSON"); }
  void OnClick() {
    // Holds the entry while the page event runs, as its receivers may release it; the report is
    // sent after that.
    ComPtr<IUnknown> hold(Identity());
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_INTEREST_PERSON_PAGE, UINT64{0}, TRUE, record.get());
    FireReport(u"0x8002407");
  }
};

SKRIB_OBJECT_ENTRY(CMVBroadCastItemCtrl);
SKRIB_OBJECT_ENTRY(CMVInterestItemCtrl);
