// Keeps one add-to-lists popup a user and shares it among everything that shows
// that user; the popup goes when the last of them gives its reference back.

#include <map>

#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "platform/corekit/mv_data.h"
#include "ui/lists/api/list_btn_popup.h"
#include "ui/lists/list_button_popup_wnd.h"

// The two maps are independent: references may be counted before a popup exists, since GetPopupWnd
// makes it on first request.
class CListBtnPopupWndMgr final : public Service<IListBtnPopupWndMgr> {
 public:
  static constexpr CLSID kClsid = CLSID_ListBtnPopupWndMgr;

  HRESULT AddPopupRef(DWORD uin) override {
    ++refs_[uin];
    return S_OK;
  }

  HRESULT ReleasePopupRef(DWORD uin) override {
    if (auto it = refs_.find(uin); it != refs_.end()) {
      // With two references the first release leaves 1 and keeps the popup; the second reaches 0,
      // drops the entry and closes it.
      if (--it->second != 0) return S_OK;
      refs_.erase(it);
    }
    if (auto it = popups_.find(uin); it != popups_.end()) {
      ComPtr<ISkribListButtonPopupWnd> popup = std::move(it->second);
      // Out of the map before CloseWindow, so a call back into the manager does not find it; the
      // local reference keeps it alive meanwhile.
      popups_.erase(it);
      popup->CloseWindow(FALSE);
    }
    return S_OK;
  }

  HRESULT GetPopupWnd(DWORD uin, ISkribListButtonPopupWnd** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    EnsurePopupWnd(uin);
    auto it = popups_.find(uin);
    if (it == popups_.end()) return E_FAIL;
    // The caller gets a reference of its own.
    return it->second->QueryInterface(ISkribListButtonPopupWnd::kIid, reinterpret_cast<void**>(out));
  }

  HRESULT OnExit() override {
    auto popups = std::move(popups_);
    for (auto& [uin, popup] : popups) popup->CloseWindow(FALSE);
    refs_.clear();
    return S_OK;
  }

 private:
  void EnsurePopupWnd(DWORD uin) {
    if (popups_.count(uin)) return;
    ComPtr<IMVData> init = Util::Data::CreateMVData();
    if (!init) return;
    init->SetAs(u"dwUin", uin);
    ComPtr<ISkribListButtonPopupWnd> popup = MakeListButtonPopupWnd();
    if (!popup) return;
    if (FAILED(popup->OnCreate(nullptr, init.get()))) {
      popup->CloseWindow(FALSE);
      return;
    }
    // Stored only after OnCreate succeeded, so a failed attempt leaves no entry and the next
    // request tries again.
    popups_.emplace(uin, std::move(popup));
  }

  std::map<DWORD, ComPtr<ISkribListButtonPopupWnd>> popups_;
  std::map<DWORD, DWORD> refs_;
};

SKRIB_OBJECT_ENTRY(CListBtnPopupWndMgr);
