/*
 * Keeps one mutex-guarded reference to the host's core; Core hands out counted copies, and the
 * control-bit query looks its service up anew on each call.
 */
#include "platform/services/host_link.h"

#include <mutex>

#include "platform/services/control_bits.h"
#include "platform/services/mv_core.h"

namespace {

struct Link {
  std::mutex mu;
  ComPtr<IMVCore> core;
};

Link& TheLink() {
  static Link link;
  return link;
}

}  // namespace

namespace Host {

void SetCore(IMVCore* core) {
  // Outlives the lock below, so the old core is released unlocked; a destructor calling Core()
  // would otherwise deadlock.
  ComPtr<IMVCore> old;
  {
    std::lock_guard lock(TheLink().mu);
    old = std::exchange(TheLink().core, ComPtr<IMVCore>(core));
  }
}

ComPtr<IMVCore> Core() {
  std::lock_guard lock(TheLink().mu);
  return TheLink().core;
}

}  // namespace Host

namespace Util::Misc {

BOOL IsServerControlBitOn(DWORD bit) {
  ComPtr<IMVCore> core = Host::Core();
  if (!core) return FALSE;
  ComPtr<IHostControlBits> bits;
  if (FAILED(core->QueryService(IHostControlBits::kIid, bits.PutVoid())) || !bits) return FALSE;
  BOOL on = FALSE;
  if (FAILED(bits->IsBitOn(bit, &on))) return FALSE;
  return on ? TRUE : FALSE;
}

}  // namespace Util::Misc
