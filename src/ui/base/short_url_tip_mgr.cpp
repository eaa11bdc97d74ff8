/*
 * Shows a tip with the long address of the short link under the pointer. SetHoverLink records the
 * message and its rectangle, SendShortUrlQuery sends the link with that message's id, and the
 * reply opens a tip only if the same message is still hovered and the cursor is inside the
 * rectangle. One tip exists at a time, in tip_. Everything bound to the host is released by LetGo
 * when the host stops and made again on later use.
 */
#include <atomic>

#include "core/api/core.h"
#include "core/api/log.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/services/cs_cmd_service.h"
#include "platform/services/host_notify_hook.h"
#include "platform/taskline/dead_queue.h"
#include "platform/taskline/lock.h"
#include "ui/base/api/short_url_tip.h"
#include "ui/base/short_url_codec.h"

namespace {

constexpr char16_t kLogTag[] = u"Skrib|CsCmd";
// Before the host's services stop.
constexpr DWORD kDeadQueuePriority = 50;

// Right and bottom are outside: for {0,0,10,10} the point 9,9 is in and 10,10 is not. An empty
// rectangle holds no point.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

class CHostNotifySink final : public com::Object<ITipHookEvt> {
 public:
  explicit CHostNotifySink(CShortUrlTipMgr* owner) : owner_(owner) {}
  HRESULT OnHostNotify(DWORD value, DWORD second) override {
    return owner_ ? owner_->OnHostNotify(value, second) : E_UNEXPECTED;
  }
  // The sink can be referenced after the manager lets go; from here on it answers E_UNEXPECTED
  // instead of using the raw pointer.
  void Detach() { owner_ = nullptr; }

 private:
  CShortUrlTipMgr* owner_;
};

}  // namespace

CShortUrlTipMgr* CShortUrlTipMgr::GetInstance() {
  static std::atomic<CShortUrlTipMgr*> instance{nullptr};
  static Taskline::Lock lock;
  // Fast path without the lock. The acquire pairs with the release store below, so a caller that
  // sees the pointer also sees the finished object.
  if (CShortUrlTipMgr* made = instance.load(std::memory_order_acquire)) return made;
  Taskline::AutoLock hold(lock);
  // Another thread may have made the manager while this one waited for the lock.
  if (CShortUrlTipMgr* made = instance.load(std::memory_order_relaxed)) return made;
  static CShortUrlTipMgr manager;
  instance.store(&manager, std::memory_order_release);
  return &manager;
}

CShortUrlTipMgr::CShortUrlTipMgr() { Listen(); }

CShortUrlTipMgr::~CShortUrlTipMgr() { LetGo(); }

void CShortUrlTipMgr::Listen() {
  // Runs on each SetHoverLink too, because CancelTip and LetGo end the subscription. After
  // CancelTip alone the old sink is used again.
  if (host_notify_) return;
  if (!host_sink_) host_sink_ = com::Make<CHostNotifySink>(this);
  host_notify_ = Subscription(ITipHookEvt::kIid, host_sink_.get(), kHostNotifyPointerLeft);
  LetGoAtStop();
}

void CShortUrlTipMgr::LetGoAtStop() {
  // Hosts come and go in one process: let go of the tip and the host before each one stops.
  if (let_go_queued_) return;
  // The flag keeps one queued call per host run. The call clears it first, so the next Listen or
  // query can queue a new one.
  let_go_queued_ = true;
  Util::Misc::AddToDeadQueue(
      [this] {
        let_go_queued_ = false;
        LetGo();
      },
      kDeadQueuePriority);
}

void CShortUrlTipMgr::LetGo() {
  // The subscription ends before its sink is detached and released.
  CancelTip();
  if (host_sink_) static_cast<CHostNotifySink*>(host_sink_.get())->Detach();
  host_sink_.Reset();
  cs_callback_.reset();
}

void CShortUrlTipMgr::SetHoverLink(UINT64 msg_id, const RECT* rect) {
  Listen();
  if (msg_id != hovered_msg_) {
    // HideTip zeroes hovered_msg_, so the new id must be stored after it. For the same message the
    // tip stays and only the rectangle is renewed.
    HideTip();
    hovered_msg_ = msg_id;
  }
  hovered_rect_ = rect ? *rect : RECT{};
}

void CShortUrlTipMgr::HideTip() {
  hovered_msg_ = 0;
  hovered_rect_ = RECT{};
  DropTip();
}

void CShortUrlTipMgr::HideTipIfOwner(UINT64 msg_id) {
  // A message that is no longer the hovered one cannot close the tip of the next.
  if (msg_id == hovered_msg_) HideTip();
}

