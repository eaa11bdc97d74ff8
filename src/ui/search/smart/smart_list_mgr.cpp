// The one list of suggestions under edit boxes: a popup of ten rows, filled by
// the getter of the request's data type and driven by the box's keys.

#include "ui/search/api/smart_list_mgr.h"

#include <map>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/chat_session.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/layout_loading.h"
#include "ui/search/api/smart_data_getter.h"
#include "ui/shell/api/frames.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\Controls.xml|SmartList";
constexpr int kRows = 10;
constexpr DWORD kHideTimer = 0;
constexpr DWORD kHideDelayMs = 50;
constexpr int kAutoHideReason = 1;
constexpr char16_t kRoundFrame[] = u"com.mirevo.skrib:SkribSmartRoundFrame";
constexpr char16_t kSquareFrame[] = u"com.mirevo.skrib:SkribSmartSquareFrame";
constexpr char16_t kRowSelected[] = u"com.mirevo.skrib:SmartItemSelect";
constexpr char16_t kRowNormal[] = u"com.mirevo.skrib:SmartItemNormal";
constexpr RECT kRoundMargins{3, 2, 3, 4};
constexpr RECT kSquareMargins{1, 1, 1, 1};

// Layout names count from 1 with two digits: row 0 is "Key01" and row 9 is "Key10".
std::u16string RowName(int i) {
  std::u16string name = u"Key";
  name.push_back(static_cast<char16_t>(u'0' + (i + 1) / 10));
  name.push_back(static_cast<char16_t>(u'0' + (i + 1) % 10));
  return name;
}

// The service side of the list: the host starts it and, at shut-down, stops it.
class SmartListService : public com::Dispatch<ISkribService> {
 public:
  HRESULT OnInit() override { return S_OK; }
  HRESULT OnExit() override {
    StopList();
    return S_OK;
  }

 protected:
  virtual void StopList() = 0;
};

}  // namespace

// The list is a popup window: it takes no focus from the box it drops down under.
class CSkribSmartListMgr final : public lw::CLWWindowImpl<ISkribSmartListMgr, SmartListService> {
 public:
  using Base = lw::CLWWindowImpl<ISkribSmartListMgr, SmartListService>;
  static constexpr CLSID kClsid = "3492F184-F724-4683-8178-8DE012322702"_guid;

  CSkribSmartListMgr() : Base(ILWPopupWindow::kIid) { getter_sink_->SetHandler(&CSkribSmartListMgr::OnGetterReply); }
  // Closed by OnExit: while its window stands, the window holds the list.
  ~CSkribSmartListMgr() override { DropParts(); }

  // Starts a request and returns without showing anything. The getter's answer comes to
  // OnGetterReply, which fills the rows and reports kSmartListFilled to the callback; it is then
  // up to the caller to call ShowAt. An empty key, type 0 or a missing callback only hides the
  // list.
  HRESULT RequestSmartList(BSTR key, BYTE data_type, ISkribReplyCallback* callback) override {
    if (!key || !*key || data_type == 0 || !callback) {
      HideNow();
      return S_OK;
    }
    ComPtr<ISkribSmartDataGetter> getter = GetGetter(data_type);
    // An unknown type or a getter that can't be made changes nothing: the former request and its
    // rows stay.
    if (!getter) return S_OK;
    // These four are set before GetSmartData because the getter may answer inside the call, as the
    // one for places does, and OnGetterReply compares the answer with key_ and getter_.
    key_ = key;
    data_type_ = data_type;
    callback_ = callback;
    getter_ = getter;
    // The rows of the former key must not stay on screen while the new answer is awaited.
    HideNow();
    ApplyFrameStyle();
    // For places this reports 0, 0, 0, so an earlier choice does not outlive the text it came
    // from; for other types it does nothing. It relies on data_type_ and getter_ being set above.
    SelectCity({});
    getter->GetSmartData(key, getter_sink_.get());
    return S_OK;
  }

