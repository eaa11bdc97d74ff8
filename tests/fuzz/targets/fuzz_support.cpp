/*
 * Silences logs and aborts on broken promises for the fuzz targets.
 */
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_targets.h"
#include "platform/corekit/mv_log.h"

namespace fuzz {

void QuietLogs() {
  // The static's initializer runs only once, however many inputs follow.
  static const bool quiet = Util::Log::SetLogFile(u"/dev/null");
  (void)quiet;
}

void Expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

}  // namespace fuzz
