/*
 * Marks on a message list's scroll bar how far the user had read, and scrolls back there on a
 * click. MarkReadPosition places the mark and remembers the row under it by its time and by a
 * fraction of its height, so the spot can be found again after rows have moved. A short timer then
 * shows the mark. It goes away when it is clicked or when the bar's thumb reaches it. SetMsgPage
 * must come before OnCreate, as scroll view, bar and rows are all reached through the page. A
 * second control draws a dotted line.
 */
#include "ui/base/api/read_tag_ctrl.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/api/object_entry.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/graphics.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/scroll.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_data.h"
#include "ui/items/reader/api/msg_info_read.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\Controls.xml|ReadTagCtrl";
constexpr char16_t kDotLineLayout[] = u"Skrib\\Controls.xml|ReadTagDotLineCtrl";
constexpr DWORD kShowTimer = 1;
constexpr DWORD kShowDelayMs = 100;
constexpr DWORD kScrollTimer = 8;
constexpr DWORD kScrollTickMs = 10;
constexpr LONG kScrollStep = 20;
constexpr LONG kScrollReach = 300;
constexpr int kScrollMaxTicks = 21;
// The first rows of a list need no mark: the user is still near the top.
constexpr int kFirstMarkedRow = 15;
constexpr COLORREF kDotColor = 0xFF9C5E0C;  // RGB(156, 94, 12)

inline constexpr Key<INT> kEvtId{u"nEvtId"};

// The bar's arrows and ends take 16 pixels at each end of the track.
LONG Track(LONG p, LONG h, LONG min, LONG max) { return 16 + (max == min ? 0 : (p - min) * (h - 48) / (max - min)); }

}  // namespace

// Moves a scroll view towards a target, 20 units a 10 ms tick.
class CReadTagScroller {
 public:
  CReadTagScroller() = default;
  // The view holds a destroy listener that points back here, so it has to be removed before this
  // object is gone.
  ~CReadTagScroller() { Stop(true); }

  void Start(ILWScrollView* view, LONG target) {
    // A scroll still under way is finished at once: its view jumps to the old target and is let go
    // before the new one is taken.
    if (running_ && view_) {
      view_->SetScrollPos(0, target_);
      Stop(true);
    }
    steps_ = 0;
    target_ = target;
    view_ = view;
    if (view_) view_->AddDestroyListener(gone_.get());
    running_ = true;
    timer_.SetInterval(kScrollTickMs, kScrollTimer);
  }
  bool running() const { return running_; }

 private:
  void Tick() {
    // With no view there is nothing to scroll, so the timer is simply ended.
    if (!view_) return Stop(false);
    ComPtr<ILWScrollBar> bar;
    view_->GetScrollBar(kScrollVertical, bar.Put());
    BOOL visible = FALSE;
    LONG c = 0;
    if (bar) {
      bar->IsVisible(&visible);
      bar->GetScrollPos(&c);
    }
    LONG next = 0;
    bool on_side = false;
    if (c >= target_) {
      // A long way is cut to its last 300 units. From 1000 to target 0 the first tick goes to 300
      // - 20 = 280, and the fifteenth lands on 0.
      c = std::min(c, target_ + kScrollReach);
      next = c - kScrollStep;
      on_side = next > target_;
    } else {
      c = std::max(c, target_ - kScrollReach);
      next = c + kScrollStep;
      on_side = next < target_;
    }
    // A step that would reach or pass the target is replaced by the target itself. With a hidden
    // or missing bar the position is 0.
    const LONG pos = !visible ? 0 : on_side ? next : target_;
    // Scrolling can run foreign code that destroys the view, and the listener then clears view_.
    // The local reference keeps the object alive until the call returns.
    ComPtr<ILWScrollView> hold = view_;
    hold->SetScrollPos(0, pos);
    // The tick limit ends the scroll even if the target is not reached, so the timer cannot run on
    // without end.
    if (pos == target_ || ++steps_ >= kScrollMaxTicks) Stop(true);
  }

  // Pass false when the listener must not be removed, as when the view is just reporting its own
  // destruction; view_ is then left for the caller to clear.
  void Stop(bool drop_view) {
    running_ = false;
    timer_.Erase(kScrollTimer);
    if (drop_view && view_) {
      view_->RemoveDestroyListener(gone_.get());
      view_.Reset();
    }
  }

  ComPtr<ILWScrollView> view_;
  bool running_ = false;
  LONG target_ = 0;
  int steps_ = 0;
  MVTimer::CallbackSink timer_{[this](DWORD id) {
    if (id == kScrollTimer) Tick();
  }};
  ComPtr<ILWDestroyListener> gone_ = lw::MakeDestroyRelay([this](ILWElement*) {
    Stop(false);
    view_.Reset();
    return S_OK;
  });
};

