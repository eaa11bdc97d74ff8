// The picture editor's filters on a 2000 x 1500 picture, each against a plain copy
// of the picture's pixels out and back in, and one shape committed to the picture.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "bench/support/ratios.h"
#include "media/api/image_filters.h"
#include "platform/imaging/cx_image.h"
#include "platform/imaging/cx_shape.h"
#include "support/test_world.h"
#include "support/ui/app.h"

namespace {

// Times each picture filter and one shape drawing on a large picture against taking the same
// pixels out and putting them back. The benchmarks share one Bench, built on first use before a
// timed loop starts. Each iteration begins with a copy of its picture, so the cost of that copy is
// part of every figure. main creates the QApplication before any benchmark runs and drops the
// Bench while that application still exists.
constexpr DWORD kWidth = 2000, kHeight = 1500;

// A host with the masks in its global folder, and a picture of changing colours.
struct Bench {
  Bench() {
    // A row is rounded up to a multiple of four bytes. Here 2000 * 3 = 6000 already is one, so the
    // buffer holds 6000 * 1500 = 9,000,000 bytes.
    std::vector<BYTE> bits(static_cast<std::size_t>((kWidth * 3 + 3) / 4 * 4) * kHeight);
    for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<BYTE>(i * 7 % 251);
    picture.SetBits(kWidth, kHeight, bits);
    CxImage warm = picture;
    // Runs each filter once on a copy, which keeps first-use work out of the timed loops.
    for (LONG id = ESKFILTER_MOVIE; id <= ESKFILTER_COFFEE; ++id) CSKImageFilterEngine::GetInstance().Apply(id, &warm);
  }
  support::TestWorld world{support::TestWorld::Options{.with_server = false}};
  CxImage picture;
};

std::unique_ptr<Bench> g_bench;
Bench& Get() {
  if (!g_bench) g_bench = std::make_unique<Bench>();
  return *g_bench;
}

void BM_PlainCopy(benchmark::State& state) {
  Bench& b = Get();
  for (auto _ : state) {
    CxImage copy = b.picture;
    copy.SetBits(kWidth, kHeight, copy.GetBits());
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

void BM_Filter(benchmark::State& state) {
  Bench& b = Get();
  const LONG id = static_cast<LONG>(state.range(0));
  for (auto _ : state) {
    CxImage copy = b.picture;
    if (!CSKImageFilterEngine::GetInstance().Apply(id, &copy)) state.SkipWithError("a mask is missing");
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_Filter)->DenseRange(ESKFILTER_MOVIE, ESKFILTER_COFFEE)->Unit(benchmark::kMillisecond);

void BM_ShapeCommit(benchmark::State& state) {
  Bench& b = Get();
  const CxShape rectangle{CxShapeKind::kRectangle, CxPen{0xFFFF0000, 5.0f}, {{100, 100}, {1800, 1300}}};
  for (auto _ : state) {
    CxImage copy = b.picture;
    copy.DrawShape(rectangle);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_ShapeCommit)->Unit(benchmark::kMillisecond);

// The number after a slash is the DenseRange argument, so 1 to 5 have to be the ids from
// ESKFILTER_MOVIE to ESKFILTER_COFFEE.
constexpr bench::Pair kPairs[] = {
    {"filter_movie_vs_copy", "BM_Filter/1", "BM_PlainCopy"},
    {"filter_fall_vs_copy", "BM_Filter/2", "BM_PlainCopy"},
    {"filter_sunshine_vs_copy", "BM_Filter/3", "BM_PlainCopy"},
    {"filter_suncoast_vs_copy", "BM_Filter/4", "BM_PlainCopy"},
    {"filter_coffee_vs_copy", "BM_Filter/5", "BM_PlainCopy"},
    {"shape_commit_vs_copy", "BM_ShapeCommit", "BM_PlainCopy"},
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int code = bench::RunPairs(argc, argv, kPairs);
  g_bench.reset();
  return code;
}
