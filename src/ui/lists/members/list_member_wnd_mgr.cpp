// Opens the member window of a named list: one window a list, at most ten at a
// time, each new one 30 pixels right of and below the last new one. Every window
// closes when the host switches the panel off.

#include <map>

#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "core/roaming/api/roaming_items.h"
#include "platform/lw/api/relays.h"
#include "platform/services/adv_config.h"
#include "ui/lists/api/list_member_wnd_mgr.h"
#include "ui/lists/common/window_place.h"
#include "ui/lists/members/list_member_wnd.h"

namespace {

constexpr std::size_t kMaxWindows = 10;
constexpr LONG kCascadeStep = 30;
constexpr WORD kPanelShownItem = AdvConfig::EntryId::ShowSkribPanel;

}  // namespace

class CListMemberWndMgr final : public Service<IListMemberWndMgr> {
 public:
  static constexpr CLSID kClsid = IListMemberWndMgr::kClsid;

  CListMemberWndMgr() {
    closed_ = lw::MakeDestroyRelay([this](ILWElement* window) { return OnWndClosed(window); });
    const WORD items[] = {kPanelShownItem};
    AdvConfig::API::RegisterExtension(GUID_NULL, items, 1, config_.get());
  }
  ~CListMemberWndMgr() override {
    AdvConfig::API::RemoveExtension(config_.get());
    for (auto& [id, window] : windows_) window->RemoveDestroyListener(closed_.get());
  }

  HRESULT OnExit() override {
    CloseAll();
    return S_OK;
  }

  HRESULT OpenListMemberWnd(UINT64 list_id, IMVData* init) override {
    if (auto it = windows_.find(list_id); it != windows_.end()) {
      ComPtr<IListMemberWnd> window = it->second;
      window->ShowWindow(kShowRestore);
      window->BringToFront();
      return S_OK;
    }
    if (windows_.size() >= kMaxWindows) return S_OK;
    ComPtr<IListMemberWnd> window = MakeListMemberWnd();
    if (!window) return S_OK;
    if (FAILED(window->OnCreate(nullptr, init))) {
      window->Destroy();
      return S_OK;
    }
    window->AddDestroyListener(closed_.get());
    windows_[list_id] = window;
    window->ShowWindow(kShowNormal);
    if (windows_.size() == 1) {
      window->CenterWindow(nullptr);
      RECT place{};
      window->GetWindowRect(&place);
      origin_ = POINT{place.left, place.top};
    } else {
      origin_ = POINT{origin_.x + kCascadeStep, origin_.y + kCascadeStep};
      lists_ui::MoveInsideWorkArea(window.get(), origin_);
    }
    return S_OK;
  }

 private:
  HRESULT OnWndClosed(ILWElement* element) {
    std::erase_if(windows_, [&](const auto& entry) {
      return QueryAs<IUnknown>(entry.second.get()) == QueryAs<IUnknown>(element);
    });
    return S_OK;
  }

  void CloseAll() {
    auto windows = std::move(windows_);
    windows_.clear();
    for (auto& [id, window] : windows) {
      window->RemoveDestroyListener(closed_.get());
      window->Destroy();
    }
  }

  HRESULT OnHostConfigChanged(WORD id, const void* value) {
    if (id == kPanelShownItem && value && *static_cast<const BOOL*>(value) == FALSE) CloseAll();
    return S_OK;
  }

  std::map<UINT64, ComPtr<IListMemberWnd>> windows_;
  POINT origin_{};
  ComPtr<ILWDestroyListener> closed_;
  ComPtr<IMVAdvConfigExt> config_ = AdvConfig::API::MakeValueChangeRelay(
      [this](WORD id, const void* value) { return OnHostConfigChanged(id, value); });
};

SKRIB_OBJECT_ENTRY(CListMemberWndMgr);
