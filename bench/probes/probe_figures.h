#pragma once
// What a probe reports of itself: processor time and peak memory, read inside the
// process (a parent's view of a child's peak counts the parent's own pages when the
// child was made by cloning it).

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace probe {

/// The processor time of all the process's threads so far, in seconds.
inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/// Prints "peak KB", the process's peak resident memory so far, as the last line.
inline void PrintPeak() {
  std::ifstream status("/proc/self/status");
  std::string word;
  long kb = 0;
  while (status >> word) {
    if (word == "VmHWM:") {
      status >> kb;
      break;
    }
  }
  std::printf("peak %ld\n", kb);
  std::fflush(stdout);
}

}  // namespace probe
