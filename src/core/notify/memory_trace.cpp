#include "core/notify/api/memory_trace.h"

#include "core/api/log.h"
#include "platform/os/sys_info.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|Memory";
constexpr int kLogLevel = 3;
constexpr UINT64 kPerK = 1000;

DWORD K(UINT64 bytes) { return static_cast<DWORD>(bytes / kPerK); }

// The change in one kind of memory, never as a negative growth.
void LogChange(UINT64 before, UINT64 after, const char16_t* drop, const char16_t* growth) {
  if (after < before) {
    SKLOG(kLogLevel, kTag, drop, K(before - after));
  } else {
    SKLOG(kLogLevel, kTag, growth, K(after - before));
  }
}

}  // namespace

CMemoryUsageTrace::CMemoryUsageTrace(CMVStringW name) : name_(std::move(name)) {
  Util::Sys::GetMemoryUsage(&physical_, &virtual_);
  SKLOG(kLogLevel, kTag, u"%s 逻辑准备执行, 物理内存=%luK, 虚拟内存=%luK", name_.c_str(), K(physical_), K(virtual_));
}

CMemoryUsageTrace::~CMemoryUsageTrace() {
  UINT64 physical = 0, virtual_now = 0;
  Util::Sys::GetMemoryUsage(&physical, &virtual_now);
  SKLOG(kLogLevel, kTag, u"逻辑执行完毕, 物理内存=%luK, 虚拟内存=%luK", K(physical), K(virtual_now));
  LogChange(physical_, physical, u"物理内存下降=%luK", u"物理内存增长=%luK");
  LogChange(virtual_, virtual_now, u"虚拟内存下降=%luK", u"虚拟内存增长=%luK");
}
