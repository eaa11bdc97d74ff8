#pragma once
// Marks what the framework's core library hands to the plug-in, the window library, hosts and their
// tests; everything else stays inside the library.

#define COREKIT_EXPORT __attribute__((visibility("default")))
