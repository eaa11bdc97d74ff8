#pragma once
// Marks what the framework's window library hands to the plug-in, hosts and their tests;
// everything else stays inside the library.

#define LW_EXPORT __attribute__((visibility("default")))
