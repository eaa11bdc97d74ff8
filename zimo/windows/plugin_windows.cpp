#include "zimo/windows/plugin_windows.h"

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/services/mv_core.h"
#include "ui/profile/api/user_recommend.h"
#include "ui/shell/api/frames.h"
#include "web/api/ad_frame.h"

namespace zimo {
namespace {

constexpr LONG kGap = 8;
constexpr LONG kLandingWidth = 560, kLandingHeight = 440;
constexpr size_t kCards = 2;
constexpr WORD kReasonHostContact = 1;

}  // namespace

ILWWindow* PluginWindows::Reuse(ComPtr<ILWWindow>& held) {
  BOOL closed = TRUE;
  if (held && SUCCEEDED(held->IsClosed(&closed)) && !closed) {
    held->BringToFront();
    return held.get();
  }
  held.Reset();
  return nullptr;
}

ComPtr<ILWWindow> PluginWindows::MakeWindow(ILWWindow* owner, LONG width, LONG height, const char16_t* title) {
  auto window = Util::LW::Create<ILWWindow>();
  RECT at{};
  if (owner) owner->GetWindowRect(&at);
  if (!window || FAILED(window->Create(owner, RECT{at.right + kGap, at.top, at.right + kGap + width, at.top + height},
                                       kWindowNormal)))
    return nullptr;
  window->SetTitle(title);
  return window;
}

ILWWindow* PluginWindows::OpenLanding(ILWWindow* owner) {
  if (ILWWindow* open = Reuse(landing_)) return open;
  ComPtr<ISkribFrame> frame;
  if (!core_ || FAILED(core_->CreateInstance(CLSID_SkribAdFrame, ISkribFrame::kIid, frame.PutVoid())) || !frame)
    return nullptr;
  ComPtr<ILWWindow> window = MakeWindow(owner, kLandingWidth, kLandingHeight, kLanding);
  if (!window) return nullptr;
  if (FAILED(frame->OnCreate(window.get(), nullptr))) {
    window->CloseWindow(FALSE);
    return nullptr;
  }
  window->ShowWindow(kShowNormal);
  frame->OnSkribTabSelected(TRUE);
  landing_ = window;
  return landing_.get();
}

ILWWindow* PluginWindows::OpenPeople(ILWWindow* owner, const std::vector<DWORD>& uins) {
  if (ILWWindow* open = Reuse(people_)) return open;
  if (!core_ || uins.empty()) return nullptr;
  ComPtr<ILWWindow> window =
      MakeWindow(owner, kCards * kRecommendCardWidth + (kCards + 1) * kGap, kRecommendCardHeight + 2 * kGap, kPeople);
  if (!window) return nullptr;
  auto row = Util::LW::Create<ILWPanel>();
  row->SetAnchor(u"FILL");
  row->SetMargin(RECT{kGap, kGap, kGap, kGap});
  row->SetFlow(kFlowRow);
  row->SetSpacing(kGap);
  window->AddChild(row.get());
  for (size_t i = 0; i < kCards && i < uins.size(); ++i) {
    ComPtr<ISkribUserRecommendCtrl> card;
    if (FAILED(core_->CreateInstance(CLSID_SkribUserRecommendCtrl, ISkribUserRecommendCtrl::kIid, card.PutVoid())) ||
        !card || FAILED(card->OnCreate(row.get(), nullptr)))
      continue;
    ComPtr<IMVData> recommend = Util::Data::CreateMVData();
    recommend->SetAs(u"dwUin", uins[i]);
    recommend->SetAs(u"wReason", kReasonHostContact);
    card->SetRecommendData(recommend.get());
  }
  window->ShowWindow(kShowNormal);
  people_ = window;
  return people_.get();
}

void PluginWindows::CloseAll() {
  for (ComPtr<ILWWindow>* held : {&landing_, &people_}) {
    if (Reuse(*held)) (*held)->CloseWindow(FALSE);
    held->Reset();
  }
}

}  // namespace zimo