  HRESULT ShowAt(ILWFrame* owner, LONG x, LONG y, LONG width) override {
    EnsureCreated();
    // height_ is 0 until an answer has filled at least one row, so an empty list is not shown.
    if (height_ == 0 || !window_) return S_OK;
    TakeLock();
    ApplyFrameStyle();
    const RECT place{x, y, x + width, y + height_};
    UINT_PTR native = 0;
    window_->GetHWND(&native);
    ComPtr<ILWWindow> owner_window;
    if (owner) owner->GetOwnerWindow(owner_window.Put());
    // The native window is made on the first show; later shows only move it to the new place.
    if (native) {
      window_->MoveWindow(place);
    } else if (FAILED(window_->Create(owner_window.get(), place, 0))) {
      return S_OK;
    }
    // Without an owner window the list is topmost; with one it takes over the owner's topmost
    // state.
    DWORD style = kWindowTopMost;
    if (owner_window) owner_window->GetStyle(&style);
    window_->SetTopMost((style & kWindowTopMost) ? TRUE : FALSE);
    // Shown without activation, so typing goes on in the box.
    window_->ShowWindow(kShowNA);
    shown_ = true;
    return S_OK;
  }

  HRESULT Hide(BOOL now) override {
    if (now) {
      HideNow();
    } else {
      // Dropping the pending timer first makes repeated calls start the 50 ms again. The delay
      // gives focus time to settle before OnHideTimer looks at it.
      hide_timer_.Erase(kHideTimer);
      hide_timer_.SetTimeout(kHideDelayMs, kHideTimer);
    }
    return S_OK;
  }
  HRESULT IsShown(BOOL* out) override {
    if (out) *out = shown_ ? TRUE : FALSE;
    return S_OK;
  }
  // Works only while the list is shown. Up and Down are always taken then; Return is taken only if
  // a row with text is current, so otherwise the box can act on it itself, and the list hides in
  // both cases.
  HRESULT HandleKey(DWORD key, BOOL* handled) override {
    if (!handled) return E_FAIL;
    *handled = FALSE;
    if (!shown_) return S_OK;
    if (key == kVkUp) {
      *handled = TRUE;
      SelectPrevRow();
    } else if (key == kVkDown) {
      *handled = TRUE;
      SelectNextRow();
    } else if (key == kVkReturn) {
      *handled = ChooseCurrentRow() ? TRUE : FALSE;
      HideNow();
    }
    return S_OK;
  }
  HRESULT GetWindow(ILWWindow** out) override {
    if (!out) return E_POINTER;
    EnsureCreated();
    if (!window_) return E_FAIL;
    *out = ComPtr<ILWWindow>(window_).Detach();
    return S_OK;
  }

 private:
  void StopList() override {
    // Closing the window can release the last reference to this object, so one is held until the
    // method ends.
    ComPtr<IUnknown> hold(Identity());
    // Must be read before DropParts, which sets window_ to null.
    const bool built = window_ != nullptr;
    DropParts();
    if (built) CloseWindow(FALSE);
  }
  // Runs from StopList and again from the destructor, so each step has to bear being repeated. The
  // timer and the reply sink go first, before the members their handlers use.
  void DropParts() {
    hide_timer_.Reset();
    getter_sink_.Reset();
    rows_events_.DisconnectAll();
    window_msgs_.DisconnectAll();
    main_msgs_.DisconnectAll();
    main_window_msgs_.DisconnectAll();
    ReleaseLock();
    window_ = nullptr;
    container_.Reset();
    for (auto& r : rows_) r.Reset();
    getters_.clear();
    getter_.Reset();
    callback_.Reset();
  }

  // One getter per type is kept, which preserves its cache between requests and lets OnGetterReply
  // recognise it by pointer. A failed creation is not stored, so the next request tries again.
  ComPtr<ISkribSmartDataGetter> GetGetter(BYTE type) {
    if (auto it = getters_.find(type); it != getters_.end()) return it->second;
    CLSID id{};
    switch (type) {
      case kSmartDataSearchWords:
        id = CLSID_SearchSmartDataGetter;
        break;
      case kSmartDataCities:
        id = CLSID_CitySmartDataGetter;
        break;
      case kSmartDataCompanies:
        id = CLSID_CompanySmartDataGetter;
        break;
      default:
        return nullptr;
    }
    auto getter = Util::Core::CreateObject<ISkribSmartDataGetter>(id);
    if (getter) getters_[type] = getter;
    return getter;
  }

