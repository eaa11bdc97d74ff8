#pragma once
// What every benchmark program shares: it names pairs of measurements that run in
// the same process, and after the runs prints one line `NAME RATIO` a pair, ours
// divided by theirs. `--quick` takes few repetitions, for checking that they run.

#include <span>
#include <string>

namespace bench {

struct Pair {
  const char* name;    // the printed name
  const char* ours;    // the benchmark whose processor time is divided ...
  const char* theirs;  // ... by this one's
};

/// True when the program was started with --quick (set by RunPairs and RunMain).
bool Quick();
/// Reads and removes --quick from the arguments.
void TakeQuick(int* argc, char** argv);

/// How the repetitions of a program's benchmarks follow each other.
enum class Order {
  kEachInTurn,   // all repetitions of one benchmark, then the next's
  kInterleaved,  // the repetitions of all of them mixed at random, so that a pair meets the same load on the
                 // machine; for benchmarks that set up nothing that the others would have to make again
};

/// Runs the registered Google benchmarks and prints the pairs' ratio lines.
/// 0 when every pair was measured.
int RunPairs(int argc, char** argv, std::span<const Pair> pairs, Order order = Order::kEachInTurn);

/// One ratio line, flushed at once.
void PrintRatio(const std::string& name, double ratio);

}  // namespace bench
