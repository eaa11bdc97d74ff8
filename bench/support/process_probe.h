#pragma once
// Programs measured from outside: started as child processes, timed from the start to
// the line they print, and their peak resident memory taken when they end.

#include <string>
#include <vector>

namespace bench {

struct ProbeRun {
  bool ok = false;       // it printed its line and ended with 0
  double seconds = 0;    // from just before the start to the line
  long peak_rss_kb = 0;  // its peak resident memory
  std::string line;      // the line it printed
};

/// Runs `program` with `args` and waits for it to end, for at most `timeout_s`
/// (then it is killed and the run fails). Its standard error goes to ours.
ProbeRun RunProbe(const std::string& program, const std::vector<std::string>& args, double timeout_s);

/// The resident memory of this process now.
long ResidentKb();

/// The middle value (the lower of the two middle ones); 0 for none.
double Median(std::vector<double> values);

}  // namespace bench
