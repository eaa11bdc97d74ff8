#pragma once
// A library's own stand-in for the C++ runtime's handler of a call to a pure virtual
// function. Every abstract class's table holds it once for each of its pure functions;
// defined inside the library, those entries are bound when the library links and the
// loader only adds the library's base to them, where it would look the runtime's
// handler up by name for every one at each start. A call that reaches it still says
// so and ends the program, as the runtime's does.
//
// Included by exactly one source of each shared library.

#include <unistd.h>

#include <exception>

extern "C" [[noreturn]] __attribute__((visibility("hidden"))) void __cxa_pure_virtual() {
  static constexpr char kSaid[] = "pure virtual method called\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kSaid, sizeof kSaid - 1);
  std::terminate();
}