class CSkribReadTagCtrl final : public lw::CLWControlImpl<ISkribReadTagCtrl> {
 public:
  using Base = lw::CLWControlImpl<ISkribReadTagCtrl>;
  static constexpr CLSID kClsid = CLSID_SkribReadTagCtrl;

  ~CSkribReadTagCtrl() override {
    bar_frames_.DisconnectAll();
    page_frames_.DisconnectAll();
    events_.DisconnectAll();
  }

  HRESULT SetMsgPage(IUnknown* page) override {
    auto typed = QueryAs<ISkribMsgPageCtrl>(page);
    if (!typed) return E_INVALIDARG;
    page_ = typed;
    return S_OK;
  }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (!page_) return E_FAIL;
    ComPtr<ILWScrollBar> bar = Bar();
    // The mark becomes a child of the scroll bar, not of the parent passed in, so its coordinates
    // are the bar's.
    if (!bar || FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, bar.get()))) return E_FAIL;
    if (!lw::FindChildAs(SelfFrame(), u"ReadTagBtn", &button_)) return E_FAIL;
    SetHidden(TRUE);
    bar_frames_.Attach(bar.get());
    bar_frames_.Connect(bar.get(), FrameEvent::kPaint, &CSkribReadTagCtrl::OnBarPaint);
    page_frames_.Attach(page_.get());
    page_frames_.Connect(page_.get(), FrameEvent::kSizeChanged, &CSkribReadTagCtrl::OnPageSize);
    events_.Connect(button_.get(), ControlEvent::kClick, &CSkribReadTagCtrl::OnClick);
    return S_OK;
  }

  HRESULT Destroy() override {
    bar_frames_.DisconnectAll();
    page_frames_.DisconnectAll();
    events_.DisconnectAll();
    return Base::Destroy();
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    // The bar must not take the pointer's entering and leaving of the mark as its own.
    if (event && (event->id == FrameEvent::kMouseEnter || event->id == FrameEvent::kMouseLeave)) return S_OK;
    return Base::OnEvent(sender, event, handled, result);
  }

  // Fails until the mark is shown. If the remembered row is found, its present place gives the
  // position: top 1200, height 80 and fraction 0.25 make 1220. Otherwise the last known position
  // is used.
  HRESULT UpdateTagPosition() override {
    if (!shown_) return E_FAIL;
    if (auto row = FindRemembered()) read_pos_ = row->top + static_cast<LONG>(fraction_ * row->height);
    PlaceAt(Clamp(Track(read_pos_)));
    Invalidate(FALSE);
    return S_OK;
  }

  HRESULT MarkReadPosition(BOOL mark) override {
    if (!mark) {
      // A mark already on show stays up; taking that down is the job of HideReadTag.
      if (!shown_) SetHidden(TRUE);
      read_pos_ = 0;
      Invalidate(FALSE);
      return S_OK;
    }
    ComPtr<ILWScrollBar> bar = Bar();
    if (!bar) return E_FAIL;
    LONG p = 0;
    bar->GetScrollPos(&p);
    const LONG y = Clamp(Track(p));
    const LONG t = Thumb();
    // Refuses the top of the list, a list that does not scroll, and a mark too close to the
    // thumb's place at the top. What passes has t <= y - 15, so with the list at its start the
    // test in OnBarPaint, 16 + t >= y + 3, does not hold and the mark is not hidden again at once.
    if (p == 0 || t < 0 || y - 15 < t) return E_FAIL;
    int index = -1;
    Remember(p, &index);
    if (index >= 0 && index < kFirstMarkedRow) return E_FAIL;
    PlaceAt(y);
    // Erasing first restarts the delay, so several calls in a row show the mark once.
    show_timer_.Erase(kShowTimer);
    show_timer_.SetTimeout(kShowDelayMs, kShowTimer);
    read_pos_ = p;
    Invalidate(FALSE);
    return S_OK;
  }

  HRESULT GetReadScrollPos(int* out) override {
    if (out) *out = read_pos_;
    return S_OK;
  }

  // Forgets the remembered row too, so code that still needs its place has to work it out before
  // calling this.
  HRESULT HideReadTag() override {
    fraction_ = 0.0;
    shown_ = false;
    remembered_time_ = 0;
    SetHidden(TRUE);
    return S_OK;
  }

 private:
  struct Row {
    LONG top;
    LONG height;
  };

  ComPtr<ILWScrollView> View() {
    ComPtr<ILWScrollView> view;
    if (page_) page_->GetScrollView(view.Put());
    return view;
  }
  ComPtr<ILWScrollBar> Bar() {
    ComPtr<ILWScrollBar> bar;
    if (auto view = View()) view->GetScrollBar(kScrollVertical, bar.Put());
    return bar;
  }
  ComPtr<ISkribMsgItemCtrlMgr> Rows() {
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    if (page_) page_->GetMsgItemCtrlMgr(rows.Put());
    return rows;
  }

  struct Geometry {
    LONG h = 0, min = 0, max = 0, page = 0;
  };
  Geometry BarGeometry() {
    Geometry g;
    if (auto bar = Bar()) {
      SIZE s{};
      bar->GetSize(&s);
      g.h = s.cy;
      bar->GetScrollRange(&g.min, &g.max);
      bar->GetPageSize(&g.page);
    }
    return g;
  }
  LONG Track(LONG p) {
    Geometry g = BarGeometry();
    return ::Track(p, g.h, g.min, g.max);
  }
  // The thumb's extent; -1 for a list that does not scroll.
  LONG Thumb() {
    Geometry g = BarGeometry();
    if (g.max == g.min) return -1;
    return (g.h - 48) * g.page / (g.max - g.min) + 18;
  }
  // Keeps the mark 16 pixels inside the bar. For a bar from 0 to 448 the result lies between 16
  // and 432.
  LONG Clamp(LONG y) {
    RECT r{};
    if (auto bar = Bar()) bar->GetWindowPos(&r);
    if (y <= r.top + 15) return r.top + 16;
    if (y >= r.bottom - 15) return r.bottom - 16;
    return y;
  }
  // The mark spans the bar's width at `top`, keeping its height.
  void PlaceAt(LONG top) {
    RECT r{};
    GetWindowPos(&r);
    SIZE bar{};
    if (auto b = Bar()) b->GetSize(&bar);
    // The last two arguments are the right and bottom edges, not width and height. The mark's own
    // width is used if the bar gives none.
    SetWindowPos(0, top, bar.cx > 0 ? bar.cx : r.right - r.left, top + (r.bottom - r.top));
  }

  // A row's top and height in list positions.
  bool RowPlace(ISkribMsgItemCtrl* row, Row* out) {
    auto view = View();
    if (!view || !row) return false;
    RECT view_rect{}, rect{};
    view->GetRect(&view_rect);
    row->GetRect(&rect);
    POINT scroll{};
    view->GetScrollPos(&scroll);
    // Both rectangles share one coordinate system, so their difference is the offset within the
    // view, and the scroll position turns it into a list position: 340 - 100 + 1000 = 1240.
    out->top = rect.top - view_rect.top + scroll.y;
    out->height = rect.bottom - rect.top;
    return true;
  }

  // Gives 0 when the row, its data or its record is missing; remembered_time_ uses the same 0 for
  // nothing remembered.
  static DWORD RowTime(ISkribMsgItemCtrl* row) {
    ComPtr<ISkribMsgItemData> data;
    ComPtr<IMVData> record;
    if (!row || FAILED(row->GetMsgItemData(data.Put())) || !data || FAILED(data->GetMsgRecord(record.Put()))) return 0;
    return CSKMsgInfoRead(record.get()).GetTime();
  }

  HRESULT Remember(LONG p, int* index) {
    auto rows = Rows();
    auto view = View();
    if (!rows || !view) return E_FAIL;
    RECT view_rect{};
    view->GetRect(&view_rect);
    POINT scroll{};
    view->GetScrollPos(&scroll);
    ComPtr<ISkribMsgItemCtrl> row;
    // Looks one pixel inside the left edge, at the height where list position p now appears. The
    // row's index goes back to the caller, which uses it to refuse the first rows.
    rows->ItemFromPoint(view_rect.left + 1, view_rect.top + (p - scroll.y), row.Put(), index);
    if (*index >= 0 && *index < kFirstMarkedRow) return S_OK;
    // A row without height is refused, because the height is the divisor below.
    Row place{};
    if (!row || !RowPlace(row.get(), &place) || place.height <= 0) return E_FAIL;
    remembered_time_ = RowTime(row.get());
    // With p = 1220 and a row of height 80 starting at 1200 the fraction is 20 / 80 = 0.25.
    fraction_ = static_cast<double>(p - place.top) / place.height;
    return S_OK;
  }

  // May set fraction_ to 0, so callers read fraction_ only after this call.
  std::optional<Row> FindRemembered() {
    if (!remembered_time_) return std::nullopt;
    auto rows = Rows();
    std::vector<ComPtr<ISkribMsgItemCtrl>> sorted;
    if (!rows || FAILED(rows->GetSortedItems(&sorted))) return std::nullopt;
    for (auto& row : sorted) {
      const DWORD time = RowTime(row.get());
      // Skips rows newer than the remembered one, which relies on the rows coming newest first.
      // With 500 remembered and rows at 700, 600 and 450, the search stops at 450.
      if (time != remembered_time_ && time >= remembered_time_) continue;
      // The remembered message is gone: the first older row stands in, from its top.
      if (time < remembered_time_) fraction_ = 0.0;
      Row place{};
      if (RowPlace(row.get(), &place)) return place;
      return std::nullopt;
    }
    return std::nullopt;
  }

  LRESULT OnBarPaint(LWEvent* event, BOOL*) {
    if (!event || !shown_) return 0;
    auto bar = Bar();
    LONG p = 0;
    if (bar) bar->GetScrollPos(&p);
    const LONG thumb = Thumb();
    RECT r{};
    GetWindowPos(&r);
    // The thumb's lower end has come 3 pixels into the mark, so the user is back at the old spot.
    // With a thumb of 98 and the mark at 300 this happens once Track(p) reaches 205.
    if (thumb >= 0 && Track(p) + thumb >= r.top + 3) HideReadTag();
    return 0;
  }

  LRESULT OnPageSize(LWEvent*, BOOL*) {
    // Rows can take other heights when the page is resized, so the place is worked out again. The
    // failure for a hidden mark does not matter here.
    UpdateTagPosition();
    return 0;
  }

  void Raise(INT id) {
    auto record = Util::Data::CreateMVData();
    record->Set(kEvtId, id);
    RaiseEvent(static_cast<DWORD>(id), record.get());
  }

  void OnClick(IMVData*) {
    // Listeners may release the control while the event is raised, and members are still used
    // afterwards.
    ComPtr<IUnknown> hold(Identity());
    Raise(kReadTagClicked);
    LONG target = read_pos_;
    // Has to come before HideReadTag, which clears the remembered time and the fraction. Without a
    // row the last known position is the target.
    if (auto row = FindRemembered()) target = row->top + static_cast<LONG>(fraction_ * row->height);
    if (auto view = View()) scroller_.Start(view.get(), target);
    HideReadTag();
  }

  void OnShowTimer(DWORD id) {
    if (id != kShowTimer) return;
    // Raised while shown_ is still false, so a listener that calls UpdateTagPosition at this point
    // gets E_FAIL.
    Raise(kReadTagShown);
    shown_ = true;
    SetHidden(FALSE);
  }

  ComPtr<ISkribMsgPageCtrl> page_;
  LONG read_pos_ = 0;
  // How far down the remembered row the reading position lies, as a share of its height; this
  // survives a change of height, which a pixel offset would not.
  double fraction_ = 0.0;
  bool shown_ = false;
  DWORD remembered_time_ = 0;
  ComPtr<ILWButton> button_;
  MVTimer::CallbackSink show_timer_{[this](DWORD id) { OnShowTimer(id); }};
  CReadTagScroller scroller_;
  CFrameEventSink<CSkribReadTagCtrl> bar_frames_{this};
  CFrameEventSink<CSkribReadTagCtrl> page_frames_{this};
  CControlEventSink<CSkribReadTagCtrl> events_{this};
};

