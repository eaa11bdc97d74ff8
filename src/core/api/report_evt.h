#pragma once
// The usage report of the whole program: a report id fired to every listener, which
// counts it. UI thread.
//
//   Fire(&ILWReportEvt::OnReport, u"5D69B7AC-2CF3-4E31-A978-64935E56B874");

#include "platform/com/unknown.h"

struct ILWReportEvt : IUnknown {
  static constexpr GUID kIid = "419029C6-A178-4BCF-A2A6-7B45FDAE71C1"_guid;

  virtual HRESULT OnReport(LPCWSTR report_id) = 0;

 protected:
  ~ILWReportEvt() = default;
};

/// Fires OnReport(report_id) to every listener, in registration order.
void FireReport(LPCWSTR report_id);
