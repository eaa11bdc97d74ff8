/*
 * Forwards the host's calls on a COM icon object to virtual methods of an owner that is not a COM
 * object itself. CIcon::Run stores the caller's provider in the owner, calls the method through a
 * member pointer, which reaches a derived class's override, and clears the provider again. The
 * default methods take that provider back through AskProvider, so they get the host's answer just
 * while Run is on the stack. The owner's destructor cuts the link, because the host may still hold
 * a reference to the icon.
 */
#include "host/cards/card_icon_base.h"

#include <type_traits>

namespace host {

namespace {

// Every icon operation but the last takes the contact, the unread count, one argument of
// its own and the handled flag.
template <class Arg>
using IconOp = HRESULT (IHostCardIcon::*)(IUnknown*, DWORD, DWORD, Arg, BOOL*);

// Arg is deduced from op alone; type_identity_t keeps arg out of the deduction, so it simply
// converts to the operation's type.
template <class Arg>
HRESULT AskProvider(IHostCardIcon* provider, IconOp<Arg> op, DWORD uin, DWORD unread, std::type_identity_t<Arg> arg) {
  // The provider's handled flag ends in this local, since Run has already given the host its own.
  // Without a provider the answer is S_OK and an out argument stays as it was.
  BOOL handled = FALSE;
  return provider ? (provider->*op)(nullptr, uin, unread, arg, &handled) : S_OK;
}

}  // namespace

class CSkribExtImplBase::CIcon final : public com::Object<IHostCardIcon> {
 public:
  explicit CIcon(CSkribExtImplBase* owner) : owner_(owner) {}
  void Cut() { owner_ = nullptr; }

  HRESULT ShowIcon(IUnknown* p, DWORD uin, DWORD unread, BOOL* show, BOOL* handled) override {
    return Run(p, handled, &CSkribExtImplBase::ShowIcon, uin, unread, show);
  }
  HRESULT GetIconTexture(IUnknown* p, DWORD uin, DWORD unread, BSTR* out, BOOL* handled) override {
    return Run(p, handled, &CSkribExtImplBase::GetIconTexture, uin, unread, out);
  }
  HRESULT GetIconTip(IUnknown* p, DWORD uin, DWORD unread, BSTR* out, BOOL* handled) override {
    return Run(p, handled, &CSkribExtImplBase::GetIconTip, uin, unread, out);
  }
  HRESULT OnIconEnter(IUnknown* p, DWORD uin, DWORD unread, IMVData* context, BOOL* handled) override {
    return Run(p, handled, &CSkribExtImplBase::OnIconEnter, uin, unread, context);
  }
  HRESULT OnIconLeave(IUnknown* p, DWORD uin, DWORD unread, IMVData* context, BOOL* handled) override {
    return Run(p, handled, &CSkribExtImplBase::OnIconLeave, uin, unread, context);
  }
  HRESULT OnIconClick(IUnknown* p, DWORD uin, DWORD unread, IMVData* context, BOOL* handled) override {
    return Run(p, handled, &CSkribExtImplBase::OnIconClick, uin, unread, context);
  }
  HRESULT OnIconShown(IUnknown* p, DWORD uin, DWORD unread, IMVData* context, BOOL* handled) override {
    return Run(p, handled, &CSkribExtImplBase::OnIconShown, uin, unread, context);
  }
  HRESULT OnIconRightClick(IUnknown* p, DWORD uin, DWORD unread, IMVData* context, BOOL* handled) override {
    return Run(p, handled, &CSkribExtImplBase::OnIconRightClick, uin, unread, context);
  }
  // Does not go through Run, so it still answers after Cut.
  HRESULT GetIconPlaces(DWORD, DWORD, BOOL* mini_card, BOOL* personal_card) override {
    if (mini_card) *mini_card = TRUE;
    if (personal_card) *personal_card = TRUE;
    return S_OK;
  }

 private:
  template <class Arg>
  HRESULT Run(IUnknown* provider, BOOL* handled, HRESULT (CSkribExtImplBase::*op)(DWORD, DWORD, Arg), DWORD uin,
              DWORD unread, std::type_identity_t<Arg> arg) {
    if (!owner_) return E_UNEXPECTED;
    owner_->provider_ = QueryAs<IHostCardIcon>(provider);
    // Set before the operation runs, whose own result is then dropped: the host gets S_OK even
    // when an override fails.
    if (handled) *handled = TRUE;
    (owner_->*op)(uin, unread, arg);
    // The operation may have destroyed the owner, whose destructor nulls owner_ through Cut, so
    // the pointer is tested again before it is used.
    if (owner_) owner_->provider_.Reset();
    return S_OK;
  }

  // Not counted; null once the owner is gone, and Run then answers E_UNEXPECTED.
  CSkribExtImplBase* owner_;
};

// CIcon's constructor just stores the pointer, so no virtual method is called while the owner is
// still being built.
CSkribExtImplBase::CSkribExtImplBase() : icon_(com::Make<CIcon>(this)) {}
CSkribExtImplBase::~CSkribExtImplBase() { icon_->Cut(); }

IHostCardIcon* CSkribExtImplBase::icon() const { return icon_.get(); }

// The host's own answers, asked at the same place.
HRESULT CSkribExtImplBase::ShowIcon(DWORD uin, DWORD unread, BOOL* show) {
  return AskProvider(provider(), &IHostCardIcon::ShowIcon, uin, unread, show);
}
HRESULT CSkribExtImplBase::GetIconTexture(DWORD uin, DWORD unread, BSTR* out) {
  return AskProvider(provider(), &IHostCardIcon::GetIconTexture, uin, unread, out);
}
HRESULT CSkribExtImplBase::GetIconTip(DWORD uin, DWORD unread, BSTR* out) {
  return AskProvider(provider(), &IHostCardIcon::GetIconTip, uin, unread, out);
}
HRESULT CSkribExtImplBase::OnIconEnter(DWORD uin, DWORD unread, IMVData* context) {
  return AskProvider(provider(), &IHostCardIcon::OnIconEnter, uin, unread, context);
}
HRESULT CSkribExtImplBase::OnIconLeave(DWORD uin, DWORD unread, IMVData* context) {
  return AskProvider(provider(), &IHostCardIcon::OnIconLeave, uin, unread, context);
}
HRESULT CSkribExtImplBase::OnIconClick(DWORD uin, DWORD unread, IMVData* context) {
  return AskProvider(provider(), &IHostCardIcon::OnIconClick, uin, unread, context);
}
HRESULT CSkribExtImplBase::OnIconShown(DWORD uin, DWORD unread, IMVData* context) {
  return AskProvider(provider(), &IHostCardIcon::OnIconShown, uin, unread, context);
}
HRESULT CSkribExtImplBase::OnIconRightClick(DWORD uin, DWORD unread, IMVData* context) {
  return AskProvider(provider(), &IHostCardIcon::OnIconRightClick, uin, unread, context);
}

}  // namespace host
