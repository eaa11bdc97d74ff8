#include "ui/base/api/scroll_to_top_animator.h"

#include <algorithm>

#include "platform/lw/api/listeners.h"
#include "platform/lw/api/relays.h"
#include "platform/taskline/dead_queue.h"

namespace {

constexpr DWORD kTimerId = 8;
constexpr DWORD kTickMs = 10;
constexpr LONG kJumpLimit = 300;
constexpr LONG kStep = 20;
constexpr DWORD kEndEvent = 0;
// Late in the shut-down: pages are gone by then.
constexpr DWORD kDeadQueuePriority = 100;

}  // namespace

ScrollToTopAnimator& ScrollToTopAnimator::GetInstance() {
  static ScrollToTopAnimator instance;
  return instance;
}

ScrollToTopAnimator::ScrollToTopAnimator() {
  destroy_sink_ = lw::MakeDestroyRelay([this](ILWElement* e) { return OnViewDestroyed(e); });
  // The process ends after the host: let go of the view while the framework still stands.
  Util::Misc::AddToDeadQueue([this] { DropView(); }, kDeadQueuePriority);
}

ScrollToTopAnimator::~ScrollToTopAnimator() {
  timer_.Reset();
  lw::ResetRelay(destroy_sink_.get());
}

void ScrollToTopAnimator::Start(ILWScrollView* view) {
  if (!view) return;
  if (view_) {
    if (running_) {
      view_->SetScrollPos(0, 0);
      Stop();
    }
    // The old view's destruction must not end the new animation.
    view_->RemoveDestroyListener(destroy_sink_.get());
    view_.Reset();
  }
  view_ = view;
  view_->AddDestroyListener(destroy_sink_.get());
  running_ = true;
  timer_.SetInterval(kTickMs, kTimerId);
}

void ScrollToTopAnimator::OnTimer(DWORD id) {
  if (id != kTimerId) return;
  if (!view_) {
    Stop();
    return;
  }
  ComPtr<ILWScrollBar> bar;
  BOOL visible = FALSE;
  LONG pos = 0;
  if (SUCCEEDED(view_->GetScrollBar(kScrollVertical, bar.Put())) && bar) {
    bar->IsVisible(&visible);
    bar->GetScrollPos(&pos);
  }
  LONG next = 0;
  if (visible) {
    next = std::min(pos, kJumpLimit) - kStep;
    if (next < 1) next = 0;
  }
  view_->SetScrollPos(0, next);
  if (next == 0) Stop();
}

HRESULT ScrollToTopAnimator::OnViewDestroyed(ILWElement*) {
  if (view_) view_->RemoveDestroyListener(destroy_sink_.get());
  view_.Reset();
  Stop();
  return S_OK;
}

void ScrollToTopAnimator::Stop() {
  running_ = false;
  timer_.Erase(kTimerId);
  // A view that went away hears nothing more.
  if (auto events = QueryAs<ILWControlEvents>(view_.get())) events->RaiseEvent(kEndEvent, nullptr);
}

void ScrollToTopAnimator::DropView() {
  if (view_) {
    view_->RemoveDestroyListener(destroy_sink_.get());
    view_.Reset();
  }
  Stop();
}
