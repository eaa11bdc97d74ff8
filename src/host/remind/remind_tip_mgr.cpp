// The remind tip manager: takes in the messages that the reminders logic announces,
// keeps the newest 15 as tips (each message once while among the last 50 taken in),
// shows the newest in the one tip window unless the host's tip switch is off, pages
// through the queue and lets the window fade after five seconds. The queue goes with
// the window.

#include "host/api/remind_tip.h"

#include <algorithm>
#include <deque>
#include <list>
#include <memory>

#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/service.h"
#include "data/api/msg_query.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/full_screen.h"
#include "platform/lw/api/relays.h"
#include "platform/services/full_screen_gate.h"
#include "platform/services/host_notify_hook.h"
#include "platform/services/setting_page_service.h"
#include "platform/services/tip_service.h"
#include "platform/taskline/callback_sink.h"
#include "timeline/api/remind_msg_logic.h"
#include "ui/items/reader/api/msg_info_read.h"

namespace host {

namespace {

constexpr char16_t kTag[] = u"Skrib|Remind";
constexpr size_t kMaxTips = 15;
// Larger than kMaxTips, so a message whose tip has been pushed out of the queue is still
// recognised and does not come back as new.
constexpr size_t kSeenKept = 50;
constexpr DWORD kHideTimer = 2;
constexpr DWORD kHideMs = 5000;
// Passed to every query and release of a message here; a reference must be given back to the same
// store it was taken from.
constexpr int kStore = 1;
constexpr BYTE kTypePrivate = 3;
// A message of this source and type is never a tip.
constexpr BYTE kFromNoTip = 22, kTypeNoTip = 7;

inline constexpr Key<BYTE> kStatus{u"cStatus"};

// time orders the queue. held decides whether GiveBack has anything to release.
struct RemindTipItem {
  UINT64 id = 0;
  DWORD time = 0;
  ComPtr<IMVData> tip;
  bool held = false;  // holds a store reference on the message
};

/// Hears the host's tip switch.
class CTipSwitch final : public com::Object<ITipHookEvt> {
 public:
  explicit CTipSwitch(std::function<HRESULT(DWORD)> on) : on_(std::move(on)) {}
  // The callback captures the manager, so it is emptied before the manager goes; a late notice
  // then just returns S_OK.
  void Cut() { on_ = {}; }
  HRESULT OnHostNotify(DWORD value, DWORD) override { return on_ ? on_(value) : S_OK; }

 private:
  std::function<HRESULT(DWORD)> on_;
};

/// The reminders logic finds the manager's listener through the manager's extension query.
class CRemindListener final : public com::Object<ISkribRemindMsgEvt> {
 public:
  explicit CRemindListener(std::function<HRESULT(IMVArray*)> on) : on_(std::move(on)) {}
  void Cut() { on_ = {}; }
  HRESULT OnRemindMsgNotify(IMVArray* msgs) override { return on_ ? on_(msgs) : S_OK; }

 private:
  std::function<HRESULT(IMVArray*)> on_;
};

}  // namespace

// Messages enter through the listener, are filtered and sorted into queue_, and ShowTipAt puts one
// of them in the window. current_ is the index last shown. Every item with held set owes the store
// one release, which is paid either when the queue is trimmed or in ReleaseAllTips.
class CMVMsgRemindTipMgr final : public Service<IMsgRemindTipMgr> {
 public:
  static constexpr CLSID kClsid = "4D961CB7-8A09-4DC1-9F35-29C9EF6A4C9A"_guid;

  ~CMVMsgRemindTipMgr() override {
    // The three callback objects are disarmed before the queue is released, so none of them can
    // call into a manager that is half gone.
    listener_->Cut();
    tip_switch_->Cut();
    lw::ResetRelay(window_gone_.get());
    ReleaseAllTips();
  }

