#pragma once
// Decides when the main frame shows a yellow-bar tip above its pages: unread
// private messages, news of the square page, notices the servers push, and tips
// that other components ask for by kind.

#include <memory>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/element.h"

namespace shell {

class CSkribYellowBarMgr {
 public:
  CSkribYellowBarMgr();
  ~CSkribYellowBarMgr();
  CSkribYellowBarMgr(const CSkribYellowBarMgr&) = delete;
  CSkribYellowBarMgr& operator=(const CSkribYellowBarMgr&) = delete;

  /// Listens from now on; the tips go under `page_panel`.
  void Init(ILWElement* page_panel);
  void Unsubscribe();
  void CloseTip(const char16_t* type);
  bool HasTip() const;

  class Listeners;

 private:
  ComPtr<Listeners> listeners_;
};

}  // namespace shell
