#pragma once
// The log writer. Each call writes one line to the log file that the host set at
// start (standard error until then); lines to the file are gathered and reach it
// together, within a tenth of a second of the first of them, at the latest when the
// file is closed or the program ends:
//
//   2026-12-28 16:58:31Z L3 T4242 K123456 [Skrib|CsCmd] send failed 5
//
// Line breaks in the text are written as "\n", so that a line is always one entry.
// Level 4 and above add the high-resolution counter ("P<n>") after the tick.

#include <cstdarg>
#include <string_view>

#include "platform/com/types.h"
#include "platform/corekit/export.h"

/// What the caller stamps on a line.
struct MVLogRecord {
  int level = 0;
  DWORD line = 0;
  DWORD thread_id = 0;
  DWORD tick = 0;
  INT64 time = 0;  // seconds since 1970-01-01 UTC
  UINT64 perf_counter = 0;
  const char* file = nullptr;
  const char* function = nullptr;
};

/// Formats with the wide printf (mv_printf.h) and writes the line.
COREKIT_EXPORT void MVLog_DoMVLogVW(const MVLogRecord* record, const char16_t* tag, const char16_t* fmt, va_list args);
COREKIT_EXPORT void MVLog_DoMVLogW(const MVLogRecord* record, const char16_t* tag, const char16_t* fmt, ...);

namespace Util::Log {

/// Tag of the lines that report a missing resource (a string, a layout, an image);
/// a test that meets one fails.
inline constexpr const char16_t* kTagMissing = u"Corekit|Missing";
/// Tags of the lines with which a debug build reports a slip of the code that reads what is not there: a record
/// field read as another type than the one it holds, the size of an element read while it is not laid out (it or an
/// ancestor is hidden); a test that meets one fails. They are written at kLevelSlip, below the default level.
inline constexpr const char16_t* kTagTypeMismatch = u"Corekit|MVData";
inline constexpr const char16_t* kTagHiddenSize = u"LW|HiddenSize";
inline constexpr int kLevelSlip = 4;

/// Whether lines of `tag` fail the test that met them: a missing resource, a record field read as another type, the
/// size of an element read while it is not laid out.
COREKIT_EXPORT bool IsSlip(std::u16string_view tag);
/// A program whose environment names a file in this variable appends each line IsSlip takes to that file as well,
/// whatever the level and wherever its log goes: a test reads there what the programs it started met.
inline constexpr char kSlipFileVariable[] = "MVLOG_SLIP_FILE";

/// Appends lines to the file at `path` from now on (its folder is made when missing; the file is made readable by
/// its owner alone); an empty path goes back to standard error. False when the file cannot be opened, or is a
/// link, not a plain file, or another user's: the lines then go where they went before.
COREKIT_EXPORT bool SetLogFile(std::u16string_view path);
/// Closes the file; later lines go to standard error. The host calls it when it stops.
COREKIT_EXPORT void CloseLogFile();
/// Writes the lines gathered so far to the file now.
COREKIT_EXPORT void Flush();

/// Lines of a level above `most` are not written (a watcher still sees them). All are, until set.
COREKIT_EXPORT void SetLevel(int most);
/// While a log file is open, lines of `most` and below go to standard error too. None do, until set.
COREKIT_EXPORT void SetEchoLevel(int most);

/// A record stamped with the calling thread, tick count, time and, from level 4, the counter.
COREKIT_EXPORT MVLogRecord StampRecord(int level);
/// The framework's own lines: StampRecord, then MVLog_DoMVLogVW.
COREKIT_EXPORT void Write(int level, const char16_t* tag, const char16_t* fmt, ...);

/// Sees every line after it is written, with the formatted text (tests watch for
/// missing resources with it). One watcher at a time; null removes it.
using Watcher = void (*)(void* context, const MVLogRecord& record, std::u16string_view tag, std::u16string_view text);
COREKIT_EXPORT void SetWatcher(Watcher watcher, void* context);

}  // namespace Util::Log