void CShortUrlTipMgr::CancelTip() {
  host_notify_.End();
  HideTip();
}

HRESULT CShortUrlTipMgr::SendShortUrlQuery(std::u16string_view url) {
  ComPtr<IMVData> request = Util::Data::CreateMVData();
  request->Set(kCsCmdNo, short_url::kCmdNo);
  request->Set(short_url::kSubCmd, short_url::kSubCmdResolve);
  request->Set(short_url::kFromFlag, short_url::kFromMsgText);
  request->Set(short_url::kUrl, std::u16string(url));
  // The reply handler gets this request back and compares the id with the message hovered by then.
  request->Set(short_url::kMsgId, hovered_msg_);
  SKLOG(3, kLogTag, u"CS CmdNo=0x167, Send Data");
  auto service = Util::Core::GetService<ICsCmdService>();
  if (!service) return E_FAIL;
  if (!cs_callback_) {
    cs_callback_.emplace(this);
    (*cs_callback_)->SetReplyHandler(&CShortUrlTipMgr::OnShortUrlReply);
    (*cs_callback_)->SetTimeOutHandler(&CShortUrlTipMgr::OnShortUrlTimeOut);
    // A query may come after LetGo with no Listen in between, so the new callback needs its own
    // release at host stop.
    LetGoAtStop();
  }
  auto codec = com::Make<short_url::CShortUrlCodec>();
  if (FAILED(service->SendCmd(request.get(), codec.get(), cs_callback_->get()))) return E_FAIL;
  return S_OK;
}

HRESULT CShortUrlTipMgr::OnShortUrlReply(IMVData* reply, IMVData* request) {
  SKLOG(3, kLogTag, u"CS CmdNo=0x167, OnRecvReply");
  UINT64 msg_id = 0;
  if (request) request->Get(short_url::kMsgId, &msg_id);
  // The pointer has moved to another message's link, or left.
  if (msg_id != hovered_msg_ || !reply) return S_OK;
  // Missing fields read as 0xFF, which fails this test and the range check on the flag, so an
  // incomplete reply shows nothing.
  if (reply->Value(short_url::kResult, BYTE{0xFF}) != 0) return S_OK;
  const BYTE flag = reply->Value(short_url::kSecureFlag, BYTE{0xFF});
  if (flag < 1 || flag > 5) return S_OK;
  ShowTipIfHovered(reply->Value(short_url::kLongUrl), flag);
  return S_OK;
}

HRESULT CShortUrlTipMgr::OnShortUrlTimeOut(IMVData*) {
  SKLOG(3, kLogTag, u"CS CmdNo=0x167, OnTimeOut");
  return S_OK;
}

HRESULT CShortUrlTipMgr::OnHostNotify(DWORD value, DWORD) {
  if (value == 0) HideTip();
  return S_OK;
}

void CShortUrlTipMgr::ShowTipIfHovered(std::u16string_view long_url, BYTE type) {
  DropTip();
  // The pointer may have left the link while the query was under way. A hover set without a
  // rectangle also ends here.
  if (!Inside(hovered_rect_, Util::LW::GetCursorPos())) return;
  ComPtr<ISkribUrlTipCtrl> tip;
  if (FAILED(CreateTip(long_url, type, tip.Put()))) return;
  BOOL visible = FALSE;
  tip->IsTipVisible(&visible);
  if (!visible) tip->ShowTipDelayed();
}

HRESULT CShortUrlTipMgr::CreateTip(std::u16string_view long_url, BYTE type, ISkribUrlTipCtrl** out) {
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  init->SetAs(kUrlTipLongUrl, std::u16string(long_url));
  init->SetAs(kUrlTipType, type);
  ComPtr<ISkribUrlTipCtrl> tip;
  if (FAILED(Util::LW::CreateObject(CLSID_UrlTipCtrl, ISkribUrlTipCtrl::kIid, tip.PutVoid())) || !tip) return E_FAIL;
  if (FAILED(tip->OnCreate(nullptr, init.get()))) return E_FAIL;
  // Kept only once OnCreate has succeeded; tip_ and the caller then each hold a reference.
  tip_ = tip;
  *out = tip.Detach();
  return S_OK;
}

void CShortUrlTipMgr::DropTip() {
  // Moving the pointer out first leaves tip_ empty, so a call that comes back here during Close
  // finds nothing to close twice.
  if (ComPtr<ISkribUrlTipCtrl> tip = std::move(tip_)) {
    tip->ShowTip(FALSE);
    tip->Close();
  }
}
