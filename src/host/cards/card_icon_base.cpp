#include "host/cards/card_icon_base.h"

namespace host {

class CSkribExtImplBase::CIcon final : public com::Object<IHostCardIcon> {
 public:
  explicit CIcon(CSkribExtImplBase* owner) : owner_(owner) {}
  void Cut() { owner_ = nullptr; }

  HRESULT ShowIcon(IUnknown* p, DWORD uin, DWORD unread, BOOL* show, BOOL* handled) override {
    return Run(p, handled, [&] { return owner_->ShowIcon(uin, unread, show); });
  }
  HRESULT GetIconTexture(IUnknown* p, DWORD uin, DWORD unread, BSTR* out, BOOL* handled) override {
    return Run(p, handled, [&] { return owner_->GetIconTexture(uin, unread, out); });
  }
  HRESULT GetIconTip(IUnknown* p, DWORD uin, DWORD unread, BSTR* out, BOOL* handled) override {
    return Run(p, handled, [&] { return owner_->GetIconTip(uin, unread, out); });
  }
  HRESULT OnIconEnter(IUnknown* p, DWORD uin, DWORD unread, IMVData* context, BOOL* handled) override {
    return Run(p, handled, [&] { return owner_->OnIconEnter(uin, unread, context); });
  }
  HRESULT OnIconLeave(IUnknown* p, DWORD uin, DWORD unread, IMVData* context, BOOL* handled) override {
    return Run(p, handled, [&] { return owner_->OnIconLeave(uin, unread, context); });
  }
  HRESULT OnIconClick(IUnknown* p, DWORD uin, DWORD unread, IMVData* context, BOOL* handled) override {
    return Run(p, handled, [&] { return owner_->OnIconClick(uin, unread, context); });
  }
  HRESULT OnIconShown(IUnknown* p, DWORD uin, DWORD unread, IMVData* context, BOOL* handled) override {
    return Run(p, handled, [&] { return owner_->OnIconShown(uin, unread, context); });
  }
  HRESULT OnIconRightClick(IUnknown* p, DWORD uin, DWORD unread, IMVData* context, BOOL* handled) override {
    return Run(p, handled, [&] { return owner_->OnIconRightClick(uin, unread, context); });
  }
  HRESULT GetIconPlaces(DWORD, DWORD, BOOL* mini_card, BOOL* personal_card) override {
    if (mini_card) *mini_card = TRUE;
    if (personal_card) *personal_card = TRUE;
    return S_OK;
  }

 private:
  template <class Fn>
  HRESULT Run(IUnknown* provider, BOOL* handled, Fn&& op) {
    if (!owner_) return E_UNEXPECTED;
    owner_->provider_ = QueryAs<IHostCardIcon>(provider);
    if (handled) *handled = TRUE;
    op();
    if (owner_) owner_->provider_.Reset();
    return S_OK;
  }

  CSkribExtImplBase* owner_;
};

CSkribExtImplBase::CSkribExtImplBase() : icon_(com::Make<CIcon>(this)) {}
CSkribExtImplBase::~CSkribExtImplBase() { icon_->Cut(); }

IHostCardIcon* CSkribExtImplBase::icon() const { return icon_.get(); }

// The host's own answers, asked at the same place.
HRESULT CSkribExtImplBase::ShowIcon(DWORD uin, DWORD unread, BOOL* show) {
  BOOL handled = FALSE;
  return provider_ ? provider_->ShowIcon(nullptr, uin, unread, show, &handled) : S_OK;
}
HRESULT CSkribExtImplBase::GetIconTexture(DWORD uin, DWORD unread, BSTR* out) {
  BOOL handled = FALSE;
  return provider_ ? provider_->GetIconTexture(nullptr, uin, unread, out, &handled) : S_OK;
}
HRESULT CSkribExtImplBase::GetIconTip(DWORD uin, DWORD unread, BSTR* out) {
  BOOL handled = FALSE;
  return provider_ ? provider_->GetIconTip(nullptr, uin, unread, out, &handled) : S_OK;
}
HRESULT CSkribExtImplBase::OnIconEnter(DWORD uin, DWORD unread, IMVData* context) {
  BOOL handled = FALSE;
  return provider_ ? provider_->OnIconEnter(nullptr, uin, unread, context, &handled) : S_OK;
}
HRESULT CSkribExtImplBase::OnIconLeave(DWORD uin, DWORD unread, IMVData* context) {
  BOOL handled = FALSE;
  return provider_ ? provider_->OnIconLeave(nullptr, uin, unread, context, &handled) : S_OK;
}
HRESULT CSkribExtImplBase::OnIconClick(DWORD uin, DWORD unread, IMVData* context) {
  BOOL handled = FALSE;
  return provider_ ? provider_->OnIconClick(nullptr, uin, unread, context, &handled) : S_OK;
}
HRESULT CSkribExtImplBase::OnIconShown(DWORD uin, DWORD unread, IMVData* context) {
  BOOL handled = FALSE;
  return provider_ ? provider_->OnIconShown(nullptr, uin, unread, context, &handled) : S_OK;
}
HRESULT CSkribExtImplBase::OnIconRightClick(DWORD uin, DWORD unread, IMVData* context) {
  BOOL handled = FALSE;
  return provider_ ? provider_->OnIconRightClick(nullptr, uin, unread, context, &handled) : S_OK;
}

}  // namespace host
