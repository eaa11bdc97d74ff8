// The strip at the top of a relation list: closed a thin bar with its expand button,
// open a frame with the recent-broadcasts check box. The owner does the work.

#include <string>

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/api/strings.h"
#include "platform/lw/api/animation.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/search_box.h"
#include "ui/base/api/layout_loading.h"
#include "ui/profile/api/relation_list.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\RelationList.xml|ListTopOperateCtrl";
constexpr LONG kBarHeight = 15;
// The own idol list opens higher than the others because it alone shows the search panel.
constexpr LONG kOpenHeightOwnIdols = 51;
constexpr LONG kOpenHeight = 24;
// Three steps of 20 ms each make the whole movement last 60 ms.
constexpr DWORD kSteps = 3;
constexpr DWORD kStepMs = 20;
constexpr char16_t kShowReport[] = u"1CEE3589-06F8-4f72-87A9-D76B20A6E694";
constexpr char16_t kHideReport[] = u"06B8EBB3-71E0-4330-BCC7-2858215B102C";
inline constexpr Key<BOOL> kSelfIdols{u"bIsSelfIdolList"};
inline constexpr Key<BOOL> kRecent{u"bIsShowRecentBrd"};
inline constexpr Key<BOOL> kExpand{u"bIsExpand"};
inline constexpr Key<std::u16string> kText{u"bsSearchText"};
inline constexpr Key<BOOL> kDelay{u"bIsDelaySearch"};
inline constexpr Key<INT> kToggleState{u"nState"};

