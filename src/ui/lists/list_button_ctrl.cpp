// The list button that windows embed for one user: a click opens that user's
// add-to-lists popup under the button. Buttons of the same user share one popup,
// which goes when the last of them goes.

#include "core/api/environment.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/wrapper.h"
#include "platform/taskline/callback_sink.h"
#include "social/api/lists/list_logic_helper.h"
#include "ui/base/api/layout_loading.h"
#include "ui/lists/api/list_btn_popup.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SkribList.xml|ListButtonCtrl";
constexpr DWORD kShowPopup = 0;

}  // namespace

class CSkribListButtonCtrl final : public lw::CLWControlImpl<ISkribListButtonCtrl> {
 public:
  using Base = lw::CLWControlImpl<ISkribListButtonCtrl>;
  static constexpr CLSID kClsid = CLSID_SkribListButtonCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    if (!lw::FindChildAs(SelfFrame(), u"ListButton", &button_)) return E_FAIL;
    events_.Connect(button_.get(), ControlEvent::kClick, &CSkribListButtonCtrl::OnClickListButton);
    return S_OK;
  }

  HRESULT Destroy() override {
    async_.Reset();
    events_.DisconnectAll();
    if (auto popups = GetListBtnPopupWndMgr()) popups->ReleasePopupRef(uin_);
    return Base::Destroy();
  }

  HRESULT SetUin(DWORD uin) override {
    if (uin == uin_) return S_OK;
    if (auto popups = GetListBtnPopupWndMgr()) {
      if (uin_ != 0) popups->ReleasePopupRef(uin_);
      if (uin != 0) popups->AddPopupRef(uin);
    }
    uin_ = uin;
    // The popup shows the lists held already: a button set up for a user has them loaded.
    if (uin != 0) {
      if (auto lists = GetListLogicHelper()) lists->UpdateMyListNames(nullptr);
    }
    return S_OK;
  }

  HRESULT SetReportIds(BSTR popup, BSTR check, BSTR create) override {
    popup_report_ = popup ? popup : u"";
    check_report_ = check ? check : u"";
    create_report_ = create ? create : u"";
    return S_OK;
  }

 private:
  // The popup opens once the click is over.
  void OnClickListButton(IMVData*) { async_.Post(kShowPopup); }

  void ShowListPopup(DWORD) {
    if (IsSelfOffline()) return;
    RECT rect{};
    GetRect(&rect);
    auto popups = GetListBtnPopupWndMgr();
    ComPtr<ISkribListButtonPopupWnd> popup;
    if (!popups || FAILED(popups->GetPopupWnd(uin_, popup.Put())) || !popup) return;
    if (!popup_report_.empty()) FireReport(popup_report_.c_str());
    popup->SetReportIds(CMVBSTR(check_report_).get(), CMVBSTR(create_report_).get());
    popup->ShowAt(rect.right, rect.bottom);
  }

  DWORD uin_ = 0;
  std::u16string popup_report_, check_report_, create_report_;
  ComPtr<ILWButton> button_;
  CControlEventSink<CSkribListButtonCtrl> events_{this};
  MVTimer::CallbackSink async_{nullptr, [this](DWORD id) { ShowListPopup(id); }};
};

SKRIB_OBJECT_ENTRY(CSkribListButtonCtrl);