  void EnsureCreated() {
    if (created_) return;
    // Set before Build, so a layout that fails to load is not tried again on each call; created_
    // therefore means attempted, not succeeded.
    created_ = true;
    Build();
    ApplyFrameStyle();
  }
  void Build() {
    // Into this window itself: its inner popup window takes the layout's look and rows.
    ComPtr<ILWElement> self = QueryAs<ILWElement>(Identity());
    if (!inner() || FAILED(CreateLWElementByXtmlEx(GetXtmlPathPrefix() + kLayout, self.get(), nullptr, nullptr, 0)))
      return;
    window_ = this;
    ILWFrame* frame = SelfFrame();
    for (int i = 0; i < kRows; ++i) {
      // A missing row ends the build before the handlers are connected and leaves later pointers
      // null, which is why the rest of the class tests rows_ and container_ before use.
      if (!lw::FindChildAs(frame, RowName(i), &rows_[i])) return;
    }
    if (!lw::FindChildAs(frame, u"Container", &container_)) return;
    for (auto& row : rows_) rows_events_.ConnectEx(row.get(), ControlEvent::kClick, &CSkribSmartListMgr::OnRowClicked);
    window_msgs_.Attach(window_);
    window_msgs_.ConnectWithSender(window_, FrameEvent::kMouseMove, &CSkribSmartListMgr::OnMouseMove);
    window_msgs_.ConnectWithSender(window_, FrameEvent::kMouseEnter, &CSkribSmartListMgr::OnMouseEnter);
    window_msgs_.ConnectWithSender(window_, FrameEvent::kMouseLeave, &CSkribSmartListMgr::OnMouseLeave);
    window_msgs_.Connect(window_, FrameEvent::kKeyDown, &CSkribSmartListMgr::OnWindowKey);
    window_msgs_.Connect(window_, FrameEvent::kWindowDeactivated, &CSkribSmartListMgr::OnDeactivated);
    for (auto& row : rows_) {
      // Rows are connected one by one so that the handlers get the row as sender and can find its
      // index; the same handlers also serve the window itself.
      window_msgs_.ConnectWithSender(row.get(), FrameEvent::kMouseMove, &CSkribSmartListMgr::OnMouseMove);
      window_msgs_.ConnectWithSender(row.get(), FrameEvent::kMouseLeave, &CSkribSmartListMgr::OnMouseLeave);
    }
    HookMainFrame();
  }
  // The popup is placed once, by ShowAt, and does not follow the main window, so it is hidden when
  // that window moves or changes size. If the main frame can't be had, the list works without
  // this.
  void HookMainFrame() {
    auto frames = Util::Core::GetService<ISkribMainFrameMgr>();
    ComPtr<ISkribContainerFrame> container;
    if (frames) frames->GetContainerFrame(container.Put());
    ComPtr<ILWElement> main;
    if (container) container->GetFrameByType(ESKFRAME_MAIN, main.Put());
    if (!main || FAILED(main_msgs_.Attach(main.get()))) return;
    main_msgs_.Connect(main.get(), FrameEvent::kSizeChanged, &CSkribSmartListMgr::OnMainFrameMoved);
    main_msgs_.Connect(main.get(), FrameEvent::kPositionChanged, &CSkribSmartListMgr::OnMainFrameMoved);
    // The frame keeps its place inside its window when the window moves on the screen, and only the window's
    // root hears that.
    ComPtr<ILWFrame> frame = QueryAs<ILWFrame>(main.get()), root;
    if (frame && SUCCEEDED(frame->GetRootFrame(root.Put())) && root && SUCCEEDED(main_window_msgs_.Attach(root.get())))
      main_window_msgs_.Connect(root.get(), FrameEvent::kWindowMoved, &CSkribSmartListMgr::OnMainFrameMoved);
  }

