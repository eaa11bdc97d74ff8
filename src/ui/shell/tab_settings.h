#pragma once
// The microblog's entries in the host's tab list (the switch of the tab), its
// value-added tab list, and its setting center (whether friends see the user's
// messages in the host panel).

#include "platform/com/com_ptr.h"
#include "platform/com/guid.h"

namespace shell {

class CTabSettingsEntries;

class SkribTabSettingsPart {
 public:
  SkribTabSettingsPart();
  ~SkribTabSettingsPart();
  SkribTabSettingsPart(const SkribTabSettingsPart&) = delete;
  SkribTabSettingsPart& operator=(const SkribTabSettingsPart&) = delete;

  HRESULT Init();
  void Uninit();
  /// The entry of one of the three lists, with a reference; false for another point.
  bool Answer(REFIID point, void** out);

 private:
  ComPtr<CTabSettingsEntries> entries_;
};

}  // namespace shell