// The right and bottom edges do not belong to the frame: with left 10 and right 20, x = 19 is
// inside and x = 20 is not. A missing frame, or one without a rectangle, contains no point.
bool Inside(ILWFrame* frame, POINT p) {
  RECT r{};
  if (!frame || FAILED(frame->GetRect(&r))) return false;
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

// Turns the controls' events into three events for the owner: expanded, recent broadcasts and
// search. It is the sink of its own animation, so Destroy has to break that link.
class CListTopOperateAreaCtrl final
    : public com::Containable<lw::CLWControlImpl<ISkribListTopOperateArea, ILWAnimationSink>> {
 public:
  static constexpr CLSID kClsid = CLSID_ListTopOperateAreaCtrl;
  using Base = lw::CLWControlImpl<ISkribListTopOperateArea, ILWAnimationSink>;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"OperationPanel", &panel_) || !lw::FindChildAs(self, u"OperateFrame", &frame_) ||
        !lw::FindChildAs(self, u"RecentBrdCheckBtn", &check_) || !lw::FindChildAs(self, u"ExpandBtn", &expand_) ||
        !lw::FindChildAs(self, u"SearchPanel", &search_panel_))
      return E_FAIL;
    ComPtr<ILWSearchBox> box = Util::LW::Create<ILWSearchBox>();
    if (!box || FAILED(box->OnCreate(search_panel_.As<ILWElement>().get(), nullptr))) return E_FAIL;
    // Stored only after its own OnCreate succeeded; SetData and SearchText use it without a null
    // check, relying on OnCreate having failed otherwise.
    search_box_ = box;
    events_.Connect(box.get(), kSearchBoxSearch, &CListTopOperateAreaCtrl::OnSearchCommit);
    events_.Connect(box.get(), kSearchBoxTextChanged, &CListTopOperateAreaCtrl::OnSearchChanged);
    events_.Connect(expand_.get(), ControlEvent::kToggle, &CListTopOperateAreaCtrl::OnToggle);
    events_.Connect(check_.get(), ControlEvent::kCheckChanged, &CListTopOperateAreaCtrl::OnCheck);
    animation_ = Util::LW::Create<ILWSizeAnimation>();
    // The animation is optional: without it OpenOrClose sets the final size at once.
    if (animation_) {
      animation_->SetTarget(frame_.As<ILWFrame>().get());
      animation_->SetSink(this);
    }
    return S_OK;
  }

  HRESULT Destroy() override {
    events_.DisconnectAll();
    if (animation_) {
      animation_->Stop();
      // Stopped first and then unlinked, so the animation keeps no pointer to a control that is
      // being destroyed.
      animation_->SetSink(nullptr);
    }
    return Base::Destroy();
  }

  // Takes over the kind of list and the check state, and leaves the strip closed whatever it was
  // before. Values absent from the record, or a null record, keep what was set earlier.
  HRESULT SetData(IMVData* record) override {
    if (record) {
      record->Get(kSelfIdols, &self_idols_);
      BOOL recent = FALSE;
      if (record->Get(kRecent, &recent)) {
        // While this is set, OnCheck stores the setting and tells the owner but sends no report,
        // because the change comes from the data and not from a click.
        applying_ = true;
        BOOL checked = FALSE;
        check_->GetCheck(&checked);
        // Both sides are reduced to true or false first, since a BOOL can hold any nonzero value
        // for true. When the box already matches, OnCheck is called directly so that the owner
        // still learns the state.
        if ((checked != FALSE) != (recent != FALSE)) {
          check_->SetCheck(recent);
        } else {
          OnCheck(nullptr);
        }
        applying_ = false;
      }
    }
    search_box_->SetPromptText(LoadPluginString(u"Skrib_RelationList_SearchTip"));
    search_panel_->SetHidden(self_idols_ ? FALSE : TRUE);
    open_height_ = self_idols_ ? kOpenHeightOwnIdols : kOpenHeight;
    // The strip may be filled before its page shows; the closed frame takes its width again when it opens.
    const SIZE size = lw::LaidOutSize(SelfFrame());
    frame_->SetSize(size.cx, 0);
    SelfFrame()->SetSize(size.cx, kBarHeight);
    expand_->SetPushed(FALSE);
    expanded_ = FALSE;
    return S_OK;
  }

  // A click on the open strip outside its controls closes it.
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    // Clicks are ignored while the strip is moving. Closing goes through the expand button instead
    // of OpenOrClose, so the button and the strip stay in step.
    if (event && event->id == FrameEvent::kClick && expanded_ && !animating_) {
      const POINT at = Util::LW::GetCursorPos();
      const bool in_check = Inside(check_.As<ILWFrame>().get(), at);
      const bool in_search = Inside(search_panel_.As<ILWFrame>().get(), at);
      // The search panel counts as inside only for the own idol list; elsewhere it is hidden and
      // its area closes the strip like the rest.
      if (self_idols_ ? !in_check && !in_search : !in_check) expand_->SetPushed(FALSE);
    }
    return Base::OnEvent(sender, event, handled, result);
  }

  // ILWAnimationSink
  HRESULT OnAnimationState(IUnknown*, DWORD state) override {
    // Any state other than running ends the movement, so a stopped animation does not leave clicks
    // blocked.
    if (state != kAnimationRunning) animating_ = false;
    return S_OK;
  }

 private:
  // The expand button stays pushed while the strip is open.
  void OnToggle(IMVData* record) {
    // A missing record or state counts as not pushed and closes the strip.
    OpenOrClose(record && record->Value(kToggleState, INT{0}) == kButtonPushed ? TRUE : FALSE);
  }

  // Tells the owner first, then gives the whole strip its final height at once; only the inner
  // frame is animated. An own idol list opens to 51 + 15 = 66, another list to 24 + 15 = 39, and
  // both close to 15.
  void OpenOrClose(BOOL open) {
    expanded_ = open;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kExpand, open);
    RaiseEvent(kStripExpanded, record.get());
    SIZE size{};
    SelfFrame()->GetSize(&size);
    SelfFrame()->SetSize(size.cx, open ? open_height_ + kBarHeight : kBarHeight);
    if (!animation_) {
      frame_->SetSize(size.cx, open ? open_height_ : 0);
      return;
    }
    animation_->SetFromTo(SIZE{size.cx, open ? 0 : open_height_}, SIZE{size.cx, open ? open_height_ : 0});
    animation_->SetTiming(kSteps * kStepMs, kSteps);
    // Set before Start, so that a state reported during Start is not overwritten afterwards.
    animating_ = true;
    animation_->Start();
  }

  void OnCheck(IMVData*) {
    BOOL checked = FALSE;
    check_->GetCheck(&checked);
    // The choice is saved as a setting on each change, also on those that SetData brings in.
    SKCommon::API::SetSettingBool(u"bShowNewestMsg", checked);
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kRecent, checked);
    RaiseEvent(kStripRecentBroadcasts, record.get());
    if (!applying_) FireReport(checked ? kShowReport : kHideReport);
  }

  std::u16string SearchText() {
    std::u16string text;
    search_box_->GetText(&text);
    return text;
  }
  // The owner gets the text and whether it may wait: typing raises it with TRUE, a commit with
  // FALSE.
  void RaiseSearch(const std::u16string& text, BOOL delayed) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kText, text);
    record->Set(kDelay, delayed);
    RaiseEvent(kStripSearch, record.get());
  }
  // Empty text is passed on here, unlike on commit, so the owner learns when the box has been
  // cleared.
  void OnSearchChanged(IMVData*) { RaiseSearch(SearchText(), TRUE); }
  void OnSearchCommit(IMVData*) {
    const std::u16string text = SearchText();
    // Committing an empty box starts no search; the box shows its own empty entry instead.
    if (text.empty()) {
      search_box_->ShowEmptyEntry();
      return;
    }
    RaiseSearch(text, FALSE);
  }

  ComPtr<ILWPanel> panel_, frame_, search_panel_;
  ComPtr<ILWCheckButton> check_;
  ComPtr<ILWButton> expand_;
  ComPtr<ILWSearchBox> search_box_;
  ComPtr<ILWSizeAnimation> animation_;
  BOOL expanded_ = FALSE;
  bool animating_ = false;
  LONG open_height_ = kOpenHeight;
  BOOL self_idols_ = FALSE;
  bool applying_ = false;
  CControlEventSink<CListTopOperateAreaCtrl> events_{this};
};
SKRIB_OBJECT_ENTRY(CListTopOperateAreaCtrl);
SKRIB_OBJECT_ALIAS(CListTopOperateAreaCtrl, ISkribListTopOperateArea::kIid);
