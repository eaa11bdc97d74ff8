#pragma once
// The host's shared download service over the platform's HTTP transfers, and the
// record class of its download parameters.

#include "platform/com/com_ptr.h"
#include "platform/services/host_download_service.h"

namespace zimo {

class CHostCore;

ComPtr<IHostDownloadService> MakeHostDownloadService();

/// Registers the service and the parameters' record class with the core.
void InstallHostDownloadService(CHostCore& core);

}  // namespace zimo
