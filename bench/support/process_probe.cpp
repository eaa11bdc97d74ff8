#include "bench/support/process_probe.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    close(out[0]);
    close(out[1]);
    return run;
  }
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  bool timed_out = false;
  for (;;) {
    const double left = timeout_s - SecondsSince(start);
    if (left <= 0) {
      timed_out = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    const std::size_t before = text.find('\n');
    text.append(buffer, static_cast<std::size_t>(n));
    if (before == std::string::npos && text.find('\n') != std::string::npos) run.seconds = SecondsSince(start);
  }
  close(out[0]);
  if (timed_out) kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.peak_rss_kb = usage.ru_maxrss;
  run.line = text.substr(0, text.find('\n'));
  run.ok = !timed_out && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !run.line.empty();
  if (!run.ok) std::fprintf(stderr, "%s %s: failed\n", program.c_str(), args.empty() ? "" : args[0].c_str());
  return run;
}

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[(values.size() - 1) / 2];
}

}  // namespace bench
