#pragma once
// The stand-in application centre: it has nothing to install, so an offer tells the
// user where the program would come from and is kept for the host's log.

#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/services/app_center.h"

namespace zimo {

ComPtr<IHostAppCenter> MakeAppCenter();
/// The offers the centre heard, oldest first.
std::vector<ComPtr<IMVData>> AppCenterOffers(IHostAppCenter* center);

}  // namespace zimo