// One vertical dotted line down the middle of the control.
class CSkribReadTagDotLineCtrl final : public lw::CLWControlImpl<ILWControl> {
 public:
  using Base = lw::CLWControlImpl<ILWControl>;
  static constexpr CLSID kClsid = CLSID_SkribReadTagDotLineCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    return FAILED(LoadLayout(GetXtmlPathPrefix() + kDotLineLayout, parent)) ? E_FAIL : S_OK;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && event->id == FrameEvent::kCanvasPaint && event->canvas) {
      const LONG w = event->x, h = event->y;
      // Each dot is one pixel and is followed by a gap of one. A height of 5 gets dots at 0, 2 and
      // 4.
      for (LONG y = 0; y < h; y += 2) event->canvas->FillRect(RECT{w / 2, y, w / 2 + 1, y + 1}, kDotColor);
      return S_OK;
    }
    return Base::OnEvent(sender, event, handled, result);
  }
};

SKRIB_OBJECT_ENTRY(CSkribReadTagCtrl);
SKRIB_LW_CLASS(CSkribReadTagCtrl, u"SkribReadTagCtrl");
SKRIB_OBJECT_ENTRY(CSkribReadTagDotLineCtrl);
SKRIB_LW_CLASS(CSkribReadTagDotLineCtrl, u"SkribReadTagDotLineCtrl");
