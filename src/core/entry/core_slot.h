#pragma once
// The one process-wide slot of the host core. It holds no reference: the host
// keeps the core alive from Start to Stop, and the slot is cleared at Stop.

struct IMVCore;

namespace core {

void SetCoreSlot(IMVCore* core);
IMVCore* CoreSlot();

}  // namespace core
