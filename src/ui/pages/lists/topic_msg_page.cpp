// The messages of one topic, newest first, under the topic's head.

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/openers/api/web_openers.h"
#include "discover/api/topic_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/no_result_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/pages/api/topic_page.h"
#include "ui/pages/lists/list_msg_page.h"
#include "ui/shell/api/page_types.h"

namespace {

constexpr DWORD kItemLimit = 120;
constexpr DWORD kThrottleTimer = 10;
// For this long after a request for more messages, further ones are dropped.
constexpr DWORD kThrottleMs = 800;

}  // namespace

// Refresh and LoadMoreMsg make the same request. Its messages are either there at once and go in
// through AddNow, or they arrive later in OnMsgs, with the loading row shown in between. The inner
// page holds the rows, while this class adds the head and the no-result row.
class CMVTopicMsgPageCtrl final : public pages::CListMsgPage<ISkribTopicMsgPageCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_TopicMsgPageCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    // The page can't work without a topic name, as each request is made by it. Nothing has been
    // built yet at this point, so there is nothing to undo.
    if (!init || !init->Get(Key<std::u16string>{u"TopicName"}, &topic_)) return E_FAIL;
    if (FAILED(inner()->OnCreate(parent, init))) return E_FAIL;
    auto rows = Rows();
    // From here on the inner page exists, so failures go through Fail, which takes it down again.
    if (!rows) return Fail();
    rows->SetItemLimit(kItemLimit);
    // Whoever writes on the topic can be followed from the row.
    rows->EnableAddIdolMode();
    ComPtr<ILWElement> host = HeadHost();
    if (!host || !CreateObjectByIid(CLSID_TopicPageInfoCtrl, ISkribTopicPageInfoCtrl::kIid, head_.PutVoid()) ||
        !head_ || FAILED(head_->OnCreate(host.get(), init))) {
      return Fail();
    }
    reply_->SetHandler(&CMVTopicMsgPageCtrl::OnMsgs);
    FireReport(u"4414B883-69E9-4830-8C90-80ACF149BEEA");
    return S_OK;
  }

  HRESULT Destroy() override {
    // Needs topic_, by which the service knows the logic to release.
    if (auto logic = Logic()) logic->ReleaseTopicLogic(CMVBSTR(topic_).get());
    timer_.Reset();
    reply_.Reset();
    if (head_) head_->Destroy();
    head_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  // ISkribMsgPageCallback
  HRESULT GetPageType(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = ESKPAGE_TOPICMSG;
    return S_OK;
  }
  HRESULT Refresh() override {
    auto logic = Logic();
    if (!logic) return E_FAIL;
    ComPtr<IMVArray> msgs;
    // S_OK means that msgs is filled already; S_FALSE means that the answer will come to reply_.
    // On other results Refresh leaves the page as it is.
    const HRESULT hr = logic->UpdateTopicMsgs(CMVBSTR(topic_).get(), msgs.Put(), reply_.get());
    if (hr == S_OK) {
      AddNow(msgs.get());
    } else if (hr == S_FALSE) {
      ShowBottomLoading(true);
      // While a fetch is under way, "nothing here" would be premature. The kind is not used when
      // hiding.
      ShowNoResult(false, 0);
    }
    return S_OK;
  }
  HRESULT LoadMoreMsg() override {
    if (more_blocked_) return S_OK;
    auto logic = Logic();
    if (!logic) return S_OK;
    ComPtr<IMVArray> msgs;
    const HRESULT hr = logic->UpdateTopicMsgs(CMVBSTR(topic_).get(), msgs.Put(), reply_.get());
    // The old timer goes first, so that one timer at most can lift the block. With a request at 0
    // ms, a call at 500 ms is dropped and one at 900 ms goes through.
    timer_.Erase(kThrottleTimer);
    timer_.SetTimeout(kThrottleMs, kThrottleTimer);
    more_blocked_ = true;
    if (hr == S_OK) {
      AddNow(msgs.get());
    } else if (hr == S_FALSE) {
      ShowBottomLoading(true);
      FireReport(u"E15D2E96-A825-4204-9E47-2A2C10C03864");
    }
    return S_OK;
  }
  HRESULT OpenMoreWebPage() override {
    FireReport(u"9450B1BA-1BC1-414E-934A-CA939AC7F0D4");
    Skrib::URL::OpenTopicWebPage(CMVStringW(topic_));
    return S_OK;
  }
  HRESULT CheckEmptyState(DWORD removed) override {
    // Removed rows also count against the total in the head. Zero is kept away from
    // DecreaseMsgCount, which rejects it.
    if (removed != 0 && head_) head_->DecreaseMsgCount(removed);
    ShowNoResult(RowCount() == 0, kNoResultTopic);
    return S_OK;
  }
  HRESULT OnReply(LONG, IMVData*) override { return S_OK; }

  // ISkribTopicMsgPageCtrl
  HRESULT GetTopicName(BSTR* out) override {
    if (!out) return E_INVALIDARG;
    return CMVBSTR(topic_).CopyTo(out);
  }

 private:
  // The kinds of the no-result row: no messages on the topic, or a failed fetch.
  static constexpr DWORD kNoResultTopic = static_cast<DWORD>(NoResultKind::kNoTopicMsgs);
  static constexpr DWORD kNoResultFailed = static_cast<DWORD>(NoResultKind::kUpdateTimedOut);

  static ComPtr<ITopicMsgUpdateLogicMgr> Logic() { return Util::Core::GetService<ITopicMsgUpdateLogicMgr>(); }

  // Undoes a partly finished OnCreate, the head before the page that hosts it. head_ is still null
  // when the failure came before it was made.
  HRESULT Fail() {
    if (head_) head_->Destroy();
    head_.Reset();
    inner()->Destroy();
    return E_FAIL;
  }

  void AddNow(IMVArray* msgs) {
    auto base = PageBase();
    base->BeginItemUpdate(0);
    AddRows(msgs);
    base->EndItemUpdate();
  }

  HRESULT OnMsgs(LONG result, UINT_PTR, IMVData* reply) {
    auto base = PageBase();
    if (!base) return S_OK;
    base->BeginItemUpdate(1);
    // Done whatever the result, so a failed fetch does not leave the loading row behind.
    HideLoading();
    if (result == CALLBACK_RESULT_SUCCEED && reply) AddRows(reply->GetObject<IMVArray>(u"arrMsgList").get());
    base->EndItemUpdate();
    // Counted after the new rows are in. A failed fetch shows its notice only on an empty page;
    // rows already there stay without one.
    const bool empty = RowCount() == 0;
    ShowNoResult(empty, result == CALLBACK_RESULT_SUCCEED ? kNoResultTopic : kNoResultFailed);
    return S_OK;
  }

  // The control is made the first time it is needed, then kept and only hidden or shown again.
  void ShowNoResult(bool show, DWORD kind) {
    if (!show) {
      if (no_result_) QueryAs<ILWFrame>(no_result_.get())->SetHidden(TRUE);
      return;
    }
    if (!no_result_) {
      ComPtr<ILWElement> host = HeadHost();
      ComPtr<ISkribNoResultCtrl> made;
      if (!host || !CreateObjectByIid(CLSID_NoResultCtrl, ISkribNoResultCtrl::kIid, made.PutVoid()) || !made ||
          FAILED(made->OnCreate(host.get(), nullptr))) {
        return;
      }
      // Stored only once it has been created successfully, so after a failure the next call tries
      // again from the start.
      no_result_ = made;
    }
    no_result_->SetNoResultKind(kind);
    QueryAs<ILWFrame>(no_result_.get())->SetHidden(FALSE);
  }

  void OnThrottleTimer(DWORD id) {
    if (id == kThrottleTimer) more_blocked_ = false;
  }

  std::u16string topic_;
  ComPtr<ISkribTopicPageInfoCtrl> head_;
  ComPtr<ISkribNoResultCtrl> no_result_;
  bool more_blocked_ = false;
  CCallbackSinkHolder<CallbackKeySink<CMVTopicMsgPageCtrl>> reply_{this};
  // The callback holds a bare pointer to this object, so Destroy resets the timer.
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnThrottleTimer(id); }};
};

SKRIB_OBJECT_ENTRY(CMVTopicMsgPageCtrl);
SKRIB_OBJECT_ALIAS(CMVTopicMsgPageCtrl, ISkribTopicMsgPageCtrl::kIid);
