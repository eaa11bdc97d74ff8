#include "core/api/log.h"

#include "platform/corekit/mv_log.h"

namespace {

MVLogRecord Stamp(const char* file, DWORD line, const char* function, int level) {
  MVLogRecord record = Util::Log::StampRecord(level);
  record.line = line;
  record.file = file;
  record.function = function;
  return record;
}

}  // namespace

void WriteLog(const char* file, DWORD line, const char* function, int level, const char16_t* tag, const char16_t* fmt,
              va_list args) {
  MVLogRecord record = Stamp(file, line, function, level);
  MVLog_DoMVLogVW(&record, tag, fmt, args);
}

void WriteLogF(const char* file, DWORD line, const char* function, int level, const char16_t* tag, const char16_t* fmt,
               ...) {
  va_list args;
  va_start(args, fmt);
  WriteLog(file, line, function, level, tag, fmt, args);
  va_end(args);
}

void WriteLogF(const char* file, DWORD line, const char* function, int level, const char16_t* tag, const char16_t* fmt,
               CMVStringW text) {
  MVLogRecord record = Stamp(file, line, function, level);
  MVLog_DoMVLogW(&record, tag, fmt, text.c_str());
}
