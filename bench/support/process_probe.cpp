/*
 * Runs a program as a child with its standard output on a pipe, times its first line, and collects
 * its processor time and the peak memory it prints; it also measures the calling process. A run
 * reads until the output ends or the time is up, then reaps the child, and only then parses the
 * text.
 */
#include "bench/support/process_probe.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

ProbeRun RunProbe(const std::string& program, const std::vector<std::string>& args, double timeout_s) {
  ProbeRun run;
  int out[2];
  if (pipe(out) != 0) return run;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // Spawned rather than forked: a forked child's peak memory would count this process's pages.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go, or the read below would never see the end of the
  // output.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    std::fprintf(stderr, "%s: cannot start\n", program.c_str());
    return run;
  }
  std::string text;
  bool timed_out = false;
  for (;;) {
    const double left = timeout_s - SecondsSince(start);
    if (left <= 0) {
      timed_out = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    // The added millisecond keeps a remainder such as 0.4 ms from becoming a zero wait that spins;
    // a timeout or an interrupted poll goes back to the check of the time left.
    if (poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    const std::size_t before = text.find('\n');
    text.append(buffer, static_cast<std::size_t>(n));
    // Set once, when the first newline arrives, even if the line came in several reads.
    if (before == std::string::npos && text.find('\n') != std::string::npos) run.seconds = SecondsSince(start);
  }
  close(out[0]);
  // Has to come before the wait, which would otherwise block on a child that is still running.
  if (timed_out) kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  // The child's own figure: as the kernel keeps it, it starts from this process's pages.
  const std::size_t peak = text.find("\npeak ");
  // The search needs a newline before the word, so a peak on the first line is not found; 6 is the
  // length of the pattern.
  run.peak_rss_kb = peak == std::string::npos ? 0 : std::strtol(text.c_str() + peak + 6, nullptr, 10);
  run.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.line = text.substr(0, text.find('\n'));
  run.ok = !timed_out && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !run.line.empty();
  if (!run.ok) std::fprintf(stderr, "%s %s: failed\n", program.c_str(), args.empty() ? "" : args[0].c_str());
  return run;
}

double OwnCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  // The kernel counts in pages: with 4096-byte pages, 1000 resident pages give 4000 kB.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Takes the lower middle of an even count: index 1 of 4 values, index 2 of 5.
  return values[(values.size() - 1) / 2];
}

}  // namespace bench
