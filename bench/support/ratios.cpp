#include "bench/support/ratios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace bench {

namespace {

bool g_quick = false;

// Keeps each benchmark's processor time in seconds beside the usual console output:
// the median of the repetitions, or the one run. Processor time (of all the process's
// threads) rather than wall time, so that a busy machine does not tilt a pair.
class CollectingReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!median && (run.run_type == Run::RT_Aggregate || run.iterations == 0)) continue;
      const std::string name = run.run_name.str();
      if (!median && medians_.count(name)) continue;
      if (median) medians_.insert(name);
      seconds_[name] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const double* Find(const std::string& name) const {
    auto it = seconds_.find(name);
    return it == seconds_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, double> seconds_;
  std::set<std::string> medians_;
};

}  // namespace

bool Quick() { return g_quick; }

void TakeQuick(int* argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      g_quick = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  *argc = kept;
  argv[kept] = nullptr;
}

int RunPairs(int argc, char** argv, std::span<const Pair> pairs, Order order) {
  TakeQuick(&argc, argv);
  // Plain output, so that the ratio lines start their lines; later arguments may ask for colour.
  static char plain[] = "--benchmark_color=false";
  std::vector<char*> args{argv[0], plain};
  args.insert(args.end(), argv + 1, argv + argc);
  static char quick_time[] = "--benchmark_min_time=0.01";
  static char repetitions[] = "--benchmark_repetitions=5";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  static char interleaved[] = "--benchmark_enable_random_interleaving=true";
  if (g_quick) {
    args.push_back(quick_time);
  } else {
    args.push_back(repetitions);
    args.push_back(aggregates);
    if (order == Order::kInterleaved) args.push_back(interleaved);
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  int missing = 0;
  for (const Pair& pair : pairs) {
    const double* ours = reporter.Find(pair.ours);
    const double* theirs = reporter.Find(pair.theirs);
    if (!ours || !theirs || *theirs <= 0) {
      std::fprintf(stderr, "%s: %s or %s did not run\n", pair.name, pair.ours, pair.theirs);
      ++missing;
      continue;
    }
    PrintRatio(pair.name, *ours / *theirs);
  }
  return missing == 0 ? 0 : 1;
}

void PrintRatio(const std::string& name, double ratio) {
  std::printf("%s %.3f\n", name.c_str(), ratio);
  std::fflush(stdout);
}

}  // namespace bench
