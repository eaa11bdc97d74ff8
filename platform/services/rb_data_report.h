#pragma once
// The host's own usage reports: a report id with a text and seven small numbers.

#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"

/// One report's values, in the order the caller gives them.
struct RBDataReportRecord {
  BSTR text = nullptr;
  WORD values[7]{};
};

struct IRBDataReport : IDispatch {
  using Parent = IDispatch;
  static constexpr GUID kIid = "D4D42346-88C6-4A36-AB71-BD35606F60D9"_guid;

  /// The record and its text stay the caller's.
  virtual HRESULT Report(DWORD report_id, const RBDataReportRecord* record) = 0;

 protected:
  ~IRBDataReport() = default;
};
