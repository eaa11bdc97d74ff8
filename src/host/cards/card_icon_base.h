#pragma once
// The card icon object of the managers that put the microblog on the host's contact
// cards: each of its first eight operations keeps the host's provider for the call,
// says it handled the call and runs the owner's operation of that place, whose default
// asks the provider for the host's own answer; the ninth claims both cards.

#include "platform/com/object.h"
#include "platform/services/card_icon.h"

namespace host {

class CSkribExtImplBase {
 public:
  CSkribExtImplBase();
  virtual ~CSkribExtImplBase();
  CSkribExtImplBase(const CSkribExtImplBase&) = delete;
  CSkribExtImplBase& operator=(const CSkribExtImplBase&) = delete;

  /// The object of the card-icon point.
  IHostCardIcon* icon() const;

 protected:
  virtual HRESULT ShowIcon(DWORD uin, DWORD unread, BOOL* show);
  virtual HRESULT GetIconTexture(DWORD uin, DWORD unread, BSTR* out);
  virtual HRESULT GetIconTip(DWORD uin, DWORD unread, BSTR* out);
  virtual HRESULT OnIconEnter(DWORD uin, DWORD unread, IMVData* context);
  virtual HRESULT OnIconLeave(DWORD uin, DWORD unread, IMVData* context);
  virtual HRESULT OnIconClick(DWORD uin, DWORD unread, IMVData* context);
  virtual HRESULT OnIconShown(DWORD uin, DWORD unread, IMVData* context);
  virtual HRESULT OnIconRightClick(DWORD uin, DWORD unread, IMVData* context);

  /// The host's default object during a call; null outside one.
  IHostCardIcon* provider() const { return provider_.get(); }

 private:
  class CIcon;
  friend class CIcon;

  ComPtr<IHostCardIcon> provider_;
  ComPtr<CIcon> icon_;
};

}  // namespace host
