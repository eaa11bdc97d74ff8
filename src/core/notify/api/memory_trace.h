#pragma once
// Logs how much memory a named step took: the use when the trace is made, again when
// it goes, and the growth or drop in between.
//
//   { CMemoryUsageTrace trace(u"LoadHomePage"); ... }

#include "platform/corekit/mv_string.h"

class CMemoryUsageTrace {
 public:
  explicit CMemoryUsageTrace(CMVStringW name);
  ~CMemoryUsageTrace();
  CMemoryUsageTrace(const CMemoryUsageTrace&) = delete;
  CMemoryUsageTrace& operator=(const CMemoryUsageTrace&) = delete;

 private:
  CMVStringW name_;
  UINT64 physical_ = 0;
  UINT64 virtual_ = 0;
};
