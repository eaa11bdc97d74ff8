#pragma once
// Marks what the server's library hands to the server program, the benchmarks and the tests;
// everything else stays inside the library.

#define SERVER_EXPORT __attribute__((visibility("default")))
