#pragma once
// One usage report through the host's data-report service.

#include "platform/com/types.h"

namespace shell {

/// Logs a line and sends nothing when the host has no such service.
void SendRBDataReport(DWORD report_id, const char16_t* text, WORD w1, WORD w2, WORD w3, WORD w4, WORD w5, WORD w6,
                      WORD w7);

}  // namespace shell