  HRESULT OnInit() override {
    switch_ = Subscription(ITipHookEvt::kIid, static_cast<ITipHookEvt*>(tip_switch_.get()), kHostNotifyTipSwitch, 0);
    if (auto state = Util::Core::GetService<IMainFrameState>()) {
      BYTE hidden = 0;
      // If the main frame is already hidden at start, tips stay suppressed until OnTipSwitch
      // receives 1.
      if (SUCCEEDED(state->IsMainFrameHidden(&hidden)) && hidden) suppressed_ = true;
    }
    return S_OK;
  }
  HRESULT OnExit() override {
    switch_.End();
    return S_OK;
  }

  // ISkribExtensionProvider: the listener of the reminders.
  HRESULT GetExtension(REFIID point, REFCLSID, DWORD_PTR, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (point != ISkribRemindMsgEvt::kIid) return E_NOINTERFACE;
    *out = static_cast<ISkribRemindMsgEvt*>(listener_.get());
    // The caller receives a reference of its own, as COM requires for a returned interface.
    listener_->AddRef();
    return S_OK;
  }

  HRESULT ShowNextTip() override {
    // Paging passes false for a new arrival and leaves the hide timer as it is.
    ShowTipAt(Wrap(static_cast<long>(current_) + 1), false);
    return S_OK;
  }
  HRESULT ShowPrevTip() override {
    ShowTipAt(Wrap(static_cast<long>(current_) - 1), false);
    return S_OK;
  }
  HRESULT OpenRemindSetting() override {
    if (auto pages = Util::Core::GetService<ISettingPageService>()) pages->OpenPage(CMVBSTR(u"Page_MsgRemind"));
    return S_OK;
  }
  HRESULT GetTipCount(DWORD* count) override {
    if (!count) return E_INVALIDARG;
    *count = static_cast<DWORD>(queue_.size());
    return S_OK;
  }
  HRESULT CloseCurrentTip(DWORD only_private, DWORD reserved) override {
    // Setting both arguments is refused, and so is a call with no window or no current tip.
    if (!window_ || (only_private && reserved) || current_ >= queue_.size()) return E_FAIL;
    const UINT64 id = std::next(queue_.begin(), static_cast<long>(current_))->tip->Value(RemindTipKey::kMsgId);
    ComPtr<IMVData> msg;
    // No release follows this query, unlike the QueryMsg in AddRemindMsgs.
    if (!id || !UtilSkrib::Msg::QueryMsgUnAddRef(id, kStore, msg.Put()) || !msg) return E_FAIL;
    // With only_private set, a message of another type leaves the window open and the call still
    // returns S_OK.
    if (!only_private || CSKMsgInfoRead(msg.get()).GetType() == kTypePrivate) window_->HideTip(TRUE);
    return S_OK;
  }

 private:
  HRESULT OnNotifyMsgUpdate(IMVArray* msgs) {
    SKLOG(3, kTag, u"%s", u"CMVMsgRemindTipMgr::OnNotifyMsgUpdate Received New Msg");
    if (!msgs) return E_FAIL;
    // True from AddRemindMsgs means that a non-empty list came in, not that a tip was added, hence
    // the separate test of the queue.
    if (AddRemindMsgs(msgs) && !queue_.empty()) {
      ShowTipAt(0, true);
      RestartHideTimer();
    }
    return S_OK;
  }

