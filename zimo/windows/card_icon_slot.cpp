/*
 * Drives one icon on a card through the extension objects registered for IHostCardIcon. Bind asks
 * them whether to show it and with which picture and tip, then hooks the click; Shown and OnClick
 * report back to them with a context record. These calls rely on the uin and visibility that Bind
 * stored, and Unbind clears both.
 */
#include "zimo/windows/card_icon_slot.h"

#include <string>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/events.h"
#include "platform/lw/api/frame.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/relays.h"
#include "zimo/core/host_core.h"

namespace zimo {

namespace {

constexpr char16_t kHostIcon[] = u"sysres:Zimo\\CardIcon.png";

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<DWORD> kVasType{u"VasType"};

/// The host's own card icon: hidden unless an extension shows it, with the host's picture.
class CHostCardIcon final : public com::Object<IHostCardIcon> {
 public:
  // Leaves both flags as the caller set them, so this object by itself never turns the icon on.
  HRESULT ShowIcon(IUnknown*, DWORD, DWORD, BOOL*, BOOL*) override { return S_OK; }
  HRESULT GetIconTexture(IUnknown*, DWORD, DWORD, BSTR* out, BOOL*) override {
    if (!out) return E_POINTER;
    *out = CMVBSTR(kHostIcon).Detach();
    return S_OK;
  }
  HRESULT GetIconTip(IUnknown*, DWORD, DWORD, BSTR*, BOOL*) override { return S_OK; }
  HRESULT OnIconEnter(IUnknown*, DWORD, DWORD, IMVData*, BOOL*) override { return S_OK; }
  HRESULT OnIconLeave(IUnknown*, DWORD, DWORD, IMVData*, BOOL*) override { return S_OK; }
  HRESULT OnIconClick(IUnknown*, DWORD, DWORD, IMVData*, BOOL*) override { return S_OK; }
  HRESULT OnIconShown(IUnknown*, DWORD, DWORD, IMVData*, BOOL*) override { return S_OK; }
  HRESULT OnIconRightClick(IUnknown*, DWORD, DWORD, IMVData*, BOOL*) override { return S_OK; }
  HRESULT GetIconPlaces(DWORD, DWORD, BOOL*, BOOL*) override { return S_OK; }
};

}  // namespace

CardIconSlot::CardIconSlot(CHostCore* core, DWORD card_kind)
    : core_(core), kind_(card_kind), provider_(com::Make<CHostCardIcon>()) {}

// The click handler captures `this`, so it has to be cut before the slot goes.
CardIconSlot::~CardIconSlot() { Unbind(); }

// Without a core nothing is called and callers keep their defaults; Bind then hides the icon.
template <class Fn>
void CardIconSlot::Each(Fn&& fn) {
  if (core_) core_->managers().Each<IHostCardIcon>(IHostCardIcon::kIid, fn);
}

ComPtr<IMVData> CardIconSlot::Context() const {
  ComPtr<IMVData> context = Util::Data::CreateMVData();
  context->Set(kUin, uin_);
  context->Set(kVasType, kind_);
  return context;
}

// Can be called again for another buddy, as the old binding is dropped first. A null icon or a
// zero uin leaves the slot unbound and the control untouched.
void CardIconSlot::Bind(ILWImageStatic* icon, DWORD uin) {
  Unbind();
  if (!icon || !uin) return;
  icon_ = icon;
  uin_ = uin;
  BOOL show = FALSE;
  std::u16string picture, tip;
  // `show` is shared by all the objects, so the last one to write it decides. For picture and tip
  // the first non-empty answer wins: if the first object gives no texture and the second does, a
  // third is not asked for one.
  Each([&](IHostCardIcon* object) {
    BOOL handled = FALSE;
    object->ShowIcon(provider_.get(), uin_, 0, &show, &handled);
    CMVBSTR texture, text;
    if (picture.empty() && SUCCEEDED(object->GetIconTexture(provider_.get(), uin_, 0, &texture, &handled)) &&
        texture.get())
      picture = texture.get();
    if (tip.empty() && SUCCEEDED(object->GetIconTip(provider_.get(), uin_, 0, &text, &handled)) && text.get())
      tip = text.get();
  });
  shown_ = show != FALSE;
  auto frame = QueryAs<ILWFrame>(icon_.get());
  frame->SetHidden(shown_ ? FALSE : TRUE);
  // A hidden icon gets no click relay, and Shown stays silent for it.
  if (!shown_) return;
  icon_->SetImage(picture.empty() ? std::u16string(kHostIcon) : picture);
  frame->SetToolTip(tip);
  if (auto events = QueryAs<ILWControlEvents>(icon_.get())) {
    relay_ = lw::MakeControlEventRelay([this](DWORD, ILWElement*, IMVData*) {
      OnClick();
      return S_OK;
    });
    events->AdviseEvent(ToId(ControlEvent::kClick), relay_.get());
  }
}

void CardIconSlot::Shown() {
  if (!shown_) return;
  ComPtr<IMVData> context = Context();
  Each([&](IHostCardIcon* object) {
    BOOL handled = FALSE;
    object->OnIconShown(provider_.get(), uin_, 0, context.get(), &handled);
  });
}

void CardIconSlot::OnClick() {
  ComPtr<IMVData> context = Context();
  Each([&](IHostCardIcon* object) {
    BOOL handled = FALSE;
    object->OnIconClick(provider_.get(), uin_, 0, context.get(), &handled);
  });
}

void CardIconSlot::Unbind() {
  // Reset before the reference is dropped, because the control was given the relay too and could
  // still call into this slot through it.
  if (relay_) lw::ResetRelay(relay_.get());
  relay_.Reset();
  icon_.Reset();
  uin_ = 0;
  shown_ = false;
}

}  // namespace zimo
