/*
 * Gives the calling thread's kernel id and a steady nanosecond count.
 */
#include "platform/corekit/sys_info.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

DWORD GetCurrentThreadId() {
  // Asked once per thread, which spares later system calls.
  thread_local DWORD id = static_cast<DWORD>(::syscall(SYS_gettid));
  return id;
}

UINT64 GetPerformanceCounter() {
  using namespace std::chrono;
  auto ns = static_cast<UINT64>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
  return ns ? ns : 1;
}