  // Search words get the round frame, the other types the square one. The margins count in the
  // height that FillRows computes, so the style has to be applied before the rows are filled.
  void ApplyFrameStyle() {
    if (!container_ || !window_) return;
    const bool round = data_type_ == kSmartDataSearchWords;
    window_->SetClass(round ? kRoundFrame : kSquareFrame);
    container_->SetMargin(round ? kRoundMargins : kSquareMargins);
    window_->UpdateLayout();
  }

  HRESULT OnGetterReply(LONG result, IMVData* record) {
    if (result != CALLBACK_RESULT_SUCCEED || !record) return S_OK;
    const std::u16string text = record->Value(SmartDataKey::kKey);
    ComPtr<ISkribSmartDataGetter> from = record->GetObject<ISkribSmartDataGetter>(SmartDataKey::kGetter);
    // Late answers are dropped here: if the user typed "a" and then "ab", the answer for "a" no
    // longer equals key_. The getter is compared too, since the same text may have been asked
    // under another type.
    if (text.empty() || !from || text != key_ || from.get() != getter_.get()) return S_OK;
    ComPtr<IMVArray> list = record->Value(SmartDataKey::kList);
    if (!list) return S_OK;
    // The rows and height_ must be ready before the callback hears of them, because it may call
    // ShowAt at once.
    FillRows(list.get());
    ComPtr<IMVData> filled = Util::Data::CreateMVData();
    filled->Set(SmartListKey::kType, kSmartListFilled);
    filled->Set(SmartListKey::kKey, key_);
    filled->Set(SmartListKey::kDataType, data_type_);
    if (ComPtr<ISkribReplyCallback> callback = callback_) callback->OnReply(CALLBACK_RESULT_SUCCEED, filled.get());
    return S_OK;
  }

  void FillRows(IMVArray* list) {
    EnsureCreated();
    // Has to come before count_ is reset: SetRowState ignores an index that is not below count_,
    // and the old row would keep its selected look.
    SetRowState(current_, false, true);
    current_ = -1;
    count_ = 0;
    // Takes at most the first ten entries. Empty ones are skipped and the rows close up, so "a",
    // "", "b" fill rows 0 and 1 and count_ ends at 2.
    for (DWORD i = 0; i < list->GetCount() && i < static_cast<DWORD>(kRows); ++i) {
      std::u16string s;
      if (!list->GetAt(i, &s) || s.empty()) continue;
      // The first suggestion counts as the chosen place until the user picks another; SelectCity
      // ignores this for other types.
      if (i == 0) SelectCity(s);
      if (rows_[count_]) {
        rows_[count_]->SetText(s);
        rows_[count_]->SetHidden(FALSE);
        ++count_;
      }
    }
    for (int i = count_; i < kRows; ++i) {
      if (rows_[i]) rows_[i]->SetHidden(TRUE);
    }
    height_ = 0;
    if (count_ > 0 && rows_[0] && container_) {
      SIZE row{};
      RECT rm{}, cm{};
      rows_[0]->GetSize(&row);
      rows_[0]->GetMargin(&rm);
      container_->GetMargin(&cm);
      // With a row 24 high, row margins of 1 and 1, container margins of 2 and 4 and three rows,
      // this gives (24 + 1 + 1) * 3 + 2 + 4 = 84.
      height_ = (row.cy + rm.top + rm.bottom) * count_ + cm.top + cm.bottom;
    }
  }

  // The round includes a stop at -1, where no row is selected and the box shows the typed text:
  // with three rows Down goes -1, 0, 1, 2, -1.
  void SelectNextRow() {
    if (count_ == 0) return;
    SetRowState(current_, false, true);
    current_ = current_ < 0 ? 0 : current_ < count_ - 1 ? current_ + 1 : -1;
    SetRowState(current_, true, true);
  }
  // The same round backwards: with three rows Up goes -1, 2, 1, 0, -1.
  void SelectPrevRow() {
    if (count_ == 0) return;
    SetRowState(current_, false, true);
    current_ = current_ < 0 ? count_ - 1 : current_ > 0 ? current_ - 1 : -1;
    SetRowState(current_, true, true);
  }

