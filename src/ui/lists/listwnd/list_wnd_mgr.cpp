// Opens the create and edit windows of named lists: at most ten create windows at
// a time, one edit window a list, each new window 30 pixels right of and below the
// last one opened. Every window closes when the host switches the panel off.

#include <map>

#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "core/roaming/api/roaming_items.h"
#include "platform/lw/api/relays.h"
#include "platform/services/adv_config.h"
#include "ui/lists/api/list_wnd_mgr.h"
#include "ui/lists/listwnd/list_wnd.h"

namespace {

constexpr std::size_t kMaxCreateWindows = 10;
constexpr LONG kCascadeStep = 30;
constexpr WORD kPanelShownItem = AdvConfig::EntryId::ShowSkribPanel;

// Keys of create windows; a refused create uses one up too.
UINT64 g_next_create_key = 0;

}  // namespace

class CSkribListWndMgr final : public Service<ISkribListWndMgr> {
 public:
  static constexpr CLSID kClsid = "B63B83D8-F156-4604-A1BE-32CEFF50654F"_guid;

  CSkribListWndMgr() {
    closed_ = lw::MakeDestroyRelay([this](ILWElement* window) { return OnListWndClosed(window); });
    const WORD items[] = {kPanelShownItem};
    AdvConfig::API::RegisterExtension(GUID_NULL, items, 1, config_.get());
  }
  ~CSkribListWndMgr() override {
    AdvConfig::API::RemoveExtension(config_.get());
    for (auto& [key, window] : create_windows_) window->RemoveDestroyListener(closed_.get());
    for (auto& [key, window] : edit_windows_) window->RemoveDestroyListener(closed_.get());
  }

  // Open windows close with the host: they hold its services.
  HRESULT OnExit() override { return CloseAllListWnds(); }

  HRESULT OpenCreateListWnd() override {
    const UINT64 key = g_next_create_key++;
    if (create_windows_.size() >= kMaxCreateWindows) return E_FAIL;
    CreateListWnd(true, key);
    return S_OK;
  }

  HRESULT OpenEditListWnd(UINT64 list_id) override {
    if (auto it = edit_windows_.find(list_id); it != edit_windows_.end()) {
      ComPtr<IListWnd> window = it->second;
      window->ActivateListWnd();
      return S_OK;
    }
    CreateListWnd(false, list_id);
    return S_OK;
  }

  HRESULT CloseAllListWnds() override {
    DestroyAll(create_windows_);
    DestroyAll(edit_windows_);
    return S_OK;
  }

 private:
  // The map is emptied first, so that the windows' close notices find nothing.
  template <class Map>
  void DestroyAll(Map& map) {
    Map windows = std::move(map);
    map.clear();
    for (auto& [key, window] : windows) {
      window->RemoveDestroyListener(closed_.get());
      window->Destroy();
    }
  }

  void CreateListWnd(bool create, UINT64 key) {
    ComPtr<IListWnd> window = MakeListWnd();
    ComPtr<IMVData> init = Util::Data::CreateMVData();
    if (!window || !init) return;
    const bool first = create_windows_.empty() && edit_windows_.empty();
    init->Set(ListWndKey::kKey, key);
    init->Set(ListWndKey::kLeft, INT{first ? -1 : last_.x + kCascadeStep});
    init->Set(ListWndKey::kTop, INT{first ? -1 : last_.y + kCascadeStep});
    init->Set(ListWndKey::kCreate, create ? TRUE : FALSE);
    if (FAILED(window->OnCreate(nullptr, init.get()))) {
      window->Destroy();
      return;
    }
    if (create) {
      create_windows_[static_cast<DWORD>(key)] = window;
    } else {
      edit_windows_[key] = window;
    }
    // Read back: a centred window, and a placed one that the screen's edge held back.
    RECT place{};
    window->GetWindowRect(&place);
    last_ = POINT{place.left, place.top};
    window->AddDestroyListener(closed_.get());
  }

  HRESULT OnListWndClosed(ILWElement* element) {
    auto window = QueryAs<IListWnd>(element);
    if (!window) return E_FAIL;
    auto same = [&](const auto& entry) { return QueryAs<IUnknown>(entry.second.get()) == QueryAs<IUnknown>(element); };
    if (std::erase_if(create_windows_, same) == 0) std::erase_if(edit_windows_, same);
    return S_OK;
  }

  HRESULT OnAdvConfigChanged(WORD id, const void* value) {
    if (id == kPanelShownItem && value && *static_cast<const BOOL*>(value) == FALSE) CloseAllListWnds();
    return S_OK;
  }

  std::map<DWORD, ComPtr<IListWnd>> create_windows_;
  std::map<UINT64, ComPtr<IListWnd>> edit_windows_;
  POINT last_{};
  ComPtr<ILWDestroyListener> closed_;
  ComPtr<IMVAdvConfigExt> config_ = AdvConfig::API::MakeValueChangeRelay(
      [this](WORD id, const void* value) { return OnAdvConfigChanged(id, value); });
};

SKRIB_OBJECT_ENTRY(CSkribListWndMgr);
