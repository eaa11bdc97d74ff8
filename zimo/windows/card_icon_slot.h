#pragma once
// The place of the extensions' icon on a contact card: every manager that answers the
// card-icon point is asked whether it shows (the host's own icon object as provider,
// the flag starting FALSE), the first picture and tip given dress it, each is told it
// was shown, and a click goes to each. UI thread only.

#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/text.h"
#include "platform/services/card_icon.h"

struct ILWControlEventListener;

namespace zimo {

class CHostCore;

class CardIconSlot {
 public:
  CardIconSlot(CHostCore* core, DWORD card_kind);
  ~CardIconSlot();
  CardIconSlot(const CardIconSlot&) = delete;
  CardIconSlot& operator=(const CardIconSlot&) = delete;

  /// Shows or hides `icon` for `uin`; call Shown once the card is on screen.
  void Bind(ILWImageStatic* icon, DWORD uin);
  void Shown();
  void Unbind();
  bool shown() const { return shown_; }

 private:
  template <class Fn>
  void Each(Fn&& fn);
  ComPtr<IMVData> Context() const;
  void OnClick();

  CHostCore* core_;
  const DWORD kind_;
  ComPtr<IHostCardIcon> provider_;
  ComPtr<ILWImageStatic> icon_;
  ComPtr<ILWControlEventListener> relay_;
  DWORD uin_ = 0;
  bool shown_ = false;
};

}  // namespace zimo
