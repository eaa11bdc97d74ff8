/*
 * Looks an account up locally and, when it is not there, asks the record service for it, handing
 * the outcome to a callback. The service's answer carries no record that is used here: it only
 * triggers a second local lookup, whose result is told. A separate function shows a short failure
 * tip on the element that was clicked.
 */
#include "host/texts/fetched_account.h"

#include <utility>

#include "core/api/core.h"
#include "core/api/strings.h"
#include "core/users/api/user_api.h"
#include "platform/com/object.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/frame.h"
#include "platform/lw/api/window.h"
#include "platform/services/user_record_service.h"

namespace SkribNewest {
namespace {

constexpr char16_t kTipIcon[] = u"sysres:Misc\\Bluebar\\BlueBar006.png";
constexpr DWORD kTipMs = 3000;

using Then = std::function<void(AccountOutcome, IMVData*)>;

// Fit only for after a fetch: a miss is told as kNone, which before the server was asked would be
// a guess. WithAccountOf therefore does its first lookup itself.
void Tell(DWORD uin, const Then& then) {
  ComPtr<IMVData> account;
  if (SKUser::API::QueryAccountInfo(uin, account.Put()) && account) {
    then(AccountOutcome::kHeld, account.get());
  } else {
    then(AccountOutcome::kNone, nullptr);
  }
}

class CAccountAnswer final : public com::Object<IMVCallbackKey> {
 public:
  CAccountAnswer(DWORD uin, Then then) : uin_(uin), then_(std::move(then)) {}
  HRESULT OnCallback(LONG result, UINT_PTR, IMVData*) override {
    // Emptying the member first makes a repeated callback do nothing, so the caller is told once
    // at most.
    Then then = std::exchange(then_, nullptr);
    if (!then) return S_OK;
    if (result != CALLBACK_RESULT_SUCCEED) {
      then(AccountOutcome::kFailed, nullptr);
    } else {
      Tell(uin_, then);
    }
    return S_OK;
  }

 private:
  DWORD uin_;
  Then then_;
};

}  // namespace

void WithAccountOf(DWORD uin, const Then& then) {
  ComPtr<IMVData> account;
  if (SKUser::API::QueryAccountInfo(uin, account.Put()) && account) {
    // The local pointer owns this reference, so a receiver that keeps the record beyond the call
    // must take its own.
    then(AccountOutcome::kHeld, account.get());
    return;
  }
  auto records = Util::Core::GetService<IUserRecordService>();
  if (!records) {
    then(AccountOutcome::kFailed, nullptr);
    return;
  }
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  uins->Append(uin);
  auto answer = com::Make<CAccountAnswer>(uin, then);
  const HRESULT hr = records->FetchUserRecords(uins.get(), answer.get(), nullptr, 0);
  // The answer object now owes the call; telling here as well would run the callback twice.
  if (hr == S_OK) return;
  // Held meanwhile (S_FALSE): no answer follows.
  if (hr == S_FALSE) {
    Tell(uin, then);
  } else {
    then(AccountOutcome::kFailed, nullptr);
  }
}

void ShowUserPageFailTip(ILWElement* clicked) {
  auto frame = QueryAs<ILWFrame>(clicked);
  ComPtr<ILWWindow> window;
  BOOL visible = FALSE, shown = FALSE;
  RECT at{};
  // A late answer finds the card or window closed: the tip would point at nothing.
  if (!frame || FAILED(frame->IsVisible(&visible)) || !visible || FAILED(frame->GetOwnerWindow(window.Put())) ||
      !window || FAILED(window->IsWindowVisible(&shown)) || !shown || FAILED(frame->GetRect(&at)))
    return;
  // The point is relative to the frame, at the middle of its bottom edge: a frame 80 wide and 20
  // high gives (40, 20).
  BubbleTipMgr2::PopupBubbleTip(frame.get(), LoadPluginString(u"Skrib_UserPage_OpenFail"), u"TOPLEFT",
                                POINT{(at.right - at.left) / 2, at.bottom - at.top}, kTipIcon, kTipMs);
}

}  // namespace SkribNewest
