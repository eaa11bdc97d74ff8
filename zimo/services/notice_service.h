#pragma once
// The stand-in's notices: each is written to the host's log and kept for the run.

#include <utility>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/services/host_notice_service.h"

namespace zimo {

ComPtr<IHostNoticeService> MakeNoticeService();
/// The notices heard, oldest first, as code and value.
std::vector<std::pair<DWORD, DWORD>> HostNotices(IHostNoticeService* service);

}  // namespace zimo
