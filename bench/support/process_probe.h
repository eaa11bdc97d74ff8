#pragma once
// Programs measured from outside: started as child processes, timed from the start to
// the first line they print; each ends its output with its own peak resident memory
// ("peak KB"), which a parent cannot learn of a spawned child (the kernel's figure
// starts from the parent's pages).

#include <string>
#include <vector>

namespace bench {

struct ProbeRun {
  bool ok = false;         // it printed its line and ended with 0
  double seconds = 0;      // from just before the start to the line
  long peak_rss_kb = 0;    // its peak resident memory, as it printed it
  double cpu_seconds = 0;  // the processor time of all its threads, to its end
  std::string line;        // the line it printed
};

/// Runs `program` with `args` and waits for it to end, for at most `timeout_s`
/// (then it is killed and the run fails). Its standard error goes to ours.
ProbeRun RunProbe(const std::string& program, const std::vector<std::string>& args, double timeout_s);

/// The processor time of all this process's threads so far.
double OwnCpuSeconds();

/// The resident memory of this process now.
long ResidentKb();

/// The middle value (the lower of the two middle ones); 0 for none.
double Median(std::vector<double> values);

}  // namespace bench