  bool AddRemindMsgs(IMVArray* msgs) {
    if (!msgs || msgs->GetCount() == 0) return false;
    for (DWORD i = 0; i < msgs->GetCount(); ++i) {
      ComPtr<IMVData> record;
      if (!msgs->GetAt(i, &record) || !record) continue;
      const UINT64 id = record->Value(RemindKey::kTweetId);
      // Tested before the id is remembered, so the same message can still become a tip if it comes
      // again with status 0.
      if (record->Value(kStatus) != 0) continue;
      if (std::find(seen_.begin(), seen_.end(), id) != seen_.end()) continue;
      // Remembered before the store is asked, so a message rejected below is not examined again.
      // The 51st id pushes out the oldest.
      seen_.push_back(id);
      if (seen_.size() > kSeenKept) seen_.pop_front();
      ComPtr<IMVData> tip = Util::Data::CreateMVData();
      if (!tip) continue;
      tip->Set(RemindTipKey::kMsgId, id);
      tip->Set(RemindTipKey::kTitle, record->Value(RemindKey::kTitle));
      tip->Set(RemindTipKey::kBtn, record->Value(RemindKey::kBtn));
      tip->Set(RemindTipKey::kMainType, record->Value(RemindKey::kMainType));
      tip->Set(RemindTipKey::kSubType, record->Value(RemindKey::kSubType));
      RemindTipItem item{id, CSKMsgInfoRead(record.get()).GetTime(), tip, false};
      SKLOG(3, u"SKMsg", u"ID = [%I64u], 消息提醒模块中需要使用", id);
      ComPtr<IMVData> stored;
      // Only a successful query leaves a reference to give back; an item without one must not
      // release anything later.
      item.held = UtilSkrib::Msg::QueryMsg(id, kStore, stored.Put()) && stored;
      const CSKMsgInfoRead msg(stored.get());
      if (stored && msg.GetFrom() == kFromNoTip && msg.GetType() == kTypeNoTip) {
        // The item never reaches the queue, so GiveBack will not see it and its reference has to
        // be returned here.
        UtilSkrib::Msg::ReleaseMsg(id, kStore);
        continue;
      }
      // A message the store lacks still makes its tip: the window keeps what it showed.
      queue_.push_front(std::move(item));
    }
    // The list sort is stable and new items were put in front, so of two messages with the same
    // time the one taken in later stays first.
    queue_.sort([](const RemindTipItem& a, const RemindTipItem& b) { return a.time > b.time; });
    // With 17 items the two oldest go. Each gives back its reference before it is removed.
    while (queue_.size() > kMaxTips) {
      GiveBack(queue_.back());
      queue_.pop_back();
    }
    return true;
  }

  // Paging runs in a circle: with three tips, next from 2 asks for 3 and gets 0, previous from 0
  // asks for -1 and gets 2. For an empty queue the result is no valid index, which ShowTipAt turns
  // away.
  size_t Wrap(long index) const {
    const long n = static_cast<long>(queue_.size());
    if (index < 0) return static_cast<size_t>(n - 1);
    if (index > n - 1) return 0;
    return static_cast<size_t>(index);
  }

  // The user's option says no tips over another program's full screen, and one shows.
  static bool FullScreenPrevents() {
    auto gate = Util::Core::GetService<IHostFullScreenGate>();
    DWORD on = 0;
    if (!gate || FAILED(gate->QueryGate(&on)) || !on) return false;
    // -1 cannot be mistaken for kind 0, the only one that holds tips back. A missing gate service
    // or a failed query lets them through.
    int kind = -1;
    if (!Util::WinScreenStatus::IsInFullScreen(&kind, nullptr) || kind != 0) return false;
    SKLOG(3, kTag, u"%s", u"全屏情况下，不显示tips");
    return true;
  }

