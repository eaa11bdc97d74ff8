#pragma once
// Talking to the host outside the command channel: extension notifications through
// the host core, work posted to the main-thread loop, and the plug-in's hot key.

#include <cstdint>

#include "core/api/export.h"
#include "platform/com/guid.h"

struct IMVData;

/// The plug-in's hot key is read again this long after a change is announced.
inline constexpr std::int64_t kHotKeyReloadDelayMs = 5000;

/// IMVCore::NotifyExtension; 1 when the core answered with success, 0 otherwise.
int NotifyPluginCoreExtension(const GUID* point, const GUID* target, LPCWSTR name, IMVData* data);
/// Tells the host's frame extensions to refresh.
void NotifyFrameExtension();
/// Tells the main panel that the plug-in's settings changed, and reads the hot key
/// again kHotKeyReloadDelayMs later on the main thread.
void NotifyHotKeySettingChanged();
/// Runs `task` on the main-thread loop after `delay_ms` (0: soon); at once, on the
/// calling thread, while the host's loops are not running.
void PostMainThreadTask(void (*task)(), std::int64_t delay_ms);
/// Reads the plug-in's hot key from the host's configuration and registers it; the
/// defaults when the configuration has none. Nothing for a user without an account.
void ReloadHotKeyConfig();
