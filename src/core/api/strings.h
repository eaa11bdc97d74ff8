#pragma once
// The plug-in's visible texts, from the host's string bundle under the plug-in's name.

#include "platform/corekit/mv_string.h"

/// The bundle's text for "<plug-in name>:<id>"; a missing one is logged by the bundle.
CMVStringW LoadPluginString(const char16_t* id);
