// The yellow bar: an icon, a line or two of text with links, and a close button.
// It slides in from above, stays for its display time, then closes once the
// pointer has left it; a click on a link or on the close button closes it at once.

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/page_evt.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "media/api/music_mgr.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/route_service.h"
#include "platform/services/url.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/layout_loading.h"
#include "ui/pages/api/private_msg_page.h"
#include "ui/shell/api/page_types.h"
#include "ui/shell/tip_keys.h"
#include "ui/shell/tip_table.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\Skrib.xml|SkribTip";
constexpr char16_t kInfoFont[] = u"com.mirevo.skrib:infoFont";
constexpr char16_t kLinkNode[] = u"com.mirevo.skrib:SkribRSLinkTextHandNode";
constexpr char16_t kArrow[] = u"arrow";
constexpr char16_t kRouteSource[] = u"SkribMainFrameTip";
constexpr char16_t kPrivateMsgLabel[] = u"PrivateMsgCome";
constexpr char16_t kRepairMusicLabel[] = u"RepairMusicDLL";
constexpr char16_t kLinkReport[] = u"EF252142-F3BE-4FA4-87B3-7E71159D172C";
constexpr char16_t kPrivateMsgReport[] = u"5D69B7AC-2CF3-4E31-A978-64935E56B874";
constexpr DWORD kInsideLevel = 15;

// One sink serves all four timers, and OnTimer tells them apart by these ids. They are repeating
// intervals, so a step that is finished has to erase its own timer.
enum Timer : DWORD { kSlideIn = 1, kSlideOut = 2, kDisplayOver = 3, kMousePoll = 4 };
// Each slide tick moves the bar by one pixel. Sliding in from -40 to 0 takes 40 ticks of 50 ms,
// about two seconds.
constexpr DWORD kSlideInMs = 50, kSlideOutMs = 25, kPollMs = 100;
constexpr LONG kHiddenTop = -40;  // starts above its place
// The comparison is strict: from 0 the bar moves 24 steps to -24 and closes on the 25th tick,
// after about 625 ms.
constexpr LONG kGoneTop = -23;    // closes once slid this far out
constexpr int kPollsBeforeHide = 6;
constexpr WORD kIconNode = 1, kTextNode = 2;

constexpr DWORD kDefaultLinkColor = 15500367;
constexpr DWORD kDefaultDisplayMs = 10000;

inline constexpr Key<DWORD> kMaxRow{u"dwMaxRow"};
inline constexpr Key<DWORD> kTextColor{u"dwTextColor"};
inline constexpr Key<DWORD> kLinkColor{u"dwLinkColor"};
inline constexpr Key<DWORD> kDisplayMs{u"dwMisSeconds"};
inline constexpr Key<WORD> kIconId{u"wIconID"};
inline constexpr Key<std::u16string> kUrl{u"strURL"};
inline constexpr Key<std::u16string> kRouteType{u"strRouteType"};
inline constexpr Key<WORD> kNodeType{u"wType"};
inline constexpr Key<std::u16string> kNodeText{u"strText"};
inline constexpr Key<std::u16string> kNodeTip{u"strTip"};
inline constexpr Key<DWORD> kNodeColor{u"dwColor"};
inline constexpr Key<std::u16string> kLabel{u"strLabel"};