  void ShowTipAt(size_t index, bool new_arrival) {
    if (queue_.empty() || index >= queue_.size()) return;
    // Suppressed tips stay queued; the newest is shown when the switch comes on again.
    if (suppressed_ || FullScreenPrevents()) {
      SKLOG(3, kTag, u"%s", u"preventshow remind tips!");
      return;
    }
    // A reference of its own keeps the record alive if the queue is cleared while the tip is being
    // shown.
    ComPtr<IMVData> tip = std::next(queue_.begin(), static_cast<long>(index))->tip;
    if (!tip) return;
    if (!window_) {
      ComPtr<IMsgRemindTipWnd> window;
      if (!CreateObjectByIid(kMsgRemindTipWndClsid, IMsgRemindTipWnd::kIid, window.PutVoid()) || !window ||
          FAILED(window->OnCreate(nullptr, nullptr))) {
        return;
      }
      // Kept only after OnCreate has succeeded, so a failed attempt leaves window_ null and the
      // next tip tries again.
      window_ = window;
      FireReport(u"0E1466E7-5C79-4CFE-BBBA-23886FB4379D");
      window_->AddDestroyListener(window_gone_.get());
    }
    CFmtString fmt;
    // The window counts from 1: index 0 of 15 reads "1/15".
    fmt.PropertyLong(u"index", static_cast<LONG>(index + 1));
    fmt.PropertyLong(u"total", static_cast<LONG>(queue_.size()));
    tip->Set(RemindTipKey::kIndex, std::u16string(fmt.DoFormat(u"$index$/$total$")));
    tip->Set(RemindTipKey::kMax, static_cast<DWORD>(queue_.size()));
    current_ = index;
    // Showing may end in the window's destruction, and OnWindowDestroyed then resets window_; the
    // local reference keeps the object alive until the call returns.
    ComPtr<IMsgRemindTipWnd> hold = window_;
    hold->ShowTip(tip.get(), new_arrival ? TRUE : FALSE);
  }

  void RestartHideTimer() {
    // The old interval is dropped first, so each arrival gets its full five seconds.
    timer_.Erase(kHideTimer);
    timer_.SetInterval(kHideMs, kHideTimer);
  }

  void OnHideTimer(DWORD id) {
    if (id != kHideTimer) return;
    // An interval would fire again, so it is removed at its first call.
    timer_.Erase(kHideTimer);
    if (window_) window_->HideTip(TRUE);
  }

  HRESULT OnTipSwitch(DWORD state) {
    if (state == 1) {
      suppressed_ = false;
      // With an empty queue this shows nothing, and the timer then finds no window to hide.
      ShowTipAt(0, true);
      RestartHideTimer();
      return S_OK;
    }
    if (state == 0) {
      suppressed_ = true;
      return S_OK;
    }
    return E_FAIL;
  }

  HRESULT OnWindowDestroyed(ILWElement* element) {
    if (!element) return E_INVALIDARG;
    // One COM object can have different pointers for different interfaces; only the IUnknown
    // pointers are fit to tell whether the two are the same object.
    if (window_ && QueryAs<IUnknown>(element).get() == QueryAs<IUnknown>(window_.get()).get()) {
      window_.Reset();
      ReleaseAllTips();
    }
    return S_OK;
  }

  static void GiveBack(const RemindTipItem& item) {
    if (item.held) UtilSkrib::Msg::ReleaseMsg(item.id, kStore);
  }

  void ReleaseAllTips() {
    for (const RemindTipItem& item : queue_) {
      SKLOG(3, u"SKMsg", u"ID = [%I64u], 消息提醒模块中使用完毕", item.id);
      GiveBack(item);
    }
    // seen_ is left alone, so messages whose tips went with the window are not shown again while
    // they are remembered.
    queue_.clear();
    current_ = 0;
  }

  std::list<RemindTipItem> queue_;
  std::deque<UINT64> seen_;
  size_t current_ = 0;
  bool suppressed_ = false;
  ComPtr<IMsgRemindTipWnd> window_;
  ComPtr<CRemindListener> listener_ =
      com::Make<CRemindListener>([this](IMVArray* msgs) { return OnNotifyMsgUpdate(msgs); });
  ComPtr<CTipSwitch> tip_switch_ = com::Make<CTipSwitch>([this](DWORD state) { return OnTipSwitch(state); });
  ComPtr<ILWDestroyListener> window_gone_ =
      lw::MakeDestroyRelay([this](ILWElement* element) { return OnWindowDestroyed(element); });
  Subscription switch_;
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnHideTimer(id); }};
};

}  // namespace host

using host::CMVMsgRemindTipMgr;
SKRIB_OBJECT_ENTRY(CMVMsgRemindTipMgr);
