#pragma once
// The yellow-bar tips open above the pages, at most one control per kind. A tip
// leaves the table when it reports that it has closed.

#include <map>
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/event_sinks.h"
#include "ui/shell/api/tips.h"

namespace shell {

class CTipTable {
 public:
  CTipTable();
  ~CTipTable();
  CTipTable(const CTipTable&) = delete;
  CTipTable& operator=(const CTipTable&) = delete;

  /// The tip of `type` under `parent`, made when the table has none; a null type
  /// always makes a new tip under a key of its own. Null when it cannot be made.
  ComPtr<ISkribTipControl> GetOrCreateTip(ILWElement* parent, const char16_t* type);
  void CloseTipByType(std::u16string_view type);
  bool HasTips() const { return !tips_.empty(); }

 private:
  void OnTipClosed(IMVData* record);

  std::map<std::u16string, ComPtr<ISkribTipControl>> tips_;
  CControlEventSink<CTipTable> events_{this};
};

/// A new yellow-bar tip control, not yet created under a parent.
ComPtr<ISkribTipControl> MakeTipControl();

}  // namespace shell