  std::u16string RowText(int i) {
    std::u16string t;
    if (i >= 0 && i < count_ && rows_[i]) rows_[i]->GetText(&t);
    return t;
  }

  // Selecting with notify puts the row's text into the box without starting a search; the mouse
  // handlers pass false, so hovering changes only the look. Unselecting never notifies.
  void SetRowState(int index, bool selected, bool notify) {
    if (index >= 0 && index < count_ && rows_[index]) {
      rows_[index]->SetClass(selected ? kRowSelected : kRowNormal);
      if (!selected) {
        rows_[index]->SetState(0);
        return;
      }
      const std::u16string t = RowText(index);
      if (!t.empty() && notify) NotifySelection(t, false);
      return;
    }
    // Past the ends the box gets back what the user typed.
    if (selected && notify) NotifySelection(key_, false);
  }

  // With no current row RowText gives an empty string, so nothing is sent and the caller learns
  // that nothing was chosen.
  bool ChooseCurrentRow() {
    const std::u16string t = RowText(current_);
    if (t.empty()) return false;
    NotifySelection(t, true);
    return true;
  }

  void NotifySelection(const std::u16string& text, bool fire_search) {
    if (text.empty() || !callback_) return;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(SmartListKey::kType, kSmartListSelection);
    record->Set(SmartListKey::kSelectKey, text);
    record->Set(SmartListKey::kFireSearch, fire_search ? TRUE : FALSE);
    // Held locally because the callback, or a listener of the city event, may start a new request
    // that replaces callback_.
    ComPtr<ISkribReplyCallback> callback = callback_;
    // The place ids go out before the text, so the callback already finds the matching place
    // reported.
    SelectCity(text);
    callback->OnReply(CALLBACK_RESULT_SUCCEED, record.get());
  }

  // Empty text reports zeros without asking the getter. Typed text that came back past the ends is
  // looked up like a row: a name the getter has listed gives its ids, any other gives zeros.
  void SelectCity(const std::u16string& text) {
    if (data_type_ != kSmartDataCities || !getter_) return;
    DWORD country = 0, province = 0, city = 0;
    if (!text.empty()) {
      CMVBSTR key(text);
      getter_->GetCityId(key.get(), &country, &province, &city);
    }
    FireNamed(u"OnSelectCity(dwCountry,dwProv,dwCity)", &ISkribCitySelectEvt::OnSelectCity, country, province, city);
  }

  // May be called at any time, also before the window is built or when the list is already hidden.
  void HideNow() {
    shown_ = false;
    if (window_) window_->ShowWindow(kShowHide);
    ReleaseLock();
  }
  void OnHideTimer() {
    ComPtr<ILWElement> focused;
    if (window_) window_->GetFocusElement(focused.Put());
    // The list stays only if focus has moved into its own window; in every other case the delayed
    // hide is carried out.
    if (!(created_ && shown_ && focused)) HideNow();
  }
  // The flag pairs each lock with one unlock, however often ShowAt and HideNow are called in a
  // row.
  void TakeLock() {
    if (locked_) return;
    locked_ = true;
    Util::Misc::LockAutoHide(kAutoHideReason);
  }
  void ReleaseLock() {
    if (!locked_) return;
    locked_ = false;
    Util::Misc::UnlockAutoHide(kAutoHideReason);
  }

