/*
 * Shows one contact at a time in a window built from a skin layout. Impl::Open fills the window's
 * named children with the contact's number, name and signature, asks the extensions about a newest
 * message, and connects the close button and the icon slot before the window shows. Impl::Close
 * undoes this and also starts each Open, so a new card replaces the old one.
 */
#include "zimo/windows/contact_card.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/events.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/frame.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/card_icon.h"
#include "zimo/core/host_core.h"
#include "zimo/windows/card_icon_slot.h"

namespace zimo {

namespace {

constexpr char16_t kLayout[] = u"sysxtml:Zimo\\ContactCard.xml|ContactCard";
constexpr LONG kScreenX = 360, kScreenY = 160;

}  // namespace

class ContactCard::Impl {
 public:
  explicit Impl(CHostCore* core) : core_(core), icon_slot_(core, CardKind::kPersonalCard) {}
  ~Impl() { Close(); }

  bool Open(DWORD uin, std::u16string name, std::u16string signature) {
    Close();
    // The old card is already closed here, so a refused call, such as one with number 0, leaves no
    // card on the screen.
    if (!core_ || !uin) return false;
    window_ = Util::LW::Create<ILWWindow>();
    ILWElement* target = window_.get();
    if (!window_ || FAILED(Util::LW::RawCreateLWElementByXtml(kLayout, &target, nullptr, {}, 0))) {
      window_.Reset();
      return false;
    }
    ILWFrame* self = window_.get();
    ComPtr<ILWStatic> name_text, number, sign_text, newest;
    ComPtr<ILWImageStatic> icon;
    ComPtr<ILWButton> close;
    // Each of these children is required. If the layout lacks one, the window is dropped before it
    // is created, and the lines below can use the pointers without null checks.
    if (!lw::FindChildAs(self, u"ProfileName", &name_text) || !lw::FindChildAs(self, u"ProfileNumber", &number) ||
        !lw::FindChildAs(self, u"ProfileSignature", &sign_text) || !lw::FindChildAs(self, u"ProfileNewest", &newest) ||
        !lw::FindChildAs(self, u"ProfileIcon", &icon) || !lw::FindChildAs(self, u"ProfileClose", &close)) {
      window_.Reset();
      return false;
    }
    name_text->SetText(name);
    const std::string digits = std::to_string(uin);
    number->SetText(std::u16string(digits.begin(), digits.end()));
    sign_text->SetText(signature);
    // Any extension that knows of a newest message puts up the mark.
    BOOL has = FALSE;
    core_->managers().Each<IHostNewestQuery>(IHostNewestQuery::kIid, [&](IHostNewestQuery* query) {
      BOOL one = FALSE;
      // The first TRUE settles it: later extensions are still visited but no longer asked, and a
      // failed query counts as no message.
      if (!has && SUCCEEDED(query->HasNewestMsg(uin, &one))) has = one;
    });
    QueryAs<ILWFrame>(newest.get())->SetHidden(has ? FALSE : TRUE);
    SIZE size{};
    window_->GetSize(&size);
    // The size is the one the loaded layout gives: a card of 300 by 200 would span 360,160 to
    // 660,360.
    if (FAILED(window_->Create(nullptr, RECT{kScreenX, kScreenY, kScreenX + size.cx, kScreenY + size.cy},
                               kWindowNormal))) {
      window_.Reset();
      return false;
    }
    window_->SetTitle(name);
    if (auto events = QueryAs<ILWControlEvents>(close.get())) {
      close_relay_ = lw::MakeControlEventRelay([this](DWORD, ILWElement*, IMVData*) {
        Close();
        return S_OK;
      });
      events->AdviseEvent(ToId(ControlEvent::kClick), close_relay_.get());
    }
    icon_slot_.Bind(icon.get(), uin);
    window_->ShowWindow(kShowNormal);
    icon_slot_.Shown();
    return true;
  }

  // May run with nothing open, since both Open and the destructor call it. The relay's handler
  // captures this, so the relay is reset before its reference is dropped.
  void Close() {
    icon_slot_.Unbind();
    if (close_relay_) lw::ResetRelay(close_relay_.get());
    close_relay_.Reset();
    if (window_) {
      BOOL closed = TRUE;
      // A window that has already closed by other means is only released, not closed again.
      if (SUCCEEDED(window_->IsClosed(&closed)) && !closed) window_->CloseWindow(FALSE);
      window_.Reset();
    }
  }

  ComPtr<ILWWindow> window_;

 private:
  CHostCore* core_;
  CardIconSlot icon_slot_;
  ComPtr<ILWControlEventListener> close_relay_;
};

ContactCard::ContactCard(CHostCore* core) : impl_(std::make_unique<Impl>(core)) {}
ContactCard::~ContactCard() = default;
bool ContactCard::Open(DWORD uin, std::u16string name, std::u16string signature) {
  return impl_->Open(uin, std::move(name), std::move(signature));
}
void ContactCard::Close() { impl_->Close(); }
// The pointer alone does not tell, because window_ can still be held after the window itself has
// closed.
bool ContactCard::IsOpen() const {
  BOOL closed = TRUE;
  return impl_->window_ && SUCCEEDED(impl_->window_->IsClosed(&closed)) && !closed;
}
ILWWindow* ContactCard::window() const { return impl_->window_.get(); }

}  // namespace zimo