// Records carry COLORREF (0x00BBGGRR); drawing takes opaque ARGB.
COLORREF ToArgb(DWORD colorref) {
  const DWORD r = colorref & 0xFF, g = (colorref >> 8) & 0xFF, b = (colorref >> 16) & 0xFF;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Folds just the letters A to Z; other characters must match exactly.
bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// Control for one bar, driven by timers. SetTipData or ShowText fills it and calls Appear,
// kSlideIn lowers it, kDisplayOver starts watching the pointer, and HideTip starts kSlideOut,
// whose last tick raises the closed event and closes the frame. The top margin is the slide
// position, and closing_ says which direction holds.
class CMVSkribTipControl final : public lw::CLWControlImpl<ISkribTipControl, lw::FwdCalcSize> {
 public:
  static constexpr CLSID kClsid = "779607A6-1BD6-4FBD-9E7B-9DB775ADF66C"_guid;

  HRESULT OnCreate(ILWElement* parent, IMVData* /*init*/) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = Self();
    // The three children are treated as optional, so later uses of text_, close_ and icon_ test
    // for null first.
    lw::FindChildAs(self, u"InfoText", &text_);
    lw::FindChildAs(self, u"btnDelete", &close_);
    lw::FindChildAs(self, u"SkribYBIcon", &icon_);
    SetTop(kHiddenTop);
    if (text_) events_.Connect(text_.get(), ControlEvent::kNodeClick, &CMVSkribTipControl::OnLinkClick);
    if (close_) events_.Connect(close_.get(), ControlEvent::kClick, &CMVSkribTipControl::OnCloseClick);
    return S_OK;
  }

  HRESULT Destroy() override {
    // Stopped before the inner frame is destroyed, because OnTimer works on that frame.
    timer_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  // Takes the size from the inner TipPanel, so the bar grows with its content.
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override {
    ComPtr<ILWPanel> panel;
    if (!lw::FindChildControl(Self(), u"TipPanel", &panel)) return E_FAIL;
    auto size = QueryAs<ILWCalcSize>(panel.get());
    return size ? size->CalcSize(width, height, out) : E_FAIL;
  }

  // Fills the bar from a record and shows it. The old text is cleared first, even for a null tip.
  // Without a node array it fails before Appear, so a bar not yet shown stays out of sight.
  HRESULT SetTipData(IMVData* tip) override {
    if (text_) text_->Clear();
    if (!tip) return E_FAIL;
    tooltip_.clear();
    tip->Get(kMaxRow, &max_rows_);
    if (text_) text_->SetMaxRow(max_rows_);
    tip->Get(kTextColor, &text_color_);
    tip->Get(kLinkColor, &link_color_);
    tip->Get(kDisplayMs, &display_ms_);
    tip->Get(kIconId, &icon_id_);
    if (icon_) {
      if (icon_id_ == 0) {
        QueryAs<ILWFrame>(icon_.get())->SetHidden(TRUE);
      } else {
        QueryAs<ILWFrame>(icon_.get())->SetHidden(FALSE);
        icon_->SetImage(GetResPathPrefix() + u"Skrib\\YellowBarIcon" + Decimal(icon_id_) + u".png");
      }
    }
    tip->Get(kUrl, &url_);
    tip->Get(kRouteType, &route_type_);
    ComPtr<IMVArray> nodes = tip->GetObject<IMVArray>(u"arrNodeData");
    if (!nodes) return E_FAIL;
    if (text_) {
      text_->BeginUpdate();
      for (DWORD i = 0; i < nodes->GetCount(); ++i) {
        ComPtr<IMVData> node;
        if (!nodes->GetAt(i, &node) || !node) continue;
        AppendNode(node.get());
      }
      QueryAs<ILWFrame>(text_.get())->SetToolTip(tooltip_);
      text_->EndUpdate();
    }
    Relayout();
    Appear();
    return S_OK;
  }

  // Starts the slide out; the frame closes later, in OnTimer. Erasing kSlideIn keeps the two
  // slides from pulling the margin in opposite directions, and erasing kDisplayOver stops a
  // pending display time.
  HRESULT HideTip() override {
    closing_ = true;
    timer_.Erase(kSlideIn);
    timer_.Erase(kDisplayOver);
    timer_.SetInterval(kSlideOutMs, kSlideOut);
    return S_OK;
  }

  // Shows plain text with at most one link, cut out at its first occurrence. "You have 3 new
  // messages" with link "3 new" gives "You have ", the link and " messages". A link that does not
  // occur in the text goes in front of the whole text. Null strings count as empty, and a
  // display_ms of 0 keeps the bar until it is closed.
  HRESULT ShowText(LPCWSTR text_in, LPCWSTR link_in, LPCWSTR label, DWORD display_ms) override {
    const std::u16string text = text_in ? text_in : u"";
    const std::u16string link = link_in ? link_in : u"";
    if (text_) text_->Clear();
    tooltip_.clear();
    display_ms_ = display_ms;
    std::u16string left, right = text;
    if (!link.empty()) {
      size_t at = text.find(link);
      if (at != std::u16string::npos) {
        left = text.substr(0, at);
        right = text.substr(at + link.size());
      }
    }
    if (text_) {
      text_->AppendText(left, ToArgb(text_color_), kInfoFont, kArrow);
      if (!link.empty()) text_->AppendClassNode(kLinkNode, link, label ? label : u"");
      if (!right.empty()) text_->AppendText(right, ToArgb(text_color_), kInfoFont, kArrow);
      QueryAs<ILWFrame>(text_.get())->SetToolTip(text);
    }
    Relayout();
    Appear();
    return S_OK;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && event->id == FrameEvent::kMouseEnter && sender == QueryAs<ILWElement>(Identity()).get()) {
      // The pointer came back while the tip slides out on its own: it slides in again.
      if (closing_ && !click_close_) {
        closing_ = false;
        click_close_ = false;
        EraseShowTimers();
        timer_.SetInterval(kSlideInMs, kSlideIn);
      }
      return S_OK;
    }
    if (event && event->id == FrameEvent::kSizeChanged && sender == QueryAs<ILWElement>(Identity()).get() &&
        (event->x != event->x2 || event->y != event->y2)) {
      Self()->Invalidate(FALSE);
      return S_OK;
    }
    // Events of child elements, and those of this frame not dealt with above, go on to the inner
    // frame's own handler.
    auto handler = QueryAs<ILWEventHandler>(inner());
    return handler ? handler->OnEvent(sender, event, handled, result) : E_FAIL;
  }

 private:
  ~CMVSkribTipControl() override { timer_.Reset(); }

  ILWFrame* Self() { return lw::GetSelfFrame(Identity()); }

  static std::u16string Decimal(DWORD v) {
    std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
  }

  // Adds one node to text_, which the caller has checked. Types other than icon and text are
  // skipped. The tips of the text nodes are joined without a separator into the one tooltip that
  // SetTipData sets afterwards.
  void AppendNode(IMVData* node) {
    WORD type = 0;
    node->Get(kNodeType, &type);
    if (type == kIconNode) {
      WORD id = 0;
      node->Get(kIconId, &id);
      text_->AppendImage(GetResPathPrefix() + u"Skrib\\yellowbaricon" + Decimal(id) + u".png", 0, 0, u"");
      return;
    }
    if (type != kTextNode) return;
    std::u16string text, url, tip;
    node->Get(kNodeText, &text);
    node->Get(kUrl, &url);
    if (node->Get(kNodeTip, &tip)) tooltip_ += tip;
    if (!url.empty()) {
      // The url takes the place that ShowText uses for its label, so OnLinkClick reads it back as
      // kLabel.
      text_->AppendClassNode(kLinkNode, text, url);
    } else {
      // Starts from the bar's text color, the fallback for a node without a color of its own.
      DWORD color = text_color_;
      node->Get(kNodeColor, &color);
      text_->AppendText(text, ToArgb(color), kInfoFont, kArrow);
    }
  }

  void Relayout() {
    ILWFrame* self = Self();
    ComPtr<ILWFrame> parent;
    self->GetParent(parent.Put());
    if (parent) parent->UpdateLayout();
    self->UpdateLayout();
    self->UpdateParentLayout();
  }

  // Changes just the top margin; callers that move a visible bar follow it with Relayout.
  void SetTop(LONG top) {
    RECT margin{};
    Self()->GetMargin(&margin);
    margin.top = top;
    Self()->SetMargin(margin);
  }
  LONG Top() {
    RECT margin{};
    Self()->GetMargin(&margin);
    return margin.top;
  }

  // Leaves kMousePoll alone: if it is running when the pointer comes back, it goes on resetting
  // its count while the pointer is inside and closes the bar again after it leaves.
  void EraseShowTimers() {
    timer_.Erase(kSlideIn);
    timer_.Erase(kDisplayOver);
    timer_.Erase(kSlideOut);
  }

  // Starts showing new content, also when the previous notice is still up or sliding out. The
  // slide goes on from the current margin, so a bar caught halfway out does not jump back to the
  // top.
  void Appear() {
    if (closing_) {
      closing_ = false;
      click_close_ = false;
      timer_.Erase(kSlideIn);
      timer_.Erase(kDisplayOver);
      timer_.Erase(kSlideOut);
    }
    // A new notice gets its own display time, also after the old one's ran out.
    timer_.Erase(kDisplayOver);
    // A poll left from the previous notice would go on counting and close the new one early.
    timer_.Erase(kMousePoll);
    Self()->SetHidden(FALSE);
    timer_.SetInterval(kSlideInMs, kSlideIn);
    if (text_) QueryAs<ILWFrame>(text_.get())->Invalidate(FALSE);
    // Lets the next slide step raise OnShow once for this notice.
    show_notified_ = false;
  }

  void OnTimer(DWORD id) {
    // A bar that is not visible neither moves nor uses up its display time. The timer is not
    // erased, so a later tick carries on once the bar can be seen.
    if (id == kSlideIn || id == kDisplayOver) {
      BOOL visible = FALSE;
      Self()->IsVisible(&visible);
      if (!visible) return;
    }
    switch (id) {
      case kSlideIn:
        if (Top() < 0) {
          SetTop(Top() + 1);
          Relayout();
          if (!show_notified_) {
            show_notified_ = true;
            Fire(&ISkribTipStateEvt::OnShow);
          }
        } else {
          timer_.Erase(kSlideIn);
          // Starts counting when the bar has fully arrived, so the slide does not shorten the
          // display time. With 0 no timer starts, and the bar stays until a click or HideTip.
          if (display_ms_ != 0) timer_.SetInterval(display_ms_, kDisplayOver);
        }
        break;
      case kDisplayOver:
        hover_ticks_ = 0;
        timer_.SetInterval(kPollMs, kMousePoll);
        break;
      case kMousePoll: {
        RECT rect{};
        Self()->GetRect(&rect);
        POINT at = Util::LW::GetCursorPos();
        // The count is reset before it is raised, so it stands at 1 while the pointer is inside.
        // The bar then hides on the sixth poll after the pointer leaves, about 600 ms; if the
        // pointer was never there, it takes seven polls.
        if (at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom) hover_ticks_ = 0;
        if (++hover_ticks_ > kPollsBeforeHide) HideTip();
        break;
      }
      case kSlideOut:
        // The pointer or a new notice may have turned the bar back; a late tick must not push it
        // out again.
        if (!closing_) {
          timer_.Erase(kSlideOut);
          break;
        }
        if (Top() < kGoneTop) {
          // Handlers of the closed event may drop the last outside reference, and this object is
          // still used after Raise.
          ComPtr<ISkribTipControl> keep(this);
          timer_.Erase(kSlideOut);
          timer_.Erase(kMousePoll);
          ComPtr<IMVData> closed = Util::Data::CreateMVData();
          if (closed) {
            closed->SetObject<ISkribTipControl>(shell::kTipCtrlKey, this);
            // A link click sets both flags, so the link has to be ruled out here. The close button
            // gives TRUE and FALSE for the two keys, a link FALSE and TRUE, and a bar that timed
            // out FALSE for both.
            closed->SetAs(shell::kClickCloseKey, !click_link_ && click_close_);
            closed->SetAs(shell::kClickLinkKey, click_link_);
          }
          // Cleared after the record has been filled but before Raise, so a handler that shows the
          // bar again starts from a clean state.
          click_close_ = click_link_ = closing_ = false;
          Raise(static_cast<ControlEvent>(shell::kTipClosedEvent), closed.get());
          LRESULT r = 0;
          Self()->CloseFrame(&r);
        } else {
          SetTop(Top() - 1);
          Relayout();
        }
        break;
    }
  }

  void OnCloseClick(IMVData*) {
    click_link_ = false;
    click_close_ = true;
    HideTip();
  }

  // Chooses the action from the link's label and the record's route type. Without a label the
  // record's url_ is the target, and if that is empty too, the click does nothing and the bar
  // stays. With a label, a route type comes first, then the two known labels, and anything else is
  // opened as an address. Each action ends in HideTip.
  void OnLinkClick(IMVData* node) {
    FireReport(kLinkReport);
    std::u16string label;
    if (node) node->Get(kLabel, &label);
    if (label.empty()) {
      if (url_.empty()) return;
      if (!route_type_.empty()) {
        RouteClick(node);
      } else {
        Util::URL::OpenUrlInIM(url_.c_str(), kInsideLevel, u"0");
      }
    } else if (!route_type_.empty()) {
      RouteClick(node);
    } else if (EqualsNoCase(label, kPrivateMsgLabel)) {
      ComPtr<IMVData> page = Util::Data::CreateMVData();
      if (page) page->Set(kPrivateMsgRefresh, true);
      FireNamed(u"UpdateSkribPage", &ISkribPageEvt::UpdateSkribPage, ESKPAGE_PRIVATEMSG,
                Skrib::PageCreator::GetDefaultPageKey(), BOOL{TRUE}, page.get());
      FireReport(kPrivateMsgReport);
      const CMVBSTR type(u"PrivateMsg");
      Fire(&ISkribMainFrameTipEvt::CloseTip, type.get());
    } else if (label == kRepairMusicLabel) {
      SKLOG(3, u"Skrib|Music", u"Click Yellow bar ,repair music dll");
      CFmtString fmt;
      Util::URL::GetSignFmt(fmt);
      Util::URL::OpenUrlInIM(fmt.DoFormat(LoadPluginString(u"Skrib_RepairMusicDll_URL")).c_str(), kInsideLevel, u"0");
      if (auto music = Util::Core::GetService<ISkribMusicMgr>()) music->ReloadPlayer();
    } else {
      Util::URL::OpenUrlInIM(label.c_str(), kInsideLevel, u"0");
    }
    click_close_ = true;
    click_link_ = true;
    HideTip();
  }

  // Hands the click to the host's route service with the route type as parameter and the clicked
  // node passed along.
  void RouteClick(IMVData* node) {
    auto routes = Util::Core::GetService<IHostRouteService>();
    ComPtr<IMVData> params = Util::Data::CreateMVData();
    if (!routes || !params) return;
    params->Set(kRouteType, route_type_);
    routes->Route(kRouteSource, params.get(), node, 0);
  }

  ComPtr<ILWRichStatic> text_;
  ComPtr<ILWButton> close_;
  ComPtr<ILWImageStatic> icon_;
  // show_notified_ starts true so that OnShow waits for the first Appear.
  bool closing_ = false, click_close_ = false, click_link_ = false, show_notified_ = true;
  int hover_ticks_ = 0;
  DWORD max_rows_ = 2, text_color_ = 0, link_color_ = kDefaultLinkColor, display_ms_ = kDefaultDisplayMs;
  WORD icon_id_ = 1;
  std::u16string url_, tooltip_, route_type_;
  CControlEventSink<CMVSkribTipControl> events_{this};
  // The callback holds a raw pointer to this object, which is why Destroy and the destructor both
  // reset the sink.
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
};

SKRIB_OBJECT_ENTRY(CMVSkribTipControl);

namespace shell {
// The returned pointer takes its own reference before the temporary from Make releases its one at
// the end of the statement.
ComPtr<ISkribTipControl> MakeTipControl() { return ComPtr<ISkribTipControl>(com::Make<CMVSkribTipControl>().get()); }
}  // namespace shell