  int IndexOf(ILWElement* sender) {
    // The sender and the stored button may be different interface pointers to one object, so their
    // identities are compared, not the pointers.
    ComPtr<ILWElement> who = lw::detail::Identity(sender);
    for (int i = 0; i < kRows; ++i) {
      if (rows_[i] && lw::detail::Identity(rows_[i].get()) == who) return i;
    }
    return -1;
  }
  LRESULT OnMouseMove(ILWElement* sender, LWEvent* event, BOOL*) {
    const POINT at{event->x, event->y};
    // A move event at the same position is ignored, so a pointer at rest over the list does not
    // take the selection away from the arrow keys.
    if (at.x == last_mouse_.x && at.y == last_mouse_.y) return 0;
    if (const int i = IndexOf(sender); i >= 0 && i < count_) {
      // The old row is unselected before current_ changes; otherwise two rows would look selected.
      SetRowState(current_, false, false);
      current_ = i;
      SetRowState(i, true, false);
    }
    last_mouse_ = at;
    return 0;
  }
  LRESULT OnMouseEnter(ILWElement*, LWEvent* event, BOOL*) {
    // Remembering the entry point keeps a list that opens under a resting pointer from selecting a
    // row before the mouse really moves.
    last_mouse_ = POINT{event->x, event->y};
    return 0;
  }
  LRESULT OnMouseLeave(ILWElement* sender, LWEvent*, BOOL*) {
    RECT r{};
    if (window_) window_->GetWindowRect(&r);
    const POINT p = Util::LW::GetCursorPos();
    // Right and bottom lie outside the rectangle: for a left of 0 and a right of 100, x = 99 is
    // inside and x = 100 is not.
    const bool outside = p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom;
    // Going from one row to the next keeps the selection, since the next move event sets it anew;
    // it is cleared only when the pointer leaves the window.
    if (lw::detail::Identity(sender) == lw::detail::Identity(window_) || outside) {
      SetRowState(current_, false, false);
      current_ = -1;
    }
    return 0;
  }
  LRESULT OnWindowKey(LWEvent* event, BOOL* handled) {
    BOOL taken = FALSE;
    // A key event carries the key code in x. Keys that reach the list's own window are thus
    // treated like those the box passes on.
    HandleKey(static_cast<DWORD>(event->x), &taken);
    if (taken && handled) *handled = TRUE;
    return 0;
  }
  LRESULT OnDeactivated(LWEvent*, BOOL*) {
    HideNow();
    return 0;
  }
  LRESULT OnMainFrameMoved(LWEvent*, BOOL*) {
    HideNow();
    return 0;
  }
  void OnRowClicked(DWORD, ILWElement* row, IMVData*) {
    const int i = IndexOf(row);
    if (i < 0) return;
    // ChooseCurrentRow reads current_, which may still point at a row picked by keyboard, so the
    // clicked row is made current first.
    current_ = i;
    ChooseCurrentRow();
    HideNow();
  }

  // The text of the latest request; it filters late answers and is what the box gets back at the
  // -1 stop.
  std::u16string key_;
  BYTE data_type_ = 0;
  ComPtr<ISkribReplyCallback> callback_;
  ComPtr<ISkribSmartDataGetter> getter_;
  std::map<BYTE, ComPtr<ISkribSmartDataGetter>> getters_;
  CCallbackSinkHolder<ReplySink<CSkribSmartListMgr>> getter_sink_{this};
  MVTimer::CallbackSink hide_timer_{[this](DWORD) { OnHideTimer(); }};
  bool created_ = false, shown_ = false, locked_ = false;
  LONG height_ = 0;
  // The filled rows are the first count_ of rows_; current_ is -1 or an index below count_ once
  // FillRows or the arrow keys have set it.
  int count_ = 0, current_ = -1;
  ComPtr<ILWButton> rows_[kRows];
  ComPtr<ILWFrame> container_;
  // This window once its layout is built; null before and after.
  ILWWindow* window_ = nullptr;
  POINT last_mouse_{};
  CControlEventSink<CSkribSmartListMgr> rows_events_{this};
  CFrameEventSink<CSkribSmartListMgr> window_msgs_{this};
  CFrameEventSink<CSkribSmartListMgr> main_msgs_{this};
  CFrameEventSink<CSkribSmartListMgr> main_window_msgs_{this};
};

SKRIB_OBJECT_ENTRY(CSkribSmartListMgr);
