#pragma once
// The host's personal card of a contact: his picture, name, number and signature;
// the extensions' card icon (shown, clicked and reported through the card-icon point
// with "VasType" 2) and a mark while the newest-message point says he has a newest
// microblog message. Opened from the name on his mini card; one card at a time. UI
// thread only.

#include <memory>
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/window.h"

namespace zimo {

class CHostCore;

class ContactCard {
 public:
  explicit ContactCard(CHostCore* core);
  ~ContactCard();
  ContactCard(const ContactCard&) = delete;
  ContactCard& operator=(const ContactCard&) = delete;

  /// Shows the card of `uin`; another contact's card closes first. False when the skin lacks it.
  bool Open(DWORD uin, std::u16string name, std::u16string signature);
  void Close();
  bool IsOpen() const;
  ILWWindow* window() const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace zimo
