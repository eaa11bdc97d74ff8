#pragma once
// The tip beside the host's main panel that tells the user that the microblog was
// opened, or that somebody invites the user to open one. While the host's main
// window is hidden the latest tip waits.

#include "platform/com/com_ptr.h"

namespace shell {

class COpenServiceTip;

class SkribOpenServiceTipPart {
 public:
  SkribOpenServiceTipPart();
  ~SkribOpenServiceTipPart();
  SkribOpenServiceTipPart(const SkribOpenServiceTipPart&) = delete;
  SkribOpenServiceTipPart& operator=(const SkribOpenServiceTipPart&) = delete;

  HRESULT Init();
  void Uninit();

 private:
  ComPtr<COpenServiceTip> tip_;
};

}  // namespace shell
