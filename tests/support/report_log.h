#pragma once
// Keeps the usage reports sent while it lives, in order, for tests that check
// what the user's actions report. Made with com::Make only: a firing holds each
// listener, so one on the stack would be deleted by the firing's last release.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/api/events.h"
#include "core/api/report_evt.h"
#include "platform/com/object.h"

namespace support {

class CReportLog final : public com::Object<ILWReportEvt> {
 public:
  HRESULT OnReport(LPCWSTR id) override {
    ids.emplace_back(id);
    return S_OK;
  }
  int Count(std::u16string_view id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
  std::vector<std::u16string> ids;

 private:
  ~CReportLog() override = default;

  Subscription subscription_ = Listen<ILWReportEvt>(this);
};

}  // namespace support
