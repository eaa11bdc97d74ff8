#pragma once
// Marks what the library hands to hosts and sibling libraries; everything else stays hidden.

#define SKRIB_EXPORT __attribute__((visibility("default")))
